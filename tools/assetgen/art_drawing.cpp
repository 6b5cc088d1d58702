// The drawing games' pictures and sounds (the coloring pictures themselves are in
// art_drawing_pictures.cpp): boards, tool buttons, the 36 crayons and brushes in the palette's
// colours, dots, the trash ball, stickers, the sticker book's backgrounds, the saved-picture
// panel's text and OK button, and the effects and title voices.
#include <cmath>
#include <cstdio>
#include <string>

#include "../../drawing/PaletteTable.h"
#include "kit.h"

namespace {

using namespace ag;

// Crayon and brush k + 1 show the games' palette entry k.
Colour paletteColour(int k) {
    // The table holds colour channels as bytes, and dividing by 255.0 brings them to the 0 to 1
    // range, so a byte of 51 becomes 0.2. Alpha is always 1. k counts from zero and is not
    // checked, so callers must keep it inside the table.
    const uint8_t* c = palette::kTable[k];
    return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, 1};
}

// The format must hold exactly one conversion for an int, such as %d: "Crayon%d.png" with 7 gives
// "Crayon7.png". snprintf cuts the text at 95 characters plus the terminator, so a longer path
// would lose its extension.
std::string numbered(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// --- Boards ---

// A wooden board with rounded corners and a lighter inset, as the tool panels stand on.
void board(Canvas& c, double inset) {
    // The outer board keeps a fixed margin of 4, while inset sets the margin of the lighter panel
    // on top of it. On an 870 by 148 board an inset of 16 leaves 838 by 116. The inset must stay
    // under half the shorter side, or the inner size drops to zero or below.
    const double w = c.width(), h = c.height();
    roundRect(c, 4, 4, w - 8, h - 8, 26, Fill::soft(pal::wood));
    roundRect(c, inset, inset, w - 2 * inset, h - 2 * inset, 18, Fill::soft(shade(pal::wood, 0.35)),
              Line::of(3, withAlpha(pal::outline, 0.5)));
}

// --- Crayons, brushes, dots ---

void crayon(Canvas& c, Colour col) {
    // Only the body length follows the canvas height; the tip and the band sit at fixed distances
    // from the top. At 60 by 160 the body is 48 wide, leaving 6 on each side, and runs from y 40
    // to 154.
    const double w = c.width(), h = c.height(), cx = w / 2;
    // Tip up: the cone, the body, a paper band.
    polygon(c, {cx - 20, 44, cx, 6, cx + 20, 44}, Fill::soft(col));
    // The body starts at y 40, above the cone's base at 44, and is drawn second so that it hides
    // the joint.
    roundRect(c, cx - 24, 40, 48, h - 46, 8, Fill::soft(col));
    rect(c, cx - 24, 70, 48, 46, Fill::soft(shade(col, 0.55)), Line::of(3, pal::outline));
    // Both lines on the band belong to one path: the second move_to starts a new piece without
    // joining it to the first, so a single stroke call paints the two.
    stroke(
        c,
        [cx](cairo_t* cr) {
            cairo_move_to(cr, cx - 14, 84);
            cairo_line_to(cr, cx + 14, 84);
            cairo_move_to(cr, cx - 14, 100);
            cairo_line_to(cr, cx + 14, 100);
        },
        3, withAlpha(pal::outline, 0.6));
}

// Parts are layered from back to front: splash, handle, metal collar, bristles. The collar spans y
// 66 to 86 and hides the handle's top at 80, and the bristles end at 68, just over the collar's
// upper edge. Only the handle stretches with the canvas, ending 6 above the bottom.
void paintBrush(Canvas& c, Colour col) {
    const double w = c.width(), h = c.height(), cx = w / 2;
    // A splash of the colour behind a brush standing on its handle.
    circle(c, cx, 44, 36, Fill::soft(col), Line::of(3, pal::outline));
    roundRect(c, cx - 8, 80, 16, h - 86, 8, Fill::soft(pal::wood));
    rect(c, cx - 12, 66, 24, 20, Fill::soft(rgb(0xc8ccd6)));
    shape(
        c,
        [cx](cairo_t* cr) {
            cairo_move_to(cr, cx - 12, 68);
            cairo_curve_to(cr, cx - 16, 44, cx - 6, 22, cx, 12);
            cairo_curve_to(cr, cx + 6, 22, cx + 16, 44, cx + 12, 68);
            cairo_close_path(cr);
        },
        Fill::soft(col));
}

// Centre and radius both come from the width alone, so the canvas has to be square.
void dotImage(Canvas& c) {
    const double r = c.width() / 2.0;
    circle(c, r, r, r - 1, Fill::solid(pal::white), Line::none());
}

// --- Button content ---

ButtonContent dotSize(double r) {
    // The radius is captured by value because the returned function outlives this call. The centre
    // is only known when a button is drawn, and comes in through the face.
    return [r](Canvas& c, const ButtonFace& f) {
        circle(c, f.cx, f.cy, r, Fill::solid(pal::white), Line::none());
        circle(c, f.cx, f.cy, r, Fill::none(), Line::of(3, withAlpha(pal::outline, 0.5)));
    };
}

ButtonContent eraser() {
    return [](Canvas& c, const ButtonFace& f) {
        // The guard must come before the translate and rotate, so that the changed coordinates
        // last only for this scope and do not shift whatever is drawn on the canvas next.
        Saved s(c);
        // Moving the origin to the face's centre first makes the rotation turn the eraser about
        // its own middle. The angle is 36 degrees, and with y pointing down the negative sign
        // lifts the right end.
        cairo_translate(c.cr(), f.cx, f.cy);
        cairo_rotate(c.cr(), -M_PI / 5);
        // The pink part runs from x -34 to 6 and the white part from 6 to 34, so they meet at 6
        // and the whole is centred on the origin. Changing one width means moving the other part
        // too.
        roundRect(c, -34, -16, 40, 32, 6, Fill::solid(rgb(0xff9fb5)), Line::of(3, pal::outline));
        roundRect(c, 6, -16, 28, 32, 6, Fill::solid(pal::white), Line::of(3, pal::outline));
    };
}

ButtonContent arrow(bool right) {
    return [right](Canvas& c, const ButtonFace& f) {
        // d mirrors the horizontal offsets. For a right arrow the tip is at +18 and the base at
        // -14; for a left arrow they become -18 and +14. The vertical offsets are the same for
        // both.
        const double d = right ? 1 : -1;
        polygon(c, {f.cx - 14 * d, f.cy - 26, f.cx + 18 * d, f.cy, f.cx - 14 * d, f.cy + 26},
                Fill::solid(pal::white), Line::none());
    };
}

ButtonContent landscape() {
    return [](Canvas& c, const ButtonFace& f) {
        // The white card goes first as the ground for the rest. It reaches 26 above and below the
        // centre; the hills stop at +20 and the sun's top is at -21, so a white rim stays visible
        // all round.
        roundRect(c, f.cx - 34, f.cy - 26, 68, 52, 8, Fill::solid(pal::white), Line::none());
        polygon(c,
                {f.cx - 28, f.cy + 20, f.cx - 8, f.cy - 6, f.cx + 6, f.cy + 8, f.cx + 16, f.cy - 2, f.cx + 28,
                 f.cy + 20},
                Fill::solid(pal::green), Line::none());
        circle(c, f.cx + 14, f.cy - 14, 7, Fill::solid(pal::orange), Line::none());
    };
}

ButtonContent starSticker() {
    return [](Canvas& c, const ButtonFace& f) {
        star(c, f.cx, f.cy, 34, Fill::solid(pal::white), Line::none());
    };
}

// The single-image buttons (one picture for normal and pressed).
void singleButton(const std::string& path, int size, Colour col, const ButtonContent& content) {
    // The content is captured by copy, since the parameter is only a reference and callers pass
    // temporaries such as dotSize(7). The path here includes the extension, and size serves as
    // both width and height.
    image(path, size, size, [col, content](Canvas& c) { button(c, col, content); });
}
void singleButton(const std::string& path, int size, Colour col, Picto picto) {
    image(path, size, size, [col, picto](Canvas& c) { button(c, col, picto); });
}

// --- Stickers ---

void pig(Canvas& c, double cx, double cy, double r) {
    // Every measure is a share of r, so the pig scales as a whole. The ears are drawn before the
    // head so that it covers their lower corners. With r 90 and cy 130, as the sticker uses, the
    // ear tips reach y 35.5 and the chin 220.
    const Colour pink = rgb(0xffb3c7);
    polygon(c, {cx - r * 0.8, cy - r * 0.55, cx - r * 0.55, cy - r * 1.05, cx - r * 0.3, cy - r * 0.7},
            Fill::soft(pink));
    polygon(c, {cx + r * 0.8, cy - r * 0.55, cx + r * 0.55, cy - r * 1.05, cx + r * 0.3, cy - r * 0.7},
            Fill::soft(pink));
    circle(c, cx, cy, r, Fill::soft(pink));
    // The snout must follow the head and precede the nostrils, as each layer would otherwise be
    // painted over.
    ellipse(c, cx, cy + r * 0.25, r * 0.38, r * 0.26, Fill::soft(shade(pink, -0.1)));
    circle(c, cx - r * 0.13, cy + r * 0.25, r * 0.07, Fill::solid(pal::outline), Line::none());
    circle(c, cx + r * 0.13, cy + r * 0.25, r * 0.07, Fill::solid(pal::outline), Line::none());
    circle(c, cx - r * 0.38, cy - r * 0.22, r * 0.09, Fill::solid(pal::outline), Line::none());
    circle(c, cx + r * 0.38, cy - r * 0.22, r * 0.09, Fill::solid(pal::outline), Line::none());
}

void balloon(Canvas& c, double cx, double cy, double r, Colour col) {
    // The string starts at the balloon's lower edge, 1.2 r below the centre, and ends at 2.2 r.
    // The drawing therefore hangs far below cy: callers need to place the centre high, as the
    // sticker does with cy 80 and r 62, giving a top at 5.6 and a string end at 216.4.
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx, cy + r * 1.2);
            cairo_curve_to(cr, cx - r * 0.3, cy + r * 1.6, cx + r * 0.3, cy + r * 1.8, cx, cy + r * 2.2);
        },
        3, pal::outline);
    ellipse(c, cx, cy, r, r * 1.2, Fill::soft(col));
    ellipse(c, cx - r * 0.35, cy - r * 0.45, r * 0.18, r * 0.28, Fill::solid(withAlpha(pal::white, 0.7)),
            Line::none());
}

