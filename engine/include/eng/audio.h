// The simple audio facility: one background-music channel and any number of short effects
// identified by ids. Every call is recorded in the event log. Two backends share this
// interface: SDL2_mixer on a real device, and a silent one that keeps the same state on
// the virtual clock for headless runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Audio {
public:
    /// The id an effect never gets; stopping it does nothing.
    static constexpr unsigned kInvalidId = 0xFFFFFFFFu;

    virtual ~Audio() = default;

    /// The backend chosen by init (a silent one until init is called).
    static Audio& get();
    /// Opens the facility; silent = headless, no device. A device that cannot be opened
    /// falls back to the silent backend. Ends a facility that was already open.
    static void init(bool silent);
    /// Ends the facility and closes the device; get() afterwards gives a fresh silent one.
    static void end();
    /// Moves the virtual clock on (the director calls it every frame).
    static void advance(double dt);
    /// True while the silent backend is the one in use.
    static bool isSilent();
    /// Frees the decoded data of effects that no longer play, but for those played last (the
    /// director calls it once a screen has gone). An effect freed is decoded again when played.
    static void releaseUnusedEffects();

    /// Folder relative sound paths are read from; also stripped from recorded names.
    static void setAssetRoot(const std::string& dir);
    static std::string assetRoot();
    /// Called once per missing sound file (per facility) with its path, after it was logged.
    static void setMissingAssetHandler(std::function<void(const std::string&)> handler);

    /// The facility's state as one JSON object (backend, music, volume, playing effects).
    static std::string stateJson();

    // --- Music channel (one track at a time) ---

    /// Plays the track, replacing whatever plays; loop repeats it forever.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    /// Stops the track; its data stays loaded.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    /// Resumes a paused track; a stopped one stays stopped.
    virtual void resumeBackgroundMusic() = 0;
    /// True while a track plays or is paused; false after stop or once a non-looping track ended.
    virtual bool isBackgroundMusicPlaying() = 0;
    /// Music volume 0..1, starting at 1.
    virtual float getBackgroundMusicVolume() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    // --- Effects ---

    /// Plays an effect and returns its id (never 0 or kInvalidId, increasing). A missing
    /// file is logged and still gets a fresh id.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    /// Stops one effect; an unknown id is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    /// Loads an effect ahead of its first play.
    virtual void preloadEffect(const std::string& path) = 0;
    /// Stops the effect's sounds and frees its data.
    virtual void unloadEffect(const std::string& path) = 0;
    /// True while the effect plays (or is paused).
    virtual bool isEffectPlaying(unsigned id) = 0;

    // --- Introspection ---

    /// "silent" or "sdl".
    virtual const char* backendName() const = 0;
    /// Ids of the effects that play (or are paused), in increasing order.
    virtual std::vector<unsigned> playingEffects() = 0;
    /// The path of the last track asked for, empty if none.
    virtual std::string backgroundMusicPath() = 0;
    virtual bool isBackgroundMusicPaused() = 0;
    /// Bytes of decoded effect data held (0 for a backend that decodes nothing).
    virtual size_t decodedEffectBytes() { return 0; }

protected:
    friend class AudioFront;
    /// Moves the backend's own clock on; the device backend has a real one and ignores it.
    virtual void onAdvance(double dt) {}
    virtual void onReleaseUnusedEffects() {}
};

// The engine's multi-channel player. The app never plays through it; it is only paused,
// resumed and ended with the application, so those calls are recorded and nothing else.
class MultiChannelAudio {
public:
    static void pauseAll();
    static void resumeAll();
    static void end();
};

}  // namespace eng
