// Checks the asset generator: the registry and runner, the drawing and sound
// kits, and the files of the tree it writes.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>
#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kit.h"

namespace fs = std::filesystem;
using namespace ag;

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers notice it through a
// size or content check, as pngHeader does.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// mkdtemp overwrites the trailing X characters in place, so it needs the string's own writable
// buffer. The directory belongs to the caller, which removes it with fs::remove_all.
fs::path makeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "assetgen-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    return fs::path(made);
}

// These defaults are what pngHeader returns for bytes it does not accept. The colour type starts
// at -1 because 0 is a real PNG colour type.
struct Png {
    uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1;
};

// Reads the fixed start of a PNG: 8 signature bytes, a 4-byte length, the type IHDR, 13 data bytes
// and a 4-byte CRC, 33 bytes in all. That puts the width at offset 16, the height at 20, the depth
// at 24 and the colour type at 25.
Png pngHeader(const std::string& bytes) {
    Png p;
    static const char sig[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 33 || bytes.compare(0, 8, std::string(sig, 8)) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return p;
    // PNG stores its numbers with the high byte first. Each char goes through uint8_t before it is
    // widened, because a signed char above 0x7F would otherwise fill the upper bits with ones. The
    // bytes 00 00 04 00 give 4 << 8 = 1024.
    auto be32 = [&](size_t o) {
        return (uint32_t(uint8_t(bytes[o])) << 24) | (uint32_t(uint8_t(bytes[o + 1])) << 16) |
               (uint32_t(uint8_t(bytes[o + 2])) << 8) | uint32_t(uint8_t(bytes[o + 3]));
    };
    p.width = be32(16);
    p.height = be32(20);
    p.depth = uint8_t(bytes[24]);
    p.colourType = uint8_t(bytes[25]);
    return p;
}

// Alpha (0..255) of one pixel of a PNG file, and the share of pixels that
// are not fully transparent.
struct Alpha {
    // -1 means that the picture could not be loaded. It equals neither 0 nor 255, so both the
    // sprite and the backdrop checks fail on it.
    int corner = -1, farCorner = -1;
    double covered = 0;
};
// Loads the file through cairo and reads the alpha from the top byte of each native-endian 32-bit
// pixel. A load error leaves the defaults in place; cairo still returns a surface object then, so
// the destroy at the end is right on both paths.
Alpha alphaOf(const fs::path& p) {
    Alpha out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // A row in memory may be longer than w * 4 bytes, so rows are stepped by the stride and
        // not by the width.
        int stride = cairo_image_surface_get_stride(s);
        auto at = [&](int x, int y) {
            uint32_t v;
            std::memcpy(&v, d + y * stride + x * 4, 4);
            return static_cast<int>(v >> 24);
        };
        out.corner = at(0, 0);
        out.farCorner = at(w - 1, h - 1);
        long n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += at(x, y) > 0;
        // The cast comes first so that this is not an integer division, which would give 0 for any
        // picture that is not fully covered.
        out.covered = static_cast<double>(n) / (w * h);
    }
    cairo_surface_destroy(s);
    return out;
}

// ok turns true only once the stream has been read to its end. After a read error the sound may
// hold the samples decoded so far, so check ok before using it.
struct Decoded {
    Sound sound;
    bool ok = false;
};

// Decodes a whole file into interleaved floats. Channel count and rate are taken once, before the
// first read, so the file is treated as one stream with a single format.
Decoded decodeOgg(const fs::path& p) {
    Decoded d;
    OggVorbis_File vf;
    // When opening fails there is nothing to release, so this is the one exit without ov_clear.
    if (ov_fopen(p.c_str(), &vf) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.sound.channels = vi->channels;
    d.sound.rate = static_cast<int>(vi->rate);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // n counts frames, not single values: pcm holds one array per channel, each with n
        // entries. The arrays belong to the decoder, so they are copied out before the next read.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A negative result also covers a gap or damage in the data, so a file with a hole counts
        // as unreadable even if later parts would decode.
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i)
            for (int ch = 0; ch < d.sound.channels; ++ch) d.sound.samples.push_back(pcm[ch][i]);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

// Bounding box of the pixels that are nearly white and opaque.
struct Box {
    // The minima start above any real coordinate and the maxima below, so the first matching pixel
    // sets all four. With no match, count stays 0 and the box is inverted, so check count before
    // trusting the edges.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
};
// The bounds are inclusive pixel positions. Half-blended pixels on the rim of a white shape fall
// under the thresholds, so the box can be slightly tighter than the drawn shape.
Box whiteBox(const Canvas& c) {
    Box b;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            Colour p = c.pixel(x, y);
            if (p.a > 0.9 && p.r > 0.92 && p.g > 0.92 && p.b > 0.92) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
        }
    return b;
}