void butterfly(Canvas& c, double cx, double cy, double r) {
    // Left and right wings mirror each other, so their tilt angles have opposite signs; a change
    // to one side needs the same change on the other. The body comes last and covers the gap
    // between the lower wings.
    ellipse(c, cx - r * 0.5, cy - r * 0.3, r * 0.5, r * 0.42, Fill::soft(pal::violet), Line::outline(), -20);
    ellipse(c, cx + r * 0.5, cy - r * 0.3, r * 0.5, r * 0.42, Fill::soft(pal::violet), Line::outline(), 20);
    ellipse(c, cx - r * 0.42, cy + r * 0.35, r * 0.36, r * 0.3, Fill::soft(pal::pink), Line::outline(), 20);
    ellipse(c, cx + r * 0.42, cy + r * 0.35, r * 0.36, r * 0.3, Fill::soft(pal::pink), Line::outline(), -20);
    ellipse(c, cx, cy, r * 0.12, r * 0.62, Fill::soft(pal::lambFace));
}

void sticker(Canvas& c, int n) {
    const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
    // The numbers match the sticker file names, starting at 1. Number 10 has no case of its own:
    // it falls to default, as would a number outside the range.
    switch (n) {
        case 1:
            lamb(c, cx - 8, cy - 6, 130);
            break;
        case 2:
            pimmy(c, cx, h - 8, h - 20);
            break;
        case 3:
            sun(c, cx, cy, 52);  // its glow fades out inside the sticker
            break;
        case 4:
            // The stem is drawn before the flower so that the blossom hides its upper end. On the
            // 240 canvas it runs from y 120 down to 220, with the flower centred at 100.
            stroke(
                c,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, cx, cy);
                    cairo_line_to(cr, cx, h - 20);
                },
                8, pal::grassBottom);
            flower(c, cx, cy - 20, 70, pal::pink);
            break;
        case 5:
            star(c, cx, cy, 100, Fill::soft(pal::yellow));
            break;
        case 6:
            shape(
                c, [=](cairo_t* cr) { pathHeart(cr, cx, cy, 180); }, Fill::soft(pal::red));
            break;
        case 7:
            pig(c, cx, cy + 10, 90);
            break;
        case 8:
            tree(c, cx, h - 12, h - 40);
            break;
        case 9:
            // The centre is raised by 40 to leave room for the string below.
            balloon(c, cx, cy - 40, 62, pal::blue);
            break;
        default:
            butterfly(c, cx, cy, 100);
            break;
    }
}

