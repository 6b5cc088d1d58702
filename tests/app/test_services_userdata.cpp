// The enciphered user data store: the stored text format, round trips of every type,
// tampered entries, migration of plain entries, use before set-up, and the key material.
#include <climits>
#include <cmath>
#include <set>
#include <stdexcept>

#include "services/VornaUserData.h"
#include "test_services_fixture.h"

using eng::Settings;

namespace {

// The letters run in order, so the key byte for position i is the i-th letter ('a' for 0, 'b' for
// 1) and expected texts can be worked out by hand.
const char* const kKnownKey = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A zip archive of uncompressed entries, built by hand so the key tests control every byte.
uint32_t crc32(const std::string& s) {
    // CRC-32 as zip uses it: start from all ones, feed the bits in lowest first, and complement at
    // the end. A reader that checks entries accepts a body only if this matches the value in the
    // headers.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Appends the lowest `bytes` bytes of v, lowest first, as zip headers need on any host. The
// signature 0x04034b50 in 4 bytes comes out as 'P', 'K', 3, 4; higher bytes that do not fit are
// dropped.
void le(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Writes a local header, name and body for each entry into `out` while gathering the matching
// directory records in `central`, which can only follow the last body. Both records must agree on
// checksum, size and name length.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, central;
    for (const auto& [name, body] : entries) {
        // The offset is taken before anything of this entry is appended, because the directory has
        // to point at the start of its local header.
        const uint32_t offset = uint32_t(out.size()), crc = crc32(body), size = uint32_t(body.size());
        le(out, 0x04034b50, 4);
        // Version, flags, method, time and date. Method 0 means stored, and 0x21 is day 1 of month
        // 1 in the DOS date format, where a day or month of 0 would not be valid.
        le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0x21, 2);
        // The packed and unpacked sizes are the same number since nothing is compressed.
        le(out, crc, 4), le(out, size, 4), le(out, size, 4);
        // Name length and an empty extra field end the local header at 30 bytes, so the body
        // starts 30 plus the name's length after the offset.
        le(out, uint32_t(name.size()), 2), le(out, 0, 2);
        out += name + body;
        le(central, 0x02014b50, 4);
        le(central, 20, 2), le(central, 20, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2);
        le(central, 0x21, 2), le(central, crc, 4), le(central, size, 4), le(central, size, 4);
        le(central, uint32_t(name.size()), 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2);
        le(central, 0, 2), le(central, 0, 4), le(central, offset, 4);
        central += name;
    }
    // Must be read before the directory is appended: the end record holds the directory's start,
    // not its end.
    const uint32_t centralAt = uint32_t(out.size());
    out += central;
    le(out, 0x06054b50, 4);
    le(out, 0, 2), le(out, 0, 2), le(out, uint32_t(entries.size()), 2), le(out, uint32_t(entries.size()), 2);
    le(out, uint32_t(central.size()), 4), le(out, centralAt, 4), le(out, 0, 2);
    return out;
}

// Returns n letters that start at `first` and begin again after 26. It stays within the alphabet
// only when `first` is 'a' or 'A', as in the calls here.
std::string letters(size_t n, char first) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char(first + i % 26);
    return s;
}

class UserDataTest : public ServiceTest {
protected:
    // The name under which the store keeps `key`. It can be recomputed because the fixed form
    // gives the same text each time, but it depends on the current `_raw`: a name taken under one
    // key does not find an entry saved under another.
    static std::string name(const std::string& key) { return VornaUserData::_EncryptString(key, true); }
};

}  // namespace

// --- The text cipher ---

TEST_F(UserDataTest, DecipheringReadsOneByteFromEachNumberAndDropsTrailingDigits) {
    // Each number is XORed with the key byte at its position, and the letter after it only ends
    // it. With this key "12a34b" gives 12 ^ 97 = 109 and 34 ^ 98 = 64, which is "m@"; "12O34O"
    // gives the same.
    VornaUserData::_raw = kKnownKey;
    struct Case {
        const char* text;
        std::string plain;
    } cases[] = {
        {"12a34b", {char(12 ^ 'a'), char(34 ^ 'b')}},
        {"12a34b56", {char(12 ^ 'a'), char(34 ^ 'b')}},  // digits after the last separator
        {"12O34O", {char(12 ^ 'a'), char(34 ^ 'b')}},
        {"a", {char(0 ^ 'a')}},  // an empty number is 0
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VornaUserData::_DecryptString(c.text), c.plain) << c.text;
}

