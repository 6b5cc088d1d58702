// Textures of image files: decoded on worker threads, uploaded while the screen is built, their
// CPU pixels dropped after upload unless asked to keep them, and released at a screen change
// once nothing uses them. Also the PNG decoder's handling of every colour type.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "eng/backend.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/layer.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/sprite.h"
#include "eng/texture.h"

using namespace eng;

namespace {

std::string makeTempDir() {
    char tmpl[] = "/tmp/pimmy-textures-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// A picture whose every pixel differs from its neighbours, so a wrong row or channel shows.
Image pattern(int w, int h, int seed) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(),
                            {uint8_t(x * 7 + seed), uint8_t(y * 11 + seed), uint8_t(x ^ y), 255});
    return img;
}

// The colour of the frame's pixel at (x, y) from the top left.
Color4B pixelAt(RenderBackend& b, int x, int y) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!b.readPixels(px, w, h)) return {};
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class TextureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDir();
        ASSERT_FALSE(dir_.empty());
        // A window's renderer keeps its own copy of each picture (with the dummy video driver, in
        // its framebuffer); without a video device the headless renderer, which reads the CPU copy.
        window_ = Window::open("textures", 64, 64);
        if (window_) {
            backend_ = window_->backend();
        } else {
            software_ = makeSoftwareBackend(64, 64);
            backend_ = software_.get();
        }
        ASSERT_TRUE(backend_);
        renderer_ = std::make_unique<Renderer>(backend_);
        Director::get().reset();
        Director::get().setFrameSize({64, 64});
        Director::get().setDesignResolution({64, 64}, ResolutionPolicy::FixedHeight);
        Director::get().setRenderer(renderer_.get());
        TextureCache::get().removeAll();
        Files::setStrictAssets(true);
        Files::clearMissingAssets();
    }
    void TearDown() override {
        Director::get().reset();
        Scheduler::get().clear();
        TextureCache::get().finishLoading();
        TextureCache::get().removeAll();
        Director::get().setRenderer(nullptr);
        renderer_.reset();
        window_.reset();
        software_.reset();
        Files::setStrictAssets(false);
        Files::clearMissingAssets();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    std::string write(const std::string& name, const Image& img) {
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(savePNG(img, path));
        return path;
    }

    // A scene of one full-frame sprite per path, run at once.
    Scene* sceneOf(const std::vector<std::string>& paths) {
        Scene* s = Scene::create();
        for (const auto& p : paths) {
            Sprite* sp = Sprite::create(p);
            EXPECT_NE(sp, nullptr) << p;
            if (!sp) continue;
            sp->setAnchorPoint({0, 0});
            sp->setScale(64.0f / sp->getContentSize().width, 64.0f / sp->getContentSize().height);
            s->addChild(sp);
        }
        return s;
    }

    std::string dir_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderBackend> software_;
    RenderBackend* backend_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// --- Decoding and upload ---

TEST_F(TextureFixture, PicturesDecodedOnWorkersAreTheFilesPixelsAndAreUploadedBeforeTheFirstFrame) {
    std::vector<std::string> paths;
    std::vector<Image> pictures;
    for (int i = 0; i < 12; ++i) {
        pictures.push_back(pattern(16 + i * 3, 9 + i, i * 17));
        paths.push_back(write("p" + std::to_string(i) + ".png", pictures.back()));
    }
    std::vector<RefPtr<Texture>> kept;
    for (const auto& p : paths) kept.emplace_back(TextureCache::get().addImage(p, CpuPixels::Keep));
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_TRUE(kept[i]);
        // The size is known at once, from the file's header.
        EXPECT_EQ(kept[i]->width(), pictures[i].width);
        EXPECT_EQ(kept[i]->height(), pictures[i].height);
    }
    TextureCache::get().finishLoading();
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_FALSE(kept[i]->isDecoding());
        EXPECT_EQ(kept[i]->pixels(), pictures[i].rgba) << paths[i];
        if (window_) {
            EXPECT_NE(kept[i]->backendHandle, nullptr) << "uploaded while built, not on first draw";
        }
    }
}

