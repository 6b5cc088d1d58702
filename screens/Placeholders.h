// Stand-ins for screens that are not built yet: each shows the game's own name as a child reads
// it and has one big home button back to the screen that opens it. A real screen of the same
// name always wins, because stand-ins only take names that are still free.
#pragma once

#include <string>

#include "screens/Screen.h"

namespace eng {
class Label;
}

class PlaceholderScreen : public Screen {
public:
    bool build() override;
    virtual void ButtonHomeCallback(eng::Node* sender);
    void afterClosing() override;

    eng::Sprite* background = nullptr;
    eng::Label* nameLabel = nullptr;
    eng::Label* noteLabel = nullptr;
    eng::MenuItemSprite* buttonHome = nullptr;
    // The screen class the home button returns to.
    std::string caller;
};

/// Registers a stand-in for `name` returning to `caller` and showing `title` (the class name when
/// empty), unless `name` is taken already. Returns whether it registered.
bool registerPlaceholder(const std::string& name, const std::string& caller, const std::string& title = "");

/// Registers stand-ins for every screen of the flow that does not exist yet. Call it after
/// static initialisation (the real screens register themselves then).
void registerPlaceholders();
