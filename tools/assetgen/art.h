// Ready-made pieces in the app's look: pictograms, buttons, the two main
// characters, scenery and particle sprites. All coordinates are canvas pixels.
#pragma once

#include <string>

#include "canvas.h"

namespace ag {

// --- Pictograms: white symbols for buttons, drawn in a size x size box ---
enum class Picto {
    None,
    House,
    ArrowBack,
    ArrowForward,
    Close,
    Replay,
    Camera,
    Trash,
    Crayon,
    Brush,
    Music,
    MusicOff,
    Play,
    Pause,
    Gamepad,
    Parents,
    Bag,
    Grid,
    Star,
    Check,
    Lock,
    Gear,
};
void pictogram(Canvas& c, Picto p, double cx, double cy, double size, Colour colour = pal::white);

// --- Buttons ---
// A button fills its canvas: a coloured face over a darker base that shows
// below it. The pressed twin has the same size and a darker face 4 px lower,
// so swapping the two images reads as a press.
enum class ButtonShape { Auto, Round, RoundedSquare };
constexpr double kButtonPress = 4;
struct ButtonFace {
    double cx, cy, w, h;  // where the face ended up, for content
};
using ButtonContent = std::function<void(Canvas&, const ButtonFace&)>;
void button(Canvas& c, Colour colour, Picto picto, bool pressed = false,
            ButtonShape shape = ButtonShape::Auto);
void button(Canvas& c, Colour colour, const ButtonContent& content, bool pressed = false,
            ButtonShape shape = ButtonShape::Auto);
// Registers stem + "1.png" (normal) and stem + "2.png" (pressed) of w x h.
void buttonPair(const std::string& stem, int w, int h, Colour colour, Picto picto,
                ButtonShape shape = ButtonShape::Auto);
void buttonPair(const std::string& stem, int w, int h, Colour colour, ButtonContent content,
                ButtonShape shape = ButtonShape::Auto);

// --- Pimmy ---
struct PimmyLook {
    double armLeftDeg = 25;  // arms turn outwards from hanging down
    double armRightDeg = 25;
    bool mouthOpen = false;  // singing
    bool eyesClosed = false;
    Colour dress = pal::dress;
};
// Pimmy standing with her feet at baseY, `height` px tall from shoes to hair.
void pimmy(Canvas& c, double cx, double baseY, double height, const PimmyLook& look = {});
// The parts the full figure is made of, for screens that move them apart.
// r is the head radius; the head includes hair, bow and pigtails.
void pimmyHead(Canvas& c, double cx, double cy, double r, const PimmyLook& look = {});
void pimmyBody(Canvas& c, double cx, double topY, double r, const PimmyLook& look = {});
void pimmyArm(Canvas& c, double shoulderX, double shoulderY, double r, double angleDeg);
void pimmyLeg(Canvas& c, double hipX, double hipY, double r);
// One Pimmy everywhere: two plaited pigtails kPimmyPigtailLength head radii long, tied with
// orange bands at the sides of her head, and an orange bow on her crown. Screens that draw her
// head in their own pose use these two.
constexpr double kPimmyPigtailLength = 1.3;
constexpr double kPimmyPigtailLean = 28;  // degrees outwards from hanging straight down
// A pigtail tied at (x, y) on a head of radius r, leaning by angleDeg (positive swings right).
void pimmyPigtail(Canvas& c, double x, double y, double r, double angleDeg);
// Her bow, on the crown of a head of radius r centred on (cx, cy).
void pimmyBow(Canvas& c, double cx, double cy, double r);

// --- The lamb ---
struct LambLook {
    Colour wool = pal::wool;
    Colour woolShade = pal::woolShade;
    bool facingRight = true;
    bool eyesClosed = false;
    bool smile = true;
    double legSwing = 0;  // -1..1, front and back legs apart for walking
};
// A lamb whose body is `width` px wide, its wool centred on (cx, cy); the
// whole figure spans about 1.35 x width across and 1.1 x width down.
void lamb(Canvas& c, double cx, double cy, double width, const LambLook& look = {});
void lambWool(Canvas& c, double cx, double cy, double w, double h, const LambLook& look = {});
void lambHead(Canvas& c, double cx, double cy, double size, const LambLook& look = {});
void lambLeg(Canvas& c, double topX, double topY, double w, double len);

// --- Scenery (no outlines on sky and distant shapes) ---
void sky(Canvas& c, double x, double y, double w, double h);
void sun(Canvas& c, double cx, double cy, double r);
void cloud(Canvas& c, double cx, double cy, double w, double h, Colour colour = pal::white,
           Line line = Line::none());
// A band of hills whose tops wander around topY; `seed` picks the wander.
void hills(Canvas& c, double topY, double amplitude, Colour top, Colour bottom, unsigned seed);
// Foreground grass from topY to the bottom, with a tufted edge.
void grass(Canvas& c, double topY, unsigned seed);
void flower(Canvas& c, double cx, double cy, double r, Colour petals);
void tree(Canvas& c, double cx, double baseY, double height);
void fence(Canvas& c, double x0, double x1, double baseY, double height);
// A farm backdrop filling the canvas: sky, sun, clouds, hills, grass, fence.
void farmBackground(Canvas& c, unsigned seed);

// --- Particle sprites (mostly white, for tinting and additive blending) ---
void sparkle(Canvas& c, Colour colour = pal::white);   // four-point twinkle with a glow
void softGlow(Canvas& c, Colour colour = pal::white);  // round glow to the canvas edge
void star(Canvas& c, double cx, double cy, double r, Fill fill, Line line = Line::outline());

}  // namespace ag
