// Operations on a node together with everything below it.
#pragma once

namespace eng {

class Node;

/// Stops the actions and timers of `root` and of all its descendants; listeners stay, so a
/// screen may call it from inside its own touch or key handler.
void stopActionsInTree(Node* root);

}  // namespace eng
