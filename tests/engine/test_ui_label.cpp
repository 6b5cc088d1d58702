// TrueType labels: size from the text or the box, wrapping, alignment in the box, colour,
// a missing font, and rasterising only when something changed.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "eng/backend.h"
#include "eng/files.h"
#include "eng/label.h"
#include "eng/render_texture.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Checks labels in two ways: by asking the label for its sizes and raster count, and by looking at
// what it draws, either as quads in a recording backend or as pixels from a software one. The
// fixture probes the font file before a test body runs and skips the test when it cannot be read.
// Text sizes depend on the font's metrics, so they are checked against ratios, limits or each
// other and not against fixed numbers.
const char* kFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf";

class LabelTest : public UiTest {
protected:
    // The base set-up runs first because the framework still calls TearDown after a skip, so the
    // base must be complete by then.
    void SetUp() override {
        UiTest::SetUp();
        if (::access(kFont, R_OK) != 0) GTEST_SKIP() << "test font not installed: " << kFont;
    }
    // Visits the node directly with the identity transform and full opacity, so no scene is needed
    // and the recorded positions are in the node's parent space. The flush hands over what the
    // renderer still holds before the recording is returned.
    RecordingBackend draw(Node* n) {
        RecordingBackend backend;
        Renderer r(&backend);
        n->visit(r, Affine(), 255);
        r.flush();
        return backend;
    }
};

}  // namespace

TEST_F(LabelTest, SizeIsTheTextsWithoutABoxAndTheBoxWithOne) {
    Label* label = Label::createWithTTF("01:30", kFont, 50);
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 40);
    EXPECT_GT(one.height, 40);
    EXPECT_EQ(label->getTextSize(), one);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    label->setString("01:30 01:30");
    // The new text is the old one twice plus a space, so it should be more than twice as wide; 1.8
    // leaves slack.
    EXPECT_GT(label->getContentSize().width, one.width * 1.8f);
    EXPECT_EQ(label->getString(), "01:30 01:30");

    label->setString("01\n30");
    EXPECT_GT(label->getContentSize().height, one.height * 1.8f) << "a newline starts a second line";

    Label* boxed =
        Label::createWithTTF("01 : 30", kFont, 50, {200, 60}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 60));
    boxed->setString("a much longer text than before");
    EXPECT_EQ(boxed->getContentSize(), Size(200, 60)) << "the box does not follow the text";
}

TEST_F(LabelTest, LongTextWrapsAtTheBoxWidth) {
    Label* single = Label::createWithTTF("lamb", kFont, 30);
    float lineHeight = single->getContentSize().height;
    Label* label =
        Label::createWithTTF("Mary had a little lamb whose fleece was white as snow", kFont, 30, {150, 400});
    // The content size would just be the 150 x 400 box here, so the wrapped extent has to come
    // from the text size.
    Size text = label->getTextSize();
    EXPECT_LE(text.width, 150);
    EXPECT_GT(text.height, lineHeight * 3) << "several lines";

    // There is no space to wrap at, so staying within 60 points needs a break inside the word.
    Label* word = Label::createWithTTF("Supercalifragilistic", kFont, 30, {60, 400});
    EXPECT_LE(word->getTextSize().width, 60) << "a word wider than the box is broken";
}

