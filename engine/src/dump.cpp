/*
 * Turns the live node tree and the director's state into JSON text. dumpDirector writes sizes,
 * timing and the running scene, and dumpNode writes one subtree; both rely on writeNode, which
 * gathers a node's fields as encoded values and then recurses into its children. A null node is
 * written as JSON null.
 */
#include "eng/dump.h"

#include "eng/director.h"
#include "eng/layer.h"
#include "eng/node.h"
#include "json_writer.h"

namespace eng {

namespace {

void writeNode(json::Writer& w, Node* n) {
    // The order of the pushes is the order of the keys in the output.
    std::vector<EventField> f;
    f.push_back(field("kind", n->kindName()));
    for (const auto& [key, value] : n->getAttributes()) f.push_back(field(key, value));
    // A tag of -1 counts as unset and is left out, as is an empty name, so a reader must cope with
    // either key missing.
    if (n->getTag() != -1) f.push_back(field("tag", n->getTag()));
    if (!n->getName().empty()) f.push_back(field("name", n->getName()));
    n->dumpFields(f);
    Vec2 p = n->getPosition();
    f.push_back(field("x", double(p.x)));
    f.push_back(field("y", double(p.y)));
    f.push_back(field("anchor", {n->getAnchorPoint().x, n->getAnchorPoint().y}));
    f.push_back(field("scaleX", double(n->getScaleX())));
    f.push_back(field("scaleY", double(n->getScaleY())));
    f.push_back(field("rotation", double(n->getRotation())));
    f.push_back(field("opacity", int(n->getOpacity())));
    f.push_back(field("visible", n->isVisible()));
    f.push_back(field("z", n->getLocalZOrder()));
    Rect b = n->getWorldBoundingBox();
    // Written as x, y, width and height, not as two corners.
    f.push_back(field("bbox", {b.minX(), b.minY(), b.size.width, b.size.height}));
    f.push_back(field("actions", n->getNumberOfRunningActions()));

    w.StartObject();
    for (const EventField& e : f) json::member(w, e.key, e.json);
    w.Key("children");
    w.StartArray();
    // A child is written with its whole subtree before the next sibling, so the call depth equals
    // the depth of the tree.
    for (Node* child : n->getSortedChildren()) writeNode(w, child);
    w.EndArray();
    w.EndObject();
}

void writeNodeOrNull(json::Writer& w, Node* n) {
    if (n)
        writeNode(w, n);
    else
        w.Null();
}

void writeSize(json::Writer& w, const char* key, float a, float b) {
    w.Key(key);
    w.StartArray();
    // The float widens to double here, and number cuts it to six digits, so 0.1f prints as 0.1
    // without a tail of stray digits.
    json::number(w, a);
    json::number(w, b);
    w.EndArray();
}

}  // namespace

// Looks at the scene first and then at its direct children, not deeper; the first non-empty value
// wins. An empty result can mean no scene or no such attribute.
std::string sceneAttribute(Node* scene, const std::string& key) {
    if (!scene) return "";
    if (!scene->getAttribute(key).empty()) return scene->getAttribute(key);
    for (Node* c : scene->getChildren())
        if (!c->getAttribute(key).empty()) return c->getAttribute(key);
    return "";
}

std::string dumpNode(Node* node) {
    rapidjson::StringBuffer buffer;
    json::Writer w(buffer);
    writeNodeOrNull(w, node);
    return buffer.GetString();
}

std::string dumpDirector() {
    Director& d = Director::get();
    Scene* s = d.getRunningScene();
    rapidjson::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartObject();
    w.Key("director");
    w.StartObject();
    writeSize(w, "frameSize", d.getFrameSize().width, d.getFrameSize().height);
    writeSize(w, "designSize", d.getWinSize().width, d.getWinSize().height);
    w.Key("policy");
    // A policy other than ShowAll prints as fixedHeight, so a new one needs its own name here.
    w.String(d.getResolutionPolicy() == ResolutionPolicy::ShowAll ? "showAll" : "fixedHeight");
    writeSize(w, "visibleOrigin", d.getVisibleOrigin().x, d.getVisibleOrigin().y);
    writeSize(w, "visibleSize", d.getVisibleSize().width, d.getVisibleSize().height);
    w.Key("time");
    json::number(w, d.getTotalTime());
    w.Key("frames");
    w.Int64(static_cast<int64_t>(d.getTotalFrames()));
    w.Key("inTransition");
    w.Bool(d.isInTransition());
    w.Key("screen");
    // The key is written even with no running scene, with an empty string as its value.
    json::string(w, sceneAttribute(s, "screen"));
    w.EndObject();
    w.Key("scene");
    writeNodeOrNull(w, s);
    w.EndObject();
    return buffer.GetString();
}

}  // namespace eng
