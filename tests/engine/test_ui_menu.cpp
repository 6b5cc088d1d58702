// Menus through the real touch dispatch: claiming, pressed images, activation, toggles, stacking.
#include <string>

#include "eng/files.h"
#include "eng/image.h"
#include "eng/menu.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Drives menus with simulated touches and checks which item is pressed, which image it shows and
// whether its call-back runs. A typical test builds items from plain coloured sprites, puts them
// in a menu, adds the menu to the scene and then sends touches at scene positions. A catch-all
// listener counts the touches that a menu lets pass. The activation counters are captured by
// reference, so a counter must outlive the last touch that can reach its item.
class MenuTest : public UiTest {
protected:
    // One 100 x 60 item centred at (200, 300), counting its activations.
    MenuItemSprite* makeItem(int& activations, Vec2 at = {200, 300}) {
        // The sprites are the normal, selected and disabled images, in that order.
        auto* item = MenuItemSprite::create(solidSprite(100, 60), solidSprite(100, 60, {200, 0, 0, 255}),
                                            solidSprite(100, 60, {90, 90, 90, 255}),
                                            [&activations](Node*) { ++activations; });
        item->setPosition(at);
        return item;
    }
};

}  // namespace

TEST_F(MenuTest, TapOnItemClaimsPressesAndActivatesOnLift) {
    int below = 0, activations = 0;
    addCatchAll(below);
    MenuItemSprite* item = makeItem(activations);
    Node* sender = nullptr;
    // Replaces the call-back from makeItem, so one tap raises the count by one and not by two.
    item->setCallback([&](Node* s) {
        sender = s;
        ++activations;
    });
    scene->addChild(Menu::create({item}), 1);

    // The item spans 150..250 by 270..330, so this point is off its centre but inside it.
    touchDown({240, 320});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->shownImage(), item->getSelectedImage());
    EXPECT_EQ(activations, 0) << "the call-back waits for the finger to lift";
    touchUp({240, 320});
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(sender, item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->shownImage(), item->getNormalImage());
    EXPECT_EQ(below, 0) << "a claimed menu touch is swallowed";
}

