/*
 * Converts text between standard UTF-8 and the JVM's modified UTF-8, putting U+FFFD where the
 * input is ill-formed instead of failing. Outgoing bytes are decoded strictly, one code point at a
 * time, and putModified writes each one again. Incoming bytes are first turned into UTF-16 units,
 * and unitsToUtf8 then joins surrogates and writes the result; text that is UTF-16 already enters
 * at that second step. The functions share no state.
 */
#include "host/JniStrings.h"

#include <cstdint>
#include <vector>

#include "eng/base.h"

namespace jnistr {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Above U+FFFF the code point is split into two surrogates of three bytes each: U+1F600 gives v =
// 0xF600, hence D83D and DE00, written as ED A0 BD ED B8 80.
void putModified(std::string& out, char32_t cp) {
    auto three = [&](char32_t u) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    };
    if (cp == 0) {
        out += "\xC0\x80";
    } else if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        three(cp);
    } else {
        const char32_t v = cp - 0x10000;
        three(0xD800 + (v >> 10));
        three(0xDC00 + (v & 0x3FF));
    }
}

// UTF-16 units to UTF-8, pairing surrogates.
std::string unitsToUtf8(const std::vector<char16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The bound is tested
        // before units[i + 1] is read, so a high surrogate at the very end falls to the
        // replacement branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            eng::appendUtf8(out,
                            0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            eng::appendUtf8(out, kReplacement);
        } else {
            eng::appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace

std::string toModifiedUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            putModified(out, b);
            ++i;
            continue;
        }
        // The lead byte fixes the length and the range of the first continuation byte, which
        // rules out overlong forms, UTF-16 surrogates and values past U+10FFFF.
        size_t need = 0;
        unsigned char lower = 0x80, upper = 0xBF;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lower = 0xA0;
            if (b == 0xED) upper = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lower = 0x90;
            if (b == 0xF4) upper = 0x8F;
        } else {
            putModified(out, kReplacement);
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k <= need; ++k) {
            if (i + k >= n) break;
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if (c < lower || c > upper) break;
            cp = (cp << 6) | (c & 0x3F);
            // Only the first continuation byte has a narrowed range; the full one applies to the
            // rest.
            lower = 0x80;
            upper = 0xBF;
        }
        // k stops at the first byte that did not fit, and that byte is read again as a new start:
        // E2 82 41 becomes U+FFFD and then "A". Input that ends inside a sequence takes the same
        // path.
        if (k <= need) {
            // The lead and the continuation bytes that fitted are one ill-formed part.
            putModified(out, kReplacement);
            i += k;
            continue;
        }
        putModified(out, cp);
        i += need + 1;
    }
    return out;
}

std::string fromModifiedUtf8(const char* text, size_t size) {
    std::vector<char16_t> units;
    // Enough for any input, since no branch below makes more units than it consumes bytes.
    units.reserve(size);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < size) {
        const unsigned char b = s[i];
        // Tests the bound before reading, so a sequence cut off at the end counts as broken.
        auto cont = [&](size_t k) { return i + k < size && isContinuation(s[i + k]); };
        if (b < 0x80) {
            units.push_back(b);
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && cont(1)) {
            units.push_back(char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F)));
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            // A surrogate half is stored like any other unit; it can only be joined once its
            // neighbour is known.
            units.push_back(char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)));
            i += 3;
        } else if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            const char32_t cp = (char32_t(b & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                                (char32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            // Four bytes that decode outside this range, such as F0 80 80 80, give a single U+FFFD
            // together.
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                units.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
                units.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            } else {
                units.push_back(char16_t(kReplacement));
            }
            i += 4;
        } else {
            units.push_back(char16_t(kReplacement));
            // Skips one byte only, so that a valid character right after a broken lead byte is
            // kept.
            i += 1;
        }
    }
    return unitsToUtf8(units);
}

std::string fromUtf16(const char16_t* units, size_t count) {
    return unitsToUtf8(std::vector<char16_t>(units, units + count));
}

}  // namespace jnistr
