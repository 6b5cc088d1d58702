#include "eng/node_tree.h"

#include <vector>

#include "eng/node.h"
#include "eng/scheduler.h"

namespace eng {

void stopActionsInTree(Node* root) {
    if (!root) return;
    RefPtr<Node> keep(root);
    root->stopAllActions();
    Scheduler::get().unscheduleAllForTarget(root);
    // A copy: nothing stopped here can change the children, but a timer's owner might be freed.
    std::vector<RefPtr<Node>> kids(root->getChildren().begin(), root->getChildren().end());
    for (auto& c : kids) stopActionsInTree(c.get());
}

}  // namespace eng
