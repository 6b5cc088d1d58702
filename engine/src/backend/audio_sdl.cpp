// The SDL2_mixer audio backend: effects as cached chunks on mixer channels, the music
// channel as one Mix_Music. Effects are decoded on worker threads: a preload starts the decode
// and returns; an effect played before its decode is done starts once it is (at most a frame
// later), so no frame waits for a decoder.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "audio_internal.h"
#include "eng/base.h"

namespace eng {
namespace audio_detail {

namespace {

constexpr int kStartChannels = 32;
// Decoded effects kept past a screen change (the most recently played first): about three
// seconds of sound, so the taps' sound and a screen's last voices need no decode on the next.
constexpr size_t kKeptEffectBytes = size_t(1) << 20;
// Channels grow up to this many; past it the oldest effect gives way.
constexpr int kMaxChannels = 256;

// The mixer's call-backs run on the audio thread (or inside a halt on the main thread), so
// they only raise flags; the main thread reads them and keeps all other state itself.
std::atomic<bool> gChannelDone[kMaxChannels];
// A count rather than a flag: a track remembers the value at its start, and any difference later
// means that an end was reported since then.
std::atomic<unsigned> gMusicEnds{0};

// The range check matters because the channel number indexes a fixed array.
void onChannelFinished(int channel) {
    if (channel >= 0 && channel < kMaxChannels) gChannelDone[channel].store(true);
}

void onMusicFinished() {
    gMusicEnds.fetch_add(1);
}

// Clamps to 0..1 before scaling to the mixer's range of 0 to 128, so 0.5 gives 64 and 1.5 gives
// 128.
int mixVolume(float v) {
    return int(std::lround(std::min(1.0f, std::max(0.0f, v)) * MIX_MAX_VOLUME));
}

class SdlAudio final : public Audio {
public:
    // Opens the device; false (logged) when there is none.
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: cannot start SDL audio: %s", SDL_GetError());
            return false;
        }
        // Set as soon as the subsystem is up, so the destructor shuts it down even if opening the
        // device fails below.
        subsystem_ = true;
        // A missing Ogg decoder is only logged; the device still opens, and files that cannot be
        // decoded fail one by one when loaded.
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log("audio: no Ogg decoder: %s", Mix_GetError());
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("audio: cannot open the audio device: %s", Mix_GetError());
            return false;
        }
        deviceOpen_ = true;
        channels_ = Mix_AllocateChannels(kStartChannels);
        // Sized for the largest pool at once, so growing the channels never has to touch this
        // table.
        owners_.assign(size_t(kMaxChannels), Owner{});
        // The flags are global and outlive an instance, so leftovers from an earlier one are
        // cleared before the call-back is installed.
        for (auto& done : gChannelDone) done.store(false);
        Mix_ChannelFinished(onChannelFinished);
        Mix_HookMusicFinished(onMusicFinished);
        Mix_VolumeMusic(mixVolume(volume_));
        log("audio: SDL mixer on \"%s\"", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
        return true;
    }

