/*
 * Sets up the scene and layer nodes, which take the window size from Director when they are
 * constructed, and a layer filled with one colour. LayerColor splits its RGBA value: red, green
 * and blue become the node's colour and alpha its opacity, so draw takes its alpha from the
 * displayed opacity alone.
 */
#include "eng/layer.h"

#include "eng/director.h"
#include "eng/renderer.h"

namespace eng {

Scene* Scene::create() { return make<Scene>(); }

Scene::Scene() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    contentSize_ = Director::get().getWinSize();
}

Layer::Layer() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    contentSize_ = Director::get().getWinSize();
}

LayerColor* LayerColor::create(Color4B color) {
    Size s = Director::get().getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* l = make<LayerColor>();
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    l->setContentSize({width, height});
    return l;
}

void LayerColor::draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {
    if (displayedOpacity == 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    // Each corner is transformed by itself, so a rotated layer is filled correctly; the order runs
    // round the rectangle from the origin.
    Vec2 corners[4] = {toWorld.apply({0, 0}), toWorld.apply({w, 0}), toWorld.apply({w, h}), toWorld.apply({0, h})};
    r.drawRect(corners, {color_.r, color_.g, color_.b, displayedOpacity});
}

}  // namespace eng