namespace {

// How many groups of digits each closed by "O" make up the whole text; -1 if it has another form.
int digitGroupsEndingInO(const std::string& s) {
    int groups = 0;
    size_t digits = 0;
    for (char ch : s) {
        if (ch >= '0' && ch <= '9') {
            ++digits;
        } else if (ch == 'O' && digits > 0) {
            ++groups;
            digits = 0;
        } else {
            return -1;
        }
    }
    // Digits left without a closing "O" make the form wrong, while an empty text counts as 0
    // groups.
    return digits == 0 ? groups : -1;
}

}  // namespace

TEST_F(UserDataTest, KeysEncipherAlwaysTheSameAndExactlyInTheStoredFormat) {
    VornaUserData::_raw = kKnownKey;
    // 'p' ^ 'a' = 17, 'h' ^ 'b' = 10, 'o' ^ 'c' = 12.
    EXPECT_EQ(VornaUserData::_EncryptString("pho", true), "17O10O12O");
    // 20 characters, so the name must have 20 groups: one number for each character.
    const std::string key = "photoCounterColoring";
    EXPECT_EQ(name(key), name(key));
    EXPECT_EQ(digitGroupsEndingInO(name(key)), 20);
}

// Stored values differ from names in that their separators vary, so equal values do not show as
// equal texts. Deciphering ignores which letter closes a number, so both texts still give the
// value back.
TEST_F(UserDataTest, ValuesEncipherDifferentlyEachTimeWithSeparatorsFromTheDrawnLetters) {
    const std::string value = "a value that is saved twice";
    std::string a = VornaUserData::_EncryptString(value, false);
    std::string b = VornaUserData::_EncryptString(value, false);
    EXPECT_NE(a, b);
    EXPECT_EQ(VornaUserData::_DecryptString(a), value);
    EXPECT_EQ(VornaUserData::_DecryptString(b), value);
    // Only the first 41 of the 52 letters may turn up as separators; a letter from the remaining
    // 11 fails the check below.
    const std::string drawn = VornaUserData::_alphabets.substr(0, 41);
    for (char c : a + b)
        if (!(c >= '0' && c <= '9')) {
            EXPECT_NE(drawn.find(c), std::string::npos) << c;
        }
}

TEST_F(UserDataTest, SeparatorAlphabetIsFiftyTwoDistinctLetters) {
    const std::string& a = VornaUserData::_alphabets;
    // An assertion that stops the test, since the size of the set says nothing about duplicates
    // unless the length is known to be 52.
    ASSERT_EQ(a.size(), 52u);
    EXPECT_EQ(std::set<char>(a.begin(), a.end()).size(), 52u);
    for (char c : a) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << c;
}

// A text longer than the key, bytes above 127 and zero bytes still come back unchanged.
TEST_F(UserDataTest, TextsBeyondTheKeyOrSevenBitsRoundTrip) {
    // Three key lengths and 7 more make the key start over several times and end partway through,
    // so an error in the wrap-around would show.
    std::string longText(VornaUserData::_raw.size() * 3 + 7, 'x');
    for (size_t i = 0; i < longText.size(); ++i) longText[i] = char('a' + i % 26);
    std::string binary;
    // Holds each byte value once, starting with zero, so code that treated the text as a C string
    // would cut it to nothing.
    for (int i = 0; i < 256; ++i) binary += char(i);
    for (const std::string& text : {longText, binary}) {
        EXPECT_EQ(VornaUserData::_DecryptString(VornaUserData::_EncryptString(text, false)), text);
        EXPECT_EQ(VornaUserData::_DecryptString(VornaUserData::_EncryptString(text, true)), text);
    }
}

// --- Typed values through the stored settings ---

TEST_F(UserDataTest, EveryTypeRoundTripsThroughTheStore) {
    // The default of 99 is not among the values, so a load that missed the entry could not pass
    // for a round trip. The two limits cover the longest decimal texts and the sign.
    for (int v : {0, 1, -1, 7, 12345, INT_MAX, INT_MIN}) {
        VornaUserData::SaveIntData("anInt", v);
        EXPECT_EQ(VornaUserData::LoadIntData("anInt", 99), v);
    }
    for (float v : {0.0f, 1.5f, -3.25f, 1234.5f}) {
        VornaUserData::SaveFloatData("aFloat", v);
        EXPECT_FLOAT_EQ(VornaUserData::LoadFloatData("aFloat", 99.0f), v);
    }
    for (bool v : {true, false}) {
        // The default is the opposite of the saved value, so falling back to it fails the test.
        VornaUserData::SaveBoolData("aBool", v);
        EXPECT_EQ(VornaUserData::LoadBoolData("aBool", !v), v);
    }
    // 400 characters is longer than the keys of 103 and 122 bytes that the set-up tests below
    // arrive at.
    const std::string longText(400, 'q');
    for (const std::string& v : {std::string("hello lamb"), std::string(""), longText}) {
        VornaUserData::SaveStringData("aString", v);
        EXPECT_EQ(VornaUserData::LoadStringData("aString", "fallback"), v);
    }
    // The empty string is stored as an empty text.
    VornaUserData::SaveStringData("empty", "");
    // "absent" would come back if saving an empty string had left no entry, so this tells an empty
    // entry from a missing one.
    EXPECT_EQ(Settings::getStringForKey(name("empty"), "absent"), "");
}