TEST_F(TextureFixture, UploadedPicturesDropTheirCpuPixelsAndStillDrawAlsoOnAnotherRenderer) {
    if (!window_) GTEST_SKIP() << "no video driver: nothing is uploaded";
    Image red = pattern(8, 8, 0);
    for (size_t i = 0; i < red.rgba.size(); i += 4)
        red.rgba[i] = 250, red.rgba[i + 1] = 10, red.rgba[i + 2] = 20;
    std::string path = write("red.png", red);
    Director::get().runWithScene(sceneOf({path}));
    Director::get().step(1.0 / 60);
    Director::get().drawFrame();
    Texture* t = TextureCache::get().find(path);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->pixels().empty()) << "the backend holds the only copy";
    EXPECT_EQ(pixelAt(*backend_, 32, 32), (Color4B{250, 10, 20, 255}));
    Director::get().drawFrame();
    EXPECT_EQ(pixelAt(*backend_, 32, 32), (Color4B{250, 10, 20, 255}))
        << "drawn again from the backend's copy";

    // The headless renderer draws from the CPU copy: it reads the file again.
    auto other = makeSoftwareBackend(64, 64);
    Renderer r2(other.get());
    Director::get().setRenderer(&r2);
    Director::get().drawFrame();
    EXPECT_EQ(pixelAt(*other, 32, 32), (Color4B{250, 10, 20, 255}));
    EXPECT_EQ(t->pixels(), red.rgba);
    Director::get().setRenderer(renderer_.get());
}

TEST_F(TextureFixture, KeptPixelsStayReadableAfterUploadAndDroppedOnesComeBackWhenAsked) {
    if (!window_) GTEST_SKIP() << "no video driver: nothing is uploaded";
    Image a = pattern(10, 6, 3), b = pattern(5, 7, 9);
    std::string pa = write("a.png", a), pb = write("b.png", b);
    Director::get().runWithScene(sceneOf({pa, pb}));
    Director::get().step(1.0 / 60);
    Director::get().drawFrame();
    Texture* kept = TextureCache::get().addImage(pa, CpuPixels::Keep);
    Texture* dropped = TextureCache::get().find(pb);
    ASSERT_TRUE(kept && dropped);
    EXPECT_EQ(kept->pixels(), a.rgba);
    EXPECT_TRUE(dropped->pixels().empty());

    // Asking a cached, uploaded texture to keep its pixels reads them back.
    TextureCache::get().addImage(pb, CpuPixels::Keep);
    EXPECT_EQ(dropped->pixels(), b.rgba);
    // ... and keeps them through later uploads and frames.
    Director::get().drawFrame();
    Director::get().step(1.0 / 60);
    EXPECT_EQ(dropped->pixels(), b.rgba);
    EXPECT_EQ(kept->pixels(), a.rgba);
    // A picture asked for with its pixels from the start has them once decoded.
    Image c = pattern(4, 4, 1);
    Texture* fresh = TextureCache::get().addImage(write("c.png", c), CpuPixels::Keep);
    Director::get().step(1.0 / 60);
    EXPECT_EQ(fresh->pixels(), c.rgba);
}

// --- Release at a screen change ---

TEST_F(TextureFixture, AScreenChangeReleasesOnlyThePicturesNothingUsesAnyMore) {
    std::string onlyOld = write("old.png", pattern(6, 6, 1));
    Image solid = pattern(6, 6, 2);
    for (size_t i = 0; i < solid.rgba.size(); i += 4)
        solid.rgba[i] = 200, solid.rgba[i + 1] = 100, solid.rgba[i + 2] = 50;
    std::string shared = write("shared.png", solid);
    std::string heldOutside = write("held.png", pattern(6, 6, 3));
    std::string inFrame = write("frame.png", pattern(12, 6, 4));
    Director::get().runWithScene(sceneOf({onlyOld, shared, heldOutside, inFrame}));
    Director::get().step(1.0 / 60);
    ASSERT_EQ(TextureCache::get().size(), 4u);

    // A sprite the app keeps out of any scene, and a frame kept for later, keep their pictures.
    RefPtr<Sprite> keptSprite(Sprite::create(heldOutside));
    RefPtr<SpriteFrame> keptFrame(SpriteFrame::create(inFrame, {6, 0, 6, 6}));
    Director::get().replaceScene(sceneOf({shared}), 0.5f);
    for (int i = 0; i < 10; ++i) Director::get().step(1.0 / 60);
    // Still fading out: the leaving screen is alive and keeps everything.
    EXPECT_NE(TextureCache::get().find(onlyOld), nullptr);
    for (int i = 0; i < 30; ++i) Director::get().step(1.0 / 60);

    EXPECT_EQ(TextureCache::get().find(onlyOld), nullptr);
    for (const std::string& p : {shared, heldOutside, inFrame})
        EXPECT_NE(TextureCache::get().find(p), nullptr) << p;
    EXPECT_EQ(keptSprite->getTexture(), TextureCache::get().find(heldOutside));
    // What is left still draws: the new screen's sprite shows its picture.
    Director::get().drawFrame();
    EXPECT_EQ(pixelAt(*backend_, 32, 32), (Color4B{200, 100, 50, 255}));

    // Once let go, they go with the next screen change.
    keptSprite.reset();
    keptFrame.reset();
    Director::get().replaceScene(sceneOf({shared}));
    Director::get().step(1.0 / 60);
    EXPECT_EQ(TextureCache::get().find(heldOutside), nullptr);
    EXPECT_EQ(TextureCache::get().find(inFrame), nullptr);
    EXPECT_NE(TextureCache::get().find(shared), nullptr);
}

