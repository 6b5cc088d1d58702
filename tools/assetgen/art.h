// Ready-made pieces in the app's look: pictograms, buttons, the two main
// characters, scenery and particle sprites. All coordinates are canvas pixels.
#pragma once

#include <string>
#include <vector>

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
// Her shapes as paths (y down), for line art that traces the same figure.
void pathPimmyPigtail(cairo_t* cr, double x, double y, double r, double angleDeg);
void pathPimmyHair(cairo_t* cr, double cx, double cy, double r);
void pathPimmyBow(cairo_t* cr, double cx, double cy, double r);
void pathPimmyDress(cairo_t* cr, double cx, double top, double r);

// --- The lamb ---
struct LambLook {
    Colour wool = pal::wool;
    Colour woolShade = pal::woolShade;
    bool facingRight = true;
    bool eyesClosed = false;
    bool smile = true;
    double legSwing = 0;  // -1..1, front and back legs apart for walking
    double turn = 0;      // -1 looks left .. 1 right; 0 takes it from facingRight
};
// A lamb whose body is `width` px wide, its wool centred on (cx, cy); the
// whole figure spans about 1.35 x width across and 1.1 x width down.
void lamb(Canvas& c, double cx, double cy, double width, const LambLook& look = {});
void lambWool(Canvas& c, double cx, double cy, double w, double h, const LambLook& look = {});
// The fleece's shapes, one ellipse and the puffs round its rim (bigger along its back), and the
// same as one path (for outlines); yUp for frames whose y runs up.
struct FleeceShape {
    double x, y, rx, ry;
};
std::vector<FleeceShape> fleeceShapes(double cx, double cy, double w, double h, bool yUp = false);
void pathFleece(cairo_t* cr, double cx, double cy, double w, double h, bool yUp = false);
void lambHead(Canvas& c, double cx, double cy, double size, const LambLook& look = {});
void lambLeg(Canvas& c, double topX, double topY, double w, double len);
// The lamb's ear (side -1 left, 1 right) and crown tuft on a head of size s, as paths.
void pathLambEar(cairo_t* cr, double cx, double cy, double s, double side, double turn);
void pathLambTuft(cairo_t* cr, double cx, double cy, double s);
// A leg from (x0, y0) to its hoof at (x1, y1), `width` across: every lamb's legs are these.
void lambLimb(Canvas& c, double x0, double y0, double x1, double y1, double width);

// The lamb in each of its poses, all from the parts above: standing side on (every screen's
// walking lamb), standing facing us, sitting facing us with its hind hooves forward, in the air
// with its legs stretched, sitting in a foamy tub, and dressed up in a party hat and bow tie.
// Its hooves (or the tub's foot) rest at baseY; `width` is the fleece's width.
enum class LambPose { Side, Front, Sitting, Jumping, Bath, Dressed };
void lambPosed(Canvas& c, double cx, double baseY, double width, LambPose pose, const LambLook& look = {});

// The model sheet: Pimmy's and the lamb's poses side by side, so they read as one family. It is
// written beside the asset tree, not shipped.
constexpr int kModelSheetW = 1800, kModelSheetH = 760;
void drawModelSheet(Canvas& c);
void writeModelSheet(const std::string& path);  // throws AssetError when it cannot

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