// --- Sticker backgrounds ---

void meadow(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The scene is painted from back to front, so the order of these calls decides what covers
    // what: sky, sun, hills, grass, then flowers.
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0xffd59e), rgb(0xffeedd)), Line::none());
    sun(c, w * 0.75, h * 0.22, 60);
    hills(c, h * 0.55, h * 0.05, rgb(0xb8e08f), rgb(0x9bd174), 31);
    grass(c, h * 0.7, 32);
    Rng rng(33);
    // The modulus in the loop must equal the length of this array. With 16 flowers the first
    // colour comes up four times and the others three times. Flowers start at 0.2 of the width,
    // about x 205 of 1024, so the left strip stays empty.
    const Colour petals[] = {pal::pink, pal::yellow, pal::violet, pal::white, pal::orange};
    for (int i = 0; i < 16; ++i)
        flower(c, rng.range(0.2, 0.98) * w, rng.range(0.74, 0.97) * h, rng.range(10, 16), petals[i % 5]);
}

void night(Canvas& c) {
    const double w = c.width(), h = c.height();
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0x27306b), rgb(0x5a5fa8)), Line::none());
    // Stars stay in the top 55 percent, above the first hills at 62 percent, and are drawn before
    // the moon so that none shows on its disc.
    Rng rng(41);
    for (int i = 0; i < 60; ++i)
        star(c, rng.range(0, w), rng.range(0, h * 0.55), rng.range(3, 8), Fill::solid(rgb(0xfff3b0)),
             Line::none());
    circle(c, w * 0.8, h * 0.18, 56, Fill::solid(rgb(0xfff3c4)), Line::none());
    // A second disc, slightly smaller and shifted right and up, covers part of the moon and leaves
    // a crescent at the lower left. Its colour is a fixed shade between the two ends of the sky
    // gradient, so a new sky colour needs a new shade here.
    circle(c, w * 0.8 + 24, h * 0.18 - 12, 50, Fill::solid(rgb(0x3a4185)), Line::none());
    hills(c, h * 0.62, h * 0.05, rgb(0x3f7a4a), rgb(0x2f6a3c), 42);
    hills(c, h * 0.74, h * 0.04, rgb(0x4f8f55), rgb(0x3a7a44), 43);
}

