// Render textures on the software backend: drawing nodes in, reading pixels back, showing the
// picture upright, and saving it as PNG with the completion on a later frame.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "eng/backend.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/render_texture.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Draws small nodes into render textures on a software backend, reads the pictures back and
// compares single pixels. Test points count up from the lower-left corner while image rows are
// stored from the top, and the fixture's pixel helper converts between the two. The fixture owns
// the backend and the renderer that the director points to, so both must live until the base
// tear-down has finished. The saving tests also redirect the global writable path, step frames to
// receive the completion, and put the path back.
struct Rgba {
    int r, g, b, a;
};

class RenderTextureTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        backend = makeSoftwareBackend(1024, 768);
        // Fatal, so that no renderer is built on a null backend.
        ASSERT_TRUE(backend);
        renderer = std::make_unique<Renderer>(backend.get());
        Director::get().setRenderer(renderer.get());
    }
    // The order matters: the base tears down while the director's renderer still exists, then the
    // renderer goes, and the backend goes last because the renderer holds a raw pointer to it.
    void TearDown() override {
        UiTest::TearDown();
        renderer.reset();
        backend.reset();
    }

    // The pixel under design point (x, y) of a texture whose lower-left pixel is design (0, 0).
    static Rgba at(const Image& img, int x, int y) {
        // The row is flipped: in a 64 x 64 image, point (20, 10) is row 53, so the byte offset is
        // (53 * 64 + 20) * 4 = 13648. The point must lie inside the image.
        const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * img.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Each channel may be off by 2, which leaves room for rounding in blending and conversion.
    static void expectPixel(const Image& img, int x, int y, Rgba want, const char* what) {
        Rgba got = at(img, x, y);
        SCOPED_TRACE(testing::Message() << what << " at (" << x << "," << y << ")");
        EXPECT_NEAR(got.r, want.r, 2);
        EXPECT_NEAR(got.g, want.g, 2);
        EXPECT_NEAR(got.b, want.b, 2);
        EXPECT_NEAR(got.a, want.a, 2);
    }
    // A 16 x 16 red square with its lower-left corner at (x, y).
    static Sprite* redSquare(float x, float y) {
        Sprite* s = solidSprite(16, 16, {255, 0, 0, 255});
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        return s;
    }

    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(RenderTextureTest, NodesDrawAtTheirDesignPlace) {
    RenderTexture* rt = RenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    Image blank = rt->newImage();
    ASSERT_TRUE(blank.valid());
    expectPixel(blank, 10, 10, {0, 0, 0, 0}, "a new texture is transparent");

    rt->begin();
    rt->drawNode(redSquare(20, 10));
    rt->end();
    Image img = rt->newImage();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 64);
    expectPixel(img, 20, 10, {255, 0, 0, 255}, "lower-left corner of the square");
    // The square covers x 20..35 and y 10..25, so this is its last pixel, and 36 and 26 below are
    // the first ones outside. Together the points fix the edges to the pixel.
    expectPixel(img, 35, 25, {255, 0, 0, 255}, "upper-right corner of the square");
    expectPixel(img, 36, 10, {0, 0, 0, 0}, "right of it");
    expectPixel(img, 20, 26, {0, 0, 0, 0}, "above it");
    expectPixel(img, 19, 9, {0, 0, 0, 0}, "below left of it");
}

TEST_F(RenderTextureTest, ClearFillsAndDrawingKeepsWhatIsThere) {
    RenderTexture* rt = RenderTexture::create(64, 64);
    // Colours here run from 0 to 1, so a blue of 1 reads back as 255.
    rt->clear(0, 0, 1, 1);
    expectPixel(rt->newImage(), 0, 0, {0, 0, 255, 255}, "cleared outside begin/end");

    // Stamps drawn in separate passes add up, as a crayon stroke does.
    rt->drawNode(redSquare(0, 0));
    rt->drawNode(redSquare(40, 40));
    Image img = rt->newImage();
    expectPixel(img, 5, 5, {255, 0, 0, 255}, "first stamp");
    expectPixel(img, 45, 45, {255, 0, 0, 255}, "second stamp");
    expectPixel(img, 30, 30, {0, 0, 255, 255}, "background between");

    // A pass that draws nothing must still clear; the point checked below was red from the first
    // stamp.
    rt->beginWithClear(1, 1, 1, 1);
    rt->end();
    expectPixel(rt->newImage(), 5, 5, {255, 255, 255, 255}, "cleared again");
}

TEST_F(RenderTextureTest, DrawingRestoresTheFrameProjectionAndShowsUpright) {
    Affine before = renderer->projection();
    RenderTexture* canvas = RenderTexture::create(64, 64);
    canvas->drawNode(redSquare(0, 48));  // top-left corner of the canvas
    // A texture pass needs its own vertical scale and shift, so these are the two values that
    // would show a projection left behind.
    EXPECT_EQ(renderer->projection().d, before.d);
    EXPECT_EQ(renderer->projection().ty, before.ty);
    EXPECT_FALSE(canvas->isDrawing());

    // The canvas node shows its picture through its sprite, centred on its position.
    ASSERT_NE(canvas->getSprite(), nullptr);
    EXPECT_EQ(canvas->getContentSize(), Size(64, 64));
    canvas->setPosition(32, 32);
    RenderTexture* photo = RenderTexture::create(64, 64);
    photo->drawNode(canvas);
    Image img = photo->newImage();
    // The square fills x 0..16, y 48..64. If the picture were shown upside down, the red would
    // turn up at (4, 4) instead.
    expectPixel(img, 4, 60, {255, 0, 0, 255}, "top-left stays top-left");
    expectPixel(img, 4, 4, {0, 0, 0, 0}, "bottom-left stays empty");
}

