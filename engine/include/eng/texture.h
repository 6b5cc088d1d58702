// Textures: decoded pixels handed to the render backend. A texture of an image file is uploaded
// while its screen is built, and its CPU copy of the pixels is dropped once uploaded unless it
// was asked to keep them (pixel hit tests).
//
// A trimmed picture (image.h) is stored as its pieces only: the texture still has the whole
// picture's size, and every rectangle of it is in whole-picture pixels; the renderer draws the
// pieces a rectangle meets, each where it lies in the whole picture.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/base.h"
#include "eng/image.h"

namespace eng {

struct PendingPixels;
class RenderBackend;

/// Whether a texture's decoded pixels stay readable on the CPU after upload.
enum class CpuPixels { DropAfterUpload, Keep };

class Texture : public Ref {
public:
    /// Texture over RGBA pixels (straight alpha, rows top to bottom). Takes the pixels.
    static Texture* createWithPixels(int width, int height, std::vector<uint8_t> rgba);
    /// A texture that only the backend can fill (render targets).
    static Texture* createRenderTarget(int width, int height);
    ~Texture() override;

    /// The whole picture's size, trimmed or not.
    int width() const { return width_; }
    int height() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    /// True when only the picture's pieces are stored. Waits for a decode still in flight.
    bool isTrimmed() const { return !pieces().empty(); }
    /// The pieces of a trimmed picture; empty when the texture stores the whole picture.
    const std::vector<ImagePiece>& pieces() const;
    const std::string& path() const { return path_; }
    void setPath(const std::string& p) { path_ = p; }
    bool isRenderTarget() const { return renderTarget_; }
    /// CPU pixels of the whole picture, when the texture has them: empty for render targets and
    /// for an uploaded texture that does not keep them. A trimmed picture is expanded to the
    /// whole one here, once, and stays so. Waits for a decode still in flight.
    const std::vector<uint8_t>& pixels() const;
    /// Replace the pixels (same size); the backend copy is refreshed on the next draw. Pixels
    /// set this way are the texture's own and are always kept.
    void updatePixels(std::vector<uint8_t> rgba);

    /// Keeps the CPU pixels after upload (reading them back from the file if already dropped).
    void setKeepsPixels(bool keep);
    bool keepsPixels() const { return keepPixels_; }
    /// True while the pixels are still being decoded on a worker thread.
    bool isDecoding() const { return pending_ != nullptr; }
    /// Bytes of the pixels as stored, 4 a pixel: of the pieces' picture when trimmed, which is
    /// what the CPU copy and the backend's hold.
    size_t pixelBytes() const { return size_t(storedWidth_) * size_t(storedHeight_) * 4; }

    // --- For render backends ---
    /// The size and pixels of the picture as stored (the pieces' picture when trimmed): what a
    /// backend uploads, and what texture coordinates of drawGeometry refer to.
    int storedWidth() const { return storedWidth_; }
    int storedHeight() const { return storedHeight_; }
    const std::vector<uint8_t>& storedPixels() const;
    /// Called once the backend holds the pixels: drops the CPU copy where it can be read again.
    void uploaded();
    /// Brings back dropped pixels from the texture's file (for a backend that needs them again).
    bool restorePixels();

    // The backend's copy, made and owned by `backendOwner`: whichever of the two goes first
    // frees it (RenderBackend::releaseTexture), so neither outlives the other's memory. A texture
    // drawn by another backend is made again there, since a copy only works with its renderer.
    void* backendHandle = nullptr;
    RenderBackend* backendOwner = nullptr;
    bool backendDirty = true;

private:
    friend class TextureCache;
    Texture() = default;
    // Waits for the texture's decode, if one is in flight, and takes its pixels.
    void finishPending() const;
    // Takes a decoded picture as stored; false if it is not the picture of this texture's size.
    bool takeStored(Image& image, ImageLayout& layout) const;
    // Makes a trimmed texture hold the whole picture (its backend copy is made again).
    void expand() const;

    int width_ = 0, height_ = 0;
    mutable int storedWidth_ = 0, storedHeight_ = 0;
    mutable std::vector<ImagePiece> pieces_;
    bool renderTarget_ = false;
    bool keepPixels_ = false;
    bool ownPixels_ = false;       // set by updatePixels: not in any file
    mutable bool broken_ = false;  // its file could not be decoded: nothing to upload
    mutable std::vector<uint8_t> pixels_;
    mutable std::shared_ptr<PendingPixels> pending_;
    std::string path_;
};

/// Uploads a texture to the renderer in use now, if there is one and the texture is ready
/// (one still decoding is uploaded when its decode is finished).
void prepareForDrawing(Texture* texture);

// Shared cache of textures by asset path, so sprites of one image share one texture.
//
// A PNG asked for is decoded on worker threads while the screen goes on building: its texture
// is returned at once with the size read from the file's header, and finishLoading (run by
// the director when a scene is handed over, before each frame, and by any reader of the
// pixels) takes the decoded pixels and uploads them on the main thread.
class TextureCache {
public:
    static TextureCache& get();
    /// The texture of an image asset ("gfx/..." or an absolute path); nullptr if it cannot be loaded.
    Texture* addImage(const std::string& path, CpuPixels cpu = CpuPixels::DropAfterUpload);
    /// The texture of a picture wanted soon but not in this frame: it decodes on a worker and
    /// is uploaded once decoded, within uploadReady's share of a frame, so no frame waits for
    /// it (unless something draws it first, or addImage asks for it for a screen being built).
    /// Like any cached texture it goes at a screen change when nothing holds it.
    Texture* prefetchImage(const std::string& path);
    Texture* find(const std::string& path) const;
    /// Drops the cached texture of a path, so the next addImage reads the file again.
    void removeTextureForKey(const std::string& path);
    void removeAll();
    /// Drops every cached texture that nothing else holds (the director does it at scene changes).
    size_t removeUnusedTextures();
    /// Waits for every decode in flight and makes its texture ready (uploaded where possible).
    void finishLoading();
    /// Uploads the textures whose decode has finished, in the order they were asked for, until
    /// `byteBudget` pixel bytes were taken (always at least one); never waits. Returns how many.
    size_t uploadReady(size_t byteBudget);
    /// Decodes still in flight that the next frame waits for (prefetched ones not counted).
    size_t pendingCount() const { return pending_.size(); }
    /// Prefetched textures not yet uploaded.
    size_t prefetchingCount() const { return prefetched_.size(); }
    size_t size() const { return cache_.size(); }
    /// The cached paths, in no particular order.
    std::vector<std::string> paths() const;
    /// Pixel bytes of every cached texture as stored (Texture::pixelBytes): what memory holds.
    size_t pixelBytes() const;

    /// Decoding on worker threads (on by default); off decodes each image when it is asked for.
    void setParallelDecoding(bool on) { parallel_ = on; }
    bool parallelDecoding() const { return parallel_; }

private:
    friend class Texture;
    void finishOne(Texture* t);
    // A texture whose decode is queued on the workers, or nullptr (then addImage decodes here).
    Texture* startDecoding(const std::string& path);
    // Uploads those of `list` whose decode has finished while `bytes` stays within `budget`.
    size_t takeReady(std::vector<RefPtr<Texture>>& list, size_t budget, size_t& bytes);

    std::unordered_map<std::string, RefPtr<Texture>> cache_;
    std::vector<RefPtr<Texture>> pending_;
    std::vector<RefPtr<Texture>> prefetched_;
    bool parallel_ = true;
};

}  // namespace eng