// --- A screen built behind a fade ---

// The next screen's pictures are not waited for in the frame that builds it: they decode on
// the workers while the leaving screen fades out and are all there, with their own pixels,
// when the new screen is first shown. Without a fade its first frame shows them.
TEST_F(TextureFixture, PicturesOfAScreenBuiltBehindAFadeAreReadyWhenItIsFirstShown) {
    std::vector<std::string> paths;
    std::vector<Image> images;
    for (int k = 0; k < 6; ++k) {
        images.push_back(pattern(300 + k, 200, 10 + k));
        paths.push_back(write("next" + std::to_string(k) + ".png", images.back()));
    }
    std::string first = write("first.png", pattern(8, 8, 1));
    Director::get().runWithScene(sceneOf({first}));
    Director::get().step(1.0 / 60);
    Director::get().drawFrame();
    EXPECT_FALSE(TextureCache::get().find(first)->isDecoding()) << "its first frame shows it";

    Director::get().replaceScene(sceneOf(paths), 0.5f);
    EXPECT_GT(TextureCache::get().pendingCount(), 0u) << "the build frame does not wait for the decodes";
    // Half the fade: the leaving screen is dark and gone, the new one is drawn.
    for (int i = 0; i < 15; ++i) Director::get().step(1.0 / 60);
    Director::get().drawFrame();
    for (size_t k = 0; k < paths.size(); ++k) {
        Texture* t = TextureCache::get().find(paths[k]);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->isDecoding());
        t->setKeepsPixels(true);
        EXPECT_EQ(t->pixels(), images[k].rgba) << paths[k];
    }
}

// A screen's build frame waits for no decode, and its first frame only for the pictures it
// draws: a hidden one goes on decoding on the workers and is uploaded within a later frame's
// share, and shows its own pixels when it is first shown. The pictures of a screen that goes
// before it was ever drawn go with it.
TEST_F(TextureFixture, AFrameWaitsOnlyForThePicturesItDraws) {
    Image shownImage = pattern(64, 64, 2);
    for (size_t i = 0; i < shownImage.rgba.size(); i += 4)
        shownImage.rgba[i] = 30, shownImage.rgba[i + 1] = 160, shownImage.rgba[i + 2] = 90;
    std::string shown = write("shown.png", shownImage);
    Image hiddenImage = pattern(64, 64, 3);
    for (size_t i = 0; i < hiddenImage.rgba.size(); i += 4)
        hiddenImage.rgba[i] = 220, hiddenImage.rgba[i + 1] = 40, hiddenImage.rgba[i + 2] = 180;
    std::string hidden = write("hidden.png", hiddenImage);
    std::vector<std::string> never;
    for (int k = 0; k < 4; ++k) never.push_back(write("never" + std::to_string(k) + ".png", pattern(500, 400, 20 + k)));

    // A screen that goes in the frame after its build, never drawn: its pictures go with it.
    Director::get().runWithScene(sceneOf(never));
    Director::get().step(1.0 / 60);
    Scene* scene = sceneOf({shown, hidden});
    Node* hiddenSprite = scene->getChildren().back();
    hiddenSprite->setVisible(false);
    Director::get().replaceScene(scene);
    // Handing the built screen over waits for none of its decodes (a frame takes them as they
    // come, so after the next step they may be taken already).
    EXPECT_GE(TextureCache::get().pendingCount(), 2u) << "the build waited for its decodes";
    Director::get().step(1.0 / 60);
    for (const std::string& p : never) EXPECT_EQ(TextureCache::get().find(p), nullptr) << p;

    Director::get().drawFrame();
    EXPECT_FALSE(TextureCache::get().find(shown)->isDecoding()) << "the first frame shows what it draws";
    EXPECT_EQ(pixelAt(*backend_, 32, 32), (Color4B{30, 160, 90, 255}));
    // Frames go on; the hidden picture is taken once its decode is done, never waited for.
    Texture* h = TextureCache::get().find(hidden);
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 2000 && TextureCache::get().pendingCount() > 0; ++i) {
        Director::get().step(1.0 / 60);
        Director::get().drawFrame();
        if (TextureCache::get().pendingCount() > 0) usleep(1000);
    }
    EXPECT_EQ(TextureCache::get().pendingCount(), 0u);
    EXPECT_FALSE(h->isDecoding());
    if (window_) {
        EXPECT_NE(h->backendHandle, nullptr) << "uploaded before it is first drawn";
    }
    hiddenSprite->setVisible(true);
    scene->getChildren().front()->setVisible(false);
    Director::get().drawFrame();
    EXPECT_EQ(pixelAt(*backend_, 32, 32), (Color4B{220, 40, 180, 255}));
}

