// The web view's font in the browser: our own font through cairo's FreeType path. A page has
// no system fonts to choose from, and cairo's built-in fallback face cannot run there.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "eng/base.h"
#include "eng/files.h"

namespace eng::html {

namespace {
const char* const kPageFont = "fonts/Dimbo.ttf";

struct PageFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
    bool tried = false;
};

// Made once and kept for the page's life: every page's fonts share it.
PageFont& pageFont() {
    static PageFont f;
    if (f.tried) return f;
    f.tried = true;
    const std::string path = Files::fullPathForAsset(kPageFont);
    if (FT_Init_FreeType(&f.library) != 0 || FT_New_Face(f.library, path.c_str(), 0, &f.face) != 0) {
        log("web view: the font %s cannot be read; text falls back to cairo's own face", path.c_str());
        return f;
    }
    f.regular = cairo_ft_font_face_create_for_ft_face(f.face, 0);
    f.bold = cairo_ft_font_face_create_for_ft_face(f.face, 0);
    cairo_ft_font_face_set_synthesize(f.bold, CAIRO_FT_SYNTHESIZE_BOLD);
    return f;
}
}  // namespace

cairo_font_face_t* webPageFontFace(bool bold) {
    cairo_font_face_t* face = bold ? pageFont().bold : pageFont().regular;
    return face ? cairo_font_face_reference(face) : nullptr;
}

}  // namespace eng::html
