// Checks the framing screens' pictures where the screens place them: the settings dialog's link
// buttons beside its notepad, the exit dialog's buttons on its panel, the splash's evenly spaced
// brand letters and the menu's studio logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit.h"
#include "test_pictures.h"
#include "../../../games/DayCareLayout.h"

using namespace ag;
using namespace ag::pictures;

namespace {

// A picture as a screen shows it: centred on design point (x, y). Coordinates below are screen
// pixels of the 1024 x 768 design space, x to the right and y down from the top.
struct Placed {
    const Picture* pic;
    double x, y;
    double left() const { return x - pic->w / 2.0; }
    double top() const { return (768 - y) - pic->h / 2.0; }
    int alpha(double sx, double sy) const {
        return pic->alpha(static_cast<int>(std::floor(sx - left())),
                          static_cast<int>(std::floor(sy - top())));
    }
    Colour colour(double sx, double sy) const {
        int px = static_cast<int>(std::floor(sx - left())), py = static_cast<int>(std::floor(sy - top()));
        if (px < 0 || py < 0 || px >= pic->w || py >= pic->h) return {0, 0, 0, 0};
        return pic->colour(px, py);
    }
};

Placed place(const std::string& path, double x, double y) {
    const Picture& p = picture(path);
    EXPECT_GT(p.w, 0) << path;
    return {&p, x, y};
}

// Opaque pixels of `top` that lie over opaque pixels of `under`, and all opaque pixels of `top`.
std::pair<int, int> overlap(const Placed& top, const Placed& under) {
    int over = 0, all = 0;
    for (int py = 0; py < top.pic->h; ++py)
        for (int px = 0; px < top.pic->w; ++px) {
            if (top.pic->alpha(px, py) < 200) continue;
            ++all;
            if (under.alpha(top.left() + px + 0.5, top.top() + py + 0.5) >= 200) ++over;
        }
    return {over, all};
}

bool isCream(const Colour& c) {
    return c.a > 0.9 && c.r > 0.9 && c.g > 0.85 && c.b > 0.7;
}

}  // namespace

// The settings dialog puts its notepad at (391, 351) and the five link buttons in a column at
// x 225: the buttons must leave the page and its rings in sight, and stay big enough for a
// child's finger.
TEST(DialogArt, SettingsLinkButtonsLeaveTheNotepadClear) {
    Placed page = place("gfx/DialogSetting/PanelText.png", 391, 351);
    const char* names[] = {"Rate", "MoreApps", "Email", "Facebook", "Twitter"};
    const double ys[] = {523, 437, 351, 265, 179};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        for (const char* state : {"1", "2"}) {
            Placed button =
                place(std::string("gfx/DialogSetting/Button") + names[i] + state + ".png", 225, ys[i]);
            EXPECT_EQ(overlap(button, page).first, 0) << "the button covers the notepad";
            EXPECT_GE(std::min(button.pic->w, button.pic->h), 80);
        }
    }
}

// The exit dialog's close button (891, 633) sits on its panel's corner, not in the air beside it.
TEST(DialogArt, ExitCloseButtonSitsOnThePanelCorner) {
    Placed panel = place("gfx/DialogExit/PanelExit.png", 512, 384);
    Placed close = place("gfx/ButtonClose1.png", 891, 633);
    auto [over, all] = overlap(close, panel);
    ASSERT_GT(all, 0);
    EXPECT_GT(over, all / 6) << "the close button floats outside the panel";
}

// The exit dialog's two buttons (220 x 100 at y 206) stand on the panel's cream face with some
// of it showing below them, not on its frame.
TEST(DialogArt, ExitButtonsStandOnThePanelsFace) {
    Placed panel = place("gfx/DialogExit/PanelExit.png", 512, 384);
    for (double x : {376.0, 650.0}) {
        SCOPED_TRACE(x);
        const double bottom = 768 - 206 + 50;  // screen y of the buttons' lower edge
        for (double dx = -100; dx <= 100; dx += 20)
            for (double below : {2.0, 8.0, 14.0})
                EXPECT_TRUE(isCream(panel.colour(x + dx, bottom + below))) << dx << " " << below;
    }
}

