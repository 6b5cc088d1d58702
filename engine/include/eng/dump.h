// JSON dump of the director and the running scene's node tree, for scripts and tests.
#pragma once

#include <string>

namespace eng {

class Node;

/// One node and its subtree as a JSON object.
std::string dumpNode(Node* node);
/// {"director":{...},"scene":{...}}: frame and design size, policy, visible area, virtual time,
/// running screen class, and the running scene's tree.
std::string dumpDirector();

}  // namespace eng