// A plain mean of the three channels that ignores alpha, good enough to compare two shades of the
// same colour.
double brightness(Colour c) {
    return (c.r + c.g + c.b) / 3;
}

}  // namespace

// --- The tree the build wrote with the assetgen binary ---

class AssetTree : public ::testing::Test {
protected:
    // path("") gives the root of the tree, which the rebuild test uses as its reference directory.
    static fs::path path(const std::string& rel) { return fs::path(PIMMY_ASSETS_DIR) / rel; }
};

// Building everything again, in this process and with another thread count,
// must succeed and give the same bytes as the build's run of the binary.
TEST_F(AssetTree, RebuildsToTheSameBytes) {
    EXPECT_TRUE(Registry::instance().problems().empty());
    fs::path dir = makeTempDir();
    // The output directory is new and empty, so no file can count as unchanged and written must
    // equal the number of assets.
    RunResult r = buildAll(Registry::instance().assets(), dir.string(), "", 3);
    for (const std::string& f : r.failures) ADD_FAILURE() << f;
    EXPECT_EQ(r.written, static_cast<int>(Registry::instance().assets().size()));
    fs::path reference = path("");
#ifdef PIMMY_ASSETS_COPIED
    // The build's tree came from another processor, whose floating point rounds some pixels and
    // samples differently; this processor's generator must still agree with itself.
    fs::path own = makeTempDir();
    // A second run into its own directory takes the place of the build's tree as the reference, so
    // this branch compares two runs on the same machine.
    RunResult second = buildAll(Registry::instance().assets(), own.string(), "", 3);
    for (const std::string& f : second.failures) ADD_FAILURE() << f;
    reference = own;
#endif
    for (const Asset& a : Registry::instance().assets()) {
        // This looks in the build's tree even when the bytes are compared with another directory,
        // so a missing file is caught in both configurations.
        ASSERT_TRUE(fs::is_regular_file(path(a.path))) << a.path << " missing from the build's tree";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files; only
        // the path is reported.
        EXPECT_TRUE(readFile(reference / a.path) == readFile(dir / a.path)) << a.path << " differs between runs";
    }
    fs::remove_all(dir);
#ifdef PIMMY_ASSETS_COPIED
    fs::remove_all(own);
#endif
}

struct ImageCase {
    const char* path;
    uint32_t w, h;
    bool opaque;  // a backdrop covers its whole canvas; sprites have clear corners
};

TEST_F(AssetTree, ImagesHaveTheirSizesAndAlpha) {
    const ImageCase cases[] = {
        {"gfx/demo/Lamb.png", 200, 160, false},
        {"gfx/demo/Star.png", 64, 64, false},
        {"gfx/demo/Button1.png", 160, 160, false},
        {"gfx/demo/Button2.png", 160, 160, false},
        {"gfx/demo/Background.png", 1024, 768, true},
        {"gfx/crystal.png", 32, 32, false},
        {"gfx/Star.png", 48, 48, false},
        {"gfx/PartikelTitle.png", 32, 32, false},
        {"gfx/SceneSplash/Partikel1.png", 32, 32, false},
        {"gfx/SceneSplash/Partikel2.png", 32, 32, false},
        {"gfx/SceneSplash/Partikel3.png", 32, 32, false},
        {"internal/Loader.png", 128, 128, false},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.path);
        Png png = pngHeader(readFile(path(c.path)));
        EXPECT_EQ(png.width, c.w);
        EXPECT_EQ(png.height, c.h);
        EXPECT_EQ(png.depth, 8);
        Alpha alpha = alphaOf(path(c.path));
        if (c.opaque) {
            // cairo drops the alpha channel of a picture without any transparency.
            EXPECT_TRUE(png.colourType == 6 || png.colourType == 2) << png.colourType;
            EXPECT_EQ(alpha.corner, 255);
            EXPECT_EQ(alpha.farCorner, 255);
        } else {
            // Type 6 is colour with alpha. A sprite saved without alpha could not have the clear
            // corners checked next.
            EXPECT_EQ(png.colourType, 6) << "expected RGBA";
            EXPECT_EQ(alpha.corner, 0);
            EXPECT_EQ(alpha.farCorner, 0);
            // For the 200 x 160 lamb, more than 3200 of its 32000 pixels must be at least partly
            // visible.
            EXPECT_GT(alpha.covered, 0.1) << "almost nothing drawn";
        }
    }
}

