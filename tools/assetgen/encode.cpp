// Loudness measurement, normalisation and Ogg Vorbis encoding.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

#include "registry.h"
#include "sound.h"

namespace ag {

double targetLoudness(SoundKind kind) {
    // Music sits well under the voices that speak over it; a tool's steady texture under both.
    switch (kind) {
        case SoundKind::Music:
            return -25.0;
        case SoundKind::Texture:
            return -24.0;
        default:
            return -18.0;
    }
}

double loudness(const Sound& s) {
    size_t frames = s.frames();
    if (frames == 0) return -120;
    size_t win = static_cast<size_t>(s.rate * 0.02);
    std::vector<double> power;
    for (size_t start = 0; start < frames; start += win) {
        size_t end = std::min(frames, start + win);
        double acc = 0;
        for (size_t f = start; f < end; ++f)
            for (int ch = 0; ch < s.channels; ++ch) {
                double v = s.samples[f * s.channels + ch];
                acc += v * v;
            }
        power.push_back(acc / ((end - start) * s.channels));
    }
    double loudest = *std::max_element(power.begin(), power.end());
    if (loudest <= 0) return -120;
    double sum = 0;
    int n = 0;
    for (double p : power)
        if (p >= loudest * 0.01) sum += p, ++n;
    return 10 * std::log10(sum / n);
}

namespace {
// Leaves quiet samples alone and bends loud ones smoothly towards 0.98.
float softLimit(float x) {
    const float knee = 0.7f, room = 0.28f;
    float a = std::fabs(x);
    if (a <= knee) return x;
    float y = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -y : y;
}
}  // namespace

void normalise(Sound& s) {
    if (s.samples.empty()) throw AssetError("empty sound");
    for (float v : s.samples)
        if (!std::isfinite(v)) throw AssetError("sound has non-finite samples");
    double target = targetLoudness(s.kind);
    // Limiting lowers the loudness a little, so measure again and correct.
    for (int pass = 0; pass < 3; ++pass) {
        double now = loudness(s);
        if (now < -100) throw AssetError("sound is silent");
        double gain = std::pow(10.0, (target - now) / 20);
        for (float& v : s.samples) v = softLimit(static_cast<float>(v * gain));
    }
}

uint32_t serialFor(const std::string& path) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char ch : path) h = (h ^ ch) * 16777619u;
    return h & 0x7fffffff;
}

std::string encodeOgg(const Sound& s, uint32_t serial) {
    if (s.channels < 1 || s.channels > 2 || s.frames() == 0) throw AssetError("cannot encode this sound");
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, s.channels, s.rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        throw AssetError("vorbis encoder refused the settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    std::string out;
    auto writePage = [&out](const ogg_page& og) {
        out.append(reinterpret_cast<const char*>(og.header), og.header_len);
        out.append(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    // The audio starts on a fresh page, as players expect.
    while (ogg_stream_flush(&os, &og)) writePage(og);

    const size_t chunk = 1024;
    size_t frames = s.frames(), done = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f)
                for (int ch = 0; ch < s.channels; ++ch) buf[ch][f] = s.samples[(done + f) * s.channels + ch];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is in; push out what is left.
            while (ogg_stream_flush(&os, &og)) {
                writePage(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace ag
