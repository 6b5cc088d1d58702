// Pictures in segments: a PNG whose image data is written as segments of rows that inflate on
// their own, listed in a "spLT" chunk, decodes on several threads to exactly the pixels of the
// whole-file decoder; a file whose segments or table are wrong gives what that decoder gives
// for it (the pixels, or a logged broken picture), never a crash.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "eng/files.h"
#include "eng/image.h"
#include "eng/texture.h"

using namespace eng;

namespace {

// Most significant byte first, as PNG stores its numbers: 320 becomes 00 00 01 40.
void be32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(v >> s));
}

// The length counts the body alone, while the CRC covers the type and the body but not the length.
// That is why the two are joined before the checksum is taken.
void chunk(std::string& out, const char* type, const std::string& body) {
    be32(out, uint32_t(body.size()));
    const std::string typed = type + body;
    out += typed;
    be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A picture with every kind of change along its rows and columns, so each filter has work.
Image testPicture(int w, int h, bool fewColours) {
    Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            // The shift leaves the top five bits of a 32-bit number, so noise runs from 0 to 31
            // and is the same on every run.
            const unsigned noise = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 27;
            p[0] = uint8_t(x + noise);
            p[1] = uint8_t(y * 3 - x);
            p[2] = uint8_t((x * y) >> 4);
            // The first 20 columns are fully transparent yet keep their colours, so a decoder that
            // alters hidden colours is caught. Elsewhere alpha stays between 128 and 255.
            p[3] = uint8_t(x < 20 ? 0 : 255 - ((y + noise) & 0x7f));
            // The mask leaves four values per channel, and 4 * 4 * 4 * 4 = 256 is as many as a
            // palette with one-byte indices can hold.
            if (fewColours)
                for (int k = 0; k < 4; ++k) p[k] = uint8_t(p[k] & 0xc0);  // at most 256 colours
        }
    return img;
}

// The pixels a picture of `colorType` keeps of an RGBA one, as any decoder gives them back.
Image asStored(Image img, int colorType) {
    // Grey types keep only red, the channel segmentedFixture writes for them, and a decoder
    // repeats it in all three. Types 0 and 2 store no alpha, so they come back opaque. Types 3 and
    // 6 lose nothing.
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        uint8_t* p = &img.rgba[i];
        if (colorType == 0 || colorType == 4) p[1] = p[2] = p[0];
        if (colorType == 0 || colorType == 2) p[3] = 255;
    }
    return img;
}

// How a fixture is written: its segments' first rows (none: no chunk), the filter a row gets,
// and the table as written (by default the true one).
struct Writing {
    int colorType = 6;
    // In a picture 300 rows high these make segments of rows 0-63, 64-149, 150-229 and 230-299.
    std::vector<int> firstRows = {0, 64, 150, 230};
    // Rows go through all five PNG filters in turn, 0 to 4. A segment's first row gets filter 1
    // (Sub), which looks only to the left; filters 2 to 4 would need the row above, which belongs
    // to another segment.
    std::function<int(int row, bool firstOfSegment)> filter = [](int row, bool first) { return first ? 1 : row % 5; };
    // Called after the data is compressed, so an edit makes the table wrong while the image data
    // stays good.
    std::function<void(std::vector<uint32_t>& rows, std::vector<uint32_t>& offsets)> editTable;
    std::string beforeData;  // chunks put before the table (a trIM chunk)
};

