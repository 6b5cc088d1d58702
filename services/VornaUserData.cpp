#include "services/VornaUserData.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "eng/base.h"
#include "eng/files.h"
#include "eng/platform.h"
#include "eng/settings.h"
#include "eng/zip.h"

std::string VornaUserData::_raw;
// No digit and no minus sign, so a separator always ends a number.
const std::string VornaUserData::_alphabets = "QwErTyUiOpAsDfGhJkLzXcVbNmqWeRtYuIoPaSdFgHjKlZxCvBnM";

namespace {

// One 61-letter text written twice.
const char* const kFallbackKey =
    "meadowlambsingsoftlyunderthewillowwhilepimmyhumsalongwithjoys"
    "meadowlambsingsoftlyunderthewillowwhilepimmyhumsalongwithjoys";
// The fallback key can be replaced through this stored setting; it is never written by the app.
const char* const kFallbackKeySetting = "VORNA_FALLBACK_KEY";

const char* const kKeyPartA = "internal/data/aadt.vorna";
const char* const kKeyPartB = "internal/data/abdt.vorna";
constexpr size_t kFirstEntryBytes = 100;
// Each part of the key material is a couple of hundred bytes.
constexpr long long kMaxKeyPartBytes = 1LL << 20;
constexpr size_t kSecondEntryBytes = 3;

// Only the first 41 separator letters are ever drawn.
char randomLetter() {
    std::uniform_int_distribution<int> pick(0, 40);
    return VornaUserData::_alphabets[static_cast<size_t>(pick(eng::sharedRandom()))];
}

// Byte i of the key for byte i of the text; a text longer than the key wraps around, so
// nothing past the key is ever read and texts that fit keep the stored format exactly.
unsigned char keyByte(size_t i) {
    const std::string& key = VornaUserData::_raw;
    return key.empty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
}

std::string intText(int v) {
    return std::to_string(v);
}
std::string floatText(float v) {
    // "%f" of a huge float would not fit a small buffer; size it first.
    int n = std::snprintf(nullptr, 0, "%f", double(v));
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) std::snprintf(&s[0], s.size() + 1, "%f", double(v));
    return s;
}
const char* boolText(bool v) {
    return v ? "true" : "false";
}

}  // namespace

// --- Key set-up ---

void VornaUserData::init() {
    _setSuperKey();
}

void VornaUserData::_setSuperKey() {
    if (!eng::Files::isFileExist(kKeyPartA) || !eng::Files::isFileExist(kKeyPartB)) {
        eng::log("user data: key material not found, using the fallback key");
        _setKey();
        return;
    }
    // The parts are small; anything far larger is not key material and is not read into memory.
    for (const char* part : {kKeyPartA, kKeyPartB}) {
        const long long size = eng::Files::fileSize(part);
        if (size > kMaxKeyPartBytes) {
            eng::log("user data: key material %s is %lld bytes, more than the %lld it may be, using the "
                     "fallback key",
                     part, size, kMaxKeyPartBytes);
            _setKey();
            return;
        }
    }
    auto a = eng::Files::readFile(kKeyPartA);
    auto b = eng::Files::readFile(kKeyPartB);
    if (!a || !b) {
        eng::log("user data: key material unreadable, using the fallback key");
        _setKey();
        return;
    }
    // The joined parts are opened where they are, in memory; no copy goes to storage.
    auto archive = eng::ZipArchive::openFromMemory(*a + *b);
    if (!archive || archive->entryCount() < 2) {
        eng::log("user data: key material is not an archive of two entries, using the fallback key");
        _setKey();
        return;
    }
    auto first = archive->entryData(size_t(0));
    auto second = archive->entryData(size_t(1));
    if (!first || !second) {
        eng::log("user data: key material entry %d cannot be read (too large or damaged), using the "
                 "fallback key",
                 first ? 2 : 1);
        _setKey();
        return;
    }
    if (first->size() < kFirstEntryBytes || second->size() < kSecondEntryBytes) {
        eng::log("user data: key material entries too short (%zu and %zu bytes, at least %zu and %zu "
                 "needed), using the fallback key",
                 first->size(), second->size(), size_t(kFirstEntryBytes), size_t(kSecondEntryBytes));
        _setKey();
        return;
    }
    _raw.clear();
    _raw.append(*second, 0, kSecondEntryBytes);
    _raw.append(*first, 0, kFirstEntryBytes);
}

void VornaUserData::_setKey() {
    std::string key = eng::Settings::getStringForKey(kFallbackKeySetting, kFallbackKey);
    if (key.size() <= 4) {
        eng::log("user data: stored fallback key is too short, using the built-in one");
        key = kFallbackKey;
    }
    _raw = key;
}

bool VornaUserData::_checkSuperKey() {
    if (_raw.size() > 4) return true;
    _setSuperKey();
    eng::log("WARNING : Key Belum di set di awal");
    throw std::invalid_argument("Belum di init");
}

// --- Cipher ---

