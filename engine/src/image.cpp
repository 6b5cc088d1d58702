// Decoded pictures: file handling here, the codecs in the platform backend.
#include "eng/image.h"

#include "eng/base.h"
#include "eng/files.h"
#include "platform_backend.h"

namespace eng {

// Without a decoder the result is nullopt, the same as for a picture the backend refuses; only the
// log tells the two apart.
std::optional<Image> loadImageMemory(const std::string& bytes) {
    if (!platformBackend().decodeImage) {
        log("image: no image decoder (no platform backend)");
        return std::nullopt;
    }
    return platformBackend().decodeImage(bytes);
}

// A file that cannot be read returns before the log line here. A file that was read but gave no
// image is logged as broken, even when the cause is a missing decoder.
std::optional<Image> loadImageFile(const std::string& path) {
    auto bytes = Files::readFile(path);
    if (!bytes) return std::nullopt;
    auto img = loadImageMemory(*bytes);
    if (!img) log("image: %s is broken", Files::fullPathForAsset(path).c_str());
    return img;
}

// An empty string means failure, and savePNG relies on that.
std::string encodePNG(const Image& image) {
    if (!image.valid()) {
        log("image: cannot encode a %dx%d image with %zu bytes of pixels", image.width, image.height,
            image.rgba.size());
        return "";
    }
    if (!platformBackend().encodePNG) {
        log("image: no PNG encoder (no platform backend)");
        return "";
    }
    return platformBackend().encodePNG(image);
}

// Encoding comes first, so a failed encode never touches the file at path.
bool savePNG(const Image& image, const std::string& path) {
    std::string png = encodePNG(image);
    if (png.empty()) return false;
    return Files::writeFileAtomic(path, png);
}

// --- Text, through the backend's rasteriser ---

namespace text {

// Without the hook this returns false and leaves width and height as they were, so callers should
// give them starting values.
bool measure(const std::string& utf8, const Style& style, int& width, int& height) {
    return platformBackend().measureText && platformBackend().measureText(utf8, style, width, height);
}

// False without the hook, with out left unchanged.
bool rasterise(const std::string& utf8, const Style& style, Bitmap& out) {
    return platformBackend().rasteriseText && platformBackend().rasteriseText(utf8, style, out);
}

void closeFonts() {
    if (platformBackend().closeFonts) platformBackend().closeFonts();
}

}  // namespace text

}  // namespace eng
