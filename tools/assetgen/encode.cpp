// Loudness measurement, normalisation and Ogg Vorbis encoding; pictures as PNGs, trimmed, and
// large ones in segments that decode on several threads.
#include <vorbis/vorbisenc.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "canvas.h"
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

// Measures the mean power of 20 ms windows over all channels, then averages only the windows
// within 20 dB of the loudest one. Pauses and long tails therefore don't pull the result down: a
// sound that is half steady power 0.1 and half silence gives 10 * log10(0.1) = -10 dB, not -13.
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
        // The last window may be shorter, so each sum is divided by its own sample count.
        power.push_back(acc / ((end - start) * s.channels));
    }
    double loudest = *std::max_element(power.begin(), power.end());
    // Total silence would reach log10(0); it gets the same -120 floor as an empty sound, which
    // normalise() refuses as below -100.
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
    // The curve starts at the knee with slope 1, so there is no kink, and it levels off at 0.7 +
    // 0.28 = 0.98. An input of 1.0 comes out at about 0.92.
    const float knee = 0.7f, room = 0.28f;
    float a = std::fabs(x);
    if (a <= knee) return x;
    float y = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -y : y;
}
}  // namespace

void normalise(Sound& s) {
    if (s.samples.empty()) throw AssetError("empty sound");
    // NaN compares false with everything, so the silence test below would let it through; it has
    // to be caught here.
    for (float v : s.samples)
        if (!std::isfinite(v)) throw AssetError("sound has non-finite samples");
    double target = targetLoudness(s.kind);
    // Limiting lowers the loudness a little, so measure again and correct.
    for (int pass = 0; pass < 3; ++pass) {
        double now = loudness(s);
        if (now < -100) throw AssetError("sound is silent");
        // Divided by 20, not 10, because the gain scales amplitude while loudness is power: 6 dB
        // too quiet gives a factor of about 2.
        double gain = std::pow(10.0, (target - now) / 20);
        for (float& v : s.samples) v = softLimit(static_cast<float>(v * gain));
    }
}

uint32_t serialFor(const std::string& path) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char ch : path) h = (h ^ ch) * 16777619u;
    // Clearing the top bit keeps the value non-negative when encodeOgg() casts it to int. The
    // serial depends on the path alone, so a rebuild doesn't change the file through it.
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
            // Writing zero frames tells the encoder that the input has ended, so that it can mark
            // its last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Samples are stored interleaved, but the encoder wants one array per channel.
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
            // Ends the loop even if no page carried the end mark.
            eos = true;
        }
    }
    // The info struct goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// --- Trimmed pictures ---
//
// A mostly transparent picture is stored as the boxes of it that are not (one, or one a frame of
// a sheet), each with a pixel of transparency around it, packed into a smaller picture; a private
// "trIM" chunk right after the PNG header gives the whole size and each piece's rectangle in the
// whole picture and in the stored one (big-endian 32-bit numbers: width, height, count, then
// x, y, w, h, stored x, stored y a piece). The app draws each piece where it lies, so the picture
// looks the same and decodes and uploads only what shows. Round each piece the stored picture
// has a pixel of gutter, a copy of the whole picture's pixels next to the piece.

namespace {

// Trimming must save at least this share of a picture's pixels, of a picture this large.
constexpr double kTrimSaving = 0.25;
constexpr long long kTrimMinPixels = 64 * 64;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int storedX = 0, storedY = 0;
};

void putBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

// Appends a PNG chunk: its length, type, body and the CRC of type and body.
void putChunk(std::string& out, const char* type, const std::string& body) {
    putBe32(out, uint32_t(body.size()));
    const std::string typed = type + body;
    out += typed;
    putBe32(out, uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// The box of the pixels of a frame that are not fully transparent, one pixel wider each way
// (within the frame) so filtering at its edges reads transparency; w = 0 when the frame is empty.
Box opaqueBox(const unsigned char* data, int stride, int fx, int fy, int fw, int fh) {
    int x0 = fx + fw, y0 = fy + fh, x1 = fx - 1, y1 = fy - 1;
    for (int y = fy; y < fy + fh; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = fx; x < fx + fw; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < x0) return {};
    x0 = std::max(fx, x0 - 1);
    y0 = std::max(fy, y0 - 1);
    x1 = std::min(fx + fw - 1, x1 + 1);
    y1 = std::min(fy + fh - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Lays the boxes out in shelves, tallest first, each with a pixel of gutter round it: of the
// shelf widths that hold one to all of the widest boxes a row, the squarest of those that make
// about the smallest picture (a long strip could pass a device's largest texture). Returns the
// stored picture's size.
std::pair<int, int> pack(std::vector<Box>& boxes) {
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].h > boxes[b].h; });
    std::vector<int> widths;
    for (const Box& b : boxes) widths.push_back(b.w + 2);
    std::sort(widths.rbegin(), widths.rend());
    // Places every box in shelves no wider than `limit`; the size of the picture they make.
    auto place = [&](int limit, std::vector<Box>& out) {
        int x = 0, y = 0, shelf = 0, width = 0;
        for (size_t i : order) {
            Box& b = out[i];
            if (x > 0 && x + b.w + 2 > limit) {
                y += shelf;
                x = 0;
                shelf = 0;
            }
            b.storedX = x + 1;
            b.storedY = y + 1;
            x += b.w + 2;
            shelf = std::max(shelf, b.h + 2);
            width = std::max(width, x);
        }
        return std::make_pair(width, y + shelf);
    };
    struct Layout {
        std::pair<int, int> size;
        std::vector<Box> boxes;
    };
    std::vector<Layout> layouts;
    int limit = 0;
    long long smallest = -1;
    for (int w : widths) {
        limit += w;
        Layout l{{0, 0}, boxes};
        l.size = place(limit, l.boxes);
        const long long area = (long long)l.size.first * l.size.second;
        if (smallest < 0 || area < smallest) smallest = area;
        layouts.push_back(std::move(l));
    }
    const Layout* best = nullptr;
    for (const Layout& l : layouts) {
        if ((long long)l.size.first * l.size.second > smallest + smallest / 20) continue;
        if (!best || std::max(l.size.first, l.size.second) < std::max(best->size.first, best->size.second)) best = &l;
    }
    std::vector<Box> chosen = best->boxes;
    const std::pair<int, int> size = best->size;
    boxes = std::move(chosen);
    return size;
}

}  // namespace

