// Trimmed pictures: a PNG that stores only the boxes of its picture that show, with a "trIM"
// chunk saying where each lies, draws exactly as the whole picture does (every way a node draws
// a texture), reads back whole, and is a broken picture when its chunk is malformed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "eng/backend.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/particles.h"
#include "eng/progress_timer.h"
#include "eng/renderer.h"
#include "eng/sprite.h"
#include "eng/texture.h"

using namespace eng;

namespace {

constexpr int kW = 96, kH = 64;  // the whole picture: 2 x 2 frames of 48 x 32

// Three soft-edged blobs on transparency: one inside frame 0, one on the picture's bottom edge
// (frame 2), one on its right edge (frame 3); frame 1 is empty.
Image wholePicture() {
    Image img{kW, kH, std::vector<uint8_t>(size_t(kW) * kH * 4, 0)};
    struct Blob {
        float cx, cy, r;
    };
    const Blob blobs[] = {{20, 14, 9}, {24, 60, 8}, {90, 46, 10}};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (const Blob& b : blobs) {
                const float d = std::hypot(x + 0.5f - b.cx, y + 0.5f - b.cy);
                if (d >= b.r) continue;
                uint8_t* p = &img.rgba[(size_t(y) * kW + x) * 4];
                p[0] = uint8_t(40 + x * 2);
                p[1] = uint8_t(200 - y * 3);
                p[2] = uint8_t((x * 13 + y * 7) & 0xff);
                p[3] = uint8_t(std::min(255.0f, (b.r - d) * 90));
            }
    return img;
}

uint32_t crc(const std::string& s) {
    uint32_t c = 0xffffffffu;
    for (unsigned char ch : s) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c ^ 0xffffffffu;
}

void be32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(v >> s));
}

// A stored picture and its chunk's numbers, laid out by hand.
struct Layout {
    int storedW, storedH;
    std::vector<ImagePiece> pieces;
};

// The chunk's body: whole size, count, then each piece (x, y, w, h, stored x, stored y).
std::string chunkBody(int w, int h, const std::vector<ImagePiece>& pieces) {
    std::string body;
    for (uint32_t v : {uint32_t(w), uint32_t(h), uint32_t(pieces.size())}) be32(body, v);
    for (const ImagePiece& p : pieces)
        for (int v : {p.x, p.y, p.width, p.height, p.storedX, p.storedY}) be32(body, uint32_t(v));
    return body;
}

// The PNG of the stored picture with a chunk right after its header.
std::string withChunk(const Image& stored, const std::string& body, bool rightCrc = true) {
    std::string png = encodePNG(stored);
    std::string chunk;
    be32(chunk, uint32_t(body.size()));
    const std::string typed = "trIM" + body;
    chunk += typed;
    be32(chunk, crc(typed) ^ (rightCrc ? 0 : 1));
    png.insert(33, chunk);
    return png;
}

// Each piece with, where the stored picture has room, a pixel of gutter round it holding what
// lies next to the piece in the whole picture (its edge again at the picture's edge), as the
// asset generator stores them.
std::string trimmedPng(const Image& whole, const Layout& l) {
    Image stored{l.storedW, l.storedH, std::vector<uint8_t>(size_t(l.storedW) * l.storedH * 4, 0)};
    for (const ImagePiece& p : l.pieces)
        for (int y = -1; y <= p.height; ++y)
            for (int x = -1; x <= p.width; ++x) {
                const int sx = p.storedX + x, sy = p.storedY + y;
                if (sx < 0 || sy < 0 || sx >= l.storedW || sy >= l.storedH) continue;
                const int wx = std::clamp(p.x + x, 0, kW - 1), wy = std::clamp(p.y + y, 0, kH - 1);
                std::copy_n(&whole.rgba[(size_t(wy) * kW + wx) * 4], 4, &stored.rgba[(size_t(sy) * l.storedW + sx) * 4]);
            }
    return withChunk(stored, chunkBody(kW, kH, l.pieces));
}

// The blobs' boxes with a pixel of transparency round them where the picture has room.
const ImagePiece kBlobA{10, 4, 21, 21, 0, 0}, kBlobB{15, 51, 19, 13, 0, 0}, kBlobC{79, 35, 17, 23, 0, 0};

struct LayoutCase {
    const char* name;
    Layout layout;
};

