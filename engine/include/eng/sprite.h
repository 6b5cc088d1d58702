// Sprites: a picture from a file or from a rectangle of a cached texture.
#pragma once

#include <string>

#include "eng/node.h"
#include "eng/renderer.h"
#include "eng/texture.h"

namespace eng {

// A rectangle of a texture (in texture pixels, origin top left).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& texturePath, Rect rect);
    static SpriteFrame* createWithTexture(Texture* texture, Rect rect);
    Texture* texture() const { return texture_.get(); }
    Rect rect() const { return rect_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
};

class Sprite : public Node {
public:
    /// A sprite of an image file; nullptr if the image cannot be loaded.
    static Sprite* create(const std::string& path);
    static Sprite* create(const std::string& path, Rect rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, Rect rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// An empty sprite with a zero rectangle.
    static Sprite* create();

    Sprite();
    /// (Re)initialises with an image file; false if it cannot be loaded.
    bool initWithFile(const std::string& path);
    void setTexture(Texture* texture, Rect rect);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(Rect rect);
    Rect getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;

    /// Mirrors the picture without moving the node.
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) override;
    const char* kindName() const override { return "Sprite"; }
    void dumpFields(std::vector<EventField>& out) const override;

    /// Draws a rectangle of the texture into the node's box (used by progress displays).
    void drawPart(Renderer& r, const Affine& toWorld, uint8_t opacity, float x0, float y0, float x1, float y1);

protected:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace eng