namespace {

std::string wholeOrTrimmedPng(const Canvas& canvas, int frameW, int frameH) {
    const int W = canvas.width(), H = canvas.height();
    if ((long long)W * H < kTrimMinPixels) return canvas.png();
    cairo_surface_t* surface = canvas.surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const bool sheet = frameW > 0 && frameH > 0 && W % frameW == 0 && H % frameH == 0;
    if (!sheet) frameW = W, frameH = H;
    std::vector<Box> boxes;
    for (int fy = 0; fy < H; fy += frameH)
        for (int fx = 0; fx < W; fx += frameW) {
            Box b = opaqueBox(data, stride, fx, fy, frameW, frameH);
            if (b.w > 0) boxes.push_back(b);
        }
    if (boxes.empty()) return canvas.png();
    const auto [sw, sh] = pack(boxes);
    if ((long long)sw * sh > (long long)W * H * (1 - kTrimSaving)) return canvas.png();

    Canvas stored(sw, sh);
    cairo_surface_t* out = stored.surface();
    cairo_surface_flush(out);
    unsigned char* to = cairo_image_surface_get_data(out);
    const int toStride = cairo_image_surface_get_stride(out);
    // Each box with its gutter: what lies next to it in the whole picture (the edge pixels again
    // where it meets the picture's edge), so filtering reads at a piece's edge what it reads there
    // in the whole picture.
    for (const Box& b : boxes)
        for (int y = -1; y <= b.h; ++y) {
            const int from = std::clamp(b.y + y, 0, H - 1);
            auto* row = reinterpret_cast<uint32_t*>(to + size_t(b.storedY + y) * toStride);
            const auto* src = reinterpret_cast<const uint32_t*>(data + size_t(from) * stride);
            for (int x = -1; x <= b.w; ++x) row[b.storedX + x] = src[std::clamp(b.x + x, 0, W - 1)];
        }
    cairo_surface_mark_dirty(out);
    std::string png = stored.png();

    std::string body;
    putBe32(body, uint32_t(W));
    putBe32(body, uint32_t(H));
    putBe32(body, uint32_t(boxes.size()));
    for (const Box& b : boxes)
        for (int v : {b.x, b.y, b.w, b.h, b.storedX, b.storedY}) putBe32(body, uint32_t(v));
    std::string whole;
    putChunk(whole, "trIM", body);
    // Right after the signature and the header chunk, so a reader knows the size from the start.
    constexpr size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0) throw AssetError("unexpected PNG layout");
    png.insert(kAfterHeader, whole);
    return png;
}

}  // namespace

// --- Pictures in segments ---
//
// A large picture's image data is written as segments of whole rows, each a deflate run of its
// own: it ends with a full flush (byte-aligned, nothing after it refers back into it) and its
// first row's filter is None or Sub, which read no row above. A private "spLT" chunk before
// the data gives the segments' first rows and the offsets of their data in the joined IDAT data
// (big-endian 32-bit: count, then first row and offset a segment), so a reader can inflate them
// on several threads; any other reader sees one ordinary stream.

