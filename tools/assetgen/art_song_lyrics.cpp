// The sing-along's text pictures and end panel: the 23 lyric lines with their coloured
// twins, the title "Pimmy and her Lamb", the end panel and its two turning glows.
#include <cmath>

#include "art_song.h"
#include "song_words.h"

namespace {

using namespace ag;
using namespace ag::song;

constexpr int kLyricHeight = 90;
// The line sits at x 512 and the home button reaches x 125: keep clear of it.
constexpr int kLyricMaxWidth = 740;
constexpr double kLyricMargin = 14;

TextStyle lyricStyle(bool highlight) {
    TextStyle st;
    st.size = 50;
    st.fill = highlight ? pal::orange : pal::white;
    st.outlineWidth = 5;
    return st;
}

// The picture is as wide as its words, so the left-to-right wipe reaches each word about when
// it is sung.
int lyricWidth(const char* words) {
    TextBox box = measureText(words, lyricStyle(false));
    return std::min(kLyricMaxWidth, static_cast<int>(std::ceil(box.width + 2 * kLyricMargin)));
}

void lyric(Canvas& c, const char* words, bool highlight) {
    // Both twins are laid out from the same words and style: only the fill differs.
    fitText(c, words, lyricStyle(highlight), kLyricMargin * 0.5);
}

// The title card rides in the top band of its picture: the song shows it over the farm, and
// there Pimmy's and the lamb's faces sit across the picture's middle and lower part.
constexpr double kTitleTop = 12, kTitlePill = 100;

void titleText(Canvas& c) {
    const double w = c.width();
    const double cy = kTitleTop + kTitlePill / 2;
    TextStyle st;
    st.size = 64;
    st.outlineWidth = 5;
    st.fill = pal::white;
    TextBox box = measureText("Pimmy and her Lamb", st);
    while (box.width > w - 190) {
        st.size *= 0.96;
        box = measureText("Pimmy and her Lamb", st);
    }
    // The words on an orange pill.
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, 50, kTitleTop, w - 100, kTitlePill, kTitlePill / 2); }, 0, 4, 6,
        withAlpha(pal::outline, 0.3));
    roundRect(c, 50, kTitleTop, w - 100, kTitlePill, kTitlePill / 2, Fill::soft(pal::orange));
    text(c, "Pimmy and her Lamb", w / 2, cy, st);
    // Music notes on both ends.
    for (int side = -1; side <= 1; side += 2) {
        double x = side < 0 ? 30 : w - 34, y = cy - 6;
        Colour col = side < 0 ? pal::violet : pal::pink;
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, x + 9, y + 18);
                cairo_line_to(cr, x + 9, y - 22);
                cairo_line_to(cr, x + 22, y - 14);
            },
            5, pal::outline);
        ellipse(c, x, y + 20, 11, 8, Fill::soft(col), Line::of(3.5, pal::outline), -20);
    }
}

// --- End panel and glows ---

void panel(Canvas& c) {
    const double w = c.width(), h = c.height(), m = 14;
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, m, m, w - 2 * m, h - 2 * m, 46); }, 0, 6, 8,
        withAlpha(pal::outline, 0.4));
    roundRect(c, m, m, w - 2 * m, h - 2 * m, 46, Fill::vertical(rgb(0xffc766), rgb(0xff9f43)),
              Line::of(6, pal::outline));
    roundRect(c, m + 22, m + 22, w - 2 * m - 44, h - 2 * m - 44, 30,
              Fill::vertical(rgb(0xfffaf0), rgb(0xfff0d6)), Line::of(4, pal::outline));
    // Little hearts and stars round the inner edge.
    for (int i = 0; i < 14; ++i) {
        double t = (i + 0.5) / 14;
        double x = m + 40 + (w - 2 * m - 80) * t;
        double yTop = m + 11, yBottom = h - m - 11;
        const Colour cols[] = {pal::pink, pal::yellow, pal::violet, pal::green, pal::blue};
        Colour col = cols[i % 5];
        for (double y : {yTop, yBottom}) {
            if (i % 2)
                shape(
                    c, [=](cairo_t* cr) { pathHeart(cr, x, y + 1, 16); }, Fill::soft(col),
                    Line::of(2.5, pal::outline));
            else
                shape(
                    c, [=](cairo_t* cr) { pathStar(cr, x, y, 8, 4, 5); }, Fill::soft(col),
                    Line::of(2.5, pal::outline));
        }
    }
    // A faint lamb in each lower corner of the card, outside the home and replay buttons that the
    // song puts over the card's lower middle.
    for (int side = -1; side <= 1; side += 2) {
        double x = side < 0 ? 72 : w - 72;
        Saved s(c);
        cairo_push_group(c.cr());
        lamb(c, x, h - 92, 50, LambLook{pal::wool, pal::woolShade, side < 0});
        cairo_pop_group_to_source(c.cr());
        cairo_paint_with_alpha(c.cr(), 0.35);
    }
}

void rays(Canvas& c, int n, Colour col, double turnDeg) {
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = std::min(cx, cy);
    cairo_t* cr = c.cr();
    Saved s(c);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, col.a);
    cairo_pattern_add_color_stop_rgba(p, 0.45, col.r, col.g, col.b, col.a * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        double a0 = rad(turnDeg) + 2 * M_PI * i / n, a1 = a0 + M_PI / n;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    glow(c, cx, cy, r * 0.55, withAlpha(col, col.a * 0.8));
}

std::string lyricPath(int verse, int line, int variant) {
    return std::string(kDir) + "Scene" + std::to_string(verse + 1) + "Lirik" + static_cast<char>('A' + line) +
           std::to_string(variant) + ".png";
}

}  // namespace

namespace {

const Register songText([] {
    for (int v = 0; v < kVerses; ++v)
        for (int l = 0; l < kLinesPerVerse; ++l) {
            if (v == kRepeatVerse && l == kRepeatedLine) continue;  // sung to line E's pictures
            const char* words = kSong[v][l].words;
            int w = lyricWidth(words);
            for (int variant = 1; variant <= 2; ++variant)
                image(lyricPath(v, l, variant), w, kLyricHeight,
                      [words, variant](Canvas& c) { lyric(c, words, variant == 2); });
        }
    image("gfx/TextLagu6.png", 700, 420, titleText);  // the card in its top 120 px
    image("gfx/SceneResult/PanelSetting.png", 620, 420, panel);
    image("gfx/SceneResult/Glow1.png", 700, 700, [](Canvas& c) { rays(c, 16, rgb(0xfff3b0, 0.75), 0); });
    image("gfx/SceneResult/Glow2.png", 700, 700, [](Canvas& c) { rays(c, 10, rgb(0xffc2e0, 0.6), 9); });
});

}  // namespace
