// The sticker book: one of five backgrounds, free painting with a brush in 36 colours on a
// transparent canvas, and ten stickers to place and drag around. The picture can be saved
// with the camera and cleared with the trash.
#pragma once

#include <vector>

#include "drawing/DrawingGame.h"
#include "drawing/PaletteStrips.h"
#include "drawing/PictureCapture.h"
#include "eng/render_texture.h"
#include "eng/table_view.h"
#include "eng/texture.h"
#include "screens/Screen.h"

class SceneGameStickerBooks : public DrawingGame,
                              public eng::TableViewDataSource,
                              public eng::TableViewDelegate {
public:
    static eng::Scene* scene();

    bool build() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonCameraCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);
    virtual void ButtonPilihanCallback(eng::Node* sender);
    virtual void ButtonBGCallback(eng::Node* sender);
    virtual void ButtonDeleteCallback(eng::Node* sender);
    virtual void PanelBrushArahKananCallback(eng::Node* sender);
    virtual void PanelBrushArahKiriCallback(eng::Node* sender);
    virtual void ButtonOkCallback(eng::Node* sender);

    // --- Strips (data source and delegate) ---
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    void playOpening() override;
    void afterOpening();
    void afterClosing() override;

    /// Hides the stickers placed since the last clear and wipes the painting.
    void clear();
    void panelHide();
    void panelBack();
    void capturing();

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* panelBrush = nullptr;
    eng::Sprite* panelButton = nullptr;
    eng::RenderTexture* canvas = nullptr;
    eng::Sprite* dot = nullptr;
    eng::LayerColor* flash = nullptr;
    eng::TableView* brushStrip = nullptr;
    eng::TableView* stickerStrip = nullptr;
    eng::MenuItemSprite* buttonHome = nullptr;
    eng::MenuItemSprite* buttonBack = nullptr;
    eng::MenuItemSprite* buttonCamera = nullptr;
    eng::MenuItemSprite* buttonBG = nullptr;
    eng::MenuItemToggle* buttonPilihan = nullptr;
    eng::MenuItemSprite* buttonDelete = nullptr;
    eng::MenuItemSprite* arahKanan = nullptr;
    eng::MenuItemSprite* arahKiri = nullptr;
    eng::MenuItemSprite* buttonOk = nullptr;

    // State.
    int backgroundNumber = 1;
    /// The background the button shows next, decoding on a worker meanwhile so the tap that
    /// shows it does not decode it.
    eng::RefPtr<eng::Texture> nextBackground;
    int brushIndex = palette::kStart;
    int paletteRed[palette::kCount] = {};
    int paletteGreen[palette::kCount] = {};
    int paletteBlue[palette::kCount] = {};
    int colourRed = 255, colourGreen = 153, colourBlue = 51;
    /// Every sticker placed since the screen was built, in placement order (children of the layer).
    std::vector<eng::Sprite*> placedStickers;
    bool stickersPlaced = false;
    int draggedSticker = -1;
    unsigned drawingSound = kNoDrawingSound;

    static constexpr unsigned kNoDrawingSound = 0xFFFFFFFFu;

private:
    std::vector<eng::Vec2> strokePoints;
    eng::Color3B currentColour() const;
    void setColourFromPalette(int k);
    void setToolsEnabled(bool enabled) override;
};