// A picture wanted soon (the next background a button shows) decodes on a worker without any
// frame waiting for it, is uploaded once there, is the same texture a screen then asks for, and
// goes at a screen change unless something holds it.
TEST_F(TextureFixture, APrefetchedPictureIsNeverWaitedForAndGoesWhenNothingHoldsIt) {
    std::string first = write("first.png", pattern(8, 8, 1));
    Image bigImage = pattern(400, 300, 5);
    std::string big = write("big.png", bigImage);
    std::string unheld = write("unheld.png", pattern(40, 30, 6));
    Director::get().runWithScene(sceneOf({first}));
    Director::get().step(1.0 / 60);
    Director::get().drawFrame();
    Director::get().drawFrame();

    RefPtr<Texture> held(TextureCache::get().prefetchImage(big));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->width(), 400);
    Texture* unheldTexture = TextureCache::get().prefetchImage(unheld);
    EXPECT_EQ(unheldTexture, TextureCache::get().find(unheld));
    EXPECT_EQ(TextureCache::get().pendingCount(), 0u) << "no frame waits for a prefetch";
    EXPECT_EQ(TextureCache::get().prefetchingCount(), 2u);
    EXPECT_EQ(TextureCache::get().prefetchImage(big), held.get()) << "asked for once";

    // Frames go on until the workers are done; each takes what is there.
    for (int i = 0; i < 2000 && TextureCache::get().prefetchingCount() > 0; ++i) {
        Director::get().step(1.0 / 60);
        if (TextureCache::get().prefetchingCount() > 0) usleep(1000);
    }
    EXPECT_EQ(TextureCache::get().prefetchingCount(), 0u);
    EXPECT_FALSE(held->isDecoding());

    // The screen that shows it gets the same texture, with the file's pixels.
    Sprite* shown = Sprite::create(big);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTexture(), held.get());
    held->setKeepsPixels(true);
    EXPECT_EQ(held->pixels(), bigImage.rgba);

    // One still decoding that a screen being built asks for is waited for like its own.
    std::string late = write("late.png", pattern(200, 100, 7));
    TextureCache::get().prefetchImage(late);
    Sprite* lateSprite = Sprite::create(late);
    ASSERT_NE(lateSprite, nullptr);
    if (lateSprite->getTexture()->isDecoding()) {
        EXPECT_EQ(TextureCache::get().pendingCount(), 1u);
    }
    Director::get().replaceScene(sceneOf({first}));
    Director::get().step(1.0 / 60);
    EXPECT_EQ(TextureCache::get().find(unheld), nullptr) << "nothing held it";
    EXPECT_EQ(TextureCache::get().find(late), nullptr);
    EXPECT_EQ(TextureCache::get().find(big), held.get());
}

// --- Bad files ---