const LayoutCase kLayouts[] = {
    // One box round everything, at the stored picture's origin.
    {"one box", {86, 60, {{10, 4, 86, 60, 0, 0}}}},
    // A box a frame, packed in another order than the frames' with a pixel of gutter between.
    {"a box a frame, packed",
     {42, 38,
      {{kBlobC.x, kBlobC.y, kBlobC.width, kBlobC.height, 1, 1},
       {kBlobA.x, kBlobA.y, kBlobA.width, kBlobA.height, 20, 1},
       {kBlobB.x, kBlobB.y, kBlobB.width, kBlobB.height, 20, 24}}}},
};

struct DrawCase {
    const char* name;
    std::function<void(Renderer&, Texture*)> draw;
};

Sprite* placed(Texture* t, Rect rect, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t, rect);
    s->setPosition({x, y});
    return s;
}

void visit(Renderer& r, Node* n) {
    n->visit(r, Affine(), 255);
}

const Rect kWhole{0, 0, float(kW), float(kH)};

const DrawCase kDraws[] = {
    {"plain", [](Renderer& r, Texture* t) { visit(r, placed(t, kWhole, 80, 60)); }},
    {"flipped both ways",
     [](Renderer& r, Texture* t) {
         Sprite* s = placed(t, kWhole, 80, 60);
         s->setFlippedX(true);
         s->setFlippedY(true);
         visit(r, s);
     }},
    {"scaled up and turned",
     [](Renderer& r, Texture* t) {
         Sprite* s = placed(t, kWhole, 80, 60);
         s->setScale(1.37f);
         s->setRotation(28);
         visit(r, s);
     }},
    {"scaled down unevenly, flipped",
     [](Renderer& r, Texture* t) {
         Sprite* s = placed(t, kWhole, 70, 50);
         s->setScale(0.61f, 0.83f);
         s->setFlippedX(true);
         visit(r, s);
     }},
    {"half transparent and tinted",
     [](Renderer& r, Texture* t) {
         Sprite* s = placed(t, kWhole, 81.3f, 59.6f);
         s->setOpacity(128);
         s->setColor({255, 180, 90});
         visit(r, s);
     }},
    {"added light",
     [](Renderer& r, Texture* t) {
         Sprite* s = placed(t, kWhole, 80, 60);
         s->setBlendMode(BlendMode::Additive);
         visit(r, s);
     }},
    {"a sheet frame on the edge, scaled",
     [](Renderer& r, Texture* t) {
         Sprite* s = placed(t, {48, 32, 48, 32}, 80, 60);
         s->setScale(2.2f);
         visit(r, s);
     }},
    {"an empty sheet frame", [](Renderer& r, Texture* t) { visit(r, placed(t, {48, 0, 48, 32}, 80, 60)); }},
    {"a rectangle across pieces, flipped",
     [](Renderer& r, Texture* t) {
         Sprite* s = placed(t, {17.5f, 9, 70, 50}, 80, 60);
         s->setFlippedY(true);
         s->setScale(1.5f);
         visit(r, s);
     }},
    {"a progress bar's part",
     [](Renderer& r, Texture* t) {
         ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(t, kWhole));
         bar->setMidpoint({0, 0.5f});
         bar->setBarChangeRate({1, 0});
         bar->setPercentage(63);
         bar->setPosition({80, 60});
         bar->setScale(1.4f);
         visit(r, bar);
     }},
    {"particles, turning",
     [](Renderer& r, Texture* t) {
         // No variance: every emitter lays out the same particles whatever its random draws.
         ParticleSystem* p = ParticleSystem::create(12);
         p->setTexture(t);
         p->setDuration(ParticleSystem::kDurationInfinity);
         p->setEmissionRate(8);
         p->setLife(3);
         p->setSpeed(25);
         p->setAngle(30);
         p->setStartSize(45);
         p->setEndSize(70);
         p->setStartSpin(0);
         p->setEndSpin(140);
         p->setStartColor({1, 1, 1, 1});
         p->setEndColor({1, 0.8f, 0.6f, 0.7f});
         p->setPosition({60, 50});
         for (int i = 0; i < 40; ++i) p->update(1 / 30.0f);
         visit(r, p);
     }},
    {"upright copies of a rectangle",
     [](Renderer& r, Texture* t) {
         r.drawCopies(t, BlendMode::Normal, {5, 2, 88, 60},
                      {{10, 10, 44, 30}, {60.5f, 40.25f, 88, 60}, {20, 70, 30, 45}}, {255, 255, 255, 200});
     }},
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class TrimmedPictures : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pimmy-trimmed-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = d;
        whole_ = wholePicture();
        ASSERT_TRUE(savePNG(whole_, dir_ + "/whole.png"));
        ASSERT_TRUE(Files::writeFileAtomic(dir_ + "/trimmed.png", trimmedPng(whole_, GetParam().layout)));
        TextureCache::get().removeAll();
    }
    void TearDown() override {
        TextureCache::get().finishLoading();
        TextureCache::get().removeAll();
        drainAutoreleasePool();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // The frame a drawing leaves on a coloured ground, rows from the top.
    std::vector<uint8_t> drawn(const DrawCase& c, Texture* t) {
        auto backend = makeSoftwareBackend(160, 120);
        Renderer r(backend.get());
        r.setProjection({1, 0, 0, -1, 0, 120});  // design y up
        backend->clear({40, 90, 160, 255});
        c.draw(r, t);
        r.flush();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(backend->readPixels(px, w, h));
        return px;
    }

    std::string dir_;
    Image whole_;
};

