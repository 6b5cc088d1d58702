// The main menu: the farm meadow, Pimmy with her lamb, the five buttons and the menu's voices.
#include <cmath>

#include "kit.h"

namespace {

using namespace ag;

// --- The meadow: sky, sun, soft hills, a red barn on the right, fence and flowers ---

void barn(Canvas& c, double x, double baseY, double w, double h) {
    const Colour red = rgb(0xd94a44), roof = rgb(0x8a4b3a), trim = pal::white;
    double wallTop = baseY - h * 0.62;
    // The roof, wider than the walls.
    polygon(c, {x - w * 0.08, wallTop + 6, x + w / 2, baseY - h, x + w * 1.08, wallTop + 6},
            Fill::soft(roof));
    rect(c, x, wallTop, w, h * 0.62, Fill::soft(red));
    // A round hay window under the ridge.
    circle(c, x + w / 2, wallTop - h * 0.12, h * 0.07, Fill::soft(rgb(0xffd66b)));
    // The big door with its white cross braces.
    double dw = w * 0.42, dh = h * 0.44, dx = x + (w - dw) / 2, dy = baseY - dh;
    rect(c, dx, dy, dw, dh, Fill::soft(shade(red, -0.2)));
    Saved s(c);
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_rectangle(cr, dx + 4, dy + 4, dw - 8, dh - 8);
            cairo_move_to(cr, dx + 6, dy + 6);
            cairo_line_to(cr, dx + dw - 6, dy + dh - 6);
            cairo_move_to(cr, dx + dw - 6, dy + 6);
            cairo_line_to(cr, dx + 6, dy + dh - 6);
        },
        6, trim);
    stroke(
        c, [=](cairo_t* cr) { cairo_rectangle(cr, dx, dy, dw, dh); }, 4, pal::outline);
    // Two small windows beside the door.
    for (int side = 0; side < 2; ++side) {
        double wx = side ? x + w * 0.82 : x + w * 0.06;
        rect(c, wx, wallTop + h * 0.1, w * 0.12, w * 0.12, Fill::soft(rgb(0xffe9a8)));
    }
}

void haystack(Canvas& c, double cx, double baseY, double r) {
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx - r, baseY);
            cairo_curve_to(cr, cx - r, baseY - r * 1.3, cx + r, baseY - r * 1.3, cx + r, baseY);
            cairo_close_path(cr);
        },
        Fill::soft(rgb(0xf3c34a)));
    for (int i = -2; i <= 2; ++i)
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, cx + i * r * 0.3, baseY - 8);
                cairo_line_to(cr, cx + i * r * 0.22, baseY - r * 0.7);
            },
            2.5, shade(rgb(0xf3c34a), -0.3));
}

void meadow(Canvas& c) {
    const double w = c.width(), h = c.height();
    Rng rng(1505);
    sky(c, 0, 0, w, h);
    sun(c, 262, 96, 50);
    const double clouds[][3] = {{420, 70, 150}, {980, 150, 130}, {660, 190, 110}, {60, 250, 120}};
    for (auto& k : clouds) cloud(c, k[0], k[1], k[2], k[2] * 0.45, withAlpha(pal::white, 0.95));
    hills(c, 420, 34, rgb(0xb4e596), rgb(0x98d47a), 31);
    hills(c, 470, 26, rgb(0x93d66c), rgb(0x79c456), 32);
    tree(c, 560, 478, 170);
    barn(c, 846, 500, 160, 200);
    haystack(c, 1012, 512, 46);
    grass(c, 500, 33);
    // The fence runs behind the barn side only: Pimmy and her lamb stand in front of the meadow
    // at the left, where a fence behind their feet made them seem to stand in it.
    fence(c, 620, 1034, 548, 62);
    const Colour petals[] = {pal::pink, pal::yellow, pal::violet, pal::white, pal::orange, pal::red};
    // Flowers along the front, kept out of the middle where the big buttons sit.
    for (int i = 0; i < 16; ++i) {
        double x = i < 8 ? rng.range(20, 380) : rng.range(640, 1004);
        double y = rng.range(600, 750);
        flower(c, x, y, rng.range(10, 15), petals[i % 6]);
    }
    for (int i = 0; i < 5; ++i)
        flower(c, rng.range(400, 620), rng.range(700, 755), rng.range(9, 12), petals[(i + 2) % 6]);
}

