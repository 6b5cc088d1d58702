// Files and stored settings: paths, atomic writes, round trips, corrupt files, and a
// writer killed at random moments.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "eng/files.h"
#include "eng/settings.h"

using namespace eng;

namespace {

// mkdtemp fills in the X's in place, so the template has to be a writable local array. The result
// is copied into the returned string; an empty string means the folder could not be made, and
// SetUp stops the test on it.
std::string makeTempDir() {
    char tmpl[] = "/tmp/pimmy-storage-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    return d ? d : "";
}

void removeTree(const std::string& dir) {
    // TearDown also runs after a failed SetUp, when dir_ is still empty; the length check keeps rm
    // from being run on an empty or very short path such as "/tmp/".
    if (dir.size() > 5) std::system(("rm -rf '" + dir + "'").c_str());
}

// Names come in readdir order, unsorted, and folders are listed as well as files. A folder that
// cannot be opened gives an empty list, the same as an empty folder.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (struct dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// stat follows links, so a link to a folder counts as one; a missing path gives false.
bool isDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A fresh writable folder for each test; the store starts unloaded.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDir();
        ASSERT_FALSE(dir_.empty());
        Files::setWritablePath(dir_);
        // The hand-written settings files below begin with this same header; with another one the
        // loader would set them aside.
        Settings::setFileHeader("# pimmy settings 1");
        Settings::reset();
    }
    // Files and Settings keep their state in the process, not in the fixture, so it is put back
    // here for the tests that follow. The folder itself goes last, once the writable path no
    // longer points to it.
    void TearDown() override {
        Settings::reset();
        Settings::setFileHeader("# settings 1");
        Files::setDataFolderName("app");
        Files::setWritablePath("");
        removeTree(dir_);
    }
    // Drops the in-memory entries and reads the file again, as a new start of the app does.
    static void restart() {
        Settings::reset();
        Settings::load();
    }
    std::vector<std::string> corruptCopies() const {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the name, so this is a prefix test.
        // Names are all that is looked at: a folder that was moved aside counts too.
        for (const std::string& n : listDir(dir_))
            if (n.rfind("settings.txt.corrupt-", 0) == 0) out.push_back(n);
        return out;
    }
    std::string dir_;
};

}  // namespace

// --- Files ---

TEST_F(StorageTest, WritablePathEndsWithSlashAndIsCreated) {
    // None of the three levels exists yet and the name has no closing slash, so both the folders
    // and the slash must come from Files.
    const std::string nested = dir_ + "/a/b/c";
    Files::setWritablePath(nested);
    EXPECT_EQ(Files::writablePath(), nested + "/");
    EXPECT_TRUE(isDir(nested));
}

TEST_F(StorageTest, DefaultWritablePathFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied before setenv, which may invalidate the pointer getenv returned.
    // Afterwards the pointer serves only to tell a variable that was unset from one that was
    // empty.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (dir_ + "/xdg").c_str(), 1);
    Files::setDataFolderName("pimmy");
    // An empty path drops the folder chosen in SetUp, so the next writablePath() has to work out
    // the default from XDG_DATA_HOME and the data folder name.
    Files::setWritablePath("");
    std::string path = Files::writablePath();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, dir_ + "/xdg/pimmy/");
    EXPECT_TRUE(isDir(dir_ + "/xdg/pimmy"));
}

TEST_F(StorageTest, AssetNamesResolveUnderTheAssetRoot) {
    // The fixture does not restore the asset root, so the tests that change it save it and put it
    // back themselves.
    const std::string old = Files::assetRoot();
    ASSERT_TRUE(Files::writeFileAtomic(dir_ + "/gfx/a.txt", "abc"));
    Files::setAssetRoot(dir_ + "/");
    EXPECT_EQ(Files::fullPathForAsset("gfx/a.txt"), dir_ + "/gfx/a.txt");
    // An absolute path is returned as it is, without the root in front.
    EXPECT_EQ(Files::fullPathForAsset("/etc/hostname"), "/etc/hostname");
    EXPECT_TRUE(Files::assetExists("gfx/a.txt"));
    EXPECT_TRUE(Files::isFileExist("gfx/a.txt"));
    EXPECT_TRUE(Files::isFileExist(dir_ + "/gfx/a.txt"));
    EXPECT_FALSE(Files::isFileExist("gfx"));  // a folder is not a file
    EXPECT_FALSE(Files::assetExists("gfx/none.txt"));
    EXPECT_EQ(Files::fileSize("gfx/a.txt"), 3);
    // A missing file is -1, which keeps it apart from an empty one, whose size is 0.
    EXPECT_EQ(Files::fileSize("gfx/none.txt"), -1);
    EXPECT_EQ(Files::readFile("gfx/a.txt").value_or("?"), "abc");
    EXPECT_FALSE(Files::readFile("gfx/none.txt").has_value());
    Files::setAssetRoot(old);
}

