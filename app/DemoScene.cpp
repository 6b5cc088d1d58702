// A small scene that shows the engine at work: sprites, actions, a particle burst, a label and a
// button. The runner opens it with --start Demo.
#include "eng/actions.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/particles.h"
#include "eng/sprite.h"
#include "screens/ScreenRegistry.h"

using namespace eng;

namespace {

// Builds the whole demo in init() and hands it out as a finished scene from scene(), which the
// registrar at the end of the file stores under the name "Demo". After that the actions run by
// themselves, and the button's callback calls burst(), as init() does once at the end.
class DemoLayer : public Layer {
public:
    static Scene* scene() {
        Scene* s = Scene::create();
        auto* layer = make<DemoLayer>();
        layer->setAttribute("screen", "Demo");
        layer->init();
        s->addChild(layer);
        return s;
    }

    bool init() override {
        // A picture that cannot be loaded leaves out its own sprite or button and the rest of the
        // scene is still built.
        if (Sprite* bg = Sprite::create("gfx/demo/Background.png")) {
            bg->setPosition(512, 384);
            addChild(bg);
        }
        // Three lambs: one hops along, one turns, one breathes.
        for (int i = 0; i < 3; ++i) {
            Sprite* lamb = Sprite::create("gfx/demo/Lamb.png");
            if (!lamb) continue;
            // The lambs stand 290 apart, at x 220, 510 and 800.
            lamb->setPosition(220 + i * 290, 260);
            addChild(lamb, 1);
            // The second jump undoes the first, +120 then -120, so the endless repeat does not
            // carry the lamb off the screen.
            if (i == 0) lamb->runAction(repeatForever(sequence({jumpBy(1.6f, {120, 0}, 40, 2), jumpBy(1.6f, {-120, 0}, 40, 2)})));
            if (i == 1) lamb->runAction(repeatForever(sequence({easeSineInOut(rotateBy(0.8f, 12)), easeSineInOut(rotateBy(0.8f, -12))})));
            if (i == 2) lamb->runAction(repeatForever(sequence({easeSineInOut(scaleTo(0.7f, 1.15f)), easeSineInOut(scaleTo(0.7f, 1.0f))})));
        }
        auto* label = Label::createWithTTF("Tap the button!", "fonts/Dimbo.ttf", 56, {700, 80}, TextHAlignment::CENTER);
        label->setTextColor({74, 52, 38, 255});
        label->setPosition(512, 680);
        addChild(label, 2);

        // The callback keeps a plain pointer to the layer, so the button must not outlive it; it
        // hangs below the layer through the menu.
        auto* button = MenuItemImage::create("gfx/demo/Button1.png", "gfx/demo/Button2.png", [this](Node*) { burst(); });
        if (button) {
            button->setPosition(512, 480);
            auto* menu = Menu::create({button});
            addChild(menu, 3);
        }
        burst();
        return true;
    }

    void burst() {
        ParticleSystem* p = ParticleSystem::createExplosion();
        p->setTexture(TextureCache::get().addImage("gfx/demo/Star.png"));
        p->setTotalParticles(80);
        p->setPosition(512, 480);
        // Without this each press would leave one more finished particle system among the layer's
        // children.
        p->setAutoRemoveOnFinish(true);
        addChild(p, 4);
    }
};

ScreenRegistrar demoRegistrar("Demo", &DemoLayer::scene);

}  // namespace
