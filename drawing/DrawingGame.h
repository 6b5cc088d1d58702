// What the two drawing games share around their own tools: a menu of tools under a menu of the
// ways out, the opening that slides the button panel in from the left and the colour strip's
// panel and arrows up from below, and leaving for the main theme.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "drawing/PictureCapture.h"
#include "screens/Screen.h"

class DrawingGame : public Screen {
public:
    /// The tools (z 10) under the ways out (`menu`, z 12), so a way out always wins a touch.
    eng::Menu* toolMenu = nullptr;
    /// The panel that tells of a saved picture.
    SavedPicturePanel saved;
    /// Whether the last capture reached the disk (the panel only tells of a saved picture).
    capture::Saving pictureSaved;

    /// After a capture: the saved-picture panel, or, when nothing was saved, the tools again.
    void closeAds();

protected:
    /// Lets the child use the game's tools, or not (while a picture is taken).
    virtual void setToolsEnabled(bool enabled) = 0;
    void addMenus(const std::vector<eng::MenuItem*>& tools, const std::vector<eng::MenuItem*>& waysOut);
    /// The button panel slides in from the left at once; the strip's panel and its arrows rise
    /// after 0.5 s, and `ready` runs once they are in.
    void slideInPanels(eng::Node* buttonPanel, eng::Node* stripPanel, eng::Node* arrowRight,
                       eng::Node* arrowLeft, std::function<void()> ready);
    /// Whether a node lies under the point; a node that is not there (its picture is missing)
    /// covers nothing.
    static bool covers(const eng::Node* node, eng::Vec2 at);
    /// Stops the screen, gives the game music way to the main theme and goes to the target's
    /// row; a target without a row builds `again` afresh.
    void leaveFor(const std::string& again);
};