// A root given relative to the working folder (as "--assets build/assets" is) must not be
// applied a second time when a loader resolves a name that was already resolved.
TEST_F(StorageTest, RelativeAssetRootIsFixedToTheWorkingFolder) {
    const std::string old = Files::assetRoot();
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_TRUE(Files::writeFileAtomic(dir_ + "/tree/gfx/a.txt", "abc"));
    // The relative root is set while dir_ is the working folder, so "tree/" has to mean dir_/tree
    // from then on.
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    Files::setAssetRoot("tree/");
    const std::string full = Files::fullPathForAsset("gfx/a.txt");
    EXPECT_EQ(full, dir_ + "/tree/gfx/a.txt");
    // The full path goes through the lookup again here; a root added a second time would point to
    // a file that does not exist.
    EXPECT_EQ(Files::readFile(full).value_or("?"), "abc");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(Files::readFile(full).value_or("?"), "abc");  // still right from elsewhere
    Files::setAssetRoot(old);
}

// "--data-dir data" names a folder in the working folder; relative names elsewhere mean assets,
// so the stored settings were once looked for under the asset root, judged unreadable and set
// aside, and the next start lost them.
TEST_F(StorageTest, RelativeWritableFolderIsFixedToTheWorkingFolder) {
    const std::string oldRoot = Files::assetRoot();
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    // The asset root is a different folder from the writable one, so settings looked for under it
    // would not be found.
    Files::setAssetRoot(dir_ + "/assets");
    Files::setWritablePath("data/");
    EXPECT_EQ(Files::writablePath(), dir_ + "/data/");
    Settings::setStringForKey("MUSIC", "off");
    // Leaving the folder before the restart shows that "data/" was fixed when it was set and is
    // not resolved again against the new working folder.
    ASSERT_EQ(::chdir(cwd), 0);

    restart();
    EXPECT_EQ(Settings::getStringForKey("MUSIC", "on"), "off");
    // Exactly one name means that no copy was set aside as corrupt and no temporary was left
    // behind.
    EXPECT_TRUE(listDir(dir_ + "/data") == std::vector<std::string>{"settings.txt"});
    Files::setAssetRoot(oldRoot);
}

TEST_F(StorageTest, ASettingsFileOfAnotherHeaderIsNotRead) {
    Settings::setStringForKey("MUSIC", "off");
    // The file on disk still carries the fixture's header; only the header the loader expects
    // changes.
    Settings::setFileHeader("# other settings 2");
    restart();
    EXPECT_EQ(Settings::getStringForKey("MUSIC", "on"), "on");
    EXPECT_EQ(corruptCopies().size(), 1u);
    Settings::setStringForKey("EFFECT", "on");
    // The old file was moved aside, so this save starts a new one under the new header. A result
    // of 0 means the text begins with it.
    EXPECT_EQ(Files::readFile(Settings::filePath()).value_or("").rfind("# other settings 2\n", 0), 0u);
}

TEST_F(StorageTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
    std::string bytes;
    // Since 7 is odd, i * 7 taken modulo 256 runs through all 256 byte values, zero bytes and line
    // breaks included, so text handling or a stop at a zero byte would show.
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7);
    const std::string path = dir_ + "/deep/er/file.bin";
    ASSERT_TRUE(Files::writeFileAtomic(path, "old contents that are longer than the new"));
    ASSERT_TRUE(Files::writeFileAtomic(path, bytes));
    EXPECT_EQ(Files::readFile(path).value_or(""), bytes);
    // Five bytes replace 300000: writing over the old file without cutting it would leave a long
    // tail.
    ASSERT_TRUE(Files::writeFileAtomic(path, "short"));
    EXPECT_EQ(Files::readFile(path).value_or(""), "short");
    EXPECT_EQ(listDir(dir_ + "/deep/er"), std::vector<std::string>{"file.bin"});
    // Empty contents still make a file: the size is 0, not the -1 of a missing one.
    ASSERT_TRUE(Files::writeFileAtomic(path, ""));
    EXPECT_EQ(Files::fileSize(path), 0);
}