uint8_t paethOf(int a, int b, int c) {
    // Picks the neighbour nearest to a + b - c, with ties going to a, then b. For a = 10, b = 20,
    // c = 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. A different tie order
    // would not match PNG decoders.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The PNG of `img` written in segments as `how` says.
std::string segmentedFixture(const Image& img, const Writing& how) {
    const int ct = how.colorType;
    // Bytes per pixel at 8 bits a channel. It is also how far back the filters look for the left
    // neighbour; a palette picture stores one index byte.
    const int bpp = ct == 6 ? 4 : ct == 2 ? 3 : ct == 4 ? 2 : 1;
    std::string ihdr, plte, trns;
    for (uint32_t v : {uint32_t(img.width), uint32_t(img.height)}) be32(ihdr, v);
    // Eight bits a channel and the colour type, then zeros for the compression method, the filter
    // method and no interlacing.
    ihdr += std::string{char(8), char(ct), 0, 0, 0};
    std::vector<uint32_t> palette;
    std::vector<std::vector<uint8_t>> raw(size_t(img.height), std::vector<uint8_t>(size_t(img.width) * bpp));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            uint8_t* q = &raw[size_t(y)][size_t(x) * bpp];
            // The palette grows in the order colours first appear, alpha included, so two colours
            // that differ only in alpha get separate entries. The index is cut to a byte here, and
            // the size check after the loop reports a picture with too many colours.
            if (ct == 3) {
                const uint32_t c = uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
                size_t i = std::find(palette.begin(), palette.end(), c) - palette.begin();
                if (i == palette.size()) palette.push_back(c);
                q[0] = uint8_t(i);
            } else {
                const uint8_t k[4][4] = {{p[0]}, {p[0], p[1], p[2]}, {p[0], p[3]}, {p[0], p[1], p[2], p[3]}};
                std::copy_n(k[ct == 0 ? 0 : ct == 2 ? 1 : ct == 4 ? 2 : 3], bpp, q);
            }
        }
    if (palette.size() > 256) ADD_FAILURE() << "too many colours for a palette: " << palette.size();
    for (uint32_t c : palette) {
        plte += std::string{char(c >> 24), char(c >> 16), char(c >> 8)};
        // The tRNS chunk holds one alpha per palette entry, in the same order as PLTE.
        trns.push_back(char(c));
    }
    std::string filtered;
    std::vector<size_t> rowStart;
    // Stands in for the row above the first one, which PNG filters take as all zeros.
    const std::vector<uint8_t> none(raw[0].size(), 0);
    for (int y = 0; y < img.height; ++y) {
        const bool first = std::find(how.firstRows.begin(), how.firstRows.end(), y) != how.firstRows.end();
        const int f = how.filter(y, first);
        const std::vector<uint8_t>& row = raw[size_t(y)];
        const std::vector<uint8_t>& up = y ? raw[size_t(y) - 1] : none;
        rowStart.push_back(filtered.size());
        filtered.push_back(char(f));
        for (size_t i = 0; i < row.size(); ++i) {
            // The left, upper and upper-left neighbours, zero outside the picture. They come from
            // the unfiltered rows, because a decoder predicts from bytes it has already restored.
            // The difference wraps at 256: 5 with a prediction of 10 is stored as 251.
            const int a = i >= size_t(bpp) ? row[i - bpp] : 0, b = up[i], c = i >= size_t(bpp) ? up[i - bpp] : 0;
            const int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paethOf(a, b, c) : 0;
            filtered.push_back(char(row[i] - pred));
        }
    }
    // Deflated with a full flush at each segment's end.
    z_stream z{};
    deflateInit(&z, 6);
    // deflateBound reckons with a single finishing pass, so 1024 more bytes are left for what the
    // flushes between segments add.
    std::string data(deflateBound(&z, uLong(filtered.size())) + 1024, '\0');
    z.next_out = reinterpret_cast<Bytef*>(&data[0]);
    z.avail_out = uInt(data.size());
    std::vector<uint32_t> rows, offsets;
    // Without segments the whole picture is one run from row 0, closed by Z_FINISH with no flush
    // inside.
    std::vector<int> cuts = how.firstRows.empty() ? std::vector<int>{0} : how.firstRows;
    for (size_t i = 0; i < cuts.size(); ++i) {
        const size_t from = rowStart[size_t(cuts[i])], to = i + 1 < cuts.size() ? rowStart[size_t(cuts[i + 1])] : filtered.size();
        rows.push_back(uint32_t(cuts[i]));
        // The first segment starts after the two-byte zlib header, which is not written yet at
        // this point, so total_out would say 0. Later on total_out stands just past the previous
        // flush, where the next segment begins.
        offsets.push_back(i ? uint32_t(z.total_out) : 2);
        z.next_in = reinterpret_cast<Bytef*>(&filtered[from]);
        z.avail_in = uInt(to - from);
        // A full flush ends on a byte boundary and makes the compressor forget earlier data, so
        // inflating can start there without the segments before it. Only the last segment finishes
        // the stream, which adds its checksum.
        deflate(&z, i + 1 < cuts.size() ? Z_FULL_FLUSH : Z_FINISH);
    }
    data.resize(z.total_out);
    deflateEnd(&z);
    if (how.editTable) how.editTable(rows, offsets);

    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", ihdr);
    png += how.beforeData;
    if (ct == 3) {
        chunk(png, "PLTE", plte);
        chunk(png, "tRNS", trns);
    }
    // The table is a count followed by a first row and an offset for each segment, so four
    // segments take 4 + 4 * 8 = 36 bytes. It is written before the image data.
    if (!how.firstRows.empty()) {
        std::string table;
        be32(table, uint32_t(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            be32(table, rows[i]);
            be32(table, offsets[i]);
        }
        chunk(png, "spLT", table);
    }
    // In two IDAT chunks, split inside a segment.
    chunk(png, "IDAT", data.substr(0, data.size() / 3));
    // The bodies of the IDAT chunks join into one zlib stream, and the table's offsets count
    // through that joined stream, not from the start of a chunk.
    chunk(png, "IDAT", data.substr(data.size() / 3));
    chunk(png, "IEND", "");
    return png;
}

class SegmentedPictures : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pimmy-segmented-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override {
        // The cache lets go of its textures first, then the pool is drained, so that objects
        // waiting there are released within this test.
        TextureCache::get().removeAll();
        drainAutoreleasePool();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // The default name is used again by each case, so a new picture replaces the one before it at
    // the same path.
    std::string write(const std::string& png, const std::string& name = "picture.png") {
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(Files::writeFileAtomic(path, png));
        return path;
    }
    // The picture decoded on the pool's workers, as a screen's texture is.
    static std::vector<uint8_t> throughThePool(const std::string& path, bool& broken) {
        // Cases write to the same path over and over; with a texture left in the cache, the
        // previous case's pixels could be compared instead.
        TextureCache::get().removeAll();
        Texture* t = TextureCache::get().addImage(path);
        // The pixels may be looked at only after this wait, since the workers could still be
        // decoding. A missing texture and one without pixels both count as broken.
        TextureCache::get().finishLoading();
        broken = !t || t->storedPixels().empty();
        return broken ? std::vector<uint8_t>() : t->storedPixels();
    }
    std::string dir_;
};

// Every segment on a thread of its own, in no order: they share nothing but the picture.
std::optional<Image> onThreads(const std::string& path, ImageLayout& layout) {
    auto d = SegmentedDecode::open(path);
    // Returns nullopt when the file is not accepted for decoding in segments; finish can still
    // refuse it after the segments are done. There is no fallback to the whole-file decoder here.
    if (!d) return std::nullopt;
    std::vector<std::thread> threads;
    // Threads are started from the last segment to the first, so a segment that relied on the one
    // above being done would show up. They use d by reference, so it must live until they are
    // joined.
    for (size_t i = d->segments(); i-- > 0;) threads.emplace_back([&d, i] { d->decodeSegment(i); });
    // All threads are joined before finish, which needs every segment's result.
    for (auto& t : threads) t.join();
    return d->finish(layout);
}

TEST_F(SegmentedPictures, EachColourTypeDecodesToThePixelsOfTheWholeFileDecoder) {
    const struct {
        const char* name;
        int colorType;
    } kinds[] = {{"grey", 0}, {"RGB", 2}, {"palette with alpha", 3}, {"grey and alpha", 4}, {"RGBA", 6}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // Only the palette kind needs the reduced colours, as its indices are one byte.
        const Image source = testPicture(320, 300, k.colorType == 3);
        Writing how;
        how.colorType = k.colorType;
        const std::string path = write(segmentedFixture(source, how));
        // The expected pixels come from the source, not from a decoder, so an error shared by both
        // decoders would still be noticed.
        const Image expected = asStored(source, k.colorType);

        ImageLayout layout;
        const auto whole = loadStoredImageFile(path, layout);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->rgba, expected.rgba) << "libpng disagrees with the fixture";
        // With no first rows the fixture has no table and no flushes. This checks that the
        // segments do not change what the ordinary decoder reads.
        how.firstRows.clear();
        const std::string plainPath = write(segmentedFixture(source, how), "plain.png");
        EXPECT_EQ(loadStoredImageFile(plainPath, layout)->rgba, expected.rgba) << "the same picture without segments";

        const auto split = onThreads(path, layout);
        ASSERT_TRUE(split) << "the segments were refused";
        EXPECT_EQ(split->width, 320);
        EXPECT_EQ(split->height, 300);
        EXPECT_TRUE(split->rgba == expected.rgba) << "segments decoded on threads";
        ::testing::internal::CaptureStderr();
        bool broken = false;
        EXPECT_TRUE(throughThePool(path, broken) == expected.rgba) << "through the decode pool";
        // Nothing may be logged for a good file, even if the pixels came out right.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(SegmentedPictures, ATrimmedPictureInSegmentsKeepsItsPieces) {
    const Image stored = testPicture(320, 300, false);
    // A whole picture of 500 x 700 whose one piece, all of the stored picture, lies at (100, 200).
    std::string body;
    for (uint32_t v : {500u, 700u, 1u, 100u, 200u, 320u, 300u, 0u, 0u}) be32(body, v);
    Writing how;
    chunk(how.beforeData, "trIM", body);
    const std::string path = write(segmentedFixture(stored, how));
    ImageLayout layout;
    const auto split = onThreads(path, layout);
    ASSERT_TRUE(split);
    // The decoded image holds only the stored 320 x 300 pixels; the full 500 x 700 size and the
    // piece's place are carried by the layout.
    EXPECT_EQ(split->rgba, stored.rgba);
    ASSERT_EQ(layout.pieces.size(), 1u);
    EXPECT_EQ(layout.width, 500);
    EXPECT_EQ(layout.pieces[0].x, 100);
    EXPECT_EQ(layout.pieces[0].y, 200);
    // The texture reads back as the whole picture, as the whole-file decoder gives it.
    TextureCache::get().removeAll();
    Texture* t = TextureCache::get().addImage(path);
    TextureCache::get().finishLoading();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 500);
    // Here pixels() is compared, the whole 500 x 700 picture, and not storedPixels(), which
    // throughThePool reads.
    EXPECT_TRUE(t->pixels() == loadImageFile(path)->rgba);
}