TEST_P(TrimmedPictures, DrawEveryWayAsTheWholePictureDoes) {
    RefPtr<Texture> whole(TextureCache::get().addImage(dir_ + "/whole.png"));
    RefPtr<Texture> trimmed(TextureCache::get().addImage(dir_ + "/trimmed.png"));
    ASSERT_TRUE(whole && trimmed);
    TextureCache::get().finishLoading();
    EXPECT_EQ(trimmed->width(), kW);
    EXPECT_EQ(trimmed->height(), kH);
    EXPECT_EQ(trimmed->pieces().size(), GetParam().layout.pieces.size());
    EXPECT_EQ(trimmed->pixelBytes(), size_t(GetParam().layout.storedW) * GetParam().layout.storedH * 4);
    for (const DrawCase& c : kDraws) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> want = drawn(c, whole.get()), got = drawn(c, trimmed.get());
        ASSERT_EQ(want.size(), got.size());
        int worst = 0, shown = 0;
        for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(int(want[i]) - int(got[i])));
        for (size_t i = 0; i < want.size(); i += 4) shown += want[i] != 40 || want[i + 1] != 90 || want[i + 2] != 160;
        // Only rounding where the two quads' texture coordinates are interpolated differently.
        EXPECT_LE(worst, 1);
        if (std::string(c.name) != "an empty sheet frame") {
            EXPECT_GT(shown, 100) << "nothing was drawn";
        }
        drainAutoreleasePool();
    }
}

TEST_P(TrimmedPictures, ReadBackAsTheWholePicture) {
    int w = 0, h = 0, sw = 0, sh = 0;
    ASSERT_TRUE(readImageHeader(dir_ + "/trimmed.png", w, h, &sw, &sh));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_EQ(sw, GetParam().layout.storedW);
    EXPECT_EQ(sh, GetParam().layout.storedH);

    auto fromFile = loadImageFile(dir_ + "/trimmed.png");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->width, kW);
    EXPECT_TRUE(fromFile->rgba == whole_.rgba);
    auto bytes = Files::readFile(dir_ + "/trimmed.png");
    ASSERT_TRUE(bytes);
    auto fromMemory = loadImageMemory(*bytes);
    ASSERT_TRUE(fromMemory);
    EXPECT_TRUE(fromMemory->rgba == whole_.rgba);

    // Kept pixels (hit tests) are the whole picture; the texture then holds it whole.
    RefPtr<Texture> t(TextureCache::get().addImage(dir_ + "/trimmed.png"));
    TextureCache::get().finishLoading();
    ASSERT_TRUE(t->isTrimmed());
    t->setKeepsPixels(true);
    EXPECT_FALSE(t->isTrimmed());
    EXPECT_TRUE(t->pixels() == whole_.rgba);
    EXPECT_EQ(t->pixelBytes(), size_t(kW) * kH * 4);
    // Pixels dropped after an upload come back as they were held: as pieces, or whole once read.
    auto fresh = [&] {
        TextureCache::get().removeTextureForKey(dir_ + "/trimmed.png");
        RefPtr<Texture> x(TextureCache::get().addImage(dir_ + "/trimmed.png"));
        TextureCache::get().finishLoading();
        return x;
    };
    RefPtr<Texture> dropped = fresh(), read = fresh();
    read->pixels();
    for (Texture* x : {dropped.get(), read.get()}) {
        x->uploaded();
        EXPECT_TRUE(x->storedPixels().empty());
        ASSERT_TRUE(x->restorePixels());
    }
    EXPECT_TRUE(dropped->isTrimmed());
    EXPECT_EQ(dropped->storedPixels().size(), dropped->pixelBytes());
    EXPECT_FALSE(read->isTrimmed());
    EXPECT_TRUE(read->pixels() == whole_.rgba);
    // Decoded where it is asked for, the same.
    TextureCache::get().removeAll();
    TextureCache::get().setParallelDecoding(false);
    RefPtr<Texture> kept(TextureCache::get().addImage(dir_ + "/trimmed.png", CpuPixels::Keep));
    TextureCache::get().setParallelDecoding(true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width(), kW);
    EXPECT_TRUE(kept->pixels() == whole_.rgba);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TrimmedPictures, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// A chunk that does not describe pieces of both pictures is a broken picture: logged, reported,
