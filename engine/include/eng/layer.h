// Scenes, layers and full-screen colour layers.
#pragma once

#include "eng/node.h"

namespace eng {

// The root of what the director shows.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
    const char* kindName() const override { return "Scene"; }
};

// A full-screen node that screens derive from; it owns their input listeners.
class Layer : public Node {
public:
    static Layer* create() { return make<Layer>(); }
    Layer();
    /// Initialisation hook; screens override it (their construction).
    virtual bool init() { return true; }
    const char* kindName() const override { return "Layer"; }
};

class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    LayerColor() = default;
    void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) override;
    const char* kindName() const override { return "LayerColor"; }
};

}  // namespace eng
