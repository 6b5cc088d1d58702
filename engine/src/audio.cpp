// The audio facility's front: picks the backend, records every call in the event log and
// holds what both backends share (asset root, missing-file reports, effect ids).
#include "eng/audio.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "audio_internal.h"
#include "platform_backend.h"
#include "eng/base.h"
#include "eng/event_log.h"

namespace eng {

// Records each call the app makes, then hands it to the backend. Keeping the recording
// here means both backends write exactly the same lines.
class AudioFront final : public Audio {
public:
    explicit AudioFront(std::unique_ptr<Audio> impl) : impl_(std::move(impl)) {}

    // Time comes in from Audio::advance, which has already dropped zero, negative, NaN and
    // infinite steps, so the backends do no check of their own.
    void advanceBackend(double dt) { impl_->onAdvance(dt); }
    // Not one of the app's calls, so not recorded.
    void releaseUnused() { impl_->onReleaseUnusedEffects(); }

    void playBackgroundMusic(const std::string& path, bool loop) override {
        // The backend goes first, so a missing file is logged and told to the handler before the
        // "music" line is written. That line is written even when nothing could be played.
        impl_->playBackgroundMusic(path, loop);
        record("music", {field("name", audio_detail::recordedName(path)), field("loop", loop)});
    }
    void stopBackgroundMusic() override {
        impl_->stopBackgroundMusic();
        record("stopMusic", {});
    }
    void pauseBackgroundMusic() override {
        impl_->pauseBackgroundMusic();
        record("pauseMusic", {});
    }
    void resumeBackgroundMusic() override {
        impl_->resumeBackgroundMusic();
        record("resumeMusic", {});
    }
    // Queries pass straight through and leave no line in the event log.
    bool isBackgroundMusicPlaying() override { return impl_->isBackgroundMusicPlaying(); }
    float getBackgroundMusicVolume() override { return impl_->getBackgroundMusicVolume(); }
    void setBackgroundMusicVolume(float volume) override {
        // A NaN would poison every later fade step; out-of-range values are clamped.
        float v = std::isnan(volume) ? 0.0f : std::min(1.0f, std::max(0.0f, volume));
        // NaN compares unequal to everything, so it is logged here too, as clamped to 0. A volume
        // of 1.5 goes on, and is recorded, as 1.
        if (v != volume) log("audio: music volume %f clamped to %f", volume, v);
        impl_->setBackgroundMusicVolume(v);
        record("volume", {field("value", double(v))});
    }

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        // The id comes from the backend, so the call must precede the record. Both backends return
        // a fresh id even for a sound they cannot play. Pitch, pan and gain are not recorded.
        unsigned id = impl_->playEffect(path, loop, pitch, pan, gain);
        record("effect",
               {field("name", audio_detail::recordedName(path)), field("loop", loop), field("id", id)});
        return id;
    }
    void stopEffect(unsigned id) override {
        impl_->stopEffect(id);
        record("stop", {field("id", id)});
    }
    void stopAllEffects() override {
        impl_->stopAllEffects();
        record("stopAllEffects", {});
    }
    void pauseAllEffects() override {
        impl_->pauseAllEffects();
        record("pauseAllEffects", {});
    }
    void resumeAllEffects() override {
        impl_->resumeAllEffects();
        record("resumeAllEffects", {});
    }
    void preloadEffect(const std::string& path) override {
        impl_->preloadEffect(path);
        record("preload", {field("name", audio_detail::recordedName(path))});
    }
    void unloadEffect(const std::string& path) override {
        impl_->unloadEffect(path);
        record("unload", {field("name", audio_detail::recordedName(path))});
    }
    bool isEffectPlaying(unsigned id) override { return impl_->isEffectPlaying(id); }

    // Forwarded, so Audio::isSilent sees the wrapped backend's name.
    const char* backendName() const override { return impl_->backendName(); }
    std::vector<unsigned> playingEffects() override { return impl_->playingEffects(); }
    std::string backgroundMusicPath() override { return impl_->backgroundMusicPath(); }
    bool isBackgroundMusicPaused() override { return impl_->isBackgroundMusicPaused(); }
    size_t decodedEffectBytes() override { return impl_->decodedEffectBytes(); }

private:
    static void record(const char* op, std::initializer_list<EventField> extra) {
        std::vector<EventField> fields;
        fields.reserve(extra.size() + 1);
        fields.push_back(field("op", op));
        fields.insert(fields.end(), extra.begin(), extra.end());
        EventLog::emit("audio", fields);
    }

    // Sole owner: destroying the front destroys the backend, which for SDL also closes the device.
    std::unique_ptr<Audio> impl_;
};

namespace {

// Audio::end clears only `current` and `reported`. The asset root, the handler and the id counter
// carry over to the next backend, so an id kept from before does not soon match a new effect.
struct FrontState {
    std::unique_ptr<AudioFront> current;
    std::string assetRoot;
    std::function<void(const std::string&)> missingHandler;
    std::set<std::string> reported;  // missing paths already told, for this facility
    unsigned lastId = 0;
};

FrontState& front() {
    // Built on first use, so the order in which static objects are set up does not matter. There
    // is no lock: the SDL decode workers call none of the helpers that use it.
    static FrontState s;
    return s;
}

void emitOp(const char* op) {
    EventLog::emit("audio", {field("op", op)});
}

}  // namespace

// --- Shared pieces ---