TEST_F(TextureFixture, APictureBrokenAfterItsHeaderIsReportedAndDrawsNothing) {
    Image img = pattern(20, 20, 5);
    std::string png = encodePNG(img);
    ASSERT_TRUE(Files::writeFileAtomic(dir_ + "/cut.png", png.substr(0, png.size() / 2)));
    std::string cut = dir_ + "/cut.png";
    Director::get().runWithScene(sceneOf({cut}));
    Director::get().step(1.0 / 60);
    Texture* t = TextureCache::get().find(cut);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->pixels().empty());
    auto missing = Files::missingAssets();
    EXPECT_NE(std::find(missing.begin(), missing.end(), std::string("image: ") + cut), missing.end())
        << "reported as a missing image";
    Director::get().drawFrame();
    EXPECT_EQ(pixelAt(*backend_, 32, 32), (Color4B{0, 0, 0, 255}));
    // A missing file still gives no sprite at all.
    EXPECT_EQ(Sprite::create(dir_ + "/absent.png"), nullptr);
}

// --- The decoder ---

// PNGs of every colour type come out as the same straight RGBA.
TEST(PngDecoder, EveryColourTypeComesOutAsStraightRgba) {
    std::string dir = makeTempDir();
    const int w = 3, h = 2;
    // Grey levels, with alpha where the format has it.
    const uint8_t grey[w * h] = {0, 80, 160, 255, 30, 200};
    const uint8_t alpha[w * h] = {255, 128, 0, 255, 64, 10};
    struct Case {
        const char* name;
        png_uint_32 format;
    };
    const Case cases[] = {{"gray", PNG_FORMAT_GRAY},
                          {"gray-alpha", PNG_FORMAT_GA},
                          {"rgb", PNG_FORMAT_RGB},
                          {"rgba", PNG_FORMAT_RGBA},
                          {"palette", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP}};
    for (const Case& c : cases) {
        png_image out{};
        out.version = PNG_IMAGE_VERSION;
        out.width = w;
        out.height = h;
        out.format = c.format;
        std::vector<uint8_t> data, colormap;
        const bool hasAlpha = c.format & PNG_FORMAT_FLAG_ALPHA;
        for (int i = 0; i < w * h; ++i) {
            if (c.format & PNG_FORMAT_FLAG_COLORMAP) {
                data.push_back(uint8_t(i));
                colormap.insert(colormap.end(), {grey[i], grey[i], grey[i], alpha[i]});
            } else if (c.format & PNG_FORMAT_FLAG_COLOR) {
                data.insert(data.end(), {grey[i], grey[i], grey[i]});
                if (hasAlpha) data.push_back(alpha[i]);
            } else {
                data.push_back(grey[i]);
                if (hasAlpha) data.push_back(alpha[i]);
            }
        }
        if (!colormap.empty()) out.colormap_entries = w * h;
        std::string path = dir + "/" + c.name + ".png";
        ASSERT_TRUE(png_image_write_to_file(&out, path.c_str(), 0, data.data(), 0,
                                            colormap.empty() ? nullptr : colormap.data()))
            << c.name << ": " << out.message;
        auto img = loadImageFile(path);
        ASSERT_TRUE(img.has_value()) << c.name;
        ASSERT_EQ(img->width, w);
        ASSERT_EQ(img->height, h);
        for (int i = 0; i < w * h; ++i) {
            const bool alphaKept = hasAlpha || (c.format & PNG_FORMAT_FLAG_COLORMAP);
            uint8_t a = alphaKept ? alpha[i] : 255;
            const uint8_t* p = &img->rgba[size_t(i) * 4];
            EXPECT_EQ(p[3], a) << c.name << " pixel " << i;
            // Fully transparent colour may be anything; the rest must be the grey itself.
            if (a == 0) continue;
            EXPECT_EQ(p[0], grey[i]) << c.name << " pixel " << i;
            EXPECT_EQ(p[1], grey[i]) << c.name << " pixel " << i;
            EXPECT_EQ(p[2], grey[i]) << c.name << " pixel " << i;
        }
        int hw = 0, hh = 0;
        EXPECT_TRUE(readImageHeader(path, hw, hh)) << c.name;
        EXPECT_EQ(hw, w);
        EXPECT_EQ(hh, h);
        auto bytes = Files::readFile(path);
        ASSERT_TRUE(bytes.has_value());
        auto fromMemory = loadImageMemory(*bytes);
        ASSERT_TRUE(fromMemory.has_value()) << c.name;
        EXPECT_EQ(fromMemory->rgba, img->rgba) << c.name;
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