void seaside(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The bands overlap so that no gap shows between them. At a height of 768 the sky ends at 422
    // while the sea starts at 384, and the sea ends at 538 while the sand starts at 522. Each
    // later band covers the edge of the one before.
    sky(c, 0, 0, w, h * 0.55);
    sun(c, w * 0.45, h * 0.13, 55);  // clear of the tool panel at the left
    cloud(c, w * 0.6, h * 0.15, 200, 80, withAlpha(pal::white, 0.95));
    rect(c, 0, h * 0.5, w, h * 0.2, Fill::vertical(rgb(0x4fc3f7), rgb(0x1e88e5)), Line::none());
    for (int i = 0; i < 8; ++i) {
        // The crests are spaced for a canvas 1024 wide: x goes from 60 to 970, and the last one
        // ends at 1015. Odd ones sit 40 lower, so at height 768 the rows lie at about 430 and 470,
        // both clear of the sand.
        double x = 60 + i * 130, y = h * 0.56 + (i % 2) * 40;
        stroke(
            c,
            [x, y](cairo_t* cr) {
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + 15, y - 12, x + 30, y - 12, x + 45, y);
            },
            4, withAlpha(pal::white, 0.8));
    }
    rect(c, 0, h * 0.68, w, h * 0.32, Fill::vertical(rgb(0xffe3a3), rgb(0xf2c879)), Line::none());
}

void snow(Canvas& c) {
    const double w = c.width(), h = c.height();
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0xb9e3ff), rgb(0xeef8ff)), Line::none());
    hills(c, h * 0.5, h * 0.06, rgb(0xffffff), rgb(0xe8f0fa), 51);
    hills(c, h * 0.68, h * 0.05, rgb(0xf6fbff), rgb(0xdde8f5), 52);
    // The tree stands after the hills and before the flakes, so that the snow falls in front of
    // it.
    tree(c, w * 0.82, h * 0.78, h * 0.3);
    Rng rng(53);
    for (int i = 0; i < 90; ++i)
        circle(c, rng.range(0, w), rng.range(0, h), rng.range(2, 5), Fill::solid(pal::white), Line::none());
}

