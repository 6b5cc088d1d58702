// Spoken phrases through Festival's HTS voice (a young woman's, the most natural offline voice
// Debian packages), with the timing of every sound of the phrase for the singer.
//
// Each phrase is spoken by a fresh festival process: nothing said before can change it, whatever
// order the worker threads reach the phrases in.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "registry.h"
#include "sound.h"

extern char** environ;

namespace ag {

namespace {

struct Pcm {
    std::vector<float> samples;
    int rate = 0;
};

uint32_t le32(const std::string& b, size_t o) {
    return uint8_t(b[o]) | (uint32_t(uint8_t(b[o + 1])) << 8) | (uint32_t(uint8_t(b[o + 2])) << 16) |
           (uint32_t(uint8_t(b[o + 3])) << 24);
}

// Reads 16-bit mono PCM from a WAV file. A program writing to a pipe cannot know the data
// size, so a data chunk may run to the end of the bytes.
Pcm parseWav(const std::string& b) {
    Pcm out;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        throw AssetError("the voice did not write a WAV file");
    size_t pos = 12;
    int channels = 0, bits = 0;
    while (pos + 8 <= b.size()) {
        std::string id = b.substr(pos, 4);
        uint32_t size = le32(b, pos + 4);
        pos += 8;
        if (id == "fmt " && pos + 16 <= b.size()) {
            channels = uint8_t(b[pos + 2]) | (uint8_t(b[pos + 3]) << 8);
            out.rate = static_cast<int>(le32(b, pos + 4));
            bits = uint8_t(b[pos + 14]) | (uint8_t(b[pos + 15]) << 8);
        } else if (id == "data") {
            if (channels != 1 || bits != 16 || out.rate <= 0) throw AssetError("the voice wrote an unexpected format");
            size_t n = std::min<size_t>(size, b.size() - pos) / 2;
            out.samples.resize(n);
            for (size_t i = 0; i < n; ++i) {
                int16_t v = static_cast<int16_t>(uint8_t(b[pos + 2 * i]) | (uint8_t(b[pos + 2 * i + 1]) << 8));
                out.samples[i] = v / 32768.f;
            }
            return out;
        }
        pos += size + (size & 1);
    }
    throw AssetError("the voice wrote no sound data");
}

// Runs a program with the file `input` as its standard input and returns what it wrote to its
// standard output; throws unless it exits with 0.
std::string runProgram(std::vector<std::string> args, const std::string& input) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw AssetError(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw AssetError("cannot start " + args[0] + " (run scripts/setup): " + std::strerror(rc));
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // posix_spawnp may also report a program it could not run only through the child's exit
    // status 127 (so it does under user-mode emulation, where the child is a plain fork).
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw AssetError("cannot start " + args[0] + " (run scripts/setup): exit status 127");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw AssetError(args[0] + " failed");
    return bytes;
}

std::string schemeString(const std::string& text) {
    std::string s = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') s += '\\';
        s += ch;
    }
    return s + "\"";
}

// A temporary folder that is removed with everything in it when it goes out of scope.
struct TempDir {
    std::string path;
    size_t files = 0;
    std::string file(size_t n) const { return path + "/say" + std::to_string(n) + ".wav"; }
    std::string script() const { return path + "/say.scm"; }
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/assetgen-voice-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw AssetError(std::string("mkdtemp: ") + std::strerror(errno));
        path = tmpl;
    }
    ~TempDir() {
        for (size_t n = 0; n < files; ++n) std::remove(file(n).c_str());
        std::remove(script().c_str());
        rmdir(path.c_str());
    }
};

std::string readAll(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) throw AssetError("the voice wrote no file");
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// Any rate to 44.1 kHz through a Hann-windowed sinc, low-passed below the lower Nyquist rate.
std::vector<float> resample(const std::vector<float>& in, int rate) {
    if (rate == kRate) return in;
    const double ratio = static_cast<double>(kRate) / rate;
    const double cutoff = std::min(1.0, ratio) * 0.95;
    const int taps = 24;
    long n = static_cast<long>(in.size());
    std::vector<float> out(static_cast<size_t>(std::floor(in.size() * ratio)));
    for (size_t i = 0; i < out.size(); ++i) {
        double p = i / ratio;
        long c = static_cast<long>(std::floor(p));
        double acc = 0, wsum = 0;
        for (long j = c - taps + 1; j <= c + taps; ++j) {
            double x = (p - j) * cutoff;
            double sinc = std::fabs(x) < 1e-9 ? 1 : std::sin(M_PI * x) / (M_PI * x);
            double w = 0.5 + 0.5 * std::cos(M_PI * (p - j) / (taps + 1));
            double k = sinc * w;
            wsum += k;
            if (j >= 0 && j < n) acc += in[j] * k;
        }
        out[i] = static_cast<float>(acc / wsum);
    }
    return out;
}

}  // namespace

