// Textures: decoded pixels kept on the CPU, uploaded to the render backend on first draw.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/base.h"

namespace eng {

struct Image;
class RenderBackend;

class Texture : public Ref {
public:
    /// Texture over RGBA pixels (straight alpha, rows top to bottom). Takes the pixels.
    static Texture* createWithPixels(int width, int height, std::vector<uint8_t> rgba);
    /// A texture that only the backend can fill (render targets).
    static Texture* createRenderTarget(int width, int height);
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    Size contentSize() const { return {float(width_), float(height_)}; }
    const std::string& path() const { return path_; }
    void setPath(const std::string& p) { path_ = p; }
    bool isRenderTarget() const { return renderTarget_; }
    /// CPU pixels, when the texture has them (empty for render targets).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Replace the pixels (same size); the backend copy is refreshed on the next draw.
    void updatePixels(std::vector<uint8_t> rgba);

    // The backend's copy, made and owned by `backendOwner`: whichever of the two goes first
    // frees it (RenderBackend::releaseTexture), so neither outlives the other's memory. A texture
    // drawn by another backend is made again there, since a copy only works with its renderer.
    void* backendHandle = nullptr;
    RenderBackend* backendOwner = nullptr;
    bool backendDirty = true;

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    std::vector<uint8_t> pixels_;
    std::string path_;
};

// Shared cache of textures by asset path, so sprites of one image share one texture.
class TextureCache {
public:
    static TextureCache& get();
    /// The texture of an image asset ("gfx/..." or an absolute path); nullptr if it cannot be loaded.
    Texture* addImage(const std::string& path);
    Texture* find(const std::string& path) const;
    /// Drops the cached texture of a path, so the next addImage reads the file again.
    void removeTextureForKey(const std::string& path);
    void removeAll();
    size_t size() const { return cache_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> cache_;
};

}  // namespace eng
