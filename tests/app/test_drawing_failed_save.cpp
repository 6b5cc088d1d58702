// A photograph that cannot be saved gives the child back the very tools they had: the same
// ones usable, in the same places and states, the active one pulsing again and the rest still.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawing/SceneGameColoringBook.h"
#include "test_drawing_fixture.h"

using namespace eng;

namespace {

const Vec2 kCamera{73, 519}, kEraser{73, 391}, kDot{73, 263}, kSwitch{230, 70};

// What the child can see and use of one tool.
struct ToolLook {
    std::string name;
    bool enabled;
    bool pulsing;
    float scale;  // only while still: a pulsing tool's scale changes every frame
    Vec2 position;
    int state;
    bool operator==(const ToolLook& o) const {
        return name == o.name && enabled == o.enabled && pulsing == o.pulsing && scale == o.scale &&
               position.x == o.position.x && position.y == o.position.y && state == o.state;
    }
};

std::ostream& operator<<(std::ostream& out, const ToolLook& t) {
    return out << t.name << (t.enabled ? " on" : " off") << (t.pulsing ? " pulsing" : " still") << " scale "
               << t.scale << " at (" << t.position.x << ", " << t.position.y << ") state " << t.state;
}

std::vector<ToolLook> looks(SceneGameColoringBook* book) {
    std::vector<ToolLook> out;
    for (MenuItem* item : std::initializer_list<MenuItem*>{
             book->buttonCamera, book->buttonEraser, book->buttonDot, book->buttonDelete, book->buttonSwitch,
             book->arahKanan, book->arahKiri, book->buttonHome, book->buttonPilihGambar}) {
        auto* toggle = dynamic_cast<MenuItemToggle*>(item);
        const bool pulsing = item->getNumberOfRunningActions() > 0;
        out.push_back({item->getName(), item->isEnabled(), pulsing, pulsing ? 0.0f : item->getScale(),
                       item->getPosition(), toggle ? toggle->getSelectedIndex() : -1});
    }
    return out;
}

class FailedSave : public DrawingFixture {};

TEST_F(FailedSave, TheToolsComeBackExactlyAsTheyWereBeforeTheCamera) {
    struct Case {
        const char* name;
        std::function<void()> play;
    } cases[] = {
        {"dot pulsing", [] {}},
        {"eraser active", [] { tap(kEraser); }},
        {"dot at its largest",
         [] {
             tap(kDot);
             tap(kDot);
         }},
        {"brush mode", [] { tap(kSwitch); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder where the picture should go: the write cannot replace it.
        std::filesystem::create_directories(data() + "MimboPimmyColoring-1.png");
        CustomVar::indeksGambar = 1;
        start("SceneGameColoringBook");
        wait(1.6);
        c.play();
        wait(0.3);
        auto* book = running<SceneGameColoringBook>();
        ASSERT_NE(book, nullptr);
        const std::vector<ToolLook> before = looks(book);
        const int colour[3] = {book->colourRed, book->colourGreen, book->colourBlue};
        const bool crayons = book->crayonStrip->isVisible();

        tap(kCamera);
        wait(2.6);
        ASSERT_FALSE(book->pictureSaved);
        EXPECT_EQ(looks(book), before);
        EXPECT_EQ(book->eraserActive(), before[1].pulsing);
        EXPECT_EQ(book->colourRed, colour[0]);
        EXPECT_EQ(book->colourGreen, colour[1]);
        EXPECT_EQ(book->colourBlue, colour[2]);
        EXPECT_EQ(book->crayonStrip->isVisible(), crayons);
        EXPECT_TRUE(book->crayonStrip->isTouchEnabled());
        EXPECT_TRUE(book->brushStrip->isTouchEnabled());
    }
}

}  // namespace
