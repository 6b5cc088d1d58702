#include "services/VornaAudio.h"

#include <algorithm>
#include <cmath>

#include "eng/actions.h"
#include "eng/audio.h"
#include "eng/base.h"
#include "eng/node.h"
#include "eng/settings.h"
#include "services/GlobalVar.h"

float VornaAudio::targetVolume = 1.0f;
float VornaAudio::volumeNow = 1.0f;
float VornaAudio::difPerUpdate = 0.0f;
int VornaAudio::totalUpdate = 0;

namespace {

const char* const kMusicKey = "MUSIC";
const char* const kEffectKey = "EFFECT";
const char* const kMainTheme = "sfx/theme";
const char* const kGameTheme = "sfx/gameplay";

// Sound paths are built in a fixed 1024-byte buffer: the name, ".ogg" and the final zero.
constexpr size_t kPathBuffer = 1024;
constexpr size_t kMaxNameBytes = kPathBuffer - 5;
constexpr float kFadeStep = 0.06f;  // seconds between two steps of a volume fade

// The asset-relative path of a sound name, or false (logged) when it would not fit.
bool soundPath(const std::string& name, std::string& path) {
    if (name.size() > kMaxNameBytes) {
        eng::log("sound name of %zu bytes refused (at most %zu)", name.size(), kMaxNameBytes);
        return false;
    }
    path = name + ".ogg";
    return true;
}

eng::Audio& audio() {
    return eng::Audio::get();
}

}  // namespace

// --- Switches ---

bool VornaAudio::isMusicEnabled() {
    return eng::Settings::getBoolForKey(kMusicKey, true);
}
void VornaAudio::setMusicEnabled(bool enabled) {
    eng::Settings::setBoolForKey(kMusicKey, enabled);
}
bool VornaAudio::isEffectEnabled() {
    return eng::Settings::getBoolForKey(kEffectKey, true);
}
void VornaAudio::setEffectEnabled(bool enabled) {
    eng::Settings::setBoolForKey(kEffectKey, enabled);
}

// --- Effects ---

unsigned VornaAudio::playEffect(const std::string& name, bool loop) {
    std::string path;
    if (!soundPath(name, path)) return kNoSound;
    if (!isEffectEnabled()) return kNoSound;
    return audio().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void VornaAudio::stop(unsigned soundId) {
    audio().stopEffect(soundId);
}
void VornaAudio::stopAllEffects() {
    audio().stopAllEffects();
}
void VornaAudio::pauseAllEffects() {
    audio().pauseAllEffects();
}
void VornaAudio::resumeAllEffects() {
    audio().resumeAllEffects();
}

void VornaAudio::preloadEffect(const std::string& name) {
    std::string path;
    if (soundPath(name, path)) audio().preloadEffect(path);
}

void VornaAudio::unloadEffect(const std::string& name) {
    std::string path;
    if (soundPath(name, path)) audio().unloadEffect(path);
}

// --- Music ---

// The switch is not consulted here: callers that must respect it check it first.
void VornaAudio::playBackgroundMusic(const std::string& name, bool loop) {
    std::string path;
    if (soundPath(name, path)) audio().playBackgroundMusic(path, loop);
}

void VornaAudio::stopBackgroundMusic() {
    audio().stopBackgroundMusic();
}
bool VornaAudio::isBackgroundMusicPlaying() {
    return audio().isBackgroundMusicPlaying();
}
void VornaAudio::pauseBackgroundMusic() {
    audio().pauseBackgroundMusic();
}
void VornaAudio::resumeBackgroundMusic() {
    audio().resumeBackgroundMusic();
}

// A theme that already plays, or the game music, carries on untouched.
void VornaAudio::playMainTheme() {
    if (!isBackgroundMusicPlaying() && isMusicEnabled()) playBackgroundMusic(kMainTheme, true);
}

void VornaAudio::playGameTheme() {
    if (!isMusicEnabled()) return;
    stopBackgroundMusic();
    playBackgroundMusic(kGameTheme, true);
}

void VornaAudio::playGameTheme(int n) {
    if (!isMusicEnabled()) return;
    stopBackgroundMusic();
    playBackgroundMusic(std::string(kGameTheme) + std::to_string(n), true);
}

void VornaAudio::playGameTheme(int a, int b) {
    playGameTheme(GlobalVar::getRandom(a, b));
}

// --- Volume fade ---

void VornaAudio::setVolume(eng::Node* layer, float duration, float target) {
    if (!layer) {
        eng::log("volume fade without a layer ignored");
        return;
    }
    targetVolume = target;
    double steps = duration / double(kFadeStep);
    // Truncated toward zero; a fade always takes at least one step.
    if (!(steps >= 1))
        totalUpdate = 1;
    else if (steps > 1e7)
        totalUpdate = 10000000;
    else
        totalUpdate = int(steps);
    volumeNow = audio().getBackgroundMusicVolume();
    difPerUpdate = std::fabs(volumeNow - targetVolume) / float(totalUpdate);
    eng::log("Diff = %f", double(difPerUpdate));
    layer->runAction(
        eng::repeat(eng::sequence({eng::delay(kFadeStep), eng::call([] { stepVolume(); })}), totalUpdate));
}

// A step never passes the target: with float rounding, a down step that lands a hair below
// the target would otherwise be undone at once by an up step of the whole difference.
void VornaAudio::stepVolume() {
    if (targetVolume < volumeNow) volumeNow = std::max(targetVolume, volumeNow - difPerUpdate);
    if (targetVolume > volumeNow) volumeNow = std::min(targetVolume, volumeNow + difPerUpdate);
    volumeNow = std::min(1.0f, std::max(0.0f, volumeNow));
    audio().setBackgroundMusicVolume(volumeNow);
    eng::log("Volume = %f", double(audio().getBackgroundMusicVolume()));
}
