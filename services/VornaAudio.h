// The app's only way to play sound: the music and effect switches, ".ogg" naming, the two
// themes and a stepped music-volume fade over the engine's simple audio facility.
#pragma once

#include <string>

namespace eng {
class Node;
}

class VornaAudio {
public:
    /// The id returned when an effect is not played.
    static constexpr unsigned kNoSound = 0xFFFFFFFFu;

    static bool isMusicEnabled();
    static void setMusicEnabled(bool enabled);
    static bool isEffectEnabled();
    static void setEffectEnabled(bool enabled);

    static unsigned playEffect(const std::string& name, bool loop = false);
    static void stop(unsigned soundId);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void preloadEffect(const std::string& name);
    static void unloadEffect(const std::string& name);

    static void playBackgroundMusic(const std::string& name, bool loop);
    static void stopBackgroundMusic();
    static bool isBackgroundMusicPlaying();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();

    static void playMainTheme();
    static void playGameTheme();
    static void playGameTheme(int n);
    static void playGameTheme(int a, int b);

    /// Fades the music volume to target over duration seconds, driven by actions on layer.
    static void setVolume(eng::Node* layer, float duration, float target);

    static float targetVolume;
    static float volumeNow;
    static float difPerUpdate;
    static int totalUpdate;

private:
    static void stepVolume();
};
