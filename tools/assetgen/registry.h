// The asset registry: every art and sound file of the app registers its own
// generators from a static object, so there is no central list to edit.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ag {

class Canvas;
struct Sound;

// Thrown by a generator that cannot make its file; the run then fails.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One file of the asset tree: its path below the output root and the
// function that makes its bytes.
struct Asset {
    std::string path;
    std::function<std::string()> make;
};

class Registry {
public:
    static Registry& instance();

    void add(Asset asset);
    const std::vector<Asset>& assets() const { return assets_; }
    // Paths registered more than once, and paths that are not allowed
    // (absolute, "..", outside gfx/ sfx/ fonts/ internal/, wrong extension).
    std::vector<std::string> problems() const;

private:
    std::vector<Asset> assets_;
};

// A PNG of w x h pixels drawn by fn on a transparent canvas (stored trimmed when mostly
// transparent: see picturePng).
void image(const std::string& path, int w, int h, std::function<void(Canvas&)> fn);
// A sheet of frames of frameW x frameH, row by row, drawn by fn as image's; each frame is
// trimmed on its own.
void imageSheet(const std::string& path, int w, int h, int frameW, int frameH, std::function<void(Canvas&)> fn);
// The PNG of a drawn picture: its opaque box alone, or for a sheet (frame size > 0) each frame's,
// packed into a smaller picture with a chunk telling where each lies, when that saves at least a
// quarter of a picture that is not small; else the whole picture.
std::string picturePng(const Canvas& canvas, int frameW = 0, int frameH = 0);
// An Ogg Vorbis file; the sound is loudness-normalised by its kind first.
void sound(const std::string& path, std::function<Sound()> fn);
// Any other file, made whole by fn.
void file(const std::string& path, std::function<std::string()> fn);

// Runs a group of registrations while the program starts:
//   static ag::Register group([] { ag::image(...); ag::sound(...); });
struct Register {
    explicit Register(const std::function<void()>& group) { group(); }
};

// Builds every asset whose path contains `filter` (all when empty) into
// outDir with `threads` workers. Files whose bytes are unchanged are not
// rewritten. Returns the paths that failed, each with its reason.
struct RunResult {
    int written = 0;
    int unchanged = 0;
    std::vector<std::string> failures;
};
RunResult buildAll(const std::vector<Asset>& assets, const std::string& outDir, const std::string& filter,
                   int threads);

}  // namespace ag