    ~SdlAudio() override {
        for (auto& d : decoding_) {
            Mix_Chunk* c = d.second.get().chunk;
            if (c) Mix_FreeChunk(c);
        }
        decoding_.clear();
        if (deviceOpen_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_ChannelFinished(nullptr);
            Mix_HookMusicFinished(nullptr);
            for (auto& c : chunks_)
                if (c.second) Mix_FreeChunk(c.second);
            if (music_) Mix_FreeMusic(music_);
            Mix_CloseAudio();
        }
        if (subsystem_) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    // --- Music ---

    void playBackgroundMusic(const std::string& path, bool loop) override {
        Mix_HaltMusic();
        musicState_ = Stopped;
        std::string full = fullPath(path);
        if (full != musicFile_ || !music_) {
            if (music_) Mix_FreeMusic(music_);
            music_ = nullptr;
            musicFile_ = full;
            // Told the same way as in headless runs, whatever the mixer makes of the file.
            const bool there = fileExists(full);
            checkSound(path, full);
            if (there && !(music_ = Mix_LoadMUS(full.c_str()))) {
                log("bad sound: %s (%s)", relativeName(path).c_str(), Mix_GetError());
            }
        }
        musicPath_ = path;
        if (!music_) return;
        // Ends reported from here on belong to this track.
        musicEndsAtStart_ = gMusicEnds.load();
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            log("audio: cannot play %s: %s", relativeName(path).c_str(), Mix_GetError());
            return;
        }
        musicState_ = Playing;
    }
    void stopBackgroundMusic() override {
        Mix_HaltMusic();
        musicState_ = Stopped;
    }
    void pauseBackgroundMusic() override {
        if (!isBackgroundMusicPlaying() || musicState_ != Playing) return;
        Mix_PauseMusic();
        musicState_ = Paused;
    }
    void resumeBackgroundMusic() override {
        if (!isBackgroundMusicPlaying() || musicState_ != Paused) return;
        Mix_ResumeMusic();
        musicState_ = Playing;
    }
    bool isBackgroundMusicPlaying() override {
        if (musicState_ != Stopped && (gMusicEnds.load() != musicEndsAtStart_ || !Mix_PlayingMusic()))
            musicState_ = Stopped;
        return musicState_ != Stopped;
    }
    float getBackgroundMusicVolume() override { return volume_; }
    void setBackgroundMusicVolume(float volume) override {
        volume_ = volume;
        Mix_VolumeMusic(mixVolume(volume));
    }