TEST_F(UserDataTest, StoredEntriesSurviveARestartAndAreNotPlainText) {
    VornaUserData::SaveIntData("photoCounterColoring", 42);
    VornaUserData::SaveStringData("greeting", "hello");
    // Resetting and loading again stands in for a restart: the values read below must come from
    // the file, so the saves above must have reached it without a separate flush.
    Settings::reset();
    Settings::load();
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 42);
    EXPECT_EQ(VornaUserData::LoadStringData("greeting", ""), "hello");
    std::string file = readFile(Settings::filePath());
    EXPECT_EQ(file.find("photoCounterColoring"), std::string::npos);
    EXPECT_EQ(file.find("hello"), std::string::npos);
}

TEST_F(UserDataTest, SavingTheSameValueTwiceKeepsOneNameWithADifferentText) {
    VornaUserData::SaveIntData("photoCounterSticker", 3);
    // Both reads use the same computed name, so the second save has replaced the first entry and
    // not added another beside it.
    std::string first = Settings::getStringForKey(name("photoCounterSticker"));
    VornaUserData::SaveIntData("photoCounterSticker", 3);
    std::string second = Settings::getStringForKey(name("photoCounterSticker"));
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterSticker", 1), 3);
}

TEST_F(UserDataTest, TamperedEntriesNeverCrashAndReadBackSanely) {
    // 5000 digits overflow any integer type, so the number has to be cut down to a byte while it
    // is read.
    const std::string hugeRun(5000, '9');
    const std::string cases[] = {
        "garbage",                   // every letter closes an empty number
        "99999999999999999999999O",  // one byte, whatever the number
        hugeRun + "O" + hugeRun + "O",
        "-O--5O-",
        std::string(20000, 'Z'),  // far longer than the key
        "\x01\x02\xff",
    };
    for (const std::string& stored : cases) {
        Settings::setStringForKey(name("photoCounterColoring"), stored);
        (void)VornaUserData::LoadIntData("photoCounterColoring", 1);
        // The default is true, so a false result shows that a damaged entry counts as present and
        // is not replaced by the default.
        EXPECT_FALSE(VornaUserData::LoadBoolData("photoCounterColoring", true));
        float f = VornaUserData::LoadFloatData("photoCounterColoring", 1.0f);
        EXPECT_TRUE(std::isfinite(f));
        // Each deciphered byte uses up at least its separator, so the plain text can never be
        // longer than the stored one.
        EXPECT_LE(VornaUserData::LoadStringData("photoCounterColoring", "").size(), stored.size());
    }
    // Texts that decipher to the key's own letters are no number.
    for (const std::string& stored : {std::string("garbage"), std::string(20000, 'Z')}) {
        Settings::setStringForKey(name("photoCounterColoring"), stored);
        // The default is 1, so 0 shows that the text was found and parsed without yielding a
        // number.
        EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 0);
    }
    // An entry that deciphers to a number out of range is read as the nearest int.
    Settings::setStringForKey(name("big"), VornaUserData::_EncryptString("99999999999999", false));
    EXPECT_EQ(VornaUserData::LoadIntData("big", 0), INT_MAX);
    Settings::setStringForKey(name("big"), VornaUserData::_EncryptString("1e999", false));
    // Out of range differs by type: the int above is held at its limit, but a float too large
    // gives 0, neither infinity nor the default of 5.
    EXPECT_EQ(VornaUserData::LoadFloatData("big", 5.0f), 0.0f);
}

// --- Plain entries of an earlier build, and missing entries ---

