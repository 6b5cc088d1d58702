// The silent audio backend for headless runs: no device, but the same state a device would
// have. Effects and tracks play for their length on the virtual clock, which only
// Audio::advance moves, so a run is the same on every machine.
#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "audio_internal.h"
#include "eng/files.h"
#include "eng/base.h"

namespace eng {
namespace audio_detail {

// --- Ogg lengths ---
// An Ogg Vorbis file's length is the last page's granule position (its sample count) over
// the sample rate in the identification header on the first page. Reading those two pages
// is far cheaper than decoding, and a page's CRC tells a damaged file from a good one.

namespace {

// Ogg pages never exceed 27 + 255 + 255 * 255 bytes.
constexpr long kMaxPage = 27 + 255 + 255 * 255;

uint32_t oggCrc(const unsigned char* data, size_t len) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            table[i] = r;
        }
        ready = true;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < len; ++i) {
        // The checksum field itself (bytes 22..25) counts as zero.
        unsigned char b = (i >= 22 && i < 26) ? 0 : data[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

uint64_t le(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

struct Page {
    size_t size = 0;  // header and body
    uint64_t granule = 0;
    uint32_t serial = 0;
    unsigned flags = 0;  // 0x04: the stream's last page
    const unsigned char* body = nullptr;
    size_t bodySize = 0;
};

// The page starting at data[0], if it is complete within len bytes and its CRC matches.
bool readPage(const unsigned char* data, size_t len, Page* page) {
    if (len < 27 || data[0] != 'O' || data[1] != 'g' || data[2] != 'g' || data[3] != 'S' || data[4] != 0)
        return false;
    size_t segments = data[26];
    size_t header = 27 + segments;
    if (len < header) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += data[27 + i];
    if (len < header + body) return false;
    if (oggCrc(data, header + body) != uint32_t(le(data + 22, 4))) return false;
    page->size = header + body;
    page->granule = le(data + 6, 8);
    page->serial = uint32_t(le(data + 14, 4));
    page->flags = data[5];
    page->body = data + header;
    page->bodySize = body;
    return true;
}

bool readSpan(FILE* f, long offset, long len, std::string* out) {
    out->assign(size_t(len), '\0');
    if (std::fseek(f, offset, SEEK_SET) != 0) return false;
    return std::fread(&(*out)[0], 1, size_t(len), f) == size_t(len);
}

}  // namespace

double oggLength(const std::string& full, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return -1.0;
    };
    FILE* f = Files::openRegularFileStream(full);
    if (!f) return fail("cannot open the file");
    struct Closer {
        FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};
    if (std::fseek(f, 0, SEEK_END) != 0) return fail("cannot seek");
    long size = std::ftell(f);
    if (size < 27) return fail("too short for an Ogg stream");

    std::string head;
    if (!readSpan(f, 0, std::min(size, kMaxPage), &head)) return fail("cannot read the first page");
    Page first;
    if (!readPage(reinterpret_cast<const unsigned char*>(head.data()), head.size(), &first))
        return fail("no valid Ogg page at the start");
    // Identification header: packet type 1, "vorbis", version, channels, sample rate.
    const unsigned char* id = first.body;
    if (first.bodySize < 30 || id[0] != 1 ||
        std::string(reinterpret_cast<const char*>(id + 1), 6) != "vorbis")
        return fail("not a Vorbis stream");
    uint32_t rate = uint32_t(le(id + 12, 4));
    if (rate == 0) return fail("sample rate 0");

    // The stream's last page lies within the last page-size bytes; search backwards for
    // the last complete page of the same stream. It must close the stream: one that does
    // not is a cut-off file, whose length cannot be known.
    long tailStart = size > 2 * kMaxPage ? size - 2 * kMaxPage : 0;
    std::string tail;
    if (!readSpan(f, tailStart, size - tailStart, &tail)) return fail("cannot read the last page");
    const unsigned char* t = reinterpret_cast<const unsigned char*>(tail.data());
    for (size_t pos = tail.size() - 27 + 1; pos-- > 0;) {
        if (t[pos] != 'O' || t[pos + 1] != 'g' || t[pos + 2] != 'g' || t[pos + 3] != 'S') continue;
        Page last;
        if (!readPage(t + pos, tail.size() - pos, &last)) continue;
        if (last.serial != first.serial) continue;
        if ((last.flags & 0x04) == 0 || last.granule == ~uint64_t(0)) return fail("cut off before its end");
        return double(last.granule) / rate;
    }
    return fail("no valid last page");
}

// --- The backend ---

namespace {

// Stands in for a length that cannot be read, so a broken file still ends.
constexpr double kFallbackLength = 1.0;

class SilentAudio final : public Audio {
public:
    // --- Music ---

    void playBackgroundMusic(const std::string& path, bool loop) override {
        music_ = Track{};
        musicPath_ = path;
        std::string full = fullPath(path);
        if (!fileExists(full)) {
            reportMissing(path);
            return;
        }
        music_.state = Track::Playing;
        music_.loop = loop;
        music_.remaining = length(path, full);
    }
    void stopBackgroundMusic() override { music_.state = Track::Stopped; }
    void pauseBackgroundMusic() override {
        if (music_.state == Track::Playing) music_.state = Track::Paused;
    }
    void resumeBackgroundMusic() override {
        if (music_.state == Track::Paused) music_.state = Track::Playing;
    }
    bool isBackgroundMusicPlaying() override { return music_.state != Track::Stopped; }
    float getBackgroundMusicVolume() override { return volume_; }
    void setBackgroundMusicVolume(float volume) override { volume_ = volume; }

    // --- Effects ---

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        unsigned id = nextEffectId();
        std::string full = fullPath(path);
        if (!fileExists(full)) {
            reportMissing(path);
            return id;
        }
        double len = length(path, full);
        if (loop || len > 0) effects_[id] = Effect{full, loop, len, false};
        return id;
    }
    void stopEffect(unsigned id) override { effects_.erase(id); }
    void stopAllEffects() override { effects_.clear(); }
    void pauseAllEffects() override {
        for (auto& e : effects_) e.second.paused = true;
    }
    void resumeAllEffects() override {
        for (auto& e : effects_) e.second.paused = false;
    }
    void preloadEffect(const std::string& path) override {
        std::string full = fullPath(path);
        if (!fileExists(full)) {
            reportMissing(path);
            return;
        }
        length(path, full);
    }
    void unloadEffect(const std::string& path) override {
        std::string full = fullPath(path);
        for (auto it = effects_.begin(); it != effects_.end();) {
            if (it->second.file == full)
                it = effects_.erase(it);
            else
                ++it;
        }
        lengths_.erase(full);
    }
    bool isEffectPlaying(unsigned id) override { return effects_.count(id) != 0; }

    // --- Introspection ---

    const char* backendName() const override { return "silent"; }
    std::vector<unsigned> playingEffects() override {
        std::vector<unsigned> ids;
        for (const auto& e : effects_) ids.push_back(e.first);
        return ids;
    }
    std::string backgroundMusicPath() override { return musicPath_; }
    bool isBackgroundMusicPaused() override { return music_.state == Track::Paused; }

protected:
    void onAdvance(double dt) override {
        if (music_.state == Track::Playing && !music_.loop) {
            music_.remaining -= dt;
            if (music_.remaining <= kEpsilon) music_.state = Track::Stopped;
        }
        for (auto it = effects_.begin(); it != effects_.end();) {
            Effect& e = it->second;
            if (!e.paused && !e.loop) e.remaining -= dt;
            if (!e.loop && e.remaining <= kEpsilon)
                it = effects_.erase(it);
            else
                ++it;
        }
    }

private:
    // Frame times summed in floating point land a hair short of a sound's exact length.
    static constexpr double kEpsilon = 1e-9;

    struct Track {
        enum State { Stopped, Playing, Paused } state = Stopped;
        bool loop = false;
        double remaining = 0;
    };
    struct Effect {
        std::string file;
        bool loop;
        double remaining;
        bool paused;
    };

    // The sound's length in seconds, read once per file.
    double length(const std::string& path, const std::string& full) {
        auto it = lengths_.find(full);
        if (it != lengths_.end()) return it->second;
        double len = checkSound(path, full);
        if (len < 0) {
            log("bad sound: %s counted as %.0f s long", relativeName(path).c_str(), kFallbackLength);
            len = kFallbackLength;
        }
        lengths_[full] = len;
        return len;
    }

    Track music_;
    std::string musicPath_;
    float volume_ = 1.0f;
    std::map<unsigned, Effect> effects_;  // only the ones playing or paused
    std::unordered_map<std::string, double> lengths_;
};

}  // namespace

std::unique_ptr<Audio> makeSilentAudio() {
    return std::make_unique<SilentAudio>();
}

}  // namespace audio_detail
}  // namespace eng