namespace audio_detail {

std::string fullPath(const std::string& path) {
    const std::string& root = front().assetRoot;
    // With root "/data", "a.ogg" becomes "/data/a.ogg". An absolute or empty path, or one given
    // while no root is set, stays as it is.
    if (path.empty() || path[0] == '/' || root.empty()) return path;
    return root + "/" + path;
}

std::string relativeName(const std::string& path) {
    const std::string& root = front().assetRoot;
    // The size test keeps path[root.size()] in range and leaves at least one character of name.
    // The slash test stops root "/data" from matching "/database/a.ogg".
    if (!root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/')
        return path.substr(root.size() + 1);
    return path;
}

std::string recordedName(const std::string& path) {
    std::string name = relativeName(path);
    static const std::string ext = ".ogg";
    // Strictly longer, so a file named just ".ogg" keeps its name. The match is case-sensitive:
    // "a.ogg" becomes "a", "a.OGG" stays.
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        name.resize(name.size() - ext.size());
    return name;
}

bool fileExists(const std::string& full) {
    struct stat st;
    // stat follows symbolic links; a directory counts as missing.
    return ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void reportMissing(const std::string& path) {
    // Keyed by the relative name, so "a.ogg" and "/data/a.ogg" under root "/data" share one
    // report.
    std::string name = relativeName(path);
    FrontState& s = front();
    // A missing touch sound would otherwise be logged on every tap.
    if (!s.reported.insert(name).second) return;
    log("missing sound: %s", name.c_str());
    // The name is already in the set, so a handler that plays the same sound again causes no
    // second report.
    if (s.missingHandler) s.missingHandler(name);
}

double checkSound(const std::string& path, const std::string& full) {
    if (!fileExists(full)) {
        reportMissing(path);
        return -1;
    }
    std::string why;
    double len = oggLength(full, &why);
    // Zero is a valid length, for a stream without samples; only a negative one means unreadable.
    if (len >= 0) return len;
    std::string name = relativeName(path);
    FrontState& s = front();
    // Shares the set with reportMissing, so a sound told as missing is not told again as bad. The
    // negative length is still returned each time.
    if (!s.reported.insert(name).second) return len;
    log("bad sound: %s (%s)", name.c_str(), why.c_str());
    // A sound that cannot be played is as lost to the child as a missing one.
    if (s.missingHandler) s.missingHandler(name);
    return len;
}

unsigned nextEffectId() {
    unsigned& last = front().lastId;
    ++last;
    // Unsigned overflow gives 0, which the SDL backend uses for a channel without an owner, so
    // counting restarts at 1. That backend also takes the lowest id as the oldest effect when it
    // needs a channel.
    if (last == 0 || last == Audio::kInvalidId) last = 1;
    return last;
}

}  // namespace audio_detail

// --- The facility ---

Audio& Audio::get() {
    FrontState& s = front();
    // Calls before init or after end get a silent backend; a device is opened only by init.
    if (!s.current) s.current = std::make_unique<AudioFront>(audio_detail::makeSilentAudio());
    return *s.current;
}

void Audio::init(bool silent) {
    // The old backend must be gone before a new one opens: the SDL destructor unhooks the mixer's
    // global call-backs and closes the audio device, which would hit the new one.
    end();
    std::unique_ptr<Audio> impl;
    if (!silent) {
        // The opener may be unset or may return null; both lead to the silent backend.
        if (platformBackend().openAudioDevice) impl = platformBackend().openAudioDevice();
        if (!impl) log("audio: no audio device, sounds stay silent");
    }
    if (!impl) impl = audio_detail::makeSilentAudio();
    front().current = std::make_unique<AudioFront>(std::move(impl));
}

void Audio::end() {
    FrontState& s = front();
    // References obtained from get() dangle from here on.
    s.current.reset();
    s.reported.clear();
}

void Audio::advance(double dt) {
    FrontState& s = front();
    // Written as !(dt > 0) so that NaN is refused as well. Without a backend nothing is created,
    // unlike in get().
    if (!s.current || !(dt > 0) || !std::isfinite(dt)) return;
    s.current->advanceBackend(dt);
}

void Audio::releaseUnusedEffects() {
    FrontState& s = front();
    if (s.current) s.current->releaseUnused();
}

bool Audio::isSilent() {
    return std::string(get().backendName()) == "silent";
}

void Audio::setAssetRoot(const std::string& dir) {
    // Trailing slashes go because fullPath adds its own and relativeName expects exactly one after
    // the root: "/data//" becomes "/data".
    std::string root = dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    front().assetRoot = root;
}

std::string Audio::assetRoot() {
    return front().assetRoot;
}

void Audio::setMissingAssetHandler(std::function<void(const std::string&)> handler) {
    // Sounds already reported are not replayed to a new handler; they are told again only after
    // end() or init().
    front().missingHandler = std::move(handler);
}

std::string Audio::stateJson() {
    Audio& a = get();
    std::vector<double> effects;
    // A double holds any 32-bit id exactly.
    for (unsigned id : a.playingEffects()) effects.push_back(id);
    std::string music = a.backgroundMusicPath();
    // A paused track shows musicPlaying and musicPaused both true. The music name stays after a
    // stop, since the backends keep the last path asked for.
    std::vector<EventField> f{
        field("backend", a.backendName()),
        field("music", music.empty() ? std::string() : audio_detail::recordedName(music)),
        field("musicPlaying", a.isBackgroundMusicPlaying()),
        field("musicPaused", a.isBackgroundMusicPaused()),
        field("volume", double(a.getBackgroundMusicVolume())),
        field("effects", effects),
    };
    return jsonObject(f);
}

// --- The multi-channel player ---

void MultiChannelAudio::pauseAll() {
    // Writes only the op to the event log; the backend's music and effects are not touched.
    emitOp("mcPause");
}
void MultiChannelAudio::resumeAll() {
    emitOp("mcResume");
}
void MultiChannelAudio::end() {
    emitOp("mcEnd");
}

}  // namespace eng
