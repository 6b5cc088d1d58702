/*
 * Keeps settings as string pairs in one map, backed by a text file that is rewritten whole when an
 * entry changes. The first access loads the file; one that cannot be read or parsed is renamed
 * aside and the map starts empty. The typed getters and setters convert to and from text around
 * getValue() and setValue(), with the caller's default for a missing or unusable value. The map is
 * shared and guarded by one mutex, which the public calls take before the loading and saving
 * helpers run. A custom header must be set before the first access, since loading compares it with
 * the file.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>

#include "eng/base.h"
#include "eng/files.h"
#include "eng/settings.h"
#include "settings_text.h"

namespace eng {

// File format: a header line, one "key=value" line per entry, and an end line. Keys and
// values escape '\\', '=', and every byte below 0x20 or 0x7f as \xHH, so any bytes
// (UTF-8 included, which stays readable) survive a round trip. The end line tells a
// complete file from a damaged one.
namespace {
const char* const kFileName = "settings.txt";
// Applies to both directions: loadLocked() sets a larger file aside, and setValue() refuses to
// write one.
constexpr long long kMaxFileBytes = 4LL * 1024 * 1024;
// No entry can be mistaken for this line, because each entry line contains an '='.
const char* const kEnd = "# end";

struct Store {
    std::recursive_mutex mutex;
    // Means a load was tried, not that it found anything, so a missing or damaged file is not
    // looked at again on each access.
    bool loaded = false;
    // Holds plain, unescaped text; escapes exist only in the file.
    std::map<std::string, std::string> entries;
    std::string header = "# settings 1";
};

Store& store() {
    // Never deleted, so settings remain usable while other static objects are destroyed at exit.
    static Store* s = new Store;
    return *s;
}

std::string escape(const std::string& s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    // The unsigned type matters: as a signed char, a UTF-8 byte of 0x80 or more would be negative
    // and pass the test for control bytes.
    for (unsigned char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '=') {
            out += "\\=";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            // A newline, 0x0a, comes out as \x0a. As no raw newline is left in an entry, parse()
            // can split the text at newlines.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes text[from, to); nullopt on a broken escape or a bare '='.
std::optional<std::string> unescape(const std::string& text, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        char c = text[i];
        if (c == '=') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= to) return std::nullopt;
        char e = text[i];
        if (e == '\\' || e == '=') {
            out += e;
        } else if (e == 'x') {
            // At this point i is on the 'x', and both digits must lie before the end of the range.
            if (i + 2 >= to) return std::nullopt;
            int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Stops on the second digit; the loop's own step moves past it.
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The first '=' that is not part of an escape.
size_t separatorOf(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Skips the escaped character as well. The key a=b is stored as a\=b, so in "a\=b=1" the
        // '=' at index 2 is passed over and 4 is returned.
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '=')
            return i;
    }
    return std::string::npos;
}

}  // namespace

namespace settings_text {

// The header goes out unescaped and must be a single line, or parse() would not recognise it. The
// map's order makes equal entries give equal text.
std::string serialize(const std::map<std::string, std::string>& entries, const std::string& header) {
    std::string out = header;
    out += '\n';
    for (const auto& [key, value] : entries) {
        out += escape(key);
        out += '=';
        out += escape(value);
        out += '\n';
    }
    out += kEnd;
    out += '\n';
    return out;
}

// On failure, entries may already hold the lines before the bad one, so callers should pass a map
// they can throw away.
bool parse(const std::string& text, const std::string& header, std::map<std::string, std::string>& entries,
           std::string& error) {
    size_t pos = 0;
    int lineNo = 0;
    bool sawHeader = false, sawEnd = false;
    while (pos < text.size()) {
        // Each line, the end line included, must close with a newline; a file cut off in mid-line
        // is caught here.
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            error = "the last line is cut off";
            return false;
        }
        ++lineNo;
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!sawHeader) {
            if (line != header) {
                error = "unknown header";
                return false;
            }
            sawHeader = true;
            continue;
        }
        if (sawEnd) {
            error = "text after the end line";
            return false;
        }
        if (line == kEnd) {
            sawEnd = true;
            continue;
        }
        size_t eq = separatorOf(line);
        if (eq == std::string::npos) {
            error = "line " + std::to_string(lineNo) + " has no '='";
            return false;
        }
        auto key = unescape(line, 0, eq);
        // Nothing after the '=' is valid and gives an empty value.
        auto value = unescape(line, eq + 1, line.size());
        if (!key || !value) {
            error = "line " + std::to_string(lineNo) + " has a broken escape";
            return false;
        }
        // If a key occurs twice, the later line wins.
        entries[*key] = *value;
    }
    if (!sawEnd) {
        error = sawHeader ? "the end line is missing" : "the file is empty";
        return false;
    }
    return true;
}

}  // namespace settings_text

namespace {

using settings_text::parse;
using settings_text::serialize;

void setAside(const std::string& path, const std::string& why) {
    // The time in seconds makes the name; if it is taken, -1, -2 and so on are added until a free
    // one is found.
    std::string aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    // Never overwrite an earlier copy set aside in the same second.
    for (int n = 1; Files::isFileExist(aside); ++n)
        aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        log("stored settings %s are unreadable (%s); kept as %s, starting with defaults", path.c_str(),
            why.c_str(), aside.c_str());
    else
        log("stored settings %s are unreadable (%s) and cannot be moved aside (%s); starting with defaults",
            path.c_str(), why.c_str(), std::strerror(errno));
}

// The caller holds the mutex. Whatever was in memory is dropped first, so each early return leaves
// an empty map and the getters give their defaults.
void loadLocked(Store& s) {
    s.entries.clear();
    s.loaded = true;
    const std::string dir = Files::writablePath();
    const std::string path = dir + kFileName;
    // Leftovers of interrupted saves; the real file never depends on them.
    Files::removeStaleTemporaries(dir, std::string(kFileName) + ".tmp-");
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;  // nothing stored yet
    if (!S_ISREG(st.st_mode)) {
        setAside(path, "not a regular file");
        return;
    }
    // A few entries make a few hundred bytes; a file this large is not one the app wrote.
    if (st.st_size > kMaxFileBytes) {
        setAside(path, "larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB");
        return;
    }
    auto text = Files::readFile(path);
    if (!text) {
        setAside(path, "cannot be read");
        return;
    }
    // Parsed into a local map, so entries from a file that turns out damaged halfway never reach
    // the store.
    std::map<std::string, std::string> entries;
    std::string error;
    if (!parse(*text, s.header, entries, error)) {
        setAside(path, error);
        return;
    }
    s.entries = std::move(entries);
}

// Call with the mutex held, since it may fill the map.
Store& loadedStore() {
    Store& s = store();
    if (!s.loaded) loadLocked(s);
    return s;
}

// Serves removal, which shortens the entries, and so has no size check like the one in setValue().
void save(Store& s) {
    if (!Files::writeFileAtomic(Settings::filePath(), serialize(s.entries, s.header)))
        log("stored settings could not be written; the change is kept until the app ends");
}

void setValue(const std::string& key, std::string value) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    loadedStore();
    auto it = s.entries.find(key);
    // Storing the value already held costs no file write.
    if (it != s.entries.end() && it->second == value) return;
    // Remembers whether the key existed, so that a refused change can be undone: the old value is
    // put back, or a new key is erased.
    std::optional<std::string> before;
    if (it != s.entries.end()) before = it->second;
    s.entries[key] = std::move(value);
    // Measured after escaping, where a control byte takes four bytes, because that is the size the
    // reader will check.
    std::string text = serialize(s.entries, s.header);
    // A file the reader would set aside loses every setting at the next start: the change that
    // would make one is refused, and the stored file stays as it was.
    if (static_cast<long long>(text.size()) > kMaxFileBytes) {
        if (before)
            s.entries[key] = std::move(*before);
        else
            s.entries.erase(key);
        log("stored settings: a change of \"%.40s\" is refused: the file would grow to %zu bytes, past its "
            "%lld MB",
            key.c_str(), text.size(), kMaxFileBytes / (1024 * 1024));
        return;
    }
    // A failed write leaves the new value in the map, and the next successful write carries it
    // along with the rest.
    if (!Files::writeFileAtomic(Settings::filePath(), text))
        log("stored settings could not be written; the change is kept until the app ends");
}

// Returns a copy, which stays valid after the lock is released.
std::optional<std::string> getValue(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    loadedStore();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return std::nullopt;
    return it->second;
}
}  // namespace

std::string Settings::getStringForKey(const std::string& key, const std::string& def) {
    auto v = getValue(key);
    return v ? *v : def;
}

void Settings::setStringForKey(const std::string& key, const std::string& value) {
    setValue(key, value);
}

int Settings::getIntegerForKey(const std::string& key, int def) {
    auto v = getValue(key);
    if (!v) return def;
    const char* begin = v->c_str();
    char* end = nullptr;
    long n = std::strtol(begin, &end, 10);
    // Only text with no leading number gives the default: "12abc" reads as 12, "abc" as def.
    if (end == begin) return def;
    // A number past the int range is read as the nearest int, not cut to its low bits.
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

void Settings::setIntegerForKey(const std::string& key, int value) {
    setValue(key, std::to_string(value));
}

// Accepts just the two words setBoolForKey() writes; a stored "1" gives the default.
bool Settings::getBoolForKey(const std::string& key, bool def) {
    auto v = getValue(key);
    if (!v) return def;
    if (*v == "true") return true;
    if (*v == "false") return false;
    return def;
}

void Settings::setBoolForKey(const std::string& key, bool value) {
    setValue(key, value ? "true" : "false");
}

float Settings::getFloatForKey(const std::string& key, float def) {
    auto v = getValue(key);
    if (!v) return def;
    const char* begin = v->c_str();
    char* end = nullptr;
    float f = std::strtof(begin, &end);
    // "1e39" or "inf" is no value a float setting can hold: the default, as for no number.
    if (end == begin || !std::isfinite(f)) return def;
    return f;
}

void Settings::setFloatForKey(const std::string& key, float value) {
    // Nine significant digits bring every float back exactly.
    char buf[64];
    // For example, 0.1f is stored as 0.100000001, which reads back as the same float.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    setValue(key, buf);
}

// True even if the stored text is no valid number or bool, when the typed getters would return
// their default.
bool Settings::hasKey(const std::string& key) {
    return getValue(key).has_value();
}

void Settings::deleteValueForKey(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    loadedStore();
    // An absent key erases nothing, and the file is left untouched.
    if (s.entries.erase(key)) save(s);
}

// Reads the file again even if it was loaded before, dropping changes that could not be written.
void Settings::load() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    loadLocked(s);
}

// Clears memory only; the file stays, and the next access loads it again.
void Settings::reset() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.entries.clear();
    s.loaded = false;
}

// Neither reloads nor rewrites anything: the new header counts from the next load or write. A
// stored file with a different first line is then set aside on loading.
void Settings::setFileHeader(const std::string& header) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.header = header;
}

std::string Settings::filePath() {
    return Files::writablePath() + kFileName;
}

}  // namespace eng