// The kind selects the target loudness, and the two limits bound the length in seconds, both ends
// included.
struct SoundCase {
    const char* path;
    SoundKind kind;
    double minSeconds, maxSeconds;
};

TEST_F(AssetTree, SoundsAreShortCleanAndEquallyLoud) {
    const SoundCase cases[] = {
        {"sfx/touch.ogg", SoundKind::Effect, 0.05, 0.5},
        {"sfx/star.ogg", SoundKind::Effect, 0.1, 0.5},
        {"sfx/title.ogg", SoundKind::Voice, 0.6, 3.0},
        {"sfx/demo/pop.ogg", SoundKind::Effect, 0.05, 0.5},
        {"sfx/demo/chime.ogg", SoundKind::Effect, 0.1, 0.5},
        {"sfx/demo/arpeggio.ogg", SoundKind::Effect, 0.1, 0.5},
        {"sfx/demo/slide.ogg", SoundKind::Effect, 0.1, 0.5},
        {"sfx/demo/bell.ogg", SoundKind::Effect, 0.1, 0.5},
        {"sfx/demo/woodblock.ogg", SoundKind::Effect, 0.03, 0.5},
        {"sfx/demo/whoosh.ogg", SoundKind::Effect, 0.1, 0.5},
        {"sfx/demo/applause.ogg", SoundKind::Effect, 1.0, 2.5},
        {"sfx/demo/cheering.ogg", SoundKind::Effect, 1.0, 2.5},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.path);
        Decoded d = decodeOgg(path(c.path));
        // An ASSERT leaves the whole test, so after one unreadable file the remaining cases are
        // not checked.
        ASSERT_TRUE(d.ok) << "not a readable Ogg Vorbis file";
        EXPECT_EQ(d.sound.rate, 44100);
        EXPECT_EQ(d.sound.channels, 1);
        EXPECT_GE(d.sound.seconds(), c.minSeconds);
        EXPECT_LE(d.sound.seconds(), c.maxSeconds);
        // The tolerance is wider than the 0.3 that the Loudness test allows straight after
        // normalise, because these samples have also been through lossy encoding.
        EXPECT_NEAR(loudness(d.sound), targetLoudness(c.kind), 1.0);
        // No click: the very first and last samples are close to silence.
        const auto& s = d.sound.samples;
        float head = 0, tail = 0;
        // Walks inward from both ends at once. The size check also keeps s.size() - 1 - i from
        // wrapping below zero when a sound has fewer than 16 samples.
        for (size_t i = 0; i < 16 && i < s.size(); ++i) {
            head = std::max(head, std::fabs(s[i]));
            tail = std::max(tail, std::fabs(s[s.size() - 1 - i]));
        }
        EXPECT_LT(head, 0.05f);
        EXPECT_LT(tail, 0.05f);
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        // Vorbis decodes to floats that may overshoot full scale, so a peak of 1.0 or more is
        // possible here and would clip on playback.
        EXPECT_LT(peak, 1.0f);
    }
}

TEST_F(AssetTree, ThemeIsAQuieterStereoLoopOfWholeBars) {
    Decoded d = decodeOgg(path("sfx/theme.ogg"));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.sound.channels, 2);
    EXPECT_EQ(d.sound.rate, 44100);
    // 32 beats at 112 per minute last 32 * 60 / 112 = 17.143 seconds. The 0.005 s allowed is about
    // 220 frames at 44100 Hz, so an extra beat or a ringing tail would fail.
    EXPECT_NEAR(d.sound.seconds(), 32 * 60.0 / 112, 0.005);
    double music = loudness(d.sound);
    EXPECT_NEAR(music, targetLoudness(SoundKind::Music), 1.0);
    EXPECT_LT(music, targetLoudness(SoundKind::Effect) - 2);
}

