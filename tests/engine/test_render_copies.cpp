// Stamping one sprite many times into a render texture: the backend's copies paint what
// drawing the sprite once per place paints, on the software renderer and through the
// default quads of a backend without copies of its own.
#include <memory>
#include <vector>

#include "eng/backend.h"
#include "eng/image.h"
#include "eng/render_texture.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// A soft-edged disc, as a crayon dot is: white with partly transparent rim pixels.
Texture* discTexture(int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4, 0);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp(r - d, 0.0f, 1.0f);
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255);
        }
    return Texture::createWithPixels(size, size, std::move(px));
}

class RenderCopies : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        backend = makeSoftwareBackend(1024, 768);
        ASSERT_TRUE(backend);
        renderer = std::make_unique<Renderer>(backend.get());
        Director::get().setRenderer(renderer.get());
    }
    void TearDown() override {
        UiTest::TearDown();
        renderer.reset();
        backend.reset();
    }

    // Draws the stamps into a fresh white 256 x 256 texture, either way, and reads it back.
    Image stamped(Sprite* dot, const std::vector<Vec2>& at, bool copies) {
        RenderTexture* rt = RenderTexture::create(256, 256);
        rt->clear(1, 1, 1, 1);
        rt->begin();
        if (copies) {
            rt->drawSpriteCopies(dot, at);
        } else {
            for (Vec2 p : at) {
                dot->setPosition(p);
                rt->drawNode(dot);
            }
        }
        rt->end();
        return rt->newImage();
    }

    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

// The blit and the triangles may pick a rim texel half a pixel apart, so the pictures are
// compared by what they paint: every stamp's middle, and the same painted area.
TEST_F(RenderCopies, CopiesPaintWhatTheSpriteDrawnAtEachPlacePaints) {
    struct Case {
        const char* what;
        float scale, rotation;
        uint8_t opacity;
        float step;
    } cases[] = {
        {"upright, whole pixels", 1, 0, 255, 1.0f},
        {"upright, between pixels", 1, 0, 255, 1.37f},
        {"half see-through", 1, 0, 128, 1.0f},
        {"scaled", 1.5f, 0, 255, 1.0f},
        {"turned (drawn the ordinary way)", 1, 30, 255, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> at;
        for (int k = 0; k < 120; ++k) at.push_back({20.3f + k * c.step * 0.8f, 30.6f + k * c.step * 0.6f});
        Sprite* dot = Sprite::createWithTexture(discTexture(12));
        dot->setColor({255, 153, 51});
        dot->setScale(c.scale);
        dot->setRotation(c.rotation);
        dot->setOpacity(c.opacity);
        Image one = stamped(dot, at, false);
        const int quadsBefore = renderer->quadsSubmitted;
        Image many = stamped(dot, at, true);
        EXPECT_EQ(renderer->quadsSubmitted - quadsBefore, int(at.size()));
        ASSERT_TRUE(one.valid() && many.valid());
        auto blueAt = [](const Image& img, Vec2 p) {
            return int(img.rgba[(size_t(255 - int(p.y)) * 256 + int(p.x)) * 4 + 2]);
        };
        for (Vec2 p : at) ASSERT_NEAR(blueAt(many, p), blueAt(one, p), 8) << p.x << "," << p.y;
        auto painted = [](const Image& img) {
            int n = 0;
            for (size_t i = 0; i < img.rgba.size(); i += 4) n += img.rgba[i + 2] < 200;
            return n;
        };
        const int a = painted(one), b = painted(many);
        EXPECT_GT(a, 1000);
        // The triangle filler also fills pixels its edges only touch: about one pixel more
        // across a 12-pixel stroke.
        EXPECT_NEAR(b, a, a * 0.12);
        EXPECT_EQ(blueAt(many, {240, 240}), 255);
    }
}

TEST_F(RenderCopies, ABackendWithoutCopiesDrawsThemAsQuads) {
    RecordingBackend recording;
    Renderer r(&recording);
    Texture* t = discTexture(10);
    r.drawCopies(t, BlendMode::Normal, Rect(0, 0, 10, 10), {Rect(0, 0, 10, 10), Rect(100, 50, 10, 10)},
                 {1, 2, 3, 255});
    ASSERT_EQ(recording.calls.size(), 1u);
    EXPECT_EQ(recording.quadCount(), 2);
    EXPECT_EQ(recording.calls[0].vertices[0].color, Color4B(1, 2, 3, 255));
    EXPECT_EQ(r.quadsSubmitted, 2);
}