TEST_F(UserDataTest, APlainEntryIsReturnedAndCopiedIntoAnEncipheredOne) {
    Settings::setIntegerForKey("photoCounterColoring", 7);
    // Nothing enciphered exists yet, so the copy found after the load can only have been made by
    // the load itself.
    EXPECT_FALSE(Settings::hasKey(name("photoCounterColoring")));
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 7);
    EXPECT_TRUE(Settings::hasKey(name("photoCounterColoring")));
    EXPECT_EQ(Settings::getIntegerForKey("photoCounterColoring", 0), 7);  // the plain entry stays
    // From now on the enciphered entry wins over the plain one.
    Settings::setIntegerForKey("photoCounterColoring", 9);
    // Still 7, from the copy made at the first load; the 9 in the plain entry is no longer looked
    // at.
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 7);

    Settings::setStringForKey("oldText", "from before");
    Settings::setBoolForKey("oldFlag", true);
    Settings::setFloatForKey("oldNumber", 2.5f);
    EXPECT_EQ(VornaUserData::LoadStringData("oldText", ""), "from before");
    EXPECT_TRUE(VornaUserData::LoadBoolData("oldFlag", false));
    EXPECT_FLOAT_EQ(VornaUserData::LoadFloatData("oldNumber", 0.0f), 2.5f);
    for (const char* k : {"oldText", "oldFlag", "oldNumber"}) EXPECT_TRUE(Settings::hasKey(name(k))) << k;
}

TEST_F(UserDataTest, AKeyNeverStoredGivesTheDefaultAndStoresNothing) {
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterSticker", 1), 1);
    EXPECT_EQ(VornaUserData::LoadStringData("nothing", "dflt"), "dflt");
    EXPECT_TRUE(VornaUserData::LoadBoolData("nothing", true));
    EXPECT_FLOAT_EQ(VornaUserData::LoadFloatData("nothing", 0.5f), 0.5f);
    EXPECT_FALSE(Settings::hasKey(name("photoCounterSticker")));
    EXPECT_FALSE(Settings::hasKey(name("nothing")));
    // The settings file itself must not appear: a load that only hands back the default writes
    // nothing to disk.
    EXPECT_FALSE(eng::Files::isFileExist(Settings::filePath()));
}

TEST_F(UserDataTest, UseBeforeSetUpLogsAWarningAndThrows) {
    // An empty key is the state before set-up.
    VornaUserData::_raw.clear();
    ::testing::internal::CaptureStderr();
    try {
        VornaUserData::SaveIntData("photoCounterColoring", 2);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Belum di init");
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("WARNING : Key Belum di set di awal"), std::string::npos) << err;
    // name() needs a key as well, and can be called here because the failed save has left one
    // behind. The value of that save is not stored, so the caller has to save again.
    EXPECT_FALSE(Settings::hasKey(name("photoCounterColoring")));
    // The failed call has set the key up, so the store works from now on.
    VornaUserData::SaveIntData("photoCounterColoring", 2);
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 2);

    VornaUserData::_raw = "abcd";  // four bytes are not a key
    // Loading checks the key just as saving does, and a key that is merely too short is refused
    // like an empty one.
    EXPECT_THROW(VornaUserData::LoadIntData("photoCounterColoring", 1), std::invalid_argument);
}

// --- Key set-up ---

TEST_F(UserDataTest, TheKeyComesFromTheTwoAssetPartsOpenedInMemory) {
    const std::string first = letters(130, 'A'), second = "xyzw";
    std::string zip = storedZip({{"one", first}, {"two", second}});
    // The cut at byte 40 falls inside the first entry: its header takes 30 bytes and its name 3,
    // so 7 letters of the body stay in the first part. Neither part opens alone; they must be
    // joined in this order.
    writeFile(assets + "internal/data/aadt.vorna", zip.substr(0, 40));
    writeFile(assets + "internal/data/abdt.vorna", zip.substr(40));
    VornaUserData::init();
    // The key is the first 3 bytes of the second entry followed by the first 100 of the first, 103
    // in all. The "w" and the last 30 letters are left over to show that longer entries are cut.
    EXPECT_EQ(VornaUserData::_raw, "xyz" + first.substr(0, 100));
    // The joined archive must leave no file behind in the data folder.
    EXPECT_FALSE(std::filesystem::exists(data + "tbbt.zip"));
    VornaUserData::SaveStringData("k", "v");
    EXPECT_EQ(VornaUserData::LoadStringData("k", ""), "v");
}