std::vector<Utterance> sayAll(const std::vector<std::string>& texts, const VoiceStyle& style) {
    TempDir tmp;
    tmp.files = texts.size();
    // hts_engine's own speed option: below 1 is slower. 150 words a minute is the voice's own pace.
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.3f", std::clamp(style.wordsPerMinute / 150.0, 0.5, 2.0));
    std::string script = "(voice_cmu_us_slt_arctic_hts)\n"
                         "(set! hts_engine_params (append hts_engine_params (list (list \"-r\" " +
                         std::string(speed) + "))))\n";
    for (size_t n = 0; n < texts.size(); ++n) {
        script += "(set! u (utt.synth (Utterance Text " + schemeString(texts[n]) + ")))\n" +
                  "(utt.save.wave u " + schemeString(tmp.file(n)) + " 'riff)\n" +
                  "(format t \"utt " + std::to_string(n) +
                  "\\n\")\n"
                  "(set! si 0)\n"
                  "(set! wi 0)\n"
                  "(mapcar (lambda (w) (set! wi (+ wi 1))\n"
                  "  (mapcar (lambda (syl) (set! si (+ si 1))\n"
                  "    (mapcar (lambda (seg) (format t \"seg %d %d %s %f %f %s\\n\" wi si (item.name seg)\n"
                  "              (item.feat seg 'segment_start) (item.feat seg 'end) (item.feat seg 'ph_vc)))\n"
                  "      (item.daughters syl)))\n"
                  "    (item.daughters (item.relation w 'SylStructure))))\n"
                  "  (utt.relation.items u 'Word))\n";
    }
    const std::string what = texts.size() == 1 ? "\"" + texts[0] + "\"" : std::to_string(texts.size()) + " phrases";
    std::string listing;
    try {
        std::ofstream(tmp.script(), std::ios::binary) << script;
        listing = runProgram({"festival", "--pipe"}, tmp.script());
    } catch (const AssetError& e) {
        throw AssetError(std::string(e.what()) + " on " + what);
    }
    std::vector<Utterance> out(texts.size());
    std::istringstream lines(listing);
    std::string tag;
    Utterance* u = nullptr;
    while (lines >> tag) {
        if (tag == "utt") {
            size_t n = texts.size();
            lines >> n;
            if (n >= texts.size()) throw AssetError("festival's listing is unreadable on " + what);
            u = &out[n];
            continue;
        }
        if (tag != "seg" || !u) {
            std::string rest;
            std::getline(lines, rest);
            continue;
        }
        Phone p;
        std::string vc;
        lines >> p.word >> p.syllable >> p.name >> p.start >> p.end >> vc;
        if (!lines) throw AssetError("festival's listing is unreadable on " + what);
        p.vowel = vc == "+";
        u->phones.push_back(p);
    }
    for (size_t n = 0; n < texts.size(); ++n) {
        Pcm pcm = parseWav(readAll(tmp.file(n)));
        if (pcm.samples.empty() || out[n].phones.empty())
            throw AssetError("the voice said nothing for \"" + texts[n] + "\"");
        out[n].sound.kind = SoundKind::Voice;
        out[n].sound.samples = resample(pcm.samples, pcm.rate);
    }
    return out;
}

Utterance say(const std::string& text, const VoiceStyle& style) {
    return std::move(sayAll({text}, style)[0]);
}

Sound speak(const std::string& text, const VoiceStyle& style) {
    Utterance u = say(text, style);
    std::vector<float>& v = u.sound.samples;
    // Keep the words and a breath of room around them.
    long first = std::lround((u.phones.front().start - 0.03) * kRate);
    long last = std::lround((u.phones.back().end + 0.08) * kRate);
    first = std::max(0L, first);
    last = std::min(static_cast<long>(v.size()), last);
    if (last <= first) throw AssetError("the voice said nothing for \"" + text + "\"");
    Sound s;
    s.kind = SoundKind::Voice;
    s.samples.assign(v.begin() + first, v.begin() + last);
    highpass(s, 90);
    fadeEdges(s, 0.01, 0.03);
    return s;
}

}  // namespace ag