// A 32-bit size_t cannot hold every file size a 64-bit off_t reports: such a file is refused with a
// logged error instead of being narrowed into a small reservation and read until the string throws.
TEST_F(StorageTest, AFileLargerThanMemoryCanAddressIsRefused) {
    // The case arises only where size_t is 32 bits wide; elsewhere the test is skipped.
    if (sizeof(size_t) > 4) GTEST_SKIP() << "any file size fits this process's size_t";
    const std::string path = dir_ + "/huge.bin";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Sparse: four gigabytes and ten bytes of holes, no blocks written.
    ASSERT_EQ(::ftruncate(fd, (off_t(1) << 32) + 10), 0);
    ::close(fd);
    // The size is 4294967306. Cut down to 32 bits it would be 10, a size that looks harmless, so
    // fileSize must report it in 64 bits.
    EXPECT_EQ(Files::fileSize(path), (1LL << 32) + 10);
    EXPECT_FALSE(Files::readFile(path).has_value());
}

TEST_F(StorageTest, AtomicWriteFailsCleanlyWhereNoFileCanBe) {
    ASSERT_TRUE(Files::writeFileAtomic(dir_ + "/plain", "x"));
    EXPECT_FALSE(Files::writeFileAtomic(dir_ + "/plain/child", "y"));  // parent is a file
    // A path that ends in a slash names no file to write.
    EXPECT_FALSE(Files::writeFileAtomic(dir_ + "/folder/", "y"));
    EXPECT_EQ(Files::readFile(dir_ + "/plain").value_or(""), "x");
    EXPECT_TRUE(Files::removeFile(dir_ + "/plain"));
    EXPECT_FALSE(Files::isFileExist(dir_ + "/plain"));
    EXPECT_TRUE(Files::removeFile(dir_ + "/plain"));  // already gone is fine
}

TEST_F(StorageTest, MissingAssetsAreRememberedOnlyWhenStrict) {
    // The list is shared by the process, so names left by earlier code are cleared before anything
    // is counted.
    Files::clearMissingAssets();
    Files::setStrictAssets(false);
    Files::reportMissingAsset("image", "gfx/lost.png");
    EXPECT_TRUE(Files::missingAssets().empty());
    Files::setStrictAssets(true);
    Files::reportMissingAsset("image", "gfx/lost.png");
    Files::reportMissingAsset("sound", "sfx/gone.ogg");
    Files::reportMissingAsset("image", "gfx/lost.png");
    // Three strict reports give two entries, because the picture named twice is kept once. The
    // report made while not strict has left nothing.
    EXPECT_EQ(Files::missingAssets(),
              (std::vector<std::string>{"image: gfx/lost.png", "sound: sfx/gone.ogg"}));
    Files::setStrictAssets(false);
    Files::clearMissingAssets();
}

// --- Settings ---