TEST_F(AssetTree, KeyFilesJoinIntoAZipWhoseEntriesStartWithLetters) {
    std::string a = readFile(path("internal/data/aadt.vorna")),
                b = readFile(path("internal/data/abdt.vorna"));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // The archive is the plain concatenation of the two files, in this order.
    std::string joined = a + b;
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer, and it reads from it directly, so joined must
    // stay alive and unmodified until the archive is closed.
    zip_source_t* src = zip_source_buffer_create(joined.data(), joined.size(), 0, &err);
    ASSERT_NE(src, nullptr);
    // On success the archive takes over src, so only za is closed at the end. ZIP_CHECKCONS adds
    // stricter consistency checks, which a badly joined archive would fail.
    zip_t* za = zip_open_from_source(src, ZIP_CHECKCONS | ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr) << zip_error_strerror(&err);
    ASSERT_GE(zip_get_num_entries(za, 0), 2);
    // Minimum length of each of the first two entries. Only this many leading bytes must be
    // lowercase letters; anything after them is left unchecked.
    const size_t need[] = {100, 3};
    for (int e = 0; e < 2; ++e) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, e, 0, &st), 0);
        ASSERT_GE(st.size, need[e]);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, e, 0);
        ASSERT_NE(f, nullptr);
        // libzip checks the CRC once the whole entry has been read.
        ASSERT_EQ(zip_fread(f, data.data(), st.size), static_cast<zip_int64_t>(st.size)) << zip_strerror(za);
        char extra;
        // A read at the end of the entry returns 0 and a failed one returns -1, so this rejects
        // both surplus data and an error.
        EXPECT_EQ(zip_fread(f, &extra, 1), 0) << "CRC or size mismatch in entry " << e;
        zip_fclose(f);
        for (size_t i = 0; i < need[e]; ++i) EXPECT_TRUE(data[i] >= 'a' && data[i] <= 'z') << e << ":" << i;
    }
    zip_close(za);
}

TEST_F(AssetTree, DisplayFontIsATrueTypeFile) {
    std::string font = readFile(path("fonts/Dimbo.ttf"));
    ASSERT_GT(font.size(), 10000u);
    // The first signature begins with a NUL byte, so its length is given explicitly; built from a
    // plain C string it would be empty. OTTO marks an OpenType font with CFF outlines, which is
    // accepted too.
    EXPECT_TRUE(font.compare(0, 4, std::string("\0\1\0\0", 4)) == 0 || font.compare(0, 4, "OTTO") == 0 ||
                font.compare(0, 4, "true") == 0);
}

// --- Registry and runner ---

TEST(Registry, FlagsDuplicateAndMisplacedPaths) {
    // The failing rows each break one thing: an extension that does not suit the folder, a leading
    // slash, a parent step, an unknown top folder, an empty path segment, or no file name.
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {
        {"gfx/SceneMenu/Chara.png", true},
        {"sfx/touch.ogg", true},
        {"fonts/Dimbo.ttf", true},
        {"internal/data/aadt.vorna", true},
        {"gfx/touch.ogg", false},
        {"sfx/touch.wav", false},
        {"/gfx/a.png", false},
        {"gfx/../../etc/a.png", false},
        {"pictures/a.png", false},
        {"gfx//a.png", false},
        {"gfx/", false},
    };
    for (const Case& c : cases) {
        // A new registry for each row keeps the problems of one path from showing up under the
        // next.
        Registry r;
        r.add({c.path, [] { return std::string("x"); }});
        EXPECT_EQ(r.problems().empty(), c.ok) << c.path;
    }
    Registry twice;
    twice.add({"gfx/a.png", [] { return std::string("x"); }});
    twice.add({"gfx/b.png", [] { return std::string("x"); }});
    twice.add({"gfx/a.png", [] { return std::string("y"); }});
    auto problems = twice.problems();
    // A path added twice is one problem, not one for each entry, and the unrelated gfx/b.png adds
    // none.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("gfx/a.png"), std::string::npos);
}

