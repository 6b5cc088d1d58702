// JSON dump of the director and the running scene's node tree, for scripts and tests.
#pragma once

#include <string>

namespace eng {

class Node;

/// One node and its subtree as a JSON object.
std::string dumpNode(Node* node);
/// {"director":{...},"scene":{...}}: frame and design size, policy, visible area, virtual time,
/// the running scene's "screen" attribute (see sceneAttribute), and the running scene's tree.
std::string dumpDirector();
/// The scene's attribute, or else that of its first child that has it ("" when none has).
/// An app that wraps each screen in a scene marks the screen, not the scene.
std::string sceneAttribute(Node* scene, const std::string& key);

}  // namespace eng
