#include "screens/SceneMenu.h"

#include <cstdio>

#include "eng/particles.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

// The sub-title's spoken length decides when the title may be replayed.
float subTitleLength(int n) {
    switch (n) {
        case 1:
            return 1.57f;
        case 2:
            return 3.5f;
        case 3:
            return 3.4f;
        default:
            return 1.0f;
    }
}

// A switch state whose picture does not change while pressed.
MenuItemSprite* switchState(const char* image) {
    Sprite* normal = VornaRes::createSprite(image);
    Sprite* pressed = VornaRes::createSprite(image);
    return MenuItemSprite::create(normal ? normal : Sprite::create(), pressed, nullptr);
}

using S = SceneMenu;
// The more-apps button and the music switch get their places in playOpening.
// clang-format off
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "SceneMenu/BackgroundMenu.png", {512, 384}},
        {&S::character, "character", "SceneMenu/Chara.png", {172, 420}},
        {&S::title, "title", "Title.png", {642, 643}, 0, {0.2f, 0.4f}},
        {&S::logo, "logo", "LogoVorna.png", {959, 704}},
    },
    {
        {&S::buttonForParents, "buttonForParents", "SceneMenu/ButtonForParents", {127, 698}, &S::ButtonForParentsCallback, {0, 0.4f}},
        {&S::buttonMoreApps, "buttonMoreApps", "SceneMenu/ButtonMoreApps", {0, 0}, &S::ButtonMoreAppsCallback},
        {&S::buttonSong, "buttonSong", "SceneMenu/ButtonSong", {515, 259}, &S::ButtonSongCallback, {0.4f, 0.4f}},
        {&S::buttonGame, "buttonGame", "SceneMenu/ButtonGame", {750, 259}, &S::ButtonGameCallback, {0.4f, 0.4f}},
    },
    {
        {0, "SceneDialogExit"},
        {1, "SceneMore"},
        {2, "SceneForParents"},
        {3, "SceneDialogGame"},
        {4, "Lagu6Wollimo"},
    },
};
// clang-format on

}  // namespace

Scene* SceneMenu::scene() {
    return Screen::makeScene<SceneMenu>("SceneMenu");
}

REGISTER_SCREEN(SceneMenu);

bool SceneMenu::build() {
    titleReady = true;
    titleState = 1;

    addSpriteRows(kRows.sprites);
    std::vector<MenuItem*> items = makeButtonRows(kRows.buttons);
    if (Sprite* ad = VornaRes::createSprite("SceneMenu/AdColor.png")) {
        ad->setPosition(75, 23);
        buttonMoreApps->addChild(ad, 2);
    }
    buttonMusic = MenuItemToggle::createWithCallback(
        [this](Node* s) { ButtonMusicCallback(s); },
        {switchState("SceneMenu/ButtonMusic1.png"), switchState("SceneMenu/ButtonMusic2.png")});
    buttonMusic->setName("buttonMusic");
    // The switch sits between the more-apps button and the song button.
    items.insert(items.begin() + 2, buttonMusic);
    addMenu(items);
    setRows<S>(kRows.targets, nullptr);

    // The switch shows the stored choice; its call-back is for the child's taps only.
    if (!VornaAudio::isMusicEnabled()) buttonMusic->setSelectedIndex(1);
    return true;
}

// --- Opening ---

void SceneMenu::playOpening() {
    frozen = true;
    buttonMoreApps->setPosition(1150, 192);
    buttonMoreApps->runAction(easeBackOut(moveTo(0.5f, {950, 72})));

    buttonMusic->setPosition(-125, 192);
    buttonMusic->runAction(sequence({delay(0.25f), easeBackOut(moveTo(0.5f, {75, 72}))}));

    // The pop-ins first: the title's swoop then runs after its pop-in on the same frames.
    popInRows();
    playAnimTitle();
    afterOpening();
}

// --- Title, sub-title and fireworks ---

void SceneMenu::playAnimTitle() {
    titleReady = false;
    if (title) {
        if (titleState == 1) {
            // The first time the title swoops down in an arc while it grows.
            title->runAction(sequence({
                spawn({easeSineInOut(bezierBy(1.3f, {-170, -50}, {170, -50}, {0, -100})),
                       easeSineInOut(scaleTo(1.3f, 1.0f))}),
                call([this] { Partikel(); }),
            }));
        } else {
            title->runAction(sequence({
                scaleTo(1.0f, 1.2f),
                call([this] { Partikel(); }),
                easeBounceOut(scaleTo(0.75f, 1.0f)),
            }));
        }
    }
    VornaAudio::playEffect("sfx/title", false);
    runAction(sequence({delay(2.05f), call([this] { sTitleSub(); })}));
}

