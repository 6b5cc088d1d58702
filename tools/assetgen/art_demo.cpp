// Pictures for the engine's demo and tests.
#include "kit.h"

namespace {

using namespace ag;

const Register demoArt([] {
    image("gfx/demo/Lamb.png", 200, 160, [](Canvas& c) { lamb(c, 84, 80, 124); });

    image("gfx/demo/Star.png", 64, 64, [](Canvas& c) {
        star(c, 32, 34, 28, Fill::vertical(rgb(0xffe36e), pal::orange));
        // A little shine on the upper left arm.
        ellipse(c, 24, 24, 5, 3, Fill::solid(withAlpha(pal::white, 0.7)), Line::none(), -35);
    });

    buttonPair("gfx/demo/Button", 160, 160, pal::green, Picto::Play);

    meets("gfx/demo/Background.png", kAllEdges);  // full bleed
    image("gfx/demo/Background.png", 1024, 768, [](Canvas& c) { farmBackground(c, 7); });
});

}  // namespace