// Each case is a file a decoder may meet; whatever its segments say, the picture is what the
// whole-file decoder makes of the file.
TEST_F(SegmentedPictures, AWrongTableOrDamagedDataGivesWhatTheWholeFileDecoderGives) {
    const Image source = testPicture(320, 300, false);
    auto with = [&](std::function<void(Writing&)> change) {
        Writing how;
        change(how);
        return segmentedFixture(source, how);
    };
    auto table = [&](std::function<void(std::vector<uint32_t>&, std::vector<uint32_t>&)> edit) {
        return with([edit](Writing& h) { h.editTable = edit; });
    };
    const std::string good = with([](Writing&) {});
    // The first byte of the first IDAT body, just after its four type letters. The chunk's length
    // field lies 8 to 5 bytes before it.
    const size_t dataAt = good.find("IDAT") + 4;
    // Changes one bit of the image data in a copy of the good file. With fixCrc the chunk looks
    // intact, so the damage can be found only in the compressed stream or the pixels.
    auto flipped = [&](size_t at, bool fixCrc) {
        std::string png = good;
        png[dataAt + at] = char(png[dataAt + at] ^ 0x10);
        if (fixCrc) {
            const uint32_t length = uint32_t(uint8_t(png[dataAt - 8])) << 24 | uint8_t(png[dataAt - 7]) << 16 |
                                    uint8_t(png[dataAt - 6]) << 8 | uint8_t(png[dataAt - 5]);
            std::string crc;
            // The CRC is taken from the type letters, four bytes before the body, hence length +
            // 4. It is stored right behind the body.
            be32(crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(&png[dataAt - 4]), uInt(length + 4))));
            png.replace(dataAt + length, 4, crc);
        }
        return png;
    };
    const struct {
        const char* name;
        std::string png;
        // False means that onThreads must refuse the file, not that the picture is lost: with a
        // wrong table over good data the whole-file decoder still gives the pixels.
        bool split;  // decodes through its segments
    } cases[] = {
        {"the table as written", good, true},
        {"fewer segments than flushes (every other one)",
         table([](auto& r, auto& o) {
             // Rows 0 and 150 keep their true offsets. The first segment then runs across the
             // flush at row 64, which does no harm, as a flush is a place where inflating may
             // start, not where it must stop.
             r = {r[0], r[2]};
             o = {o[0], o[2]};
         }),
         true},
        {"an offset one byte late", table([](auto&, auto& o) { o[2] += 1; }), false},
        {"an offset one byte early", table([](auto&, auto& o) { o[1] -= 1; }), false},
        {"an offset past the data", table([](auto&, auto& o) { o[3] = 1u << 30; }), false},
        {"offsets out of order", table([](auto&, auto& o) { std::swap(o[1], o[2]); }), false},
        {"rows out of order", table([](auto& r, auto&) { std::swap(r[1], r[2]); }), false},
        {"a segment one row short", table([](auto& r, auto&) { r[2] += 1; }), false},
        {"a first row past the picture", table([](auto& r, auto&) { r[3] = 5000; }), false},
        {"the first segment not at the start", table([](auto&, auto& o) { o[0] = 3; }), false},
        {"one segment", table([](auto& r, auto& o) {
             // What is left, row 0 at offset 2, is true, yet a table with a single segment is not
             // decoded as segments.
             r.resize(1);
             o.resize(1);
         }),
         false},
        {"a segment's first row filtered Up",
         with([](Writing& h) { h.filter = [](int row, bool first) { return first ? (row ? 2 : 1) : row % 5; }; }), false},
        {"a segment's first row filtered Paeth",
         with([](Writing& h) { h.filter = [](int row, bool first) { return first && row == 150 ? 4 : first ? 1 : 3; }; }),
         false},
        {"a flipped byte inside a segment, its chunk's CRC mended", flipped(4000, true), false},
        {"a flipped byte inside a segment", flipped(4000, false), false},
        {"the data cut short", good.substr(0, good.size() - 3000), false},
        {"the checksum's byte flipped", [&] {
             std::string png = good;
             // Going back from the letters IEND: 4 bytes of that chunk's length, 4 of the last
             // IDAT's CRC, and one more to reach the last data byte. This belongs to the checksum
             // that ends the zlib stream; the pixels themselves are untouched.
             const size_t end = png.rfind("IEND") - 4 - 4 - 1;  // the stream's last byte
             png[end] = char(png[end] ^ 1);
             return png;
         }(), false},
    };
    Files::setStrictAssets(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.png);
        ::testing::internal::CaptureStderr();
        ImageLayout layout;
        const auto whole = loadStoredImageFile(path, layout);
        // Unlike onThreads, this call must succeed whenever the whole-file decoder does, even for
        // files whose segments are refused.
        const auto segmented = loadSegmentedImageFile(path, layout);
        bool broken = false;
        const std::vector<uint8_t> pooled = throughThePool(path, broken);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Asserted and not just expected, because the comparison below reads both results.
        ASSERT_EQ(bool(segmented), bool(whole)) << err;
        EXPECT_EQ(broken, !whole);
        if (whole) {
            EXPECT_TRUE(segmented->rgba == whole->rgba);
            EXPECT_TRUE(pooled == whole->rgba);
        } else {
            // A picture that cannot be decoded must leave a message, so that it does not fail
            // silently.
            EXPECT_NE(err.find("is broken"), std::string::npos) << err;
        }
        // Checks which path was taken. The pixels alone could not tell, since a file that always
        // fell back to the whole-file decoder would give the same ones.
        EXPECT_EQ(bool(onThreads(path, layout)), c.split);
        Files::clearMissingAssets();
    }
    // The setting holds for the whole process, so it is put back for the tests that follow.
    Files::setStrictAssets(false);
}

