// Zip archives read from memory, and PNG pictures written and read back.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eng/files.h"
#include "eng/image.h"
#include "eng/zip.h"

using namespace eng;

namespace {

// Builds an archive in memory with libzip: entries in the given order.
std::string buildZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    for (const auto& [name, data] : entries) {
        // libzip takes the bytes at close time, so hand it a copy it frees itself.
        void* copy = nullptr;
        if (!data.empty()) {
            copy = std::malloc(data.size());
            std::memcpy(copy, data.data(), data.size());
        }
        zip_source_t* s = zip_source_buffer(za, copy, data.size(), 1);
        zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_source_keep(src);
    zip_close(za);
    std::string out;
    zip_source_open(src);
    zip_source_seek(src, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    out.resize(static_cast<size_t>(size));
    zip_source_read(src, &out[0], static_cast<zip_uint64_t>(size));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&err);
    return out;
}

std::string makeTempDir() {
    char tmpl[] = "/tmp/pimmy-image-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    return d ? d : "";
}

}  // namespace

TEST(ZipArchiveTest, EntriesInArchiveOrder) {
    std::string big;
    for (int i = 0; i < 200000; ++i) big += static_cast<char>("lamb"[i % 4] + i % 3);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"second-by-name.bin", std::string("\0\x01\x02", 3)},
        {"a/first.txt", "hello"},
        {"big.dat", big},
        {"empty", ""},
    };
    auto zip = ZipArchive::openFromMemory(buildZip(entries));
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip->entryCount(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(zip->entryName(i), entries[i].first);
        EXPECT_EQ(zip->entryData(i).value_or("?"), entries[i].second) << entries[i].first;
        EXPECT_EQ(zip->entryData(entries[i].first).value_or("?"), entries[i].second);
    }
    EXPECT_FALSE(zip->entryData(entries.size()).has_value());
    EXPECT_EQ(zip->entryName(99), "");
    EXPECT_FALSE(zip->entryData("no such entry").has_value());
}

TEST(ZipArchiveTest, BadArchivesGiveNullWithoutCrashing) {
    std::string good = buildZip({{"x", "some data that compresses some data that compresses"}});
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x5a;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"garbage", "this is not a zip archive at all, just words"},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"end record only", good.substr(good.size() - 22)},
    };
    for (const auto& [what, bytes] : cases) EXPECT_EQ(ZipArchive::openFromMemory(bytes), nullptr) << what;
    // A flipped byte may land in the data rather than the directory: then the archive
    // opens but reading the entry fails its checksum instead of returning wrong bytes.
    if (auto zip = ZipArchive::openFromMemory(flipped)) {
        auto data = zip->entryData(0);
        if (data) {
            EXPECT_EQ(*data, "some data that compresses some data that compresses");
        }
    }
}

TEST(ZipArchiveTest, OpensAFileOnDisk) {
    std::string dir = makeTempDir();
    ASSERT_TRUE(Files::writeFileAtomic(dir + "/t.zip", buildZip({{"one", "1"}, {"two", "22"}})));
    auto zip = ZipArchive::openFile(dir + "/t.zip");
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->entryData(1).value_or(""), "22");
    EXPECT_EQ(ZipArchive::openFile(dir + "/none.zip"), nullptr);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ImageTest, SavedPngLoadsBackPixelForPixel) {
    std::string dir = makeTempDir();
    Image img;
    img.width = 7;  // odd width: rows are not padded in our buffer
    img.height = 5;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t a = static_cast<uint8_t>((x * 40 + y * 13) & 0xff);
            img.rgba.insert(img.rgba.end(), {static_cast<uint8_t>(x * 36), static_cast<uint8_t>(y * 60),
                                             static_cast<uint8_t>(x ^ y), a});
        }
    const std::string path = dir + "/pictures/MimboPimmyColoring-1.png";
    ASSERT_TRUE(savePNG(img, path));
    auto back = loadImageFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(back->rgba, img.rgba);  // straight alpha, top row first
    auto bytes = Files::readFile(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
    auto fromMemory = loadImageMemory(*bytes);
    ASSERT_TRUE(fromMemory.has_value());
    EXPECT_EQ(fromMemory->rgba, img.rgba);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Pictures from outside (a feed's unit images, a page's icons) may claim any size: one that
// declares more pixels than can be held, or comes in a format the app has no use for, is refused
// before anything is allocated for it (a BMP claiming 600000 x 600000 made SDL ask for 1.4 TB).
TEST(ImageTest, HugeOrForeignPicturesAreRefusedBeforeDecoding) {
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string bmp = "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(600000) + le32(600000) +
                      std::string("\x01\x00\x20\x00", 4) + std::string(24, '\0');
    const char jpegBytes[] =
        "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        "\xFF\xC0\x00\x11\x08\xEA\x60\xEA\x60\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"
        "\xFF\xD9";
    const std::string jpeg(jpegBytes, sizeof jpegBytes - 1);
    const char pngBytes[] =
        "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01\x00\x00\x00\x01\x00\x00\x08\x06\x00\x00\x00";
    const std::string png(pngBytes, sizeof pngBytes - 1);
    for (const std::string& bytes : {bmp, jpeg, png}) EXPECT_FALSE(loadImageMemory(bytes).has_value());
    // A picture of a usable size still decodes.
    Image tiny;
    tiny.width = tiny.height = 3;
    tiny.rgba.assign(36, 90);
    auto back = loadImageMemory(encodePNG(tiny));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
}

TEST(ImageTest, BrokenImagesGiveNullopt) {
    std::string dir = makeTempDir();
    Image tiny;
    tiny.width = tiny.height = 2;
    tiny.rgba.assign(16, 200);
    std::string png = encodePNG(tiny);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(Files::writeFileAtomic(dir + "/broken.png", png.substr(0, png.size() / 2)));
    EXPECT_FALSE(loadImageFile(dir + "/broken.png").has_value());
    EXPECT_FALSE(loadImageFile(dir + "/absent.png").has_value());
    EXPECT_FALSE(loadImageMemory("").has_value());
    EXPECT_FALSE(loadImageMemory("\x89PNG\r\n\x1a\n but then nonsense").has_value());
    // An image whose buffer does not match its size is refused, not read past its end.
    Image bad;
    bad.width = 10;
    bad.height = 10;
    bad.rgba.assign(12, 0);
    EXPECT_FALSE(savePNG(bad, dir + "/bad.png"));
    EXPECT_FALSE(Files::isFileExist(dir + "/bad.png"));
    std::system(("rm -rf '" + dir + "'").c_str());
}
