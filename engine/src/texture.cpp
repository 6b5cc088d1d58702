#include "eng/texture.h"

#include "eng/files.h"
#include "eng/image.h"
#include "eng/renderer.h"

namespace eng {

Texture* Texture::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->autorelease();
    return t;
}

Texture* Texture::createRenderTarget(int width, int height) {
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->renderTarget_ = true;
    t->autorelease();
    return t;
}

Texture::~Texture() {
    if (backendOwner) backendOwner->releaseTexture(this);
}

void Texture::updatePixels(std::vector<uint8_t> rgba) {
    pixels_ = std::move(rgba);
    backendDirty = true;
}

TextureCache& TextureCache::get() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (auto* t = find(path)) return t;
    std::string full = Files::fullPathForAsset(path);
    auto image = loadImageFile(full);
    if (!image) {
        Files::reportMissingAsset("image", path);
        return nullptr;
    }
    Texture* t = Texture::createWithPixels(image->width, image->height, std::move(image->rgba));
    t->setPath(path);
    cache_[path] = t;
    return t;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = cache_.find(path);
    return it == cache_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& path) { cache_.erase(path); }
void TextureCache::removeAll() { cache_.clear(); }

}  // namespace eng