TEST(Registry, FailuresAreReportedAndDoNotStopTheOthers) {
    fs::path dir = makeTempDir();
    std::vector<Asset> assets = {
        {"internal/good1", [] { return std::string("one"); }},
        {"internal/broken", []() -> std::string { throw AssetError("no paint left"); }},
        {"internal/empty", [] { return std::string(); }},
        {"internal/sub/good2", [] { return std::string("two"); }},
    };
    // Three threads run these four assets, yet the checks below index the failures by position, so
    // their order must not depend on which thread finishes first. An asset that returns no bytes
    // counts as a failure just like one that throws.
    RunResult r = buildAll(assets, dir.string(), "", 3);
    EXPECT_EQ(r.written, 2);
    ASSERT_EQ(r.failures.size(), 2u);
    EXPECT_NE(r.failures[0].find("internal/broken: no paint left"), std::string::npos) << r.failures[0];
    EXPECT_NE(r.failures[1].find("internal/empty"), std::string::npos) << r.failures[1];
    // The sub directory did not exist before, so the runner has to create parent directories
    // itself.
    EXPECT_EQ(readFile(dir / "internal/sub/good2"), "two");
    EXPECT_FALSE(fs::exists(dir / "internal/broken"));

    // A second run leaves identical files alone and rewrites changed ones.
    assets[3].make = [] { return std::string("changed"); };
    // The filter picks internal/good1 and internal/sub/good2, so it is not tied to the start of
    // the path. good1 still has its old bytes and counts as unchanged, good2 is written, and the
    // broken and empty assets are not run, which leaves no failures.
    RunResult again = buildAll(assets, dir.string(), "good", 2);
    EXPECT_EQ(again.unchanged, 1);
    EXPECT_EQ(again.written, 1);
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(readFile(dir / "internal/sub/good2"), "changed");
    fs::remove_all(dir);
}