std::string VornaUserData::_EncryptString(const std::string& text, bool isKey) {
    std::string out;
    out.reserve(text.size() * 4);
    for (size_t i = 0; i < text.size(); ++i) {
        auto v = static_cast<signed char>(static_cast<unsigned char>(text[i]) ^ keyByte(i));
        out += std::to_string(int(v));
        out += isKey ? 'O' : randomLetter();
    }
    return out;
}

std::string VornaUserData::_DecryptString(const std::string& text) {
    std::string out;
    // The number is kept as a byte while it is read, so any run of digits stays in range.
    unsigned value = 0;
    bool digits = false, negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value * 10 + unsigned(c - '0')) & 0xFFu;
            digits = true;
            continue;
        }
        // A minus sign opening a number is its sign: bytes whose XOR with the key is above
        // 127 were written as negative numbers.
        if (c == '-' && !digits && !negative) {
            negative = true;
            continue;
        }
        unsigned byte = negative ? (0x100u - value) & 0xFFu : value;
        out += static_cast<char>(byte ^ keyByte(out.size()));
        value = 0;
        digits = negative = false;
    }
    return out;
}

std::string VornaUserData::_EncryptInt(int value) {
    return _EncryptString(intText(value), false);
}

std::string VornaUserData::_EncryptFloat(float value) {
    return _EncryptString(floatText(value), false);
}

std::string VornaUserData::_EncryptBool(bool value) {
    std::string text = boolText(value);
    for (int i = 0; i < 3; ++i) text += randomLetter();
    text += boolText(value);
    return _EncryptString(text, false);
}

int VornaUserData::_DecryptInt(const std::string& text) {
    std::string plain = _DecryptString(text);
    long v = std::strtol(plain.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

float VornaUserData::_DecryptFloat(const std::string& text) {
    std::string plain = _DecryptString(text);
    double v = std::strtod(plain.c_str(), nullptr);
    float f = static_cast<float>(v);
    if (!std::isfinite(f)) {
        eng::log("user data: stored number \"%s\" is out of range, read as 0", plain.c_str());
        return 0.0f;
    }
    return f;
}

bool VornaUserData::_DecryptBool(const std::string& text) {
    return _DecryptString(text).compare(0, 4, "true") == 0;
}

// --- Saving ---

namespace {
void store(const std::string& key, const std::string& cipherText) {
    eng::Settings::setStringForKey(VornaUserData::_EncryptString(key, true), cipherText);
}

// The enciphered entry under the enciphered key, with the default written as plain text.
std::string storedText(const std::string& key, const std::string& defaultText) {
    return eng::Settings::getStringForKey(VornaUserData::_EncryptString(key, true), defaultText);
}
}  // namespace

void VornaUserData::SaveStringData(const std::string& key, const std::string& value) {
    _checkSuperKey();
    store(key, _EncryptString(value, false));
}

void VornaUserData::SaveIntData(const std::string& key, int value) {
    _checkSuperKey();
    store(key, _EncryptInt(value));
}

void VornaUserData::SaveBoolData(const std::string& key, bool value) {
    _checkSuperKey();
    store(key, _EncryptBool(value));
}

void VornaUserData::SaveFloatData(const std::string& key, float value) {
    _checkSuperKey();
    store(key, _EncryptFloat(value));
}

// --- Loading: the enciphered entry, else a plain entry of an earlier build (copied into an
// enciphered one; the plain entry stays), else the default ---

std::string VornaUserData::LoadStringData(const std::string& key, const std::string& defaultValue) {
    _checkSuperKey();
    std::string stored = storedText(key, defaultValue);
    if (stored != defaultValue) return _DecryptString(stored);
    std::string plain = eng::Settings::getStringForKey(key, defaultValue);
    if (plain != defaultValue) {
        SaveStringData(key, plain);
        return plain;
    }
    return defaultValue;
}

int VornaUserData::LoadIntData(const std::string& key, int defaultValue) {
    _checkSuperKey();
    std::string stored = storedText(key, intText(defaultValue));
    if (stored != intText(defaultValue)) return _DecryptInt(stored);
    int plain = eng::Settings::getIntegerForKey(key, defaultValue);
    if (plain != defaultValue) {
        SaveIntData(key, plain);
        return plain;
    }
    return defaultValue;
}

bool VornaUserData::LoadBoolData(const std::string& key, bool defaultValue) {
    _checkSuperKey();
    std::string stored = storedText(key, boolText(defaultValue));
    if (stored != boolText(defaultValue)) return _DecryptBool(stored);
    bool plain = eng::Settings::getBoolForKey(key, defaultValue);
    if (plain != defaultValue) {
        SaveBoolData(key, plain);
        return plain;
    }
    return defaultValue;
}

float VornaUserData::LoadFloatData(const std::string& key, float defaultValue) {
    _checkSuperKey();
    std::string stored = storedText(key, floatText(defaultValue));
    if (stored != floatText(defaultValue)) return _DecryptFloat(stored);
    float plain = eng::Settings::getFloatForKey(key, defaultValue);
    if (plain != defaultValue) {
        SaveFloatData(key, plain);
        return plain;
    }
    return defaultValue;
}
