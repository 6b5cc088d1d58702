// Saving a drawing: the numbered file in the writable folder, the copy into the pictures
// folder and its message box, the enciphered counter that advances only after the write, the
// photograph without the control panels, and what the screen offers afterwards.
#include <filesystem>
#include <fstream>

#include "drawing/PictureCapture.h"
#include "drawing/SceneGameColoringBook.h"
#include "drawing/SceneGameStickerBooks.h"
#include "eng/settings.h"
#include "test_drawing_fixture.h"

using namespace eng;

namespace {

const Vec2 kColoringCamera{73, 519};
const Vec2 kStickerCamera{73, 518};
const Vec2 kOk{512, 242};

class Capture : public DrawingFixture {
protected:
    void openColoring() {
        CustomVar::indeksGambar = 1;
        start("SceneGameColoringBook");
        wait(1.6);
    }
    void openSticker() {
        start("SceneGameStickerBooks");
        wait(1.2);
    }
    // Presses the camera and lets the whole capture run to the saved-picture panel.
    void photograph(Vec2 camera) {
        tap(camera);
        wait(2.6);
    }
    bool exists(const std::string& name) const { return std::filesystem::is_regular_file(data() + name); }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(Capture, TheFirstPictureIsNumberOneTheCounterAdvancesAfterTheWriteAndTheHostCopiesIt) {
    openColoring();
    tap(kColoringCamera);
    // The counter moves only once the engine reports the file written, a frame later.
    int frames = 0;
    while (!exists("MimboPimmyColoring-1.png") && frames++ < 120) step();
    ASSERT_TRUE(exists("MimboPimmyColoring-1.png"));
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 1);
    EXPECT_EQ(count("copyFileToSD"), 0);
    step();
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 2);
    EXPECT_EQ(count("copyFileToSD", "MimboPimmyColoring-1.png"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(data() + "Pictures/Pimmy/MimboPimmyColoring-1.png"));
    EXPECT_EQ(count("\"kind\":\"messagebox\"", "Screenshot Captured"), 1);

    // Stored enciphered: no plain entry, and the stored text is not the plain number.
    EXPECT_EQ(Settings::getStringForKey("photoCounterColoring", "none"), "none");
    const std::string stored =
        Settings::getStringForKey(VornaUserData::_EncryptString("photoCounterColoring", true));
    EXPECT_FALSE(stored.empty());
    EXPECT_NE(stored, "2");
}

TEST_F(Capture, ThePhotographIsTheWholeWindowWithoutTheControlPanels) {
    openColoring();
    auto* book = running<SceneGameColoringBook>();
    down({300, 400});
    move({800, 400});
    up({800, 400});
    photograph(kColoringCamera);
    auto img = loadImageFile(data() + "MimboPimmyColoring-1.png");
    ASSERT_TRUE(img && img->valid());
    EXPECT_EQ(img->width, 1024);
    EXPECT_EQ(img->height, 768);
    // Where the boards and buttons stand, the photograph shows only paper (under the faint flash).
    for (Vec2 p : {Vec2{74, 384}, Vec2{73, 686}, Vec2{588, 40}, Vec2{949, 688}, Vec2{979, 74}}) {
        Rgba got = at(*img, p);
        EXPECT_GE(std::min({got.r, got.g, got.b}), 225) << p.x << "," << p.y;
    }
    // The stroke moved with the picture to the middle, 50 left and 30 down.
    EXPECT_TRUE(near(at(*img, {500, 370}), Color3B(255, 153, 51), 40));
    // And the panels came back for the child.
    EXPECT_FLOAT_EQ(book->panelButton->getPositionX(), 74);
    EXPECT_FLOAT_EQ(book->canvas->getPositionX(), 512);
}

TEST_F(Capture, AfterTheCaptureTheToolsStayOffWhileHomeOkAndChoosePictureWork) {
    openColoring();
    auto* book = running<SceneGameColoringBook>();
    photograph(kColoringCamera);
    EXPECT_TRUE(book->saved.box->isVisible());
    EXPECT_FLOAT_EQ(book->buttonOk->getScale(), 1.0f);
    for (MenuItem* tool : std::initializer_list<MenuItem*>{
             book->buttonCamera, book->buttonEraser, book->buttonDot, book->buttonDelete, book->buttonSwitch,
             book->arahKanan, book->arahKiri})
        EXPECT_FALSE(tool->isEnabled()) << tool->getName();
    EXPECT_FALSE(book->crayonStrip->isTouchEnabled());
    for (MenuItem* nav :
         std::initializer_list<MenuItem*>{book->buttonHome, book->buttonOk, book->buttonPilihGambar})
        EXPECT_TRUE(nav->isEnabled()) << nav->getName();

    tap(kOk);
    wait(0.3);
    auto* fresh = running<SceneGameColoringBook>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, book);
    EXPECT_EQ(fresh->picture, 1);
    EXPECT_TRUE(fresh->buttonCamera->isEnabled());
}

TEST_F(Capture, ColoringAndStickerPicturesAreNumberedApart) {
    openColoring();
    photograph(kColoringCamera);
    tap(kOk);
    wait(1.8);
    photograph(kColoringCamera);
    openSticker();
    photograph(kStickerCamera);
    EXPECT_TRUE(exists("MimboPimmyColoring-1.png"));
    EXPECT_TRUE(exists("MimboPimmyColoring-2.png"));
    EXPECT_TRUE(exists("MimboPimmySticker-1.png"));
    EXPECT_FALSE(exists("MimboPimmySticker-2.png"));
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 3);
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterSticker", 1), 2);
    EXPECT_TRUE(running<SceneGameStickerBooks>()->saved.box->isVisible());
}

TEST_F(Capture, ACounterThatWentBackTakesTheNextFreeNumberInsteadOfOverwriting) {
    std::ofstream(data() + "MimboPimmyColoring-1.png") << "an earlier picture";
    std::ofstream(data() + "MimboPimmyColoring-2.png") << "another one";
    openColoring();
    photograph(kColoringCamera);
    EXPECT_EQ(read(data() + "MimboPimmyColoring-1.png"), "an earlier picture");
    EXPECT_EQ(read(data() + "MimboPimmyColoring-2.png"), "another one");
    EXPECT_TRUE(exists("MimboPimmyColoring-3.png"));
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 4);
    EXPECT_EQ(count("copyFileToSD", "MimboPimmyColoring-3.png"), 1);
}

TEST_F(Capture, AFailedSaveShowsNothingAsSavedAndLeavesTheCounter) {
    // A folder where the picture should go: the write cannot replace it.
    std::filesystem::create_directories(data() + "MimboPimmyColoring-1.png");
    openColoring();
    auto* book = running<SceneGameColoringBook>();
    photograph(kColoringCamera);
    EXPECT_EQ(count("copyFileToSD"), 0);
    EXPECT_EQ(count("\"kind\":\"messagebox\""), 0);
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 1), 1);
    EXPECT_FALSE(book->saved.box->isVisible());
    EXPECT_FLOAT_EQ(book->buttonOk->getScale(), 0.0f);
    // The child can go on drawing and try again.
    EXPECT_TRUE(book->buttonCamera->isEnabled());
    EXPECT_TRUE(book->crayonStrip->isTouchEnabled());
}

}  // namespace