TEST_F(MenuTest, MovingOffUnpressesAndLiftingOffDoesNotActivate) {
    int activations = 0;
    MenuItemSprite* item = makeItem(activations);
    scene->addChild(Menu::create({item}), 1);

    touchDown({200, 300});
    // The item's right edge is at 250, so x = 400 is well off it. The menu keeps following the
    // touch it claimed, which is why coming back can press the item again.
    touchMove({400, 300});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->shownImage(), item->getNormalImage());
    touchMove({210, 310});
    EXPECT_TRUE(item->isSelected()) << "coming back on presses it again";
    touchMove({400, 300});
    touchUp({400, 300});
    EXPECT_EQ(activations, 0);

    // Off and back on before lifting still counts.
    touchDown({200, 300});
    touchMove({400, 300});
    touchMove({200, 300});
    touchUp({200, 300});
    // The count is the total so far: the first gesture ended off the item and added nothing.
    EXPECT_EQ(activations, 1);

    // An item taken out of the menu under the finger does not fire.
    touchDown({200, 300});
    // The menu still holds the touch but the item has left it, so the lift must find nothing to
    // activate.
    item->removeFromParent();
    touchUp({200, 300});
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ItemsThatCannotBeHitLetTheTouchPass) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // menu, the item and the holder and changes one of them.
        void (*prepare)(Menu* menu, MenuItem* item, Node* holder);
    };
    const Case cases[] = {
        {"disabled item", [](Menu*, MenuItem* item, Node*) { item->setEnabled(false); }},
        {"invisible item", [](Menu*, MenuItem* item, Node*) { item->setVisible(false); }},
        {"disabled menu", [](Menu* menu, MenuItem*, Node*) { menu->setEnabled(false); }},
        {"invisible menu", [](Menu* menu, MenuItem*, Node*) { menu->setVisible(false); }},
        {"invisible ancestor", [](Menu*, MenuItem*, Node* holder) { holder->setVisible(false); }},
        {"item at scale 0", [](Menu*, MenuItem* item, Node*) { item->setScale(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene, so menus and catch-all listeners from earlier cases cannot
        // take the tap. This runs inside the framework's own SetUp and TearDown pair, so the
        // fixture must stand being set up more than once in a test.
        SetUp();
        int below = 0, activations = 0;
        addCatchAll(below);
        // Gives the menu a parent of its own, so that an ancestor can be hidden without touching
        // the menu or the scene.
        Node* holder = Node::create();
        MenuItemSprite* item = makeItem(activations);
        Menu* menu = Menu::create({item});
        holder->addChild(menu);
        scene->addChild(holder, 1);
        // Applied after the tree is in the scene, so the hit test has to notice a change made to
        // nodes that are already live.
        c.prepare(menu, item, holder);

        tap({200, 300});
        EXPECT_EQ(activations, 0);
        EXPECT_EQ(below, 1) << "the listener below gets the touch";
        TearDown();
    }
}

TEST_F(MenuTest, DisabledItemShowsItsDisabledImage) {
    int activations = 0;
    MenuItemSprite* item = makeItem(activations);
    item->setEnabled(false);
    EXPECT_EQ(item->shownImage(), item->getDisabledImage());
    // One image is visible at a time: switching the state hides the old image as well as showing
    // the new one.
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_EQ(item->shownImage(), item->getNormalImage());
    EXPECT_FALSE(item->getDisabledImage()->isVisible());
}

TEST_F(MenuTest, HitTestFollowsTheMenuAndItemTransforms) {
    int activations = 0;
    MenuItemSprite* item = makeItem(activations, {50, 50});
    item->setScale(2);  // covers (-50, -10) .. (150, 110) in the menu
    Menu* menu = Menu::create({item});
    menu->setPosition(100, 0);
    scene->addChild(menu, 1);

    // Without the scale the item would cover only (0, 20) .. (100, 80) in the menu, so this hit
    // proves that the scale counts.
    tap({240, 100});  // menu space (140, 100): inside the scaled item only
    EXPECT_EQ(activations, 1);
    // If the menu's offset of 100 were ignored, x = 40 would lie inside -50..150 and the item
    // would fire, so this miss proves that the offset counts.
    tap({40, 50});  // menu space (-60, 50): left of it
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ToggleHasAdvancedWhenItsCallbackRuns) {
    std::vector<int> seen;
    // Declared before the call so that the call-back can capture the variable by reference; it is
    // read only when a tap runs the call-back, after the assignment.
    MenuItemToggle* toggle = nullptr;
    int unused = 0;
    toggle = MenuItemToggle::createWithCallback(
        [&](Node* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        {makeItem(unused, {}), makeItem(unused, {}), makeItem(unused, {})});
    toggle->setPosition(200, 300);
    scene->addChild(Menu::create({toggle}), 1);

    toggle->setSelectedIndex(1);
    EXPECT_TRUE(seen.empty()) << "setting the index runs no call-back";
    for (int i = 0; i < 3; ++i) tap({200, 300});
    // Starting from index 1, the taps move to 2, wrap to 0 and then reach 1. The call-back sees
    // the new index each time, so the toggle advances before calling it.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), toggle->getSubItems()[1].get());
    EXPECT_EQ(toggle->getSelectedItem()->getParent(), toggle) << "only the shown item is a child";
    // The other sub-items stay in the toggle's own list but are not children, so they are neither
    // drawn nor hit.
    EXPECT_EQ(toggle->getChildren().size(), 1u);
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 1) << "an index out of range is ignored";
}

TEST_F(MenuTest, TheMenuDrawnOnTopSeesTheTouchFirst) {
    int lowHits = 0, highHits = 0;
    Menu* low = Menu::create({makeItem(lowHits)});
    Menu* high = Menu::create({makeItem(highHits)});
    // The higher menu is added first, so the order of adding cannot explain why it wins.
    scene->addChild(high, 2);
    scene->addChild(low, 1);

    tap({200, 300});
    EXPECT_EQ(highHits, 1);
    EXPECT_EQ(lowHits, 0);

    // Changing the order of menus already in the scene must also change which one is asked first.
    low->setLocalZOrder(3);
    tap({200, 300});
    EXPECT_EQ(lowHits, 1);
    EXPECT_EQ(highHits, 1);

    // Where only the menu below has an item, the one on top lets the touch through.
    MenuItemSprite* lone = makeItem(highHits, {600, 300});
    high->addChild(lone);
    // The menu in front is now `low`, at order 3. Its item ends at x = 250, so it leaves this
    // touch to `high`, whose count goes from 1 to 2.
    tap({600, 300});
    EXPECT_EQ(highHits, 2);
}

TEST_F(MenuTest, OpacityCascadesToTheImages) {
    RecordingBackend backend;
    Renderer r(&backend);
    int activations = 0;
    MenuItemSprite* item = makeItem(activations);
    Menu* menu = Menu::create({item});
    menu->setOpacity(128);
    item->setOpacity(128);
    menu->visit(r, Affine(), 255);
    r.flush();
    ASSERT_EQ(backend.quadCount(), 1) << "only the normal image draws";
    // The opacities multiply: 255 * 128 / 255 is 128 after the menu, and 128 * 128 / 255 is about
    // 64 after the item.
    EXPECT_EQ(backend.calls[0].vertices[0].color.a, 64);
}

TEST_F(MenuTest, ImageItemLoadsFilesAndDumpsTheShownImage) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pimmy-menu-XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    Image img;
    img.width = 8;
    img.height = 4;
    // Four bytes a pixel, all 255: an opaque white picture. The buffer must match width * height *
    // 4.
    img.rgba.assign(8 * 4 * 4, 255);
    ASSERT_TRUE(savePNG(img, dir + "/Button1.png"));
    ASSERT_TRUE(savePNG(img, dir + "/Button2.png"));

    int activations = 0;
    MenuItemImage* item =
        MenuItemImage::create(dir + "/Button1.png", dir + "/Button2.png", [&](Node*) { ++activations; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(8, 4));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Reads the fields afresh on each call, so it can be used before and after the state changes.
    // The comparison below fixes the order of the fields too.
    auto dumped = [&] {
        std::vector<EventField> f;
        item->dumpFields(f);
        std::string s;
        for (auto& e : f) s += e.key + "=" + e.json + ";";
        return s;
    };
    EXPECT_EQ(dumped(), "enabled=true;image=" + jsonQuote(dir + "/Button1.png") + ";");
    // Called directly, without a touch, to switch the shown image.
    item->selected();
    EXPECT_NE(dumped().find("Button2.png"), std::string::npos);

    EXPECT_EQ(MenuItemImage::create(dir + "/Missing1.png", dir + "/Missing2.png", nullptr), nullptr);
}