void stickerBackground(Canvas& c, int n) {
    // Numbers follow the BG file names from 1; 5 and anything unlisted give the snow scene.
    switch (n) {
        case 1:
            farmBackground(c, 61);
            break;
        case 2:
            meadow(c);
            break;
        case 3:
            night(c);
            break;
        case 4:
            seaside(c);
            break;
        default:
            snow(c);
            break;
    }
}

// --- Other pictures ---

void paperBall(Canvas& c) {
    // The radius leaves 6 between the ball and the canvas edge. The outline has 14 corners at even
    // angles, each pulled in to between 82 and 100 percent of the radius: on a 110 canvas, 40 to
    // 49 from the centre. Because the angle only rises, the outline never crosses itself.
    const double s = c.width(), r = s / 2 - 6;
    Rng rng(71);
    // Coordinates are stored flat as x, y, x, y, the order in which polygon is given its points
    // elsewhere, so the two pushes must stay paired.
    std::vector<double> xy;
    for (int i = 0; i < 14; ++i) {
        double a = i * 2 * M_PI / 14, rr = r * rng.range(0.82, 1.0);
        xy.push_back(s / 2 + rr * std::cos(a));
        xy.push_back(s / 2 + rr * std::sin(a));
    }
    polygon(c, xy, Fill::soft(rgb(0xf4f1ea)));
    for (int i = 0; i < 5; ++i) {
        double x = rng.range(s * 0.25, s * 0.75), y = rng.range(s * 0.25, s * 0.75);
        stroke(
            c,
            [x, y, s](cairo_t* cr) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + s * 0.12, y + s * 0.06);
                cairo_line_to(cr, x + s * 0.18, y - s * 0.05);
            },
            2, withAlpha(pal::outline, 0.45));
    }
}

// Drawing paper: plain white, so a tint shows the colour itself and a filled background (and the
// saved picture) shows no pattern through it.
void paper(Canvas& c) {
    rect(c, 0, 0, c.width(), c.height(), Fill::solid(pal::white), Line::none());
}

void chooserBackground(Canvas& c) {
    const double w = c.width(), h = c.height();
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0xbfe6ff), rgb(0xffe7f3)), Line::none());
    Rng rng(81);
    // The colours repeat every six dots, so the modulus below has to follow the array's length. At
    // 0.35 opacity the gradient and overlapping dots show through.
    const Colour dots[] = {pal::orange, pal::pink, pal::violet, pal::green, pal::blue, pal::yellow};
    for (int i = 0; i < 40; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h);
        circle(c, x, y, rng.range(8, 18), Fill::solid(withAlpha(dots[i % 6], 0.35)), Line::none());
    }
}