// The splash drops its five brand letters centred on fixed x; the glyphs differ in width, so
// equal centre steps made uneven gaps. The gaps between the letters' ink must be even.
TEST(SplashArt, BrandLettersAreEvenlySpaced) {
    const double xs[] = {292, 411, 506, 609, 730};
    double left[5], right[5];
    for (int i = 0; i < 5; ++i) {
        Placed l = place("gfx/SceneSplash/Huruf" + std::to_string(i + 1) + ".png", xs[i], 450);
        int x0 = l.pic->w, x1 = -1;
        for (int py = 0; py < l.pic->h; ++py)
            for (int px = 0; px < l.pic->w; ++px)
                if (l.pic->alpha(px, py) > 200) {
                    x0 = std::min(x0, px);
                    x1 = std::max(x1, px);
                }
        ASSERT_GE(x1, x0) << i;
        left[i] = l.left() + x0;
        right[i] = l.left() + x1 + 1;
    }
    double smallest = 1e9, largest = -1e9;
    for (int i = 0; i < 4; ++i) {
        double gap = left[i + 1] - right[i];
        smallest = std::min(smallest, gap);
        largest = std::max(largest, gap);
    }
    EXPECT_GT(smallest, 4) << "letters touch";
    EXPECT_LE(largest - smallest, 4) << "gaps from " << smallest << " to " << largest;
}

// The menu's studio logo does nothing when tapped, so it must not look like a button: no plate
// filling its picture (a wordmark leaves most of it clear) and no pressed twin.
TEST(MenuArt, StudioLogoIsAWordmark) {
    const Picture& logo = picture("gfx/LogoVorna.png");
    ASSERT_GT(logo.w, 0);
    int solid = 0;
    for (int y = 0; y < logo.h; ++y)
        for (int x = 0; x < logo.w; ++x)
            if (logo.alpha(x, y) > 200) ++solid;
    EXPECT_LT(solid, logo.w * logo.h * 0.5) << "a plate behind the name";
    EXPECT_EQ(findAsset("gfx/LogoVorna1.png"), nullptr);
    EXPECT_EQ(findAsset("gfx/LogoVorna2.png"), nullptr);
}

// A card picture is drawn whole inside its image: nothing of it (a leaf, a stem) is cut off
// by the image's edge, so every face reads as the thing it is.
TEST(MemoryArt, EveryCardPictureStaysInsideItsImage) {
    for (int n = 1; n <= 16; ++n) {
        const std::string path = "gfx/SceneGameMemory/" + std::to_string(n) + ".png";
        const Picture& p = picture(path);
        ASSERT_GT(p.w, 0) << path;
        int touching = 0;
        for (int x = 0; x < p.w; ++x) touching += (p.alpha(x, 0) > 0) + (p.alpha(x, p.h - 1) > 0);
        for (int y = 0; y < p.h; ++y) touching += (p.alpha(0, y) > 0) + (p.alpha(p.w - 1, y) > 0);
        EXPECT_EQ(touching, 0) << path << " is cut off at its edge";
    }
}

// Every verdict face cheers the child on, a lost game too: its mouth curves up, its middle lower
// than its corners.
TEST(ResultsArt, EveryVerdictFaceSmiles) {
    for (int i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const Picture& p = picture("gfx/DialogResults/Expression" + std::to_string(i) + ".png");
        ASSERT_GT(p.w, 0);
        // The mouth is drawn in the face's pale cream below the nose, in the middle of the picture:
        // the lowest cream pixel of a column is the mouth's lower edge there.
        auto mouthY = [&](int x) {
            double lowest = -1;
            for (int y = 90; y < 130; ++y) {
                const Colour c = p.colour(x, y);
                if (c.a > 0.9 && c.r > 0.9 && c.g > 0.85 && c.b > 0.8) lowest = y;
            }
            return lowest;
        };
        const double middle = mouthY(p.w / 2), left = mouthY(p.w / 2 - 7), right = mouthY(p.w / 2 + 7);
        ASSERT_GT(middle, 0);
        ASSERT_GT(left, 0);
        ASSERT_GT(right, 0);
        EXPECT_GT(middle, left);
        EXPECT_GT(middle, right);
    }
}

// The coloring paper is plain white: a pattern on it shows through a filled background and in
// the saved picture.
TEST(ColoringArt, ThePaperIsPlainWhite) {
    const Picture& p = picture("gfx/SceneGameColoringBooks/Background.png");
    ASSERT_GT(p.w, 0);
    int other = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const Colour c = p.colour(x, y);
            if (c.a < 1 || c.r < 1 || c.g < 1 || c.b < 1) ++other;
        }
    EXPECT_EQ(other, 0);
}