TEST_F(UserDataTest, BadKeyMaterialFallsBackToTheFixedKey) {
    // Sets the fixed key directly, giving the loop below something to compare with: 61 lower-case
    // letters written twice, 122 in all.
    VornaUserData::_setKey();
    const std::string fallback = VornaUserData::_raw;
    ASSERT_EQ(fallback.size(), 122u);
    EXPECT_EQ(fallback.substr(0, 61), fallback.substr(61));
    for (char c : fallback) EXPECT_TRUE(c >= 'a' && c <= 'z');

    // The first two cases are one byte short of what is needed, 99 of 100 and 2 of 3, with the
    // other entry long enough, so each limit is tested alone.
    struct Case {
        const char* what;
        std::string a, b;
    } cases[] = {
        {"first entry of 99 bytes", storedZip({{"one", letters(99, 'a')}, {"two", "xyz"}}), ""},
        {"second entry of 2 bytes", storedZip({{"one", letters(100, 'a')}, {"two", "xy"}}), ""},
        {"one entry", storedZip({{"one", letters(200, 'a')}}), ""},
        {"not an archive", std::string(300, 'Z'), "junk"},
    };
    for (const auto& c : cases) {
        writeFile(assets + "internal/data/aadt.vorna", c.a.substr(0, c.a.size() / 2));
        writeFile(assets + "internal/data/abdt.vorna", c.a.substr(c.a.size() / 2) + c.b);
        // Emptied each round, because the key left by the round before is the same fallback and
        // would let an init() that did nothing pass.
        VornaUserData::_raw.clear();
        ::testing::internal::CaptureStderr();
        VornaUserData::init();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(VornaUserData::_raw, fallback) << c.what;
        EXPECT_NE(err.find("fallback key"), std::string::npos) << c.what;
    }
    // Only one of the two parts present.
    std::filesystem::remove(assets + "internal/data/abdt.vorna");
    VornaUserData::_raw.clear();
    VornaUserData::init();
    EXPECT_EQ(VornaUserData::_raw, fallback);
    EXPECT_FALSE(Settings::hasKey("VORNA_FALLBACK_KEY"));  // the default is never written
}

TEST_F(UserDataTest, TheFallbackKeyCanBeReplacedByAStoredSetting) {
    Settings::setStringForKey("VORNA_FALLBACK_KEY", "anotherkeyforthisdevice");
    VornaUserData::init();
    // The stored text is used as it stands, not doubled or padded. init() also replaces a key that
    // is already set, as the second call below shows by going back to 122 bytes.
    EXPECT_EQ(VornaUserData::_raw, "anotherkeyforthisdevice");
    // A stored key too short to be one is not used.
    Settings::setStringForKey("VORNA_FALLBACK_KEY", "abc");
    VornaUserData::init();
    EXPECT_EQ(VornaUserData::_raw.size(), 122u);
}

// Two entries claiming 400 MB each were told as "entries too short": each fault says its own.
TEST_F(UserDataTest, BadKeyMaterialSaysWhatIsWrongWithIt) {
    std::string damaged = storedZip({{"one", letters(130, 'a')}, {"two", "xyzw"}});
    // 30 header bytes and the 3 of "one" come first. Flipping 0x20 turns 'a' into 'A' while the
    // headers keep the old checksum, so the archive's structure stays whole and only this entry is
    // bad.
    damaged[30 + 3] ^= 0x20;  // the first byte of the first entry: it fails its checksum
    struct Case {
        const char* what;
        // `says` is a piece of the expected warning. In the first case the second entry has the 3
        // bytes it needs, but the message gives both lengths.
        std::string a, b, says;
    } cases[] = {
        {"short entries", storedZip({{"one", letters(99, 'a')}, {"two", "xyz"}}), "", "too short (99 and 3"},
        {"an entry that cannot be read", damaged, "", "entry 1 cannot be read"},
        {"a part far too large", storedZip({{"one", letters(130, 'a')}, {"two", "xyzw"}}),
         std::string(2 << 20, 'Z'), "bytes, more than"},
    };
    for (const auto& c : cases) {
        // The archive is halved across the two files and `b` is added to the second, so the last
        // case has a sound archive followed by 2 MB of padding and is refused for its size.
        writeFile(assets + "internal/data/aadt.vorna", c.a.substr(0, c.a.size() / 2));
        writeFile(assets + "internal/data/abdt.vorna", c.a.substr(c.a.size() / 2) + c.b);
        VornaUserData::_raw.clear();
        ::testing::internal::CaptureStderr();
        VornaUserData::init();
        std::string err = ::testing::internal::GetCapturedStderr();
        // Whatever the fault, the key ends up as the 122-byte fallback; only the warning tells the
        // cases apart.
        EXPECT_EQ(VornaUserData::_raw.size(), 122u) << c.what;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    }
}