// Every picture of the app stored in segments decodes through them, to the whole-file pixels.
TEST(SegmentedAssets, DecodeThroughTheirSegmentsToTheWholeFilePixels) {
    std::vector<std::string> found;
    std::function<void(const std::string&)> walk = [&](const std::string& dir) {
        DIR* d = opendir(dir.c_str());
        // A folder that cannot be opened is passed over. If it is the top one, nothing is found
        // and the assertion after the walk fails, so the test cannot pass on an empty list.
        if (!d) return;
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = dir + "/" + name;
            if (e->d_type == DT_DIR) walk(path);
            else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
                auto bytes = Files::readFile(path);
                // The name counts only before the image data, where the table is written; the same
                // four letters could turn up by chance among compressed bytes.
                if (bytes && bytes->find("spLT") != std::string::npos && bytes->find("spLT") < bytes->find("IDAT"))
                    found.push_back(path);
            }
        }
        closedir(d);
    };
    walk(std::string(PIMMY_ASSETS_DIR) + "/gfx");
    ASSERT_FALSE(found.empty()) << "no picture is stored in segments";
    bool sawSittingLamb = false;
    for (const std::string& path : found) {
        SCOPED_TRACE(path);
        // Remembers whether this one picture was among those found, so the test also fails if it
        // is no longer stored in segments while others still are.
        sawSittingLamb |= path.find("SceneGameDayCare1/DombaDuduk.png") != std::string::npos;
        ImageLayout splitLayout, wholeLayout;
        const auto split = onThreads(path, splitLayout);
        ASSERT_TRUE(split) << "its segments were refused";
        const auto whole = loadStoredImageFile(path, wholeLayout);
        ASSERT_TRUE(whole);
        EXPECT_TRUE(split->rgba == whole->rgba);
        // The two decoders each fill a layout of their own, so a trimmed picture must yield the
        // same number of pieces both ways.
        EXPECT_EQ(splitLayout.pieces.size(), wholeLayout.pieces.size());
    }
    EXPECT_TRUE(sawSittingLamb);
}

}  // namespace