// The memory game's lowest cards (the first stages: centres (337, 204) and (687, 204), 320 px
// cards at scale 0.9) lie on the play mat, not over its lower edge into the room.
TEST(MemoryArt, TheLowestCardsLieOnThePlayMat) {
    Placed room = place("gfx/SceneGameMemory/Background.png", 512, 384);
    const double cardBottom = 204 - 0.9 * 320 / 2;  // design y
    for (double cx : {337.0, 687.0})
        for (double x = cx - 0.9 * 120; x <= cx + 0.9 * 120; x += 12) {
            const Colour c = room.colour(x, (768 - cardBottom) + 4);
            EXPECT_TRUE(c.r > c.b + 0.1 && c.g > c.b) << "room, not mat, below the card at x " << x;
        }
}

// The card back's little stars are whole: none is cut by the inner panel's edge.
TEST(MemoryArt, TheCardBackShowsOnlyWholeStars) {
    const Picture& p = picture("gfx/SceneGameMemory/KartuTutup.png");
    ASSERT_GT(p.w, 0);
    const Colour panel = p.colour(p.w / 2, 24);  // the inner panel's own colour, between stars
    int cut = 0;
    for (int y = 22; y < p.h - 22; ++y)
        for (int x = 22; x < p.w - 22; ++x) {
            const bool band = x < 26 || x >= p.w - 26 || y < 26 || y >= p.h - 26;
            if (!band) continue;
            const Colour c = p.colour(x, y);
            if (c.a > 0.9 && c.r > panel.r + 0.08 && c.g > panel.g + 0.08) ++cut;
        }
    EXPECT_EQ(cut, 0) << "star pixels along the inner panel's edge";
}

// The sun is drawn where nothing covers it: not behind the song's and paint the lamb's corner
// buttons, nor behind the sticker book's tool panel down the left side.
TEST(SceneryArt, TheSunIsNotBehindButtonsOrTools) {
    struct Cover {
        const char* path;
        double x0, y0, x1, y1;  // screen pixels, y down
    };
    const Cover covers[] = {
        {"gfx/Lagu6Wollimo/Scene1Background1.png", 5, 3, 125, 123},          // home at (65, 705)
        {"gfx/SceneGamePaintTheLamb/Background.png", 10, 8, 130, 128},        // home at (70, 700)
        {"gfx/SceneGamePaintTheLamb/Background.png", 894, 8, 1014, 128},      // back at (954, 700)
        {"gfx/SceneGameStickerBooks/BG1.png", 0, 0, 148, 400},  // the tool panel, over the sky
        {"gfx/SceneGameStickerBooks/BG2.png", 0, 0, 148, 400},
        {"gfx/SceneGameStickerBooks/BG3.png", 0, 0, 148, 400},
        {"gfx/SceneGameStickerBooks/BG4.png", 0, 0, 148, 400},
        {"gfx/SceneGameStickerBooks/BG5.png", 0, 0, 148, 400},
    };
    for (const Cover& k : covers) {
        SCOPED_TRACE(k.path);
        Placed bg = place(k.path, 512, 384);
        int sun = 0;
        for (double y = k.y0; y < k.y1; y += 2)
            for (double x = k.x0; x < k.x1; x += 2) {
                const Colour c = bg.colour(x + 0.5, y + 0.5);
                if (c.a > 0.9 && c.r > 0.95 && c.g > 0.68 && c.g < 0.93 && c.b < 0.45) ++sun;
            }
        EXPECT_EQ(sun, 0);
    }
}

// The settings note's greeting stays inside its page, and the thanks card's hearts keep off the
// card's inner border.
TEST(DialogArt, SettingsWordsAndHeartsStayInsideTheirCards) {
    const Picture& page = picture("gfx/DialogSetting/PanelText.png");
    ASSERT_GT(page.w, 0);
    int nearEdge = 0;  // the greeting's letters or their outline within 16 px of the page's right edge
    const int pageRight = page.w - 4;
    for (int y = 45; y < 80; ++y)
        for (int x = pageRight - 16; x < pageRight - 2; ++x) {
            const Colour c = page.colour(x, y);
            if (c.a > 0.9 && (c.r + c.g + c.b) / 3 < 0.85) ++nearEdge;
        }
    EXPECT_EQ(nearEdge, 0);

    const Picture& thanks = picture("gfx/DialogSetting/PanelThanks.png");
    ASSERT_GT(thanks.w, 0);
    int onBorder = 0;  // red heart pixels on the white inner border, 18 px in from each side
    for (int y = 30; y < 110; ++y)
        for (int x : {16, 17, 18, 19, 20, thanks.w - 21, thanks.w - 20, thanks.w - 19, thanks.w - 18, thanks.w - 17}) {
            const Colour c = thanks.colour(x, y);
            if (c.a > 0.9 && c.r > 0.8 && c.g < 0.45 && c.b < 0.45) ++onBorder;
        }
    EXPECT_EQ(onBorder, 0);
}

