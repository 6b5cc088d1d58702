// Pictures in segments: a large picture's image data is written as segments of rows that each
// inflate alone, listed in a "spLT" chunk; the file stays one ordinary PNG of the same pixels.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "kit.h"
#include "test_pictures.h"

namespace {

using namespace ag;
using namespace ag::pictures;

// Checks that splitting a PNG's image data into segments leaves the picture unchanged and makes
// each segment decodable without the others. Each case is drawn, encoded whole, then passed
// through segmentedPng; a picture that does not qualify must come back byte for byte. Otherwise
// chunksOf pulls out the table and the joined image data, and the test walks the table's
// big-endian row and offset pairs, inflating each stretch with a fresh zlib state.
uint32_t be32At(const std::string& s, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Chunks {
    std::vector<std::string> order;  // chunk types, one IDAT for all
    std::string table, data;
};

Chunks chunksOf(const std::string& png) {
    Chunks c;
    // Starts past the 8-byte PNG signature; each chunk adds 12 bytes to its data: length, type and
    // CRC.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t n = be32At(png, at);
        const std::string type = png.substr(at + 4, 4);
        // Only neighbouring IDATs merge, so one split off by another chunk would be listed again.
        if (type != "IDAT" || c.order.empty() || c.order.back() != "IDAT") c.order.push_back(type);
        if (type == "IDAT") c.data += png.substr(at + 8, n);
        if (type == "spLT") c.table = png.substr(at + 8, n);
        at += 12 + n;
    }
    return c;
}

struct SegmentCase {
    const char* name;
    int w, h;
    bool opaque;  // written as RGB
    bool segmented;
};

// Segments hold at least 64 rows, so four need 256 and a height of 250 falls short.
const SegmentCase kCases[] = {
    {"an opaque background", 1024, 768, true, true},
    {"a see-through picture", 700, 400, false, true},
    {"fewer rows than four segments need", 1200, 250, true, false},
    {"under a megabyte of pixels", 600, 400, true, false},
};

void draw(Canvas& c, const SegmentCase& k) {
    // Covers the whole canvas, leaving no pixel transparent; the three bytes a pixel in the stride
    // below depend on it.
    if (k.opaque) rect(c, 0, 0, k.w, k.h, Fill::soft(pal::blue), Line::none());
    // The remainders keep centres inside the canvas, which must be wider than 80 and taller than
    // 60: at i = 5 and h = 250, y is 30 + 485 % 190 = 135.
    for (int i = 0; i < 12; ++i) circle(c, 40 + i * 53 % (k.w - 80), 30 + i * 97 % (k.h - 60), 20 + i * 3, Fill::soft(pal::orange));
}

class Segmenting : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(Segmenting, EachSegmentInflatesAloneAndThePictureIsUnchanged) {
    const SegmentCase& k = GetParam();
    Canvas c(k.w, k.h);
    draw(c, k);
    const std::string plain = c.png(), png = segmentedPng(plain);
    EXPECT_EQ(png, segmentedPng(plain)) << "not the same bytes twice";
    if (!k.segmented) {
        EXPECT_EQ(png, plain);
        return;
    }
    const Chunks chunks = chunksOf(png);
    const auto table = std::find(chunks.order.begin(), chunks.order.end(), "spLT");
    ASSERT_NE(table, chunks.order.end());
    EXPECT_EQ(*(table + 1), "IDAT") << "the table comes right before the data";
    EXPECT_LE(png.size(), plain.size() * 103 / 100 + 512) << "the file grew by more than a little";

    // Another decoder (cairo's, through libpng) reads the same pixels.
    const Picture before = decodeStoredPng(plain), after = decodeStoredPng(png);
    ASSERT_EQ(after.w, k.w);
    EXPECT_TRUE(after.argb == before.argb);

    // Whole rows a segment, each from its offset to the next one inflating to exactly its rows,
    // its first row filtered None or Sub.
    const uint32_t count = be32At(chunks.table, 0);
    ASSERT_EQ(chunks.table.size(), 4 + 8 * size_t(count));
    EXPECT_GE(count, 4u);
    EXPECT_LE(count, 8u);
    // One filter byte leads each row: 1024 RGB pixels take 3073 bytes.
    const size_t stride = size_t(k.w) * (k.opaque ? 3 : 4) + 1;
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const uint32_t row = be32At(chunks.table, 4 + 8 * i), from = be32At(chunks.table, 8 + 8 * i);
        const bool last = i + 1 == count;
        const uint32_t nextRow = last ? uint32_t(k.h) : be32At(chunks.table, 12 + 8 * i);
        // Offsets count from the start of the joined IDAT data, whose last 4 bytes are zlib's
        // Adler-32 checksum, not deflate data.
        const size_t to = last ? chunks.data.size() - 4 : be32At(chunks.table, 16 + 8 * i);
        EXPECT_GE(nextRow - row, 64u);
        ASSERT_LT(from, to);
        z_stream z{};
        // Negative window bits mean raw deflate, with no header or checksum expected. The new
        // state has no history, so a match reaching back into an earlier segment fails.
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        // The spare byte exposes a surplus: exact rows leave it unused.
        std::string rows(size_t(nextRow - row) * stride + 1, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(&chunks.data[from]));
        z.avail_in = uInt(to - from);
        z.next_out = reinterpret_cast<Bytef*>(&rows[0]);
        z.avail_out = uInt(rows.size());
        const int rc = inflate(&z, Z_SYNC_FLUSH);
        // Only the last segment holds the final deflate block.
        EXPECT_EQ(rc, last ? Z_STREAM_END : Z_OK);
        EXPECT_EQ(z.avail_in, 0u);
        EXPECT_EQ(z.avail_out, 1u) << "not exactly its rows";
        inflateEnd(&z);
        // Filter types 2 to 4 (Up, Average, Paeth) use the previous row.
        EXPECT_LE(rows[0], 1) << "its first row reads the row above";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, Segmenting, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SegmentCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the results must stay unique.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

}  // namespace
