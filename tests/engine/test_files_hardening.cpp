// Files met the way a hostile or unlucky machine offers them: a FIFO among the assets, a disk
// that fills in the middle of a log line, a settings change the reader could not take back, and
// a tiny PNG that declares a huge picture.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "eng/files.h"
#include "eng/image.h"
#include "eng/settings.h"

using namespace eng;

namespace {

std::string makeTempDir() {
    char tmpl[] = "/tmp/pimmy-files-hard-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    return d ? d : "";
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `body` in a child process and returns its exit status (-1 when it died by a signal).
template <class F>
int inChild(F body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t crc32(const std::string& bytes) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

// A well-formed PNG of a few dozen bytes whose header declares w x h RGBA pixels.
std::string tinyPngDeclaring(uint32_t w, uint32_t h) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string emptyZlib("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return signature + chunk("IHDR", ihdr) + chunk("IDAT", emptyZlib) + chunk("IEND", "");
}

class FilesHardening : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDir();
        ASSERT_FALSE(dir_.empty());
        Files::setWritablePath(dir_);
        Settings::setFileHeader("# pimmy settings 1");
        Settings::reset();
    }
    void TearDown() override {
        Settings::reset();
        Settings::setFileHeader("# settings 1");
        Files::setWritablePath("");
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string dir_;
};

}  // namespace

// --- Opening ---

// Opened before its type was looked at, a FIFO held the reader until a writer came, for ever.
TEST_F(FilesHardening, AFifoIsRefusedAtOnceByEveryReader) {
    const std::string fifo = dir_ + "/picture.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::alarm(20);  // a reader that waits fails the test instead of hanging it
    EXPECT_FALSE(Files::readFile(fifo));
    EXPECT_FALSE(loadImageFile(fifo));
    EXPECT_FALSE(Files::isFileExist(fifo));
    EXPECT_EQ(Files::openRegularFile(fifo), -1);
    EXPECT_EQ(Files::openRegularFileStream(fifo), nullptr);
    ::alarm(0);
    // A regular file still reads whole.
    put(dir_ + "/plain.txt", "abc");
    EXPECT_EQ(Files::readFile(dir_ + "/plain.txt").value_or(""), "abc");
}

// --- Logs appended a line at a time ---

TEST_F(FilesHardening, AFullDiskNeverLeavesHalfALine) {
    const std::string log = dir_ + "/a.jsonl";
    ASSERT_TRUE(Files::appendLine(log, "{\"n\":1}", 0));
    const std::string before = slurp(log);
    // The file may grow by ten bytes only: the next line is cut short by the kernel.
    int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim{rlim_t(before.size() + 10), rlim_t(before.size() + 10)};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        return Files::appendLine(log, "{\"a long line\":\"" + std::string(100, 'x') + "\"}", 0) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the cut line was reported written";
    EXPECT_EQ(slurp(log), before);
    // Once there is room again the next line starts a line of its own.
    ASSERT_TRUE(Files::appendLine(log, "{\"n\":2}", 0));
    EXPECT_EQ(slurp(log), "{\"n\":1}\n{\"n\":2}\n");
}

TEST_F(FilesHardening, ALineCutByAnEarlierCrashIsDroppedBeforeTheNext) {
    const std::string log = dir_ + "/a.jsonl";
    put(log, "{\"n\":1}\n{\"n\":2");
    ASSERT_TRUE(Files::appendLine(log, "{\"n\":3}", 0));
    EXPECT_EQ(slurp(log), "{\"n\":1}\n{\"n\":3}\n");
    put(log, "no newline anywhere");
    ASSERT_TRUE(Files::appendLine(log, "x", 0));
    EXPECT_EQ(slurp(log), "x\n");
}

TEST_F(FilesHardening, ALogKeepsWithinItsSizeWithOneRotatedFileBesideIt) {
    const std::string log = dir_ + "/a.jsonl";
    std::string all;
    for (int i = 0; i < 200; ++i) {
        const std::string line = "{\"n\":" + std::to_string(i) + "}";
        ASSERT_TRUE(Files::appendLine(log, line, 100));
        all += line + "\n";
    }
    const std::string current = slurp(log), rotated = slurp(log + ".1");
    EXPECT_LE(current.size(), 100u);
    EXPECT_LE(rotated.size(), 100u);
    EXPECT_FALSE(rotated.empty());
    EXPECT_FALSE(Files::isFileExist(log + ".2"));
    // The newest lines, whole and in order.
    const std::string kept = rotated + current;
    EXPECT_EQ(all.substr(all.size() - kept.size()), kept);
    EXPECT_EQ(kept.back(), '\n');
}

// --- Stored settings ---

// The reader sets aside a file over 4 MB: a file just under it once grew past it and every
// setting was lost at the next start.
TEST_F(FilesHardening, TheSettingsWriterRefusesAChangeTheReaderCouldNotTakeBack) {
    const std::string big(4 * 1024 * 1024 - 200, 'b');
    Settings::setStringForKey("big", big);
    Settings::setBoolForKey("MUSIC", false);
    const std::string stored = slurp(Settings::filePath());
    ASSERT_LE(stored.size(), 4u * 1024 * 1024);

    testing::internal::CaptureStderr();
    Settings::setStringForKey("more", std::string(400, 'm'));  // a new key past the cap
    Settings::setStringForKey("big", big + std::string(400, 'b'));  // a grown value past it
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("refused"), std::string::npos) << err;
    EXPECT_EQ(slurp(Settings::filePath()), stored);
    EXPECT_FALSE(Settings::hasKey("more"));
    EXPECT_EQ(Settings::getStringForKey("big", ""), big);

    // A change that fits is still written, and everything reads back after a restart.
    Settings::setBoolForKey("MUSIC", true);
    Settings::reset();
    Settings::load();
    EXPECT_TRUE(Settings::getBoolForKey("MUSIC", false));
    EXPECT_EQ(Settings::getStringForKey("big", ""), big);
}

// --- Pictures ---

// A 200-byte PNG declaring 8192 x 8192 pixels had its 256 MB allocated before its data ran out.
TEST_F(FilesHardening, ATinyPngDeclaringAHugePictureIsRefusedBeforeItsPixelsAreAllocated) {
    const std::string png = tinyPngDeclaring(8192, 8192);
    ASSERT_LT(png.size(), 200u);
    put(dir_ + "/huge.png", png);
    // The child may map 96 MB more than it has; the picture alone would take 256 MB.
    int status = inChild([&] {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t now = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
        struct rlimit lim{now + (96u << 20), now + (96u << 20)};
        ::setrlimit(RLIMIT_AS, &lim);
        bool refused = !loadImageMemory(png) && !loadImageFile(dir_ + "/huge.png");
        return refused ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the decoder allocated the picture";
}