TEST_F(LabelTest, TextIsAlignedInsideTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float expectX;  // the edge or middle the case pins, in the 300 x 100 box
        float expectY;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 100},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 150, 50},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        Label* label = Label::createWithTTF("Hi", kFont, 30, {300, 100}, c.h, c.v);
        // Puts the box's lower-left corner at the origin, so the drawn bounds read directly as box
        // coordinates. With the default middle anchor the box would span -150..150 and the centred
        // case would land on 0, not 150.
        label->setAnchorPoint({0, 0});
        RecordingBackend b = draw(label);
        // Fatal, because the bounds below mean nothing unless there is exactly one quad.
        ASSERT_EQ(b.quadCount(), 1);
        Rect q = b.bounds();
        Size t = label->getTextSize();
        // The quad covers just the text; a quad as wide as the box would give 300 here.
        EXPECT_NEAR(q.size.width, t.width, 0.01);
        // Picks the edge that the alignment pins: RIGHT compares the quad's right edge with 300,
        // LEFT its left edge with 0, and CENTER its middle with 150.
        float x = c.h == TextHAlignment::LEFT ? q.minX() : c.h == TextHAlignment::RIGHT ? q.maxX() : q.midX();
        float y = c.v == TextVAlignment::BOTTOM ? q.minY() : c.v == TextVAlignment::TOP ? q.maxY() : q.midY();
        EXPECT_NEAR(x, c.expectX, 1.0);
        EXPECT_NEAR(y, c.expectY, 1.0);
    }
}

TEST_F(LabelTest, RasterisesOnlyWhenSomethingChanged) {
    Label* label = Label::createWithTTF("00:00", kFont, 40);
    EXPECT_EQ(label->rasterCount(), 0) << "nothing is drawn at creation";
    // Three changes before the first draw must collapse into a single raster, made when the label
    // is drawn.
    label->setString("00:01");
    label->setString("00:02");
    label->setTextColor({255, 0, 0, 255});
    draw(label);
    EXPECT_EQ(label->rasterCount(), 1);
    draw(label);
    // Setting an equal string must not mark the picture as stale.
    label->setString("00:02");
    draw(label);
    EXPECT_EQ(label->rasterCount(), 1) << "same text, same picture";
    label->enableOutline({0, 0, 0, 255}, 2);
    draw(label);
    EXPECT_EQ(label->rasterCount(), 2);
}

TEST_F(LabelTest, MissingFontKeepsTheTextAndDrawsNothing) {
    Files::setStrictAssets(true);
    // The list is shared by the whole process, so it is emptied first; otherwise an older entry
    // could satisfy the search below.
    Files::clearMissingAssets();
    const std::string path = "/nonexistent/fonts/Gone.ttf";
    Label* label = Label::createWithTTF("01:30", path, 50);
    label->setString("01:29");
    EXPECT_EQ(label->getString(), "01:29");
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(draw(label).quadCount(), 0);
    auto missing = Files::missingAssets();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "font: " + path), missing.end());
    // Strict mode is global as well and would carry over into later tests.
    Files::setStrictAssets(false);
    Files::clearMissingAssets();
}

TEST_F(LabelTest, GlyphsAreDrawnInTheTextColourWithTheOutlineAround) {
    auto backend = makeSoftwareBackend(256, 128);
    ASSERT_TRUE(backend);
    Renderer r(backend.get());
    Director::get().setRenderer(&r);

    RenderTexture* rt = RenderTexture::create(256, 128);
    Label* label = Label::createWithTTF("Pimmy", kFont, 60);
    label->setTextColor({255, 0, 0, 255});
    label->enableOutline({0, 0, 255, 255}, 3);
    label->setPosition(128, 64);
    // White is high in all three channels, so background pixels count as neither red nor blue
    // below.
    rt->beginWithClear(1, 1, 1, 1);
    rt->drawNode(label);
    rt->end();
    Image img = rt->newImage();
    ASSERT_TRUE(img.valid());
    int red = 0, blue = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        int cr = img.rgba[i], cg = img.rgba[i + 1], cb = img.rgba[i + 2];
        // Blended edge pixels fall in neither group: halfway between red and blue is about (128,
        // 0, 128), which passes neither limit of 200.
        if (cr > 200 && cg < 60 && cb < 60)
            ++red;
        else if (cb > 200 && cr < 60 && cg < 60)
            ++blue;
    }
    EXPECT_GT(red, 300) << "the glyphs' insides";
    EXPECT_GT(blue, 300) << "the outline";
    EXPECT_EQ(img.rgba[0], 255) << "the corner stays the clear colour";
}