void SceneMenu::sTitleSub() {
    int n = GlobalVar::getRandom(1, 3);
    char name[32];
    std::snprintf(name, sizeof name, "sfx/title_sub%d", n);
    VornaAudio::playEffect(name, false);
    VornaAudio::playMainTheme();
    runAction(sequence({delay(subTitleLength(n)), call([this] { playFinishTitle(); })}));
}

void SceneMenu::playFinishTitle() {
    titleReady = true;
}

void SceneMenu::playBG() {
    VornaAudio::playMainTheme();
}

void SceneMenu::Partikel() {
    if (!title) return;
    if (titleState == 1) {
        titleState = 2;
        // Idle life for the rest of the screen: the title drifts round a small triangle, and in
        // each 5 s cycle the song button hops, then the game button, then both rest.
        title->runAction(repeatForever(sequence({
            moveBy(1.0f, {10, 10}),
            moveBy(1.0f, {-20, 0}),
            moveBy(1.0f, {10, -10}),
        })));
        buttonSong->runAction(
            repeatForever(sequence({delay(1.0f), jumpBy(1.0f, {0, 0}, 20, 1), delay(3.0f)})));
        buttonGame->runAction(
            repeatForever(sequence({delay(2.0f), jumpBy(1.0f, {0, 0}, 20, 1), delay(2.0f)})));
    }

    static const char* const kTextures[] = {
        "gfx/SceneSplash/Partikel1.png",
        "gfx/SceneSplash/Partikel2.png",
        "gfx/SceneSplash/Partikel3.png",
    };
    static const Vec2 kOffsets[] = {{0, 150}, {-150, 150}, {150, 150}};
    for (int i = 0; i < 3; ++i) {
        ParticleSystem* p = ParticleSystem::createFireworks();
        p->setTexture(std::string(kTextures[i]));
        p->setDuration(3.0f);
        p->setScale(1.5f);
        p->setAngle(90);
        p->setAngleVar(360);
        p->setSpeed(100);
        p->setSpeedVar(20);
        p->setRadialAccel(-120);
        p->setRadialAccelVar(0);
        p->setBlendAdditive(true);
        p->setAutoRemoveOnFinish(true);
        p->setPosition(title->getPosition() + kOffsets[i]);
        addChild(p);
    }
    // The title stays in front of its own fireworks.
    title->setLocalZOrder(1);
}

// --- Input ---

bool SceneMenu::onTouchBegan(Touch* touch, Event* event) {
    if (frozen) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());

    if (title && titleReady && title->getBoundingBox().containsPoint(p)) {
        playAnimTitle();
        return true;
    }
    if (!character) return true;
    // A jump in progress (with its rest) ignores further taps.
    if (character->getNumberOfRunningActions() > 0) return true;
    if (character->getBoundingBox().containsPoint(p)) {
        VornaAudio::playEffect("sfx/chara_menu", false);
        character->runAction(sequence({jumpBy(0.5f, {0, 0}, 30, 1), delay(1.5f)}));
    }
    return true;
}

// The back key opens the exit dialog even while the menu is frozen, like the song button.
void SceneMenu::onKeyPressed(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) leaveNow(0);
}

// --- Buttons ---

void SceneMenu::ButtonForParentsCallback(Node* sender) {
    navigate(2);
}

void SceneMenu::ButtonMoreAppsCallback(Node* sender) {
    navigate(1);
}

void SceneMenu::ButtonMusicCallback(Node* sender) {
    if (!act()) return;
    // The toggle has already moved to the state it now shows.
    if (buttonMusic->getSelectedIndex() == 1) {
        VornaAudio::setMusicEnabled(false);
        if (VornaAudio::isBackgroundMusicPlaying()) VornaAudio::stopBackgroundMusic();
    } else {
        VornaAudio::setMusicEnabled(true);
        if (!VornaAudio::isBackgroundMusicPlaying()) VornaAudio::playBackgroundMusic("sfx/theme", true);
    }
}

void SceneMenu::ButtonSongCallback(Node* sender) {
    // No frozen test: the song opens even right after another button started to leave.
    leaveNow(4);
}

void SceneMenu::ButtonGameCallback(Node* sender) {
    navigate(3);
}
