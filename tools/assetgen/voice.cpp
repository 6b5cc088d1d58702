// Spoken phrases through the espeak-ng program.
//
// Each phrase is spoken by a fresh espeak-ng process: the library carries
// state from one phrase into the next, and the order in which the worker
// threads reach the phrases varies from run to run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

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

// Reads 16-bit mono PCM from a WAV stream. espeak-ng writing to a pipe
// cannot know the data size, so the data chunk runs to the end of the stream.
Pcm parseWav(const std::string& b) {
    Pcm out;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        throw AssetError("espeak-ng did not write a WAV stream");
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
            if (channels != 1 || bits != 16 || out.rate <= 0)
                throw AssetError("espeak-ng wrote an unexpected format");
            size_t n = std::min<size_t>(size, b.size() - pos) / 2;
            out.samples.resize(n);
            for (size_t i = 0; i < n; ++i) {
                int16_t v =
                    static_cast<int16_t>(uint8_t(b[pos + 2 * i]) | (uint8_t(b[pos + 2 * i + 1]) << 8));
                out.samples[i] = v / 32768.f;
            }
            return out;
        }
        pos += size + (size & 1);
    }
    throw AssetError("espeak-ng wrote no sound data");
}

Pcm runEspeak(const std::string& text, const VoiceStyle& style) {
    std::string wpm = std::to_string(style.wordsPerMinute), pitch = std::to_string(style.pitch);
    std::vector<std::string> args = {"espeak-ng", "-v", style.voice, "-s", wpm,       "-p",
                                     pitch,       "-b", "1",         "-z", "--stdout"};
    std::string words = text;
    if (style.range != 50) {
        // The command line has no pitch range, so it goes through SSML, scaled
        // as the library's range is (50 is normal).
        std::string escaped;
        for (char ch : text) {
            if (ch == '&')
                escaped += "&amp;";
            else if (ch == '<')
                escaped += "&lt;";
            else if (ch == '>')
                escaped += "&gt;";
            else
                escaped += ch;
        }
        int percent = (std::clamp(style.range, 0, 100) - 50) * 2;
        words = "<speak><prosody range=\"" + std::string(percent > 0 ? "+" : "") + std::to_string(percent) +
                "%\">" + escaped + "</prosody></speak>";
        args.push_back("-m");
    }
    if (!words.empty() && words[0] == '-') words = " " + words;  // never taken for an option
    args.push_back(words);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw AssetError(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw AssetError(std::string("cannot start espeak-ng (run scripts/setup): ") + std::strerror(rc));
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw AssetError("espeak-ng failed on \"" + text + "\" (voice " + style.voice + ")");
    return parseWav(bytes);
}

// Doubles the sample rate: even samples are the input, odd ones come from a
// Hann-windowed sinc half way between input samples.
std::vector<float> upsample2(const std::vector<float>& in) {
    const int taps = 16;
    std::vector<double> weight;
    double sum = 0;
    for (int k = -taps + 1; k <= taps; ++k) {
        double t = k - 0.5;
        double w = std::sin(M_PI * t) / (M_PI * t) * (0.5 + 0.5 * std::cos(M_PI * t / taps));
        weight.push_back(w);
        sum += w;
    }
    for (double& w : weight) w /= sum;
    long n = static_cast<long>(in.size());
    std::vector<float> out(in.size() * 2);
    for (long i = 0; i < n; ++i) {
        out[2 * i] = in[i];
        double acc = 0;
        for (int k = -taps + 1; k <= taps; ++k) {
            long j = i + k;
            if (j >= 0 && j < n) acc += in[j] * weight[k + taps - 1];
        }
        out[2 * i + 1] = static_cast<float>(acc);
    }
    return out;
}

}  // namespace

Sound speak(const std::string& text, const VoiceStyle& style) {
    Pcm pcm = runEspeak(text, style);
    if (pcm.samples.empty()) throw AssetError("espeak-ng said nothing for \"" + text + "\"");
    int rate = pcm.rate;

    // Trim the silence espeak leaves around the words, keeping a few ms.
    std::vector<float>& v = pcm.samples;
    float peak = 0;
    for (float x : v) peak = std::max(peak, std::fabs(x));
    float gate = peak * 0.01f;
    size_t first = 0, last = v.size();
    while (first < v.size() && std::fabs(v[first]) < gate) ++first;
    while (last > first && std::fabs(v[last - 1]) < gate) --last;
    size_t keep = static_cast<size_t>(rate * 0.01);
    first = first > keep ? first - keep : 0;
    last = std::min(v.size(), last + keep * 4);
    v = std::vector<float>(v.begin() + first, v.begin() + last);
    if (v.empty()) throw AssetError("espeak-ng said nothing for \"" + text + "\"");

    Sound s;
    s.kind = SoundKind::Voice;
    if (rate * 2 == kRate) {
        s.samples = upsample2(v);
    } else if (rate == kRate) {
        s.samples = v;
    } else {
        // Any other rate: linear interpolation is enough for speech.
        size_t n = static_cast<size_t>(static_cast<double>(v.size()) * kRate / rate);
        s.samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            double p = static_cast<double>(i) * rate / kRate;
            size_t j = static_cast<size_t>(p);
            double t = p - j;
            float a = v[std::min(j, v.size() - 1)], b = v[std::min(j + 1, v.size() - 1)];
            s.samples[i] = static_cast<float>(a + (b - a) * t);
        }
    }
    // Take off the rumble below the voice and round both ends.
    highpass(s, 90);
    fadeEdges(s, 0.01, 0.03);
    return s;
}

}  // namespace ag
