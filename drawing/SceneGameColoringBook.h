// The coloring book: one of six line-art pictures, colored with crayons (free drawing into a
// white canvas under the lines) or with brushes (a tap tints a whole region, or the
// background). Tools on the left, the palette strip at the bottom, a camera that saves the
// picture, a trash that clears it, and ways back to the picture chooser and the main menu.
#pragma once

#include "drawing/DrawingGame.h"
#include "drawing/PaletteStrips.h"
#include "drawing/PictureCapture.h"
#include "eng/render_texture.h"
#include "eng/table_view.h"
#include "eng/texture.h"
#include "screens/Screen.h"

class SceneGameColoringBook : public DrawingGame,
                              public eng::TableViewDataSource,
                              public eng::TableViewDelegate {
public:
    static constexpr int kMaxRegions = 23;
    /// Regions of pictures 1 to 6.
    static const int kRegionCount[6];

    static eng::Scene* scene();

    bool build() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonCameraCallback(eng::Node* sender);
    virtual void ButtonEraserCallback(eng::Node* sender);
    virtual void ButtonDotCallback(eng::Node* sender);
    virtual void ButtonDeleteCallback(eng::Node* sender);
    virtual void ButtonPilihGambarCallback(eng::Node* sender);
    virtual void ButtonSwitchCallback(eng::Node* sender);
    virtual void ArahKananCallback(eng::Node* sender);
    virtual void ArahKiriCallback(eng::Node* sender);
    virtual void ButtonOkCallback(eng::Node* sender);

    // --- Palette strips (data source and delegate) ---
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    // --- Lifecycle ---
    void playOpening() override;
    void afterOpening();
    void afterClosing() override;

    /// The region count and file names of the current picture.
    void daftarGambar();
    /// Places the regions (their centres, then the common shift).
    void setPosisi();
    /// Whether `point` (in region `index`'s own space, 1-based) lies on that region's shape.
    virtual bool tapOnNonTransparent(int index, eng::Vec2 point);
    /// True exactly when all four bytes of the RGBA pixel are 0.
    virtual bool isZeroPixel(const uint8_t* pixel);
    void panelHide();
    void panelBack();
    void capturing();

    /// The eraser is active while it pulses.
    bool eraserActive() const;
    bool dotPulsing() const;

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* lineArt = nullptr;
    eng::Sprite* panelButton = nullptr;
    eng::Sprite* panelCrayon = nullptr;
    eng::Sprite* regions[kMaxRegions] = {};
    eng::RenderTexture* canvas = nullptr;
    eng::Sprite* dot = nullptr;
    eng::TableView* crayonStrip = nullptr;
    eng::TableView* brushStrip = nullptr;
    eng::LayerColor* flash = nullptr;
    eng::MenuItemSprite* buttonHome = nullptr;
    eng::MenuItemSprite* buttonCamera = nullptr;
    eng::MenuItemSprite* buttonEraser = nullptr;
    eng::MenuItemToggle* buttonDot = nullptr;
    eng::MenuItemSprite* buttonDelete = nullptr;
    eng::MenuItemSprite* buttonPilihGambar = nullptr;
    eng::MenuItemToggle* buttonSwitch = nullptr;
    eng::MenuItemSprite* arahKanan = nullptr;
    eng::MenuItemSprite* arahKiri = nullptr;
    eng::MenuItemSprite* buttonOk = nullptr;

    // State.
    int picture = 1;
    int regionCount = 0;
    std::string regionFiles[kMaxRegions];
    int brushMode = 0;
    int crayonIndex = palette::kStart;
    int brushIndex = palette::kStart;
    int paletteRed[palette::kCount] = {};
    int paletteGreen[palette::kCount] = {};
    int paletteBlue[palette::kCount] = {};
    int colourRed = 255, colourGreen = 153, colourBlue = 51;
    /// Each region's decoded pixels, kept from construction on (null when the image is missing).
    eng::RefPtr<eng::Texture> regionImages[kMaxRegions];

private:
    std::vector<eng::Vec2> strokePoints;
    eng::Color3B currentColour() const;
    void setColour(eng::Color3B c);
    void setColourFromPalette(int k);
    void startPulse(eng::Node* node);
    void stopPulse(eng::Node* node);
    void showDotImage();
    void stampAt(eng::Vec2 p);
    /// Off while a picture is taken; back on, the active tool pulses again as before the camera.
    void setToolsEnabled(bool enabled) override;
    /// The tool that pulsed when the camera was pressed (the dot-size toggle, the eraser or none).
    eng::Node* pulsingBeforePhoto = nullptr;
};