// Building this object hands over the whole list, so a new picture needs only an entry here. Each
// entry ties an output path to a pixel size and a drawing function. Paths given to meets must
// match those given to image exactly.
const Register drawingArt([] {
    // The coloring book.
    meets("gfx/SceneGameColoringBooks/Background.png", kAllEdges);  // full bleed
    image("gfx/SceneGameColoringBooks/Background.png", 1024, 768, paper);
    image("gfx/SceneGameColoringBooks/PanelButton.png", 148, 768, [](Canvas& c) { board(c, 16); });
    image("gfx/SceneGameColoringBooks/PanelCrayon.png", 870, 148, [](Canvas& c) { board(c, 16); });
    // The number is both part of the file name and the side in pixels: dot20.png is 20 by 20.
    for (int size : {10, 20, 30}) {
        // A stamp is a disc as wide as the stroke: its round edge touches all four sides.
        meets(numbered("gfx/SceneGameColoringBooks/dot%d.png", size), kAllEdges);
        image(numbered("gfx/SceneGameColoringBooks/dot%d.png", size), size, size, dotImage);
    }
    // buttonPair takes a path without an extension, because it stands for two pictures, normal and
    // pressed. image and singleButton take the complete file name.
    buttonPair("gfx/SceneGameColoringBooks/ButtonCamera", 110, 110, pal::violet, Picto::Camera);
    buttonPair("gfx/SceneGameColoringBooks/ButtonEraser", 110, 110, pal::pink, eraser());
    singleButton("gfx/SceneGameColoringBooks/Button0.png", 110, pal::blue, dotSize(7));
    singleButton("gfx/SceneGameColoringBooks/Button1.png", 110, pal::blue, dotSize(13));
    singleButton("gfx/SceneGameColoringBooks/Button2.png", 110, pal::blue, dotSize(20));
    buttonPair("gfx/SceneGameColoringBooks/ButtonDelete", 110, 110, pal::red, Picto::Trash);
    buttonPair("gfx/SceneGameColoringBooks/ButtonPilihGambar", 110, 110, pal::green, Picto::Grid);
    buttonPair("gfx/SceneGameColoringBooks/ButtonBrush", 110, 110, pal::orange, Picto::Brush);
    buttonPair("gfx/SceneGameColoringBooks/ButtonCrayon", 110, 110, pal::orange, Picto::Crayon);
    buttonPair("gfx/SceneGameColoringBooks/ArahKanan", 66, 100, pal::orange, arrow(true),
               ButtonShape::RoundedSquare);
    buttonPair("gfx/SceneGameColoringBooks/ArahKiri", 66, 100, pal::orange, arrow(false),
               ButtonShape::RoundedSquare);
    image("gfx/SceneGameColoringBooks/Sampah.png", 110, 110, paperBall);
    // File numbers run one ahead of the palette index, so Crayon1.png shows entry 0. k is captured
    // by value, giving each picture its own entry rather than the loop's changing variable.
    for (int k = 0; k < palette::kCount; ++k)
        image(numbered("gfx/SceneGameColoringBooks/Crayon%d.png", k + 1), 60, 160,
              [k](Canvas& c) { crayon(c, paletteColour(k)); });

    // The picture chooser (its thumbnails are drawn with the pictures).
    meets("gfx/SceneGameColoringBookPilihGambar/Background.png", kAllEdges);  // full bleed
    image("gfx/SceneGameColoringBookPilihGambar/Background.png", 1024, 768, chooserBackground);
    image("gfx/SceneGameColoringBookPilihGambar/Box.png", 820, 500, [](Canvas& c) { board(c, 22); });

    // The sticker book.
    for (int n = 1; n <= 5; ++n) {
        meets(numbered("gfx/SceneGameStickerBooks/BG%d.png", n), kAllEdges);  // full bleed
        image(numbered("gfx/SceneGameStickerBooks/BG%d.png", n), 1024, 768,
              [n](Canvas& c) { stickerBackground(c, n); });
    }
    image("gfx/SceneGameStickerBooks/PanelBrush.png", 870, 148, [](Canvas& c) { board(c, 16); });
    image("gfx/SceneGameStickerBooks/PanelButton.png", 148, 768, [](Canvas& c) { board(c, 16); });
    // paletteColour does not check its index, so the table must hold at least 36 entries for this
    // loop.
    for (int k = 0; k < 36; ++k)
        image(numbered("gfx/SceneGameStickerBooks/Brush%d.png", k + 1), 90, 170,
              [k](Canvas& c) { paintBrush(c, paletteColour(k)); });
    // A further sticker needs both a higher limit here and its own case in sticker; with the limit
    // alone it would come out as another butterfly.
    for (int n = 1; n <= 10; ++n)
        image(numbered("gfx/SceneGameStickerBooks/Sticker%d.png", n), 240, 240,
              [n](Canvas& c) { sticker(c, n); });
    buttonPair("gfx/SceneGameStickerBooks/ButtonCamera", 110, 110, pal::violet, Picto::Camera);
    buttonPair("gfx/SceneGameStickerBooks/ButtonBG", 110, 110, pal::green, landscape());
    // The mode toggle shows the mode it switches to: stickers from brush mode, and back.
    singleButton("gfx/SceneGameStickerBooks/ButtonPilihan1.png", 110, pal::orange, starSticker());
    singleButton("gfx/SceneGameStickerBooks/ButtonPilihan2.png", 110, pal::orange, Picto::Brush);
    buttonPair("gfx/SceneGameStickerBooks/ButtonDelete", 110, 110, pal::red, Picto::Trash);
    buttonPair("gfx/SceneGameStickerBooks/ArahKanan", 66, 100, pal::orange, arrow(true),
               ButtonShape::RoundedSquare);
    buttonPair("gfx/SceneGameStickerBooks/ArahKiri", 66, 100, pal::orange, arrow(false),
               ButtonShape::RoundedSquare);

    // The saved-picture panel both games show.
    image("gfx/TextSavedPicture.png", 560, 110, [](Canvas& c) {
        TextStyle st;
        st.size = 64;
        fitText(c, "Picture saved!", st);
    });
    buttonPair("gfx/ButtonOk", 130, 130, pal::green, Picto::Check);
});