// The dress-up panel is five overlapping pieces; together they must read as one board like the
// bath's: rounded at its two corners in view, and the same pixels wherever pieces overlap, so
// no piece's edge shows as a seam whatever the drawing order.
TEST(DayCareArt, DressUpPiecesMakeOneRoundedBoard) {
    namespace dc = daycare;
    struct Sample {
        int alpha;
        Colour colour;
    };
    // Screen point (x, y down) before the slide, as piece k shows it; nothing when outside it.
    auto sample = [](int k, double x, double y, Sample& out) {
        const dc::PanelPiece& piece = dc::kPanelPieces[k];
        const Picture& p = picture(std::string("gfx/") + piece.picture);
        const double px = piece.position.x, py = 768 - piece.position.y;
        const double hw = dc::kPanelPieceW / 2.0, hh = dc::kPanelPieceH / 2.0;
        double u, v;
        if (piece.rotation == 90) {
            u = y - py + hw, v = px + hh - x;
        } else if (piece.rotation == -90) {
            u = py + hw - y, v = x - px + hh;
        } else {
            u = x - px + hw, v = y - py + hh;
        }
        const int iu = int(std::floor(u)), iv = int(std::floor(v));
        if (p.w == 0 || iu < 0 || iv < 0 || iu >= p.w || iv >= p.h) return false;
        out = {p.alpha(iu, iv), p.colour(iu, iv)};
        return true;
    };
    // The part of the panel in view once it has slid 300 points left: x up to 1024.
    int disagree = 0;
    for (int y = 768 - 600; y < 768 - 68; ++y)
        for (int x = 1130; x < 1324; ++x) {
            std::vector<Sample> seen;
            for (int k = 0; k < 5; ++k) {
                Sample s{};
                if (sample(k, x + 0.5, y + 0.5, s)) seen.push_back(s);
            }
            for (size_t i = 1; i < seen.size(); ++i) {
                const Sample &a = seen[0], &b = seen[i];
                const double d = std::abs(a.colour.r - b.colour.r) + std::abs(a.colour.g - b.colour.g) +
                                 std::abs(a.colour.b - b.colour.b);
                // Antialiasing along a turned arc differs by a few levels of alpha.
                if (std::abs(a.alpha - b.alpha) > 16 || (a.alpha > 40 && d > 0.06)) ++disagree;
            }
        }
    EXPECT_EQ(disagree, 0) << "pixels where overlapping pieces differ";
    // The board's corners in view are rounded: the very corner shows the wall behind.
    for (double y : {768 - 595 + 1.5, 768 - 72 - 1.5}) {
        int top = 0;
        for (int k = 0; k < 5; ++k) {
            Sample s{};
            if (sample(k, 1134.5, y, s)) top = std::max(top, s.alpha);
        }
        EXPECT_LT(top, 40) << "square corner at y " << y;
    }
}

// The day care's sitting lamb has the model sheet's short legs coming out of its wool: none of
// its legs reaches up across the fleece between its hooves and its chin like a hanging arm.
TEST(DayCareArt, TheSittingLambsLegsAreShort) {
    namespace dc = daycare;
    const Picture& sheet = picture("gfx/SceneGameDayCare1/DombaDuduk.png");
    ASSERT_EQ(sheet.w, dc::kSheetFrame * dc::kSheetColumns);
    const double half = dc::kSheetFrame / 2.0;
    auto leg = [&](int X, int Y) {
        const int x = int(X - dc::kLambPlace.x + half), y = int(dc::kLambPlace.y - Y + half);
        const Colour p = sheet.colour(x, y);
        return sheet.alpha(x, y) > 200 && std::abs(p.r - pal::lambFace.r) + std::abs(p.g - pal::lambFace.g) +
                                              std::abs(p.b - pal::lambFace.b) < 0.2;
    };
    // Frame 0, in design points: the band of fleece just under the chin. A leg is a run of its
    // colour at least 12 points wide (an outline's antialiased rim is a pixel or two).
    int legs = 0;
    for (int Y = 395; Y < 422; ++Y)
        for (int X = 380, run = 0; X < 780; ++X) {
            run = leg(X, Y) ? run + 1 : 0;
            if (run == 12) ++legs;
        }
    EXPECT_EQ(legs, 0) << "rows of leg across the fleece under the chin";
}