    // --- Effects ---

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        unsigned id = nextEffectId();
        if (pitch != 1.0f && !pitchWarned_) {
            log("audio: effect pitch is not supported on this device, playing at pitch 1");
            pitchWarned_ = true;
        }
        const std::string full = fullPath(path);
        lastUse_[full] = ++uses_;
        startDecode(path);
        if (decoding_.count(full)) {
            waiting_.push_back(Waiting{id, path, loop, pan, gain});
            return id;
        }
        Mix_Chunk* chunk = load(path);
        if (chunk) start(id, path, chunk, loop, pan, gain);
        return id;
    }
    void stopEffect(unsigned id) override {
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; }),
                       waiting_.end());
        auto it = byId_.find(id);
        if (it == byId_.end()) return;
        int ch = it->second;
        byId_.erase(it);
        if (owners_[size_t(ch)].id != id) return;
        owners_[size_t(ch)] = Owner{};
        Mix_HaltChannel(ch);
    }
    void stopAllEffects() override {
        waiting_.clear();
        Mix_HaltChannel(-1);
        byId_.clear();
        for (int ch = 0; ch < channels_; ++ch) owners_[size_t(ch)] = Owner{};
    }
    void pauseAllEffects() override {
        Mix_Pause(-1);
        paused_ = true;
    }
    void resumeAllEffects() override {
        Mix_Resume(-1);
        paused_ = false;
    }
    void preloadEffect(const std::string& path) override {
        lastUse_[fullPath(path)] = ++uses_;
        startDecode(path);
    }
    void unloadEffect(const std::string& path) override {
        const std::string full = fullPath(path);
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [&](const Waiting& w) { return fullPath(w.path) == full; }),
                       waiting_.end());
        if (decoding_.count(full)) load(path);
        auto it = chunks_.find(full);
        if (it != chunks_.end()) freeChunk(it);
    }
    bool isEffectPlaying(unsigned id) override {
        startDecoded();
        for (const Waiting& w : waiting_)
            if (w.id == id) return true;
        reap();
        auto it = byId_.find(id);
        return it != byId_.end() && Mix_Playing(it->second);
    }

    // --- Introspection ---

    const char* backendName() const override { return "sdl"; }
    std::vector<unsigned> playingEffects() override {
        startDecoded();
        reap();
        std::vector<unsigned> ids;
        for (const auto& e : byId_) ids.push_back(e.first);
        for (const Waiting& w : waiting_) ids.push_back(w.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::string backgroundMusicPath() override { return musicPath_; }
    bool isBackgroundMusicPaused() override { return isBackgroundMusicPlaying() && musicState_ == Paused; }
    size_t decodedEffectBytes() override {
        size_t n = 0;
        for (const auto& c : chunks_)
            if (c.second) n += c.second->alen;
        return n;
    }

    void onAdvance(double) override { startDecoded(); }

    // Every effect ever played would otherwise stay decoded (16-bit stereo, 176 kB a second).
    void onReleaseUnusedEffects() override {
        reap();
        std::vector<std::pair<unsigned long long, std::string>> idle;  // (last use, path)
        for (const auto& c : chunks_) {
            if (!c.second || onChannel(c.second)) continue;
            idle.emplace_back(lastUse_[c.first], c.first);
        }
        std::sort(idle.rbegin(), idle.rend());
        size_t kept = 0;
        for (const auto& [use, full] : idle) {
            auto it = chunks_.find(full);
            kept += it->second->alen;
            if (kept <= kKeptEffectBytes) continue;
            freeChunk(it);
        }
    }

private:
    // Effects whose decode has finished start now: every frame, and before any look at what plays.
    void startDecoded() {
        if (waiting_.empty()) return;
        std::vector<Waiting> still;
        for (Waiting& w : waiting_) {
            auto d = decoding_.find(fullPath(w.path));
            if (d != decoding_.end() && d->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                still.push_back(std::move(w));
                continue;
            }
            if (Mix_Chunk* chunk = load(w.path)) start(w.id, w.path, chunk, w.loop, w.pan, w.gain);
        }
        waiting_.swap(still);
    }

    struct Owner {
        unsigned id = 0;  // the effect last started on the channel, 0 if none
        Mix_Chunk* chunk = nullptr;
    };
    struct Decoded {
        Mix_Chunk* chunk;
        std::string error;
    };
    // An effect asked for while its sound was still being decoded.
    struct Waiting {
        unsigned id;
        std::string path;
        bool loop;
        float pan, gain;
    };

    // Starts the effect `id` on a channel of its own.
    void start(unsigned id, const std::string& path, Mix_Chunk* chunk, bool loop, float pan, float gain) {
        reap();
        int ch = freeChannel();
        // Volume and panning go on before the sound starts, so its first samples have them.
        Mix_Volume(ch, mixVolume(gain));
        float p = std::min(1.0f, std::max(-1.0f, pan));
        Mix_SetPanning(ch, Uint8(p > 0 ? std::lround(255 * (1 - p)) : 255),
                       Uint8(p < 0 ? std::lround(255 * (1 + p)) : 255));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            log("audio: cannot play %s: %s", relativeName(path).c_str(), Mix_GetError());
            return;
        }
        if (paused_) Mix_Pause(ch);
        byId_.erase(owners_[size_t(ch)].id);
        owners_[size_t(ch)] = Owner{id, chunk};
        byId_[id] = ch;
    }

    // Starts decoding a sound not yet loaded on a worker thread; without threads it is
    // loaded here. A missing file is reported at once.
    void startDecode(const std::string& path) {
        std::string full = fullPath(path);
        if (chunks_.count(full) || decoding_.count(full)) return;
        if (!fileExists(full)) {
            load(path);
            return;
        }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // A page without threads: the task std::async makes would never run, and its wait never end.
        load(path);
        return;
#endif
        checkSound(path, full);
        try {
            decoding_[full] = std::async(std::launch::async, [full] {
                Decoded d{Mix_LoadWAV(full.c_str()), ""};
                if (!d.chunk) d.error = Mix_GetError();  // SDL's error is the worker's own
                // SDL frees a thread's own data (its error text) only for threads it started.
                SDL_TLSCleanup();
                return d;
            });
        } catch (const std::system_error&) {
            load(path);
        }
    }
    enum MusicState { Stopped, Playing, Paused };

    // The cached chunk for a path, loading it on first use; null (logged once) if it
    // cannot be had.
    Mix_Chunk* load(const std::string& path) {
        std::string full = fullPath(path);
        auto it = chunks_.find(full);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        // Told the same way as in headless runs, whatever the mixer makes of the file.
        checkSound(path, full);
        auto d = decoding_.find(full);
        if (d != decoding_.end()) {
            // Decoded on a worker: taken (waited for, if need be) here.
            Decoded done = d->second.get();
            decoding_.erase(d);
            chunk = done.chunk;
            if (!chunk) log("bad sound: %s (%s)", relativeName(path).c_str(), done.error.c_str());
        } else if (fileExists(full) && !(chunk = Mix_LoadWAV(full.c_str())))
            log("bad sound: %s (%s)", relativeName(path).c_str(), Mix_GetError());
        chunks_[full] = chunk;
        return chunk;
    }

    // Frees a decoded effect; the channels that hold it stop and forget it with their ids.
    void freeChunk(std::unordered_map<std::string, Mix_Chunk*>::iterator it) {
        Mix_Chunk* chunk = it->second;
        lastUse_.erase(it->first);
        chunks_.erase(it);
        if (!chunk) return;
        for (int ch = 0; ch < channels_; ++ch) {
            Owner& o = owners_[size_t(ch)];
            if (o.chunk != chunk) continue;
            Mix_HaltChannel(ch);
            byId_.erase(o.id);
            o = Owner{};
        }
        Mix_FreeChunk(chunk);
    }

    // Whether a channel plays the chunk or holds it paused.
    bool onChannel(const Mix_Chunk* chunk) const {
        for (int ch = 0; ch < channels_; ++ch)
            if (owners_[size_t(ch)].chunk == chunk && Mix_Playing(ch)) return true;
        return false;
    }

    // Forgets the ids of channels that finished since the last look.
    void reap() {
        for (int ch = 0; ch < channels_; ++ch) {
            if (!gChannelDone[ch].exchange(false)) continue;
            Owner& o = owners_[size_t(ch)];
            // A flag can be left from an earlier sound on a channel that has been reused since. If
            // the channel is playing, the flag is dropped and the current owner stays.
            if (o.id == 0 || Mix_Playing(ch)) continue;
            byId_.erase(o.id);
            o = Owner{};
        }
    }

    // A channel with nothing on it: a free one, else one of more channels, else the
    // channel of the oldest effect, which is stopped.
    int freeChannel() {
        for (int ch = 0; ch < channels_; ++ch)
            if (!Mix_Playing(ch)) return ch;
        if (channels_ < kMaxChannels) {
            int first = channels_;
            channels_ = Mix_AllocateChannels(std::min(kMaxChannels, channels_ * 2));
            // The mixer may grant fewer channels than asked for; only real growth yields a new
            // one, and the first added index is idle.
            if (channels_ > first) return first;
        }
        int oldest = 0;
        for (int ch = 1; ch < channels_; ++ch) {
            unsigned id = owners_[size_t(ch)].id;
            // Ids only increase, so the smallest is the oldest effect; channels without an owner
            // are passed over. With ids 7, 0, 5 on channels 0 to 2, channel 2 is chosen.
            if (id != 0 && (owners_[size_t(oldest)].id == 0 || id < owners_[size_t(oldest)].id)) oldest = ch;
        }
        Mix_HaltChannel(oldest);
        byId_.erase(owners_[size_t(oldest)].id);
        owners_[size_t(oldest)] = Owner{};
        return oldest;
    }

    bool subsystem_ = false;
    bool deviceOpen_ = false;
    bool pitchWarned_ = false;
    bool paused_ = false;  // effects paused: one that starts late starts paused
    int channels_ = 0;
    std::vector<Owner> owners_;
    std::map<unsigned, int> byId_;                        // effects that play (or are paused) -> channel
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by full path; null when unloadable
    std::unordered_map<std::string, std::future<Decoded>> decoding_;  // by full path
    std::vector<Waiting> waiting_;
    std::unordered_map<std::string, unsigned long long> lastUse_;  // by full path: when last asked for
    unsigned long long uses_ = 0;

    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    std::string musicPath_;
    MusicState musicState_ = Stopped;
    unsigned musicEndsAtStart_ = 0;
    float volume_ = 1.0f;
};

}  // namespace

}  // namespace audio_detail

// Returns null when the device cannot be opened; the discarded object's destructor then undoes
// whatever open() had started.
std::unique_ptr<Audio> sdlOpenAudio() {
    auto audio = std::make_unique<audio_detail::SdlAudio>();
    if (!audio->open()) return nullptr;
    return audio;
}

}  // namespace eng