TEST_F(StorageTest, EveryKindOfEntrySurvivesARestart) {
    // These keys and values contain what the file format itself uses: equals signs, line breaks,
    // backslashes, the header and the end marker. Without escaping, they would be read as
    // structure. The pair with zero bytes gives its lengths, 7 and 4, because a plain literal
    // would stop at the first zero.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"MUSIC", "on"},
        {"a=b", "x=y=z"},
        {"line\nbreak", "multi\nline\r\nvalue\n"},
        {"ключ", "日本語 🐑 lamb"},
        {"", "empty key"},
        {"empty value", ""},
        {"back\\slash", "\\x41 is not A"},
        {"# end", "# pimmy settings 1"},
        {std::string("nul\0key", 7), std::string("\0\x01\x7f\xff", 4)},
    };
    for (const auto& [k, v] : strings) Settings::setStringForKey(k, v);
    Settings::setIntegerForKey("int", -123456789);
    Settings::setBoolForKey("yes", true);
    Settings::setBoolForKey("no", false);
    // The values are compared exactly after the restart, so the stored text needs enough digits to
    // give back the same float; 1.0f / 3.0f printed with six digits would not.
    const float floats[] = {0.1f, 1e-7f, -3.5e20f, 1.0f / 3.0f};
    for (int i = 0; i < 4; ++i) Settings::setFloatForKey("f" + std::to_string(i), floats[i]);

    restart();
    for (const auto& [k, v] : strings) {
        EXPECT_TRUE(Settings::hasKey(k)) << k;
        EXPECT_EQ(Settings::getStringForKey(k, "missing"), v) << k;
    }
    // The defaults from here on differ from the stored values, so a lost entry cannot pass as a
    // kept one.
    EXPECT_EQ(Settings::getIntegerForKey("int", 1), -123456789);
    EXPECT_TRUE(Settings::getBoolForKey("yes", false));
    EXPECT_FALSE(Settings::getBoolForKey("no", true));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Settings::getFloatForKey("f" + std::to_string(i), 9.0f), floats[i]);
    EXPECT_FALSE(Settings::hasKey("never set"));
    EXPECT_EQ(Settings::getStringForKey("never set", "dflt"), "dflt");
    // An odd key or value that broke the format would have had the whole file set aside.
    EXPECT_TRUE(corruptCopies().empty());
}

TEST_F(StorageTest, OverwriteAndDeleteArePersisted) {
    Settings::setIntegerForKey("n", 1);
    Settings::setIntegerForKey("n", 2);
    Settings::setStringForKey("gone", "soon");
    Settings::deleteValueForKey("gone");
    restart();
    EXPECT_EQ(Settings::getIntegerForKey("n", 0), 2);
    EXPECT_FALSE(Settings::hasKey("gone"));
}

TEST_F(StorageTest, TypedGettersReadStoredText) {
    struct Case {
        std::string text;
        int asInt;
        bool asBool;
        float asFloat;
    };
    // Defaults: int 99, bool reported as the default given (true), float -1.
    const Case cases[] = {
        {"42abc", 42, true, 42.0f}, {"-5", -5, true, -5.0f},   {"abc", 99, true, -1.0f},
        {"", 99, true, -1.0f},      {"true", 99, true, -1.0f}, {"false", 99, false, -1.0f},
        {"2.5x", 2, true, 2.5f},
    };
    for (const Case& c : cases) {
        Settings::setStringForKey("k", c.text);
        // Reading stops at the first character that does not belong to the number: "42abc" gives
        // 42 and "2.5x" gives 2 as an integer but 2.5 as a float. Text with no leading number
        // gives the default.
        EXPECT_EQ(Settings::getIntegerForKey("k", 99), c.asInt) << c.text;
        // With a default of true only "false" can change the answer; the other texts, numbers and
        // the empty one included, must come back as true.
        EXPECT_EQ(Settings::getBoolForKey("k", true), c.asBool) << c.text;
        EXPECT_EQ(Settings::getFloatForKey("k", -1.0f), c.asFloat) << c.text;
    }
}

TEST_F(StorageTest, StoredFileIsReadableText) {
    Settings::setStringForKey("USER_LANG", "id");
    Settings::setStringForKey("note", "a\nb");
    auto text = Files::readFile(Settings::filePath());
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("USER_LANG=id\n"), std::string::npos) << *text;
    // The line break is stored as \x0a, which keeps an entry on a single line of the file.
    EXPECT_NE(text->find("note=a\\x0ab\n"), std::string::npos) << *text;
}

