#include "screens/Placeholders.h"

#include <array>
#include <map>
#include <utility>

#include "app/ScreenRegistry.h"
#include "eng/label.h"
#include "services/VornaAudio.h"

using namespace eng;

namespace {

// The registry takes plain function pointers, so every stand-in name gets a factory of its own:
// one instantiation per slot, each building a stand-in for the name stored in its slot.
constexpr size_t kSlots = 32;
std::array<std::string, kSlots>& slotNames() {
    static std::array<std::string, kSlots> names;
    return names;
}
size_t& slotsUsed() {
    static size_t used = 0;
    return used;
}
std::map<std::string, std::string>& callers() {
    static std::map<std::string, std::string> m;
    return m;
}

template <size_t I>
Scene* makeSlot() {
    return Screen::makeScene<PlaceholderScreen>(slotNames()[I].c_str());
}

template <size_t... I>
constexpr std::array<SceneFactory, sizeof...(I)> slotFactories(std::index_sequence<I...>) {
    return {&makeSlot<I>...};
}
constexpr auto kFactories = slotFactories(std::make_index_sequence<kSlots>{});

const Color4B kBrown{74, 52, 38, 255};

}  // namespace

// --- The stand-in screen ---

bool PlaceholderScreen::init() {
    if (!beginConstruction(className())) return false;
    auto it = callers().find(className());
    caller = it == callers().end() ? "SceneMenu" : it->second;

    background = addSprite("Background.png", {512, 384});

    nameLabel = Label::createWithTTF(className(), "fonts/Dimbo.ttf", 72, {960, 120}, TextHAlignment::CENTER,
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

    registerInput();
    playOpening();
    return true;
}

void PlaceholderScreen::onKeyPressed(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) ButtonHomeCallback(buttonHome);
}

void PlaceholderScreen::ButtonHomeCallback(Node* sender) {
    navigate(0);
}

void PlaceholderScreen::afterClosing() {
    if (target == 0) leaveTo(caller);
}

// --- Registration ---

bool registerPlaceholder(const std::string& name, const std::string& caller) {
    if (ScreenRegistry::has(name)) return false;
    if (slotsUsed() >= kSlots) {
        eng::log("no room for a stand-in screen %s", name.c_str());
        return false;
    }
    size_t slot = slotsUsed()++;
    slotNames()[slot] = name;
    callers()[name] = caller;
    ScreenRegistry::add(name, kFactories[slot]);
    return true;
}

void registerPlaceholders() {
    static const std::pair<const char*, const char*> kStandIns[] = {
        // Reached from the main menu.
        {"SceneDialogExit", "SceneMenu"},
        {"SceneMore", "SceneMenu"},
        {"SceneForParents", "SceneMenu"},
        {"SceneDialogSettings", "SceneMenu"},
        {"SceneDialogGame", "SceneMenu"},
        {"Lagu6Wollimo", "SceneMenu"},
        // Reached from the game chooser, and replayed from the results screen.
        {"SceneGameColoringBookPilihGambar", "SceneDialogGame"},
        {"SceneGameColoringBook", "SceneDialogGame"},
        {"SceneGameStickerBooks", "SceneDialogGame"},
        {"SceneGameMemory", "SceneDialogGame"},
        {"SceneGameDayCare1", "SceneDialogGame"},
        {"SceneGameDayCare2", "SceneDialogGame"},
        {"SceneGamePaintTheLamb", "SceneDialogGame"},
        {"SceneGameLambAdventure", "SceneDialogGame"},
        // The start of the app, should its screens be missing.
        {"SceneSplash", "SceneMenu"},
        {"SceneLoading", "SceneMenu"},
    };
    for (const auto& [name, caller] : kStandIns) registerPlaceholder(name, caller);
}