TEST_F(RenderTextureTest, SaveWritesThePngAndReportsOnALaterFrame) {
    char tmpl[] = "/tmp/pimmy-rt-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    // The path is global, so it is reset before the directory is removed at the end.
    Files::setWritablePath(dir);

    RenderTexture* rt = RenderTexture::create(64, 64);
    rt->drawNode(redSquare(8, 8));
    int calls = 0;
    std::string reported;
    RenderTexture* sender = nullptr;
    EXPECT_TRUE(
        rt->saveToFile("MimboPimmyColoring-1.png", true, [&](RenderTexture* t, const std::string& path) {
            ++calls;
            sender = t;
            reported = path;
        }));
    EXPECT_EQ(calls, 0) << "not within the call";
    step();  // the render texture is held only by the pending completion now
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, rt);
    EXPECT_EQ(reported, Files::writablePath() + "MimboPimmyColoring-1.png");
    // More frames must not run the completion a second time.
    step(3);
    EXPECT_EQ(calls, 1);

    auto img = loadImageFile(reported);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 64);
    expectPixel(*img, 10, 10, {255, 0, 0, 255}, "saved square");
    expectPixel(*img, 40, 40, {0, 0, 0, 0}, "saved with alpha");

    RenderTexture* opaque = RenderTexture::create(8, 8);
    // Nothing was drawn, so the texture is transparent and the 255 below comes from saving without
    // alpha. The file is read back with no step between, so it has to be written within the call.
    EXPECT_TRUE(opaque->saveToFile("opaque.png", false));
    auto flat = loadImageFile(Files::writablePath() + "opaque.png");
    ASSERT_TRUE(flat);
    EXPECT_EQ(at(*flat, 3, 3).a, 255) << "without alpha every pixel is opaque";

    Files::setWritablePath("");
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST_F(RenderTextureTest, SaveFailureIsLoggedAndStillCompletes) {
    // Directories cannot be created under /proc, not even by root, so the write fails whoever runs
    // the test.
    Files::setWritablePath("/proc/pimmy-cannot-write");
    RenderTexture* rt = RenderTexture::create(8, 8);
    int calls = 0;
    // The result tells of the failure at once, while the completion still arrives with the next
    // frame.
    EXPECT_FALSE(rt->saveToFile("x.png", true, [&](RenderTexture*, const std::string&) { ++calls; }));
    step();
    EXPECT_EQ(calls, 1);
    Files::setWritablePath("");
}

// The save on a worker: the call returns before the completion; the frame loop runs the
// completion once, on the main thread, after the write (whether it was written); wait() gives
// the same answer and never runs the completion twice.
TEST_F(RenderTextureTest, ABackgroundSaveCompletesOnceOnTheMainThreadAfterTheWrite) {
    char tmpl[] = "/tmp/pimmy-rt-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    struct Case {
        const char* what;
        std::string folder;
        bool written;
    } cases[] = {{"a writable folder", dir, true}, {"a folder that cannot be written", "/proc/pimmy-cannot-write", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files::setWritablePath(c.folder);
        RenderTexture* rt = RenderTexture::create(64, 64);
        rt->drawNode(redSquare(8, 8));
        int calls = 0;
        bool reported = !c.written;
        std::thread::id ranOn;
        auto save = rt->saveInBackground("MimboPimmyColoring-7.png", true, [&](bool written) {
            ++calls;
            reported = written;
            ranOn = std::this_thread::get_id();
        });
        ASSERT_TRUE(save);
        EXPECT_EQ(calls, 0) << "not within the call";
        // Frames go on while the worker writes; the loop is bounded by a count, not a clock.
        for (int i = 0; i < 2000 && !save->completed(); ++i) {
            step();
            if (!save->completed()) ::usleep(1000);
        }
        ASSERT_TRUE(save->completed());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(reported, c.written);
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        EXPECT_EQ(save->wait(), c.written);
        step(3);
        EXPECT_EQ(calls, 1);
        auto img = loadImageFile(c.folder + "/MimboPimmyColoring-7.png");
        ASSERT_EQ(bool(img), c.written);
        if (img) expectPixel(*img, 10, 10, {255, 0, 0, 255}, "saved square");
    }
    // A save waited for before any frame: the file is there when the wait returns, and the
    // completion follows on the next frame, once.
    Files::setWritablePath(dir);
    RenderTexture* rt = RenderTexture::create(8, 8);
    int calls = 0;
    auto save = rt->saveInBackground("waited.png", false, [&](bool) { ++calls; });
    EXPECT_TRUE(save->wait());
    EXPECT_TRUE(Files::isFileExist(dir + "/waited.png"));
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(save->wait());
    step(3);
    EXPECT_EQ(calls, 1);
    Files::setWritablePath("");
    std::system(("rm -rf '" + dir + "'").c_str());
}