TEST(Registry, BinaryExitsWithAnErrorOnBadArguments) {
    std::string bin = ASSETGEN_BIN;
    EXPECT_NE(std::system((bin + " --bogus >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((bin + " >/dev/null 2>&1").c_str()), 0) << "--out is required";
    fs::path dir = makeTempDir();
    // A filter that matches no asset must be an error, so that a mistyped name does not look like
    // a successful run.
    EXPECT_NE(std::system((bin + " --out " + dir.string() + " --only no-such-asset >/dev/null 2>&1").c_str()),
              0);
    fs::remove_all(dir);
}

// --- Drawing kit ---

struct ButtonCase {
    int w, h;
    Picto picto;
};

TEST(Buttons, PressedTwinIsSameSizeDarkerAndFourPixelsLower) {
    const ButtonCase cases[] = {
        {160, 160, Picto::Play}, {120, 120, Picto::Close}, {200, 110, Picto::House}, {96, 96, Picto::Camera}};
    for (const ButtonCase& bc : cases) {
        // Packs both sizes into one number for the failure message: 200 x 110 shows as 200110.
        SCOPED_TRACE(bc.w * 1000 + bc.h);
        Canvas up(bc.w, bc.h), down(bc.w, bc.h);
        button(up, pal::blue, bc.picto, false);
        button(down, pal::blue, bc.picto, true);
        // The face is blue, so the near-white pixels belong to the pictogram and their box shows
        // how far it moved.
        Box a = whiteBox(up), b = whiteBox(down);
        ASSERT_GT(a.count, 50) << "no pictogram";
        // Top and bottom must move by the same amount, which proves that the pictogram is shifted
        // and not stretched.
        EXPECT_EQ(b.y0 - a.y0, kButtonPress);
        EXPECT_EQ(b.y1 - a.y1, kButtonPress);
        EXPECT_EQ(b.x0, a.x0);
        EXPECT_NEAR(b.count, a.count, a.count * 0.02);
        // Just inside the left edge of the face at its middle height.
        int x = 12, y = bc.h / 2;
        // The pressed button is sampled lower by the press distance, so both readings hit the same
        // spot of the face and any shading down the face cancels out.
        EXPECT_LT(brightness(down.pixel(x, y + kButtonPress)), brightness(up.pixel(x, y)) - 0.03);
        // Nothing reaches the canvas edge but the button itself: corners stay clear.
        EXPECT_EQ(up.pixel(0, 0).a, 0);
        EXPECT_EQ(down.pixel(bc.w - 1, 0).a, 0);
    }
}

TEST(Pictograms, EachFitsItsBoxAndDiffersFromTheOthers) {
    std::map<std::string, Picto> all = {
        {"House", Picto::House}, {"ArrowBack", Picto::ArrowBack}, {"ArrowForward", Picto::ArrowForward},
        {"Close", Picto::Close}, {"Replay", Picto::Replay},       {"Camera", Picto::Camera},
        {"Trash", Picto::Trash}, {"Crayon", Picto::Crayon},       {"Brush", Picto::Brush},
        {"Music", Picto::Music}, {"MusicOff", Picto::MusicOff},   {"Play", Picto::Play},
        {"Pause", Picto::Pause}, {"Gamepad", Picto::Gamepad},     {"Parents", Picto::Parents},
        {"Bag", Picto::Bag},     {"Grid", Picto::Grid},           {"Star", Picto::Star},
        {"Check", Picto::Check}, {"Lock", Picto::Lock},           {"Gear", Picto::Gear},
    };
    std::map<std::string, std::string> seen;
    for (const auto& [name, p] : all) {
        SCOPED_TRACE(name);
        Canvas c(100, 100);
        // An 80 px box centred on 50 spans 10 to 90. The limits of 9 and 91 below leave one pixel
        // for soft edges.
        pictogram(c, p, 50, 50, 80);
        Box b = whiteBox(c);
        EXPECT_GT(b.count, 600) << "too little drawn";
        EXPECT_GE(b.x0, 9);
        EXPECT_GE(b.y0, 9);
        EXPECT_LE(b.x1, 91);
        EXPECT_LE(b.y1, 91);
        std::string png = c.png();
        // Each picture is compared with all earlier ones, so the 21 pictograms are checked in all
        // 210 pairs. Equal pixels encode to equal bytes, which makes the PNG a usable fingerprint.
        for (const auto& [other, bytes] : seen) EXPECT_NE(png, bytes) << "looks like " << other;
        seen[name] = png;
    }
}

TEST(Text, OutlinedLettersFitTheirCanvas) {
    Canvas c(300, 80);
    fitText(c, "Memory game!", {});
    // The letters are white inside a brown outline, and nothing is cut at the edges.
    Box white = whiteBox(c);
    EXPECT_GT(white.count, 500);
    // The outline reaches further out than the white letters, so alpha along the border is tested
    // instead of the white box.
    for (int x = 0; x < c.width(); ++x) {
        EXPECT_LT(c.pixel(x, 0).a, 0.05);
        EXPECT_LT(c.pixel(x, c.height() - 1).a, 0.05);
    }
    for (int y = 0; y < c.height(); ++y) {
        EXPECT_LT(c.pixel(0, y).a, 0.05);
        EXPECT_LT(c.pixel(c.width() - 1, y).a, 0.05);
    }
    TextBox small = measureText("Hi", {}), big = measureText("Hi there", {});
    EXPECT_GT(big.width, small.width);
    // An unknown family must throw instead of quietly falling back to another font, which would
    // change the drawn pictures.
    EXPECT_THROW(requireFont("No Such Family Anywhere"), AssetError);
    EXPECT_FALSE(requireFont("Quicksand").empty());
}

// --- Sound kit ---

TEST(Notes, ParsesNamesAndRejectsNonsense) {
    // C4 is 60 and an octave is 12 steps, so F#5 is 60 + 12 + 6 = 78 and Bb3 is 48 + 10 = 58. A
    // rest has the midi value -1.
    struct Case {
        const char* text;
        double midi, beats;
    } good[] = {{"C4:1", 60, 1},    {"A4:0.5", 69, 0.5}, {"F#5:1", 78, 1},      {"Bb3:2", 58, 2},
                {"-:1.5", -1, 1.5}, {"C0:1", 12, 1},     {"B8:0.25", 119, 0.25}};
    for (const Case& c : good) {
        auto n = notes(c.text);
        ASSERT_EQ(n.size(), 1u) << c.text;
        EXPECT_EQ(n[0].midi, c.midi) << c.text;
        EXPECT_EQ(n[0].beats, c.beats) << c.text;
    }
    // Double spaces and line breaks both separate notes, so a tune can be laid out over several
    // lines.
    EXPECT_EQ(notes("C4:1  E4:1\nG4:2").size(), 3u);
    // Covers an unknown letter, a missing octave, length or name, lengths that are zero, negative
    // or not a number, a two-digit octave, and a lowercase name.
    for (const char* bad : {"H4:1", "C:1", "C4", "C4:0", "C4:-1", "C4:abc", "C44:1", ":1", "c4:1"})
        EXPECT_THROW(notes(bad), AssetError) << bad;
}

TEST(Loudness, NormaliseBringsEveryKindToItsTarget) {
    struct Case {
        Sound s;
        SoundKind kind;
    };
    std::vector<Case> cases;
    cases.push_back({tone({440, 0, 0.3, 0.01, 0.05, 0, 0.01, Wave::Sine}), SoundKind::Effect});
    cases.push_back({tone({220, 0, 0.3, 0.01, 0.05, 0, 3.0, Wave::SoftSquare}), SoundKind::Effect});
    cases.push_back({noise(0.4, 3, 200, 4000, 0.01, 0.05, 0, 0.5), SoundKind::Voice});
    cases.push_back({chime(), SoundKind::Music});
    for (Case& c : cases) {
        // normalise receives nothing but the sound, so the kind has to be set on it first.
        c.s.kind = c.kind;
        normalise(c.s);
        EXPECT_NEAR(loudness(c.s), targetLoudness(c.kind), 0.3);
        // Staying under 0.99 leaves a little headroom for the overshoot that lossy encoding can
        // add.
        for (float v : c.s.samples) ASSERT_LT(std::fabs(v), 0.99f);
    }
    // No gain can bring silence up to a target, so this must be reported as an error.
    Sound quiet = silence(0.2);
    EXPECT_THROW(normalise(quiet), AssetError);
}

TEST(Tunes, NotesRingingPastTheEndWrapToTheStart) {
    Tune t;
    t.bpm = 120;
    t.beats = 4;
    // At 120 bpm a beat lasts half a second, so the loop is 2 s long. The A4 starts after 3.5
    // beats, at 1.75 s, and runs to 2.25 s, so its last quarter second has to land at the start of
    // the loop.
    t.tracks.push_back({Instrument::SoftLead, notes("-:3.5 A4:1"), 1, 0});
    Sound wrapped = renderTune(t);
    ASSERT_EQ(wrapped.frames(), static_cast<size_t>(2 * kRate));
    ASSERT_EQ(wrapped.channels, 2);
    // The last note is still sounding at the loop point, so the loop starts mid-note...
    float start = 0;
    // Samples are interleaved stereo, so i * 2 picks the first channel of frame i.
    for (size_t i = 0; i < 2000; ++i) start = std::max(start, std::fabs(wrapped.samples[i * 2]));
    EXPECT_GT(start, 0.1f);

    // ...while a tune whose only note starts at 0 begins in silence.
    t.tracks[0].notes = notes("A4:1 -:3");
    Sound plain = renderTune(t);
    EXPECT_LT(std::fabs(plain.samples[0]), 1e-3f);
    float end = 0;
    for (size_t i = plain.frames() - 2000; i < plain.frames(); ++i)
        end = std::max(end, std::fabs(plain.samples[i * 2]));
    EXPECT_LT(end, 1e-3f);
}

TEST(Encoding, OggIsDeterministicAndDecodesToTheSameSound) {
    Sound s = arpeggioUp();
    normalise(s);
    // An Ogg stream carries its serial number in every page, so a random one would change the
    // bytes on each build. Deriving it from the path keeps it stable and still different between
    // files.
    std::string a = encodeOgg(s, serialFor("sfx/x.ogg")), b = encodeOgg(s, serialFor("sfx/x.ogg"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(serialFor("sfx/x.ogg"), serialFor("sfx/x.ogg"));
    EXPECT_NE(serialFor("sfx/x.ogg"), serialFor("sfx/y.ogg"));
    fs::path dir = makeTempDir();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // decodeOgg opens it.
    std::ofstream(dir / "x.ogg", std::ios::binary) << a;
    Decoded d = decodeOgg(dir / "x.ogg");
    ASSERT_TRUE(d.ok);
    // Vorbis works in blocks, but the stream records its exact length, so no padding may remain.
    // The samples themselves are not compared, because the codec is lossy.
    EXPECT_EQ(d.sound.frames(), s.frames());
    EXPECT_NEAR(loudness(d.sound), loudness(s), 0.5);
    fs::remove_all(dir);
}

TEST(Zip, CrcAndLettersAreStable) {
    // 0xCBF43926 is the standard check value of the CRC-32 that zip files use, so a wrong
    // polynomial, bit order or final inversion would show here.
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(""), 0u);
    // The second argument acts as a seed: the same one must repeat the sequence and another one
    // must change it.
    std::string l = letters(500, 42);
    EXPECT_EQ(l, letters(500, 42));
    EXPECT_NE(l, letters(500, 43));
    for (char ch : l) ASSERT_TRUE(ch >= 'a' && ch <= 'z');
    // All 26 letters turn up in a long run: the sequence is not stuck.
    EXPECT_EQ(std::set<char>(l.begin(), l.end()).size(), 26u);
}
