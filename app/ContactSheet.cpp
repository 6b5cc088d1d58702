/*
 * Packs screenshots row by row into a grid drawn off screen and saves the result as one PNG. The
 * cell shape comes from the Director's frame size, pictures become sprites on a light border with
 * their names beneath, and the finished node tree is rendered in one pass and read back as an
 * image. The script's sheet command calls this with the shots taken so far.
 */
#include "app/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "eng/base.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/platform.h"
#include "eng/render_texture.h"
#include "eng/sprite.h"
#include "eng/texture.h"

using namespace eng;

namespace {

constexpr int kColumns = 5;
constexpr float kCellW = 320, kMaxCellH = 240;  // a 4:3 screen fills its cell
constexpr float kGap = 16, kLabelH = 34;
const Color4B kSheetColour{74, 52, 38, 255};  // the app's warm outline brown
const Color4B kFrameColour{255, 250, 240, 255};

std::string labelOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // A leading dot is no extension, so ".png" keeps its whole name, while "shots/menu.big.png"
    // becomes "menu.big".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Screenshots are named as the script gave them, relative to where the run started (as `shot`
// wrote them), not to the asset folder.
std::optional<Image> readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("contact sheet: cannot read %s", path.c_str());
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    return loadImageMemory(bytes.str());
}

}  // namespace

bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& path) {
    if (pictures.empty()) {
        log("contact sheet: no screenshots to lay out");
        return false;
    }
    // The shots of a run are frames of the run's size: cells take its shape, so a wide screen
    // leaves no gap above its name.
    const Size frame = Director::get().getFrameSize();
    float cellH = kMaxCellH;
    // A 1280x720 frame gives 320 * 720 / 1280 = 180. The clamp keeps extreme shapes between 80 and
    // 240, and the test keeps a zero width out of the division.
    if (frame.width > 0 && frame.height > 0)
        cellH = std::clamp(std::round(kCellW * frame.height / frame.width), kMaxCellH / 3, kMaxCellH);
    // Seven pictures take 5 columns and (7 + 4) / 5 = 2 rows; a single one takes one column, so
    // the sheet is not padded with empty cells.
    const int columns = std::min<int>(kColumns, int(pictures.size()));
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    const int width = int(kGap + columns * (kCellW + kGap));
    const int height = int(kGap + rows * (cellH + kLabelH + kGap));

    RefPtr<RenderTexture> sheet = RenderTexture::create(width, height);
    RefPtr<Node> grid = make<Node>();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const float left = kGap + float(i % columns) * (kCellW + kGap);
        const float top = kGap + float(i / columns) * (cellH + kLabelH + kGap);
        // Design y runs up from the sheet's bottom edge.
        const Vec2 centre{left + kCellW / 2, float(height) - (top + cellH / 2)};

        std::optional<Image> shot = readPicture(pictures[i]);
        if (shot && shot->valid()) {
            // The smaller ratio lets the picture fit both ways without being stretched.
            float scale = std::min(kCellW / float(shot->width), cellH / float(shot->height));
            float w = std::round(float(shot->width) * scale), h = std::round(float(shot->height) * scale);
            // Six more in each direction leaves a border of 3 around the picture; the layer is
            // placed by its lower left corner, the sprite by its centre.
            LayerColor* frame = LayerColor::create(kFrameColour, w + 6, h + 6);
            frame->setPosition(centre.x - w / 2 - 3, centre.y - h / 2 - 3);
            grid->addChild(frame);
            // The pixels are moved out here, so nothing below may read them from the shot again.
            Texture* texture = Texture::createWithPixels(shot->width, shot->height, std::move(shot->rgba));
            Sprite* picture = Sprite::createWithTexture(texture);
            picture->setPosition(centre);
            picture->setScale(scale);
            grid->addChild(picture);
        }
        Label* label = Label::createWithTTF(labelOf(pictures[i]), "fonts/Dimbo.ttf", 22, {kCellW, kLabelH},
                                            TextHAlignment::CENTER, TextVAlignment::CENTER);
        label->setTextColor({255, 255, 255, 255});
        label->setPosition(left + kCellW / 2, float(height) - (top + cellH + kLabelH / 2 + 2));
        grid->addChild(label);
    }

    sheet->beginWithClear(kSheetColour.r / 255.0f, kSheetColour.g / 255.0f, kSheetColour.b / 255.0f, 1);
    sheet->drawNode(grid.get());
    sheet->end();
    Image image = sheet->newImage();
    if (!image.valid()) {
        log("contact sheet: no renderer to draw %s", path.c_str());
        return false;
    }
    size_t slash = path.find_last_of('/');
    // A slash at index 0 means the file goes into the root folder, which needs no creating.
    if (slash != std::string::npos && slash > 0) Files::createDirectories(path.substr(0, slash));
    return savePNG(image, path);
}