namespace {

constexpr int kSegmentMinRows = 64;
constexpr int kSegmentedMinRows = 256;
constexpr long long kSegmentedMinBytes = 1 << 20;  // of decoded RGBA pixels
constexpr int kSegments = 6;
constexpr size_t kDataChunkBytes = 1 << 16;

uint32_t readBe32(const std::string& s, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint8_t paethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes row filter `f` in place against the unfiltered row above (zeros for the first row).
void unfilterRow(int f, uint8_t* row, const uint8_t* up, size_t n, int bpp) {
    for (size_t i = 0; i < n; ++i) {
        const int a = i >= size_t(bpp) ? row[i - bpp] : 0, b = up[i], c = i >= size_t(bpp) ? up[i - bpp] : 0;
        switch (f) {
            case 1: row[i] = uint8_t(row[i] + a); break;
            case 2: row[i] = uint8_t(row[i] + b); break;
            case 3: row[i] = uint8_t(row[i] + (a + b) / 2); break;
            case 4: row[i] = uint8_t(row[i] + paethOf(a, b, c)); break;
            default: break;
        }
    }
}

}  // namespace

std::string segmentedPng(const std::string& png, int segments) {
    constexpr size_t kAfterSignature = 8;
    if (png.size() < kAfterSignature + 25 || png.compare(12, 4, "IHDR") != 0) return png;
    const long long w = readBe32(png, 16), h = readBe32(png, 20);
    const int depth = uint8_t(png[24]), colorType = uint8_t(png[25]), interlace = uint8_t(png[28]);
    const int bpp = colorType == 0 || colorType == 3 ? 1 : colorType == 4 ? 2 : colorType == 2 ? 3 : colorType == 6 ? 4 : 0;
    if (segments <= 0)
        segments = h >= kSegmentedMinRows && w * h * 4 >= kSegmentedMinBytes ? int(std::min<long long>(kSegments, h / kSegmentMinRows)) : 1;
    if (depth != 8 || bpp == 0 || interlace != 0 || segments < 2 || h < segments) return png;

    // The chunks as they are, the image data joined.
    std::string before, after, data;
    bool sawData = false;
    for (size_t at = kAfterSignature; at + 12 <= png.size();) {
        const uint32_t length = readBe32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string whole = png.substr(at, 12 + size_t(length));
        if (type == "IDAT") {
            sawData = true;
            data += png.substr(at + 8, length);
        } else if (type == "spLT") {
            return png;  // already in segments
        } else {
            (sawData ? after : before) += whole;
        }
        at += 12 + size_t(length);
    }
    const size_t rowBytes = size_t(w) * bpp, stride = rowBytes + 1;
    std::string filtered(stride * size_t(h), '\0');
    uLongf got = uLongf(filtered.size());
    if (uncompress(reinterpret_cast<Bytef*>(&filtered[0]), &got, reinterpret_cast<const Bytef*>(data.data()),
                   uLong(data.size())) != Z_OK ||
        got != filtered.size())
        throw AssetError("unreadable PNG image data");

    // Each segment's first row again with Sub in place of a filter that reads the row above.
    std::vector<int> firstRows;
    for (int i = 0; i < segments; ++i) firstRows.push_back(int(h * i / segments));
    std::vector<uint8_t> up(rowBytes, 0), raw(rowBytes);
    for (long long y = 0, next = 0; y < h; ++y) {
        uint8_t* row = reinterpret_cast<uint8_t*>(&filtered[size_t(y) * stride]);
        std::memcpy(raw.data(), row + 1, rowBytes);
        unfilterRow(row[0], raw.data(), up.data(), rowBytes, bpp);
        if (next < segments && y == firstRows[next]) {
            ++next;
            if (row[0] > 1) {
                row[0] = 1;
                for (size_t i = 0; i < rowBytes; ++i) row[1 + i] = uint8_t(raw[i] - (i >= size_t(bpp) ? raw[i - bpp] : 0));
            }
        }
        up.swap(raw);
    }

    // Deflated as libpng does (default level, filtered strategy), flushed at every segment's end.
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
        throw AssetError("deflate refused its settings");
    std::string stream(deflateBound(&z, uLong(filtered.size())) + 16 * segments + 64, '\0');
    z.next_out = reinterpret_cast<Bytef*>(&stream[0]);
    z.avail_out = uInt(stream.size());
    std::vector<uint32_t> offsets;
    for (int i = 0; i < segments; ++i) {
        const size_t from = size_t(firstRows[i]) * stride;
        const size_t to = i + 1 < segments ? size_t(firstRows[i + 1]) * stride : filtered.size();
        offsets.push_back(uint32_t(i == 0 ? 2 : z.total_out));
        z.next_in = reinterpret_cast<Bytef*>(&filtered[from]);
        z.avail_in = uInt(to - from);
        const int flush = i + 1 < segments ? Z_FULL_FLUSH : Z_FINISH;
        const int rc = deflate(&z, flush);
        if ((flush == Z_FINISH ? rc != Z_STREAM_END : rc != Z_OK) || z.avail_in != 0 || z.avail_out == 0) {
            deflateEnd(&z);
            throw AssetError("deflate ran out of room");
        }
    }
    stream.resize(z.total_out);
    deflateEnd(&z);

    std::string table;
    putBe32(table, uint32_t(segments));
    for (int i = 0; i < segments; ++i) {
        putBe32(table, uint32_t(firstRows[i]));
        putBe32(table, offsets[i]);
    }
    std::string out = png.substr(0, kAfterSignature) + before;
    putChunk(out, "spLT", table);
    for (size_t at = 0; at < stream.size(); at += kDataChunkBytes) putChunk(out, "IDAT", stream.substr(at, kDataChunkBytes));
    return out + after;
}

std::string picturePng(const Canvas& canvas, int frameW, int frameH) {
    return segmentedPng(wholeOrTrimmedPng(canvas, frameW, frameH));
}

}  // namespace ag