// drawn as nothing, never read outside the pixels.
TEST(TrimmedPictureChunk, AMalformedChunkIsALoggedBrokenPicture) {
    const Image whole = wholePicture();
    const Layout good = kLayouts[1].layout;
    Image stored{good.storedW, good.storedH, std::vector<uint8_t>(size_t(good.storedW) * good.storedH * 4, 0)};
    auto with = [&](std::vector<ImagePiece> pieces) { return withChunk(stored, chunkBody(kW, kH, pieces)); };
    auto moved = [&](int i, ImagePiece p) {
        std::vector<ImagePiece> v = good.pieces;
        v[size_t(i)] = p;
        return with(v);
    };
    const ImagePiece& a = good.pieces[1];
    std::string counted = chunkBody(kW, kH, good.pieces);
    counted[11] = char(200);  // a count its length does not hold
    const std::string full = with(good.pieces);
    const struct {
        const char* name;
        std::string png;
        const char* logged;
    } cases[] = {
        {"a piece outside the whole picture", moved(1, {80, a.y, a.width, a.height, a.storedX, a.storedY}),
         "outside the pictures"},
        {"a piece outside the stored picture", moved(1, {a.x, a.y, a.width, a.height, 30, a.storedY}),
         "outside the pictures"},
        {"a piece of no size", moved(1, {a.x, a.y, 0, a.height, a.storedX, a.storedY}), "outside the pictures"},
        {"pieces overlapping in the stored picture", moved(1, {a.x, a.y, a.width, a.height, 5, 3}), "overlaps"},
        {"pieces overlapping in the whole picture", moved(1, {kBlobC.x + 1, kBlobC.y + 1, 3, 3, 20, 1}), "overlaps"},
        {"no pieces", with({}), "counts 0 pieces"},
        {"a count its length does not hold", withChunk(stored, counted), "counts 200 pieces"},
        {"an absurd whole size", withChunk(stored, chunkBody(70000, 70000, good.pieces)), "a whole picture of"},
        {"a whole size its pieces do not fit in", withChunk(stored, chunkBody(30, 30, good.pieces)),
         "outside the pictures"},
        {"no whole size", withChunk(stored, chunkBody(0, kH, good.pieces)), "a whole picture of"},
        {"an absurd length", withChunk(stored, std::string(1u << 20, '\0')), "a pieces chunk of"},
        {"a damaged chunk", withChunk(stored, chunkBody(kW, kH, good.pieces), false), "damaged"},
        {"a chunk cut short", full.substr(0, 33 + 8 + 30), "cut short"},
    };
    char tmpl[] = "/tmp/pimmy-trimmed-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    Files::setStrictAssets(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/broken.png";
        ASSERT_TRUE(Files::writeFileAtomic(path, c.png));
        TextureCache::get().removeAll();
        Files::clearMissingAssets();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(loadImageFile(path));
        EXPECT_FALSE(loadImageMemory(c.png));
        Texture* t = TextureCache::get().addImage(path);
        TextureCache::get().finishLoading();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.logged), std::string::npos) << err;
        EXPECT_TRUE(!t || t->pixels().empty());
        auto missing = Files::missingAssets();
        EXPECT_NE(std::find(missing.begin(), missing.end(), "image: " + path), missing.end()) << "not reported";
    }
    Files::setStrictAssets(false);
    Files::clearMissingAssets();
    TextureCache::get().removeAll();
    drainAutoreleasePool();
    std::system(("rm -rf '" + dir + "'").c_str());
    (void)whole;
}

}  // namespace
