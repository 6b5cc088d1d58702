// Particle textures shared by many screens, and the web page's loader.
#include <cmath>

#include "kit.h"

namespace {

using namespace ag;

// Nothing refers to this object by name: its constructor runs during static initialisation and is
// handed the lambda, in which an image() call pairs an output path and pixel size with the
// function that paints it.
const Register particleArt([] {
    image("gfx/crystal.png", 32, 32, [](Canvas& c) { sparkle(c); });

    image("gfx/Star.png", 48, 48, [](Canvas& c) {
        glow(c, 24, 24, 24, withAlpha(rgb(0xfff6c8), 0.5));
        star(c, 24, 25, 19, Fill::vertical(pal::white, rgb(0xfff09a)), Line::none());
    });

    image("gfx/PartikelTitle.png", 32, 32, [](Canvas& c) { softGlow(c); });

    image("gfx/SceneSplash/Partikel1.png", 32, 32, [](Canvas& c) {
        glow(c, 16, 16, 13, withAlpha(pal::white, 0.45));
        star(c, 16, 16.5, 12, Fill::solid(pal::white), Line::none());
    });
    image("gfx/SceneSplash/Partikel2.png", 32, 32, [](Canvas& c) { softGlow(c); });
    image("gfx/SceneSplash/Partikel3.png", 32, 32, [](Canvas& c) {
        shape(
            c, [](cairo_t* cr) { pathHeart(cr, 16, 17, 26); }, Fill::vertical(rgb(0xff9ec4), rgb(0xff5f8f)),
            Line::of(2, shade(rgb(0xff5f8f), -0.3)));
        ellipse(c, 11, 11, 3, 2, Fill::solid(withAlpha(pal::white, 0.8)), Line::none(), -30);
    });
});

// A ring of dots growing and brightening round the circle; the page turns it.
const Register loaderArt([] {
    image("internal/Loader.png", 128, 128, [](Canvas& c) {
        const int n = 10;
        for (int i = 0; i < n; ++i) {
            // Canvas y grows downward, so starting at -pi/2 puts dot 0 at the top, (64, 18), and
            // the rest follow clockwise, 36 degrees apart.
            double a = -M_PI / 2 + 2 * M_PI * i / n;
            // Counting from i + 1 keeps t between 0.1 and 1, so the first dot still shows, with
            // radius 6.7.
            double t = static_cast<double>(i + 1) / n;
            double r = 6 + 7 * t;
            Colour col = mix(rgb(0xffe0a8), pal::orange, t);
            // The last dot reaches 46 + 13 + 1.5 = 60.5 from the centre, inside the 64 available,
            // so turning the picture cuts nothing off.
            circle(c, 64 + 46 * std::cos(a), 64 + 46 * std::sin(a), r,
                   Fill::soft(withAlpha(col, 0.35 + 0.65 * t)),
                   Line::of(3, withAlpha(pal::outline, 0.25 + 0.75 * t)));
        }
    });
});

}  // namespace