TEST_F(StorageTest, CorruptFileIsKeptAsideAndDefaultsUsed) {
    // The smallest file the loader accepts: header, one entry, end line. The case with text after
    // the end builds on it.
    const std::string good = "# pimmy settings 1\nMUSIC=on\n# end\n";
    // Damage anywhere rejects the whole file. In "no end line" both lines are good in themselves,
    // yet MUSIC must not be taken over, because without the end marker a complete file cannot be
    // told from a cut one.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 16)},
        {"cut off before the end line", "# pimmy settings 1\nMUSIC=on\nEFF"},
        {"no end line", "# pimmy settings 1\nMUSIC=on\n"},
        {"broken escape", "# pimmy settings 1\nMUSIC=o\\qn\n# end\n"},
        {"short hex escape", "# pimmy settings 1\nMUSIC=\\x4\n# end\n"},
        {"no equals sign", "# pimmy settings 1\nMUSIC\n# end\n"},
        {"unknown header", "MUSIC=on\n# end\n"},
        {"text after the end", good + "EFFECT=off\n"},
        {"empty file", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Files::writeFileAtomic(Settings::filePath(), bytes));
        restart();
        EXPECT_FALSE(Settings::hasKey("MUSIC"));
        EXPECT_EQ(Settings::getStringForKey("MUSIC", "default"), "default");
        // The damaged file is moved, not copied, so its name is free for the next save.
        EXPECT_FALSE(Files::isFileExist(Settings::filePath()));
        auto copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(Files::readFile(dir_ + "/" + copies[0]).value_or("?"), bytes);
        // The store works again and writes a good file.
        Settings::setStringForKey("EFFECT", "off");
        restart();
        EXPECT_EQ(Settings::getStringForKey("EFFECT", ""), "off");
        // Still the one copy: the file just written was accepted at the restart.
        EXPECT_TRUE(corruptCopies().size() == 1u);
        // The next case again expects exactly one copy, so this one has to go.
        Files::removeFile(dir_ + "/" + copies[0]);
    }
    // The good file itself loads.
    ASSERT_TRUE(Files::writeFileAtomic(Settings::filePath(), good));
    restart();
    EXPECT_EQ(Settings::getStringForKey("MUSIC", ""), "on");
}

TEST_F(StorageTest, AnOversizedFileIsKeptAsideUnread) {
    // The text is well formed from header to end line, so its size of just over 5 MB is the only
    // ground for refusing it.
    std::string huge = "# pimmy settings 1\nMUSIC=" + std::string(5 * 1024 * 1024, 'x') + "\n# end\n";
    ASSERT_TRUE(Files::writeFileAtomic(Settings::filePath(), huge));
    restart();
    EXPECT_FALSE(Settings::hasKey("MUSIC"));
    ASSERT_EQ(corruptCopies().size(), 1u);
    EXPECT_EQ(Files::readFile(dir_ + "/" + corruptCopies()[0]).value_or("").size(), huge.size());
}

