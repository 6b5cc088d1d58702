/*
 * Shows a rectangle of a texture as one tinted quad. The factories taking a path look the texture
 * up in the cache and return null when it can't be had. Setting a texture or a frame stores the
 * rectangle in texels and gives the node that size; only when drawing is it turned into texture
 * coordinates, so mirroring and partial drawing need no change to the stored rectangle.
 */
#include "eng/sprite.h"

#include "eng/texture.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& texturePath, Rect rect) {
    Texture* t = TextureCache::get().addImage(texturePath);
    return t ? createWithTexture(t, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, Rect rect) {
    auto* f = make<SpriteFrame>();
    f->texture_ = texture;
    f->rect_ = rect;
    return f;
}

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Sprite* Sprite::create() { return make<Sprite>(); }

Sprite* Sprite::create(const std::string& path) {
    Texture* t = TextureCache::get().addImage(path);
    return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::create(const std::string& path, Rect rect) {
    Texture* t = TextureCache::get().addImage(path);
    return t ? createWithTexture(t, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, {0, 0, float(texture->width()), float(texture->height())});
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rect) {
    auto* s = make<Sprite>();
    s->setTexture(texture, rect);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return createWithTexture(frame->texture(), frame->rect());
}

bool Sprite::initWithFile(const std::string& path) {
    Texture* t = TextureCache::get().addImage(path);
    if (!t) return false;
    setTexture(t, {0, 0, float(t->width()), float(t->height())});
    return true;
}

void Sprite::setTexture(Texture* texture, Rect rect) {
    texture_ = texture;
    setTextureRect(rect);
    // Uploaded now, while the screen is built, not in the frame that first shows it.
    prepareForDrawing(texture);
}

// Also resets the node's size, so a size set earlier is lost whenever the rectangle, texture or
// frame changes.
void Sprite::setTextureRect(Rect rect) {
    rect_ = rect;
    contentSize_ = rect.size;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->texture();
    setTextureRect(frame->rect());
}

// Compares texture and rectangle by value, so a different frame object describing the same picture
// also matches.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->texture() == texture_.get() && frame->rect().origin == rect_.origin &&
           frame->rect().size == rect_.size;
}

void Sprite::draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {
    drawPart(r, toWorld, displayedOpacity, 0, 0, 1, 1);
}

// x0..x1 and y0..y1 are fractions of the node's box, with y = 0 at the bottom; draw passes 0, 0,
// 1, 1 for the whole. Corners come from contentSize_ but texels from rect_, so a size unlike the
// rectangle's stretches the picture.
void Sprite::drawPart(Renderer& r, const Affine& toWorld, uint8_t opacity, float x0, float y0, float x1, float y1) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0 || opacity == 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    Vec2 corners[4] = {toWorld.apply({x0 * w, y0 * h}), toWorld.apply({x1 * w, y0 * h}),
                       toWorld.apply({x1 * w, y1 * h}), toWorld.apply({x0 * w, y1 * h})};
    float tw = float(texture_->width()), th = float(texture_->height());
    // Texture rows run top to bottom while the node's y runs up.
    float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
    float vTop = rect_.minY() / th, vBottom = rect_.maxY() / th;
    // With a texture 100 wide and a rectangle from 20 to 60, u0 is 0.2 and u1 is 0.6; drawing the
    // left half (x1 = 0.5) gives ua = 0.2 and ub = 0.4.
    float ua = u0 + (u1 - u0) * x0, ub = u0 + (u1 - u0) * x1;
    float va = vBottom + (vTop - vBottom) * y0, vb = vBottom + (vTop - vBottom) * y1;
    // Mirroring measures from the opposite edge: the same left half now runs from 0.6 down to 0.4,
    // so the quad stays put and only its texels change.
    if (flippedX_) {
        ua = u1 - (u1 - u0) * x0;
        ub = u1 - (u1 - u0) * x1;
    }
    if (flippedY_) {
        va = vTop + (vBottom - vTop) * y0;
        vb = vTop + (vBottom - vTop) * y1;
    }
    // Same order as the corners: lower left, lower right, upper right, upper left.
    float uv[8] = {ua, va, ub, va, ub, vb, ua, vb};
    Color4B c{color_.r, color_.g, color_.b, opacity};
    r.drawQuad(texture_.get(), blend_, corners, uv, c);
}

void Sprite::dumpFields(std::vector<EventField>& out) const {
    if (!texture_) return;
    if (!texture_->path().empty()) {
        bool whole = rect_.origin.x == 0 && rect_.origin.y == 0 && rect_.size.width == texture_->width() &&
                     rect_.size.height == texture_->height();
        out.push_back(field("image", texture_->path()));
        // The rectangle is written only when it isn't the whole texture.
        if (!whole) out.push_back(field("rect", {rect_.minX(), rect_.minY(), rect_.size.width, rect_.size.height}));
    }
    if (flippedX_) out.push_back(field("flippedX", true));
}

}  // namespace eng
