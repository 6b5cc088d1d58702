/*
 * Serves a table of screen names with one shared screen class. registerPlaceholders() feeds the
 * rows to registerPlaceholder(), which keeps caller and title in a map under the screen's name and
 * gives ScreenRegistry a factory for it. When such a screen is built it looks itself up in that
 * map by className(), so the name must be the same in both places. The home button then leads back
 * to the stored caller through afterClosing().
 */
#include "screens/Placeholders.h"

#include <map>
#include <utility>

#include "eng/label.h"
#include "screens/ScreenRegistry.h"

using namespace eng;

namespace {

struct StandIn {
    const char* screen;
    const char* caller;  // the screen class the home button returns to
    const char* title;   // what the child reads on it
};

const StandIn kStandIns[] = {
    // Reached from the main menu.
    {"SceneDialogExit", "SceneMenu", "Goodbye"},
    {"SceneMore", "SceneMenu", "More Apps"},
    {"SceneForParents", "SceneMenu", "For Parents"},
    {"SceneDialogSettings", "SceneMenu", "Settings"},
    {"SceneDialogGame", "SceneMenu", "Games"},
    {"Lagu6Wollimo", "SceneMenu", "Sing Along"},
    // Reached from the game chooser, and replayed from the results screen.
    {"SceneGameColoringBookPilihGambar", "SceneDialogGame", "Coloring Book"},
    {"SceneGameColoringBook", "SceneDialogGame", "Coloring Book"},
    {"SceneGameStickerBooks", "SceneDialogGame", "Sticker Book"},
    {"SceneGameMemory", "SceneDialogGame", "Memory Cards"},
    {"SceneGameDayCare1", "SceneDialogGame", "Bath Time"},
    {"SceneGameDayCare2", "SceneDialogGame", "Brushing Teeth"},
    {"SceneGamePaintTheLamb", "SceneDialogGame", "Paint the Lamb"},
    {"SceneGameLambAdventure", "SceneDialogGame", "Lamb Adventure"},
    // The start of the app, should its screens be missing.
    {"SceneSplash", "SceneMenu", "Hello"},
    {"SceneLoading", "SceneMenu", "Loading"},
};

struct Registered {
    std::string caller;
    std::string title;
};
// Built on the first call, so it is ready however early in start-up a name is registered.
std::map<std::string, Registered>& registered() {
    static std::map<std::string, Registered> m;
    return m;
}

const Color4B kBrown{74, 52, 38, 255};

}  // namespace

// --- The stand-in screen ---

bool PlaceholderScreen::build() {
    // SceneGameMemory, for example, reads "Memory Cards" and returns to SceneDialogGame. A name
    // without an entry still gives a usable screen: it returns to SceneMenu and shows its class
    // name.
    auto it = registered().find(className());
    caller = it == registered().end() ? "SceneMenu" : it->second.caller;
    const std::string& title =
        it == registered().end() || it->second.title.empty() ? className() : it->second.title;

    background = addSprite("Background.png", {512, 384});

    nameLabel = Label::createWithTTF(title, "fonts/Dimbo.ttf", 72, {960, 120}, TextHAlignment::CENTER,
                                     TextVAlignment::CENTER);
    nameLabel->setTextColor({255, 255, 255, 255});
    nameLabel->enableOutline(kBrown, 4);
    nameLabel->setAnchorPoint({0.5f, 0.5f});
    nameLabel->setPosition(512, 520);
    addChild(nameLabel);

    noteLabel = Label::createWithTTF("This screen is on its way!", "fonts/Dimbo.ttf", 40, {900, 60},
                                     TextHAlignment::CENTER, TextVAlignment::CENTER);
    noteLabel->setTextColor(kBrown);
    noteLabel->setAnchorPoint({0.5f, 0.5f});
    noteLabel->setPosition(512, 430);
    addChild(noteLabel);

    buttonHome = makeButton("ButtonHome", {512, 250}, [this](Node* s) { ButtonHomeCallback(s); });
    buttonHome->setName("buttonHome");
    buttonHome->setScale(1.4f);  // big enough to find at once on a bare screen
    addMenu({buttonHome});
    setBackButton(buttonHome);
    return true;
}

void PlaceholderScreen::ButtonHomeCallback(Node* sender) {
    navigate(0);
}

// 0 is the number ButtonHomeCallback() passes to navigate(); for another target nothing happens
// here.
void PlaceholderScreen::afterClosing() {
    if (target == 0) leaveTo(caller);
}

// --- Registration ---

bool registerPlaceholder(const std::string& name, const std::string& caller, const std::string& title) {
    // Tested before the map is touched, so a refused name leaves an earlier caller and title as
    // they were.
    if (ScreenRegistry::has(name)) return false;
    registered()[name] = {caller, title};
    // The lambda holds its own copy of the name, because it can run after the argument is gone.
    ScreenRegistry::add(name, [name] { return Screen::makeScene<PlaceholderScreen>(name.c_str()); });
    return true;
}

void registerPlaceholders() {
    for (const StandIn& s : kStandIns) registerPlaceholder(s.screen, s.caller, s.title);
}