// Another instance on the same folder may be in the middle of a save: only temporaries whose
// writer is this process or no longer runs are removed at start-up.
TEST_F(StorageTest, OnlyTemporariesOfGoneWritersAreRemoved) {
    // This child exits at once and is reaped by waitpid below. Until then it would remain a zombie
    // whose process id still looks alive.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // This child sleeps until it is killed at the end of the test, so its process id belongs to a
    // running writer during the restart.
    pid_t alive = ::fork();
    ASSERT_GE(alive, 0);
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    // The suffix is the writer's process id, a dash and a number. This process's own id counts as
    // stale even though it is running; a suffix without a process id cannot be tied to a writer,
    // so that file stays.
    struct Case {
        std::string suffix;
        bool removed;
    } cases[] = {
        {std::to_string(::getpid()) + "-3", true},
        {std::to_string(gone) + "-0", true},
        {std::to_string(alive) + "-0", false},
        {"notapid", false},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(Files::writeFileAtomic(Settings::filePath() + ".tmp-" + c.suffix, "x"));
    // Loading the settings is what clears the temporaries away.
    restart();
    for (const Case& c : cases)
        EXPECT_EQ(Files::isFileExist(Settings::filePath() + ".tmp-" + c.suffix), !c.removed) << c.suffix;
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
}

TEST_F(StorageTest, FolderInPlaceOfTheFileIsMovedAside) {
    // This makes a folder under the settings file's own name, which can be neither read as a file
    // nor replaced by one until it is moved.
    ASSERT_TRUE(Files::createDirectories(Settings::filePath()));
    restart();
    EXPECT_FALSE(Settings::hasKey("MUSIC"));
    EXPECT_EQ(corruptCopies().size(), 1u);
    Settings::setStringForKey("MUSIC", "off");
    restart();
    EXPECT_EQ(Settings::getStringForKey("MUSIC", ""), "off");
}

// A child process overwrites a fixed set of entries in turn as fast as it can and reports
// each set through a pipe once it returned; it is killed at a random moment. Every entry
// must then hold the last value reported for it, except the one being set at the kill,
// which holds either its old or its new value.
TEST_F(StorageTest, WriterKilledMidwayLeavesTheLastCompleteFile) {
    constexpr int kKeys = 40;
    // Ids start at 0, so -1 cannot be mistaken for one.
    constexpr int kReady = -1;
    // The fixed seed repeats the same pauses from run to run; where in a save the kill lands still
    // depends on scheduling.
    std::mt19937 rng(12345);
    // With 40 entries of about 4000 bytes the file grows to some 160 KB, which gives the kill a
    // larger save to land in.
    const std::string padding(4000, 'p');
    // Ids share the keys in turn: 18, 58 and 98 all write key 18. The equals sign and line break
    // make the key need escaping as well.
    auto keyFor = [](int id) { return "key=\n" + std::to_string(id % kKeys); };
    // The id is part of the value, so an old value of a key can be told from a newer one.
    auto valueFor = [&](int id) { return "v=" + std::to_string(id) + "\n" + padding; };
    // This is kept across the rounds: an entry reported in round 0 must still be there in round 19
    // unless a later set replaced it.
    std::map<std::string, std::string> expected;
    int totalReported = 0;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Rounds are a million ids apart, more than a child can use, so no id occurs twice.
        const int firstId = round * 1000000;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // fork copied the parent's entries into the child; dropping them makes it start from
            // the file, as a new process would.
            Settings::reset();
            Settings::load();
            int ready = kReady;
            // The child leaves through _exit, so it runs none of the test program's exit handlers
            // and does not flush output buffers copied from the parent.
            if (::write(fds[1], &ready, sizeof ready) != sizeof ready) ::_exit(2);
            for (int id = firstId; id < firstId + 1000000; ++id) {
                Settings::setStringForKey(keyFor(id), valueFor(id));
                // The id is sent only after the set has returned, so an id in the pipe stands for
                // a save that was finished before the kill. A write this small goes into a pipe
                // whole, never in part.
                if (::write(fds[1], &id, sizeof id) != sizeof id) ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        int id = 0;
        // Waiting for the ready mark keeps the child's start and load out of the pause below,
        // which then covers only the writing.
        ASSERT_EQ(::read(fds[0], &id, sizeof id), static_cast<ssize_t>(sizeof id));
        ASSERT_EQ(id, kReady);
        // A pause of 5 to 44 milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 40));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that failed to write to the pipe, or ran through all its ids, was not killed
        // midway and proves nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        // One below the first id, so the first report passes the order check, and with no report
        // at all the set in flight is firstId.
        int lastReported = firstId - 1;
        // What the child wrote stays in the pipe after its death. The parent has closed its own
        // writing end, so once the pipe is empty read returns 0 instead of waiting.
        while (::read(fds[0], &id, sizeof id) == sizeof id) {
            ASSERT_EQ(id, lastReported + 1);
            expected[keyFor(id)] = valueFor(id);
            lastReported = id;
            ++totalReported;
        }
        ::close(fds[0]);

        restart();
        ASSERT_TRUE(corruptCopies().empty()) << "round " << round << " left a damaged file";
        // The set cut short by the kill may have landed; later rounds build on the file.
        const int inFlight = lastReported + 1;
        // If 57 was the last report, 58 was in flight and key 18 may hold either value. The new
        // one is taken over only when found; otherwise the loop below demands the old one. This
        // also covers a kill between the finished save and its report.
        if (Settings::getStringForKey(keyFor(inFlight), "") == valueFor(inFlight))
            expected[keyFor(inFlight)] = valueFor(inFlight);
        for (const auto& [k, v] : expected) {
            // Real values begin with "v=", so this default cannot match one, and a missing entry
            // fails the comparison.
            std::string onDisk = Settings::getStringForKey(k, "<lost>");
            // Compare the heads only: the padding would flood the failure message.
            ASSERT_EQ(onDisk.substr(0, 16), v.substr(0, 16))
                << "round " << round << ", in flight " << inFlight;
            ASSERT_EQ(onDisk, v) << "round " << round;
        }
    }
    // Without a single report the checks above would have had nothing to compare and would pass
    // regardless.
    EXPECT_GT(totalReported, 0) << "no set finished before any kill";
}
