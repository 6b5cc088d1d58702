// Reading the generator's sounds in tests: Ogg bytes back to samples, and the few measures the
// sound tests judge them by (loudness of a stretch, energy above a frequency, pitch).
#pragma once

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "kit.h"

namespace ag::sounds {

struct OggMemory {
    const std::string* bytes;
    size_t at = 0;
};
inline size_t oggRead(void* dst, size_t size, size_t n, void* src) {
    auto* m = static_cast<OggMemory*>(src);
    size_t want = size * n, left = m->bytes->size() - m->at, got = std::min(want, left);
    std::memcpy(dst, m->bytes->data() + m->at, got);
    m->at += got;
    return size ? got / size : 0;
}

// An empty sound when the bytes are not Ogg Vorbis.
inline Sound decodeOgg(const std::string& bytes) {
    Sound s;
    OggMemory m{&bytes};
    OggVorbis_File vf;
    ov_callbacks cb{oggRead, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return s;
    vorbis_info* vi = ov_info(&vf, -1);
    s.channels = vi->channels;
    s.rate = static_cast<int>(vi->rate);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        for (long i = 0; i < n; ++i)
            for (int ch = 0; ch < s.channels; ++ch) s.samples.push_back(pcm[ch][i]);
    }
    ov_clear(&vf);
    return s;
}

// The channels summed to one.
inline std::vector<double> mono(const Sound& s) {
    std::vector<double> out(s.frames(), 0.0);
    for (size_t f = 0; f < out.size(); ++f)
        for (int ch = 0; ch < s.channels; ++ch) out[f] += s.samples[f * s.channels + ch] / s.channels;
    return out;
}

// Mean power of x[from, to) in dB (samples; clamped to the sound).
inline double powerDb(const std::vector<double>& x, long from, long to) {
    from = std::max(0L, from);
    to = std::min(static_cast<long>(x.size()), to);
    if (to <= from) return -200;
    double acc = 0;
    for (long i = from; i < to; ++i) acc += x[i] * x[i];
    return 10 * std::log10(acc / (to - from) + 1e-20);
}

inline void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> z = 1;
            for (size_t k = 0; k < len / 2; ++k, z *= w) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power above `hz` against the whole power of x[from, from + size), over Hann-windowed frames
// of `size` (a power of two) samples; in dB.
inline double shareAboveDb(const std::vector<double>& x, double hz, int rate, long from = 0, long to = -1,
                           size_t size = 2048) {
    if (to < 0) to = static_cast<long>(x.size());
    double high = 0, all = 0;
    std::vector<std::complex<double>> a(size);
    for (long start = from; start + static_cast<long>(size) <= to; start += static_cast<long>(size) / 2) {
        for (size_t i = 0; i < size; ++i)
            a[i] = x[start + i] * (0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / size));
        fft(a);
        for (size_t k = 1; k < size / 2; ++k) {
            double p = std::norm(a[k]);
            all += p;
            if (static_cast<double>(k) * rate / size >= hz) high += p;
        }
    }
    return all > 0 ? 10 * std::log10(high / all + 1e-20) : 0;
}

// The pitch of x around sample `at` by YIN (0 when it finds none), between 150 and 1500 Hz.
inline double yinPitch(const std::vector<double>& x, long at, int rate) {
    const int window = 1024, minLag = rate / 1500, maxLag = rate / 150;
    long start = at - (window + maxLag) / 2;
    if (start < 0 || start + window + maxLag >= static_cast<long>(x.size())) return 0;
    std::vector<double> d(maxLag + 1, 0.0);
    for (int lag = 1; lag <= maxLag; ++lag) {
        double acc = 0;
        for (int j = 0; j < window; ++j) {
            double e = x[start + j] - x[start + j + lag];
            acc += e * e;
        }
        d[lag] = acc;
    }
    double running = 0;
    std::vector<double> cm(maxLag + 1, 1.0);
    for (int lag = 1; lag <= maxLag; ++lag) {
        running += d[lag];
        cm[lag] = running > 0 ? d[lag] * lag / running : 1;
    }
    for (int lag = minLag; lag < maxLag; ++lag) {
        if (cm[lag] < 0.15) {
            while (lag + 1 < maxLag && cm[lag + 1] < cm[lag]) ++lag;
            double a = cm[lag - 1], b = cm[lag], c = cm[lag + 1];
            double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
            return rate / (lag + shift);
        }
    }
    return 0;
}

inline double hzToMidi(double hz) {
    return 69 + 12 * std::log2(hz / 440.0);
}

}  // namespace ag::sounds