// --- Pimmy waving, her lamb beside her ---

void pimmyAndLamb(Canvas& c) {
    // The picture is 40 wider than the pair, 20 each side, so her pigtails fit; the screen
    // centres it on the same spot.
    Saved s(c);
    cairo_translate(c.cr(), 20, 0);
    // The ground shadow joins the two into one group.
    ellipse(c, 166, 409, 130, 7, Fill::solid(withAlpha(pal::outline, 0.18)), Line::none());
    PimmyLook look;
    look.armRightDeg = 118;  // waving hello
    look.armLeftDeg = 30;
    pimmy(c, 128, 408, 386, look);
    lamb(c, 204, 344, 112);
}

// --- Buttons ---

// A pictogram over a word, for the two big buttons.
ButtonContent pictoAndWord(Picto p, const char* word) {
    return [p, word](Canvas& c, const ButtonFace& f) {
        double size = f.w * 0.4;
        double py = f.cy - f.h * 0.12;
        pictogram(c, p, f.cx, py + 4, size, withAlpha(pal::outline, 0.35));
        pictogram(c, p, f.cx, py, size, pal::white);
        TextStyle st;
        st.size = f.w * 0.2;
        st.outlineWidth = 3.5;
        st.shadow = false;
        text(c, word, f.cx, f.cy + f.h * 0.27, st);
    };
}

// The little badge on the more-apps button.
void adBadge(Canvas& c) {
    const double w = c.width(), h = c.height();
    roundRect(c, 4, 4, w - 8, h - 8, (h - 8) / 2, Fill::vertical(rgb(0xff6fa8), rgb(0xff9933)));
    TextStyle st;
    st.size = 22;
    st.outlineWidth = 2.5;
    st.shadow = false;
    text(c, "AD", w / 2 + 6, h / 2, st);
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, 17, h / 2, 9, 3.5, 4); }, Fill::solid(rgb(0xfff3a0)),
        Line::none());
}

void musicSwitch(const char* path, Colour colour, Picto p) {
    image(path, 130, 130, [colour, p](Canvas& c) { button(c, colour, p, false, ButtonShape::Round); });
}

const Register menuArt([] {
    meets("gfx/SceneMenu/BackgroundMenu.png", kAllEdges);  // full bleed
    image("gfx/SceneMenu/BackgroundMenu.png", 1024, 768, meadow);
    image("gfx/SceneMenu/Chara.png", 340, 420, pimmyAndLamb);

    buttonPair("gfx/SceneMenu/ButtonForParents", 130, 110, pal::violet, Picto::Parents,
               ButtonShape::RoundedSquare);
    buttonPair("gfx/SceneMenu/ButtonMoreApps", 140, 140, pal::orange, Picto::Grid,
               ButtonShape::RoundedSquare);
    image("gfx/SceneMenu/AdColor.png", 76, 36, adBadge);
    musicSwitch("gfx/SceneMenu/ButtonMusic1.png", pal::green, Picto::Music);
    musicSwitch("gfx/SceneMenu/ButtonMusic2.png", rgb(0x9aa4ad), Picto::MusicOff);
    buttonPair("gfx/SceneMenu/ButtonSong", 210, 210, pal::red, pictoAndWord(Picto::Music, "Sing"),
               ButtonShape::Round);
    buttonPair("gfx/SceneMenu/ButtonGame", 210, 210, pal::blue, pictoAndWord(Picto::Gamepad, "Play"),
               ButtonShape::Round);
});

// --- Voices ---

const Register menuSounds([] {
    // Each sub-title ends about when the menu lets the title be tapped again.
    sound("sfx/title_sub1.ogg", [] {
        VoiceStyle quick;
        quick.wordsPerMinute = 175;
        return speak("Let's sing and play!", quick);
    });
    sound("sfx/title_sub2.ogg", [] { return speak("Hello friends! Come and sing with us!"); });
    sound("sfx/title_sub3.ogg", [] { return speak("Come and play with Pimmy and her lamb!"); });
    sound("sfx/chara_menu.ogg", [] {
        VoiceStyle giggle;
        giggle.wordsPerMinute = 150;
        return speak("Hi! Hee hee!", giggle);
    });
});

}  // namespace