// --- Sounds ---

Sound splat() {
    Sound s = noise(0.22, 91, 120, 1800, 0.003, 0.12, 14, 0.8);
    // The falling tone starts together with the noise, at offset 0, and gives the splash its low
    // body. The edges are faded after mixing so that the fade applies to the sum of both.
    mixInto(s, tone({260, 90, 0.16, 0.003, 0.08, 18, 0.7, Wave::Sine}), 0);
    fadeEdges(s, 0.002, 0.03);
    return s;
}

Sound paperTear() {
    // Silence sets the full length, and seven short bursts are laid into it. They start every
    // 0.055 seconds and last 0.07, so neighbours overlap slightly. The last starts at 0.33 and
    // ends at 0.40, inside the 0.45 total.
    Sound s = silence(0.45);
    // Each burst has its own seed, 100 to 106, so they do not repeat one another, and the level
    // falls from 0.9 to 0.42 as the tear runs out.
    for (int i = 0; i < 7; ++i)
        mixInto(s, noise(0.07, 100 + i, 1200, 7000, 0.004, 0.03, 25, 0.9 - i * 0.08), i * 0.055);
    fadeEdges(s, 0.003, 0.05);
    return s;
}

// A crayon on paper: soft scratchy noise with a slow wobble, ending where it starts so it loops.
// A crayon on paper: a soft, waxy rasp that swells with each stroke, looping with no seam.
Sound scribble() {
    // The noise is made 0.1 seconds longer than the loop, to give foldIntoLoop material to blend
    // across the seam.
    const double seconds = 0.8, overlap = 0.1;
    Sound s = noise(seconds + overlap, 111, 500, 2200, 0, 0, 0, 0.5);
    lowpass(s, 2600);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double t = double(i) / kRate;
        // The gain swings between 0.2 and 1.0 five times a second. The quarter-turn shift starts
        // it at the low point: t 0 gives 0.2 and t 0.1 gives 1.0. In 0.8 seconds it completes
        // exactly four swings, so the wobble meets itself at the seam; a new rate or length must
        // keep that count whole.
        s.samples[i] *= float(0.6 + 0.4 * std::sin(2 * M_PI * 5 * t - M_PI / 2));
    }
    // Folding comes after the filter and the wobble, so that head and tail are blended in their
    // final form. There is no edge fade here, as it would be heard as a dip on every repeat.
    foldIntoLoop(s, overlap);
    s.kind = SoundKind::Texture;
    return s;
}

Sound shutter() {
    // Two clicks make the shutter. The first lasts 0.05 seconds and the second starts at 0.09,
    // leaving a short gap. The second lies wholly beyond the first sound's length, so this relies
    // on mixInto extending it.
    Sound s = noise(0.05, 121, 2000, 9000, 0.001, 0.02, 40, 1.0);
    mixInto(s, noise(0.06, 122, 800, 5000, 0.001, 0.03, 35, 0.8), 0.09);
    mixInto(s, tone({1400, 1300, 0.05, 0.001, 0.03, 40, 0.3, Wave::Sine}), 0.09);
    fadeEdges(s, 0.001, 0.02);
    return s;
}

const Register drawingSounds([] {
    // sound takes a function without arguments that returns the finished Sound. The effects above
    // fit as they are, while the calls to whoosh and speak are wrapped in lambdas.
    sound("sfx/cat.ogg", splat);
    sound("sfx/sobek.ogg", paperTear);
    sound("sfx/draw.ogg", scribble);
    sound("sfx/photo.ogg", shutter);
    sound("sfx/buttonbg.ogg", [] { return whoosh(); });
    sound("sfx/title_bermain1.ogg", [] { return speak("Coloring book!"); });
    sound("sfx/title_bermain2.ogg", [] { return speak("Sticker book!"); });
    sound("sfx/title_pilih_gambar.ogg", [] { return speak("Pick a picture!"); });
});

}  // namespace
