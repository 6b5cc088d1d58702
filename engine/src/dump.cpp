#include "eng/dump.h"

#include <cstdio>

#include "eng/director.h"
#include "eng/layer.h"
#include "eng/node.h"

namespace eng {

namespace {

std::string num(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

void appendNode(std::string& out, Node* n) {
    std::vector<EventField> f;
    f.push_back(field("kind", n->kindName()));
    if (!n->screenClass().empty()) f.push_back(field("screen", n->screenClass()));
    if (n->getTag() != -1) f.push_back(field("tag", n->getTag()));
    if (!n->getName().empty()) f.push_back(field("name", n->getName()));
    n->dumpFields(f);
    Vec2 p = n->getPosition();
    f.push_back(rawField("x", num(p.x)));
    f.push_back(rawField("y", num(p.y)));
    f.push_back(rawField("anchor", "[" + num(n->getAnchorPoint().x) + "," + num(n->getAnchorPoint().y) + "]"));
    f.push_back(rawField("scaleX", num(n->getScaleX())));
    f.push_back(rawField("scaleY", num(n->getScaleY())));
    f.push_back(rawField("rotation", num(n->getRotation())));
    f.push_back(field("opacity", int(n->getOpacity())));
    f.push_back(field("visible", n->isVisible()));
    f.push_back(field("z", n->getLocalZOrder()));
    Rect b = n->getWorldBoundingBox();
    f.push_back(rawField("bbox", "[" + num(b.minX()) + "," + num(b.minY()) + "," + num(b.size.width) + "," +
                                     num(b.size.height) + "]"));
    f.push_back(field("actions", n->getNumberOfRunningActions()));
    out += "{";
    bool first = true;
    for (const EventField& e : f) {
        if (!first) out += ",";
        first = false;
        out += jsonQuote(e.key) + ":" + e.json;
    }
    out += ",\"children\":[";
    const auto& kids = n->getSortedChildren();
    for (size_t i = 0; i < kids.size(); ++i) {
        if (i) out += ",";
        appendNode(out, kids[i]);
    }
    out += "]}";
}

// The screen a scene shows: the scene itself or its first child that is a screen.
std::string screenOf(Node* scene) {
    if (!scene) return "";
    if (!scene->screenClass().empty()) return scene->screenClass();
    for (Node* c : scene->getChildren())
        if (!c->screenClass().empty()) return c->screenClass();
    return "";
}

}  // namespace

std::string dumpNode(Node* node) {
    std::string out;
    if (node) appendNode(out, node);
    else out = "null";
    return out;
}

std::string dumpDirector() {
    Director& d = Director::get();
    Scene* s = d.getRunningScene();
    std::string out = "{\"director\":{";
    out += "\"frameSize\":[" + num(d.getFrameSize().width) + "," + num(d.getFrameSize().height) + "]";
    out += ",\"designSize\":[" + num(d.getWinSize().width) + "," + num(d.getWinSize().height) + "]";
    out += std::string(",\"policy\":") +
           (d.getResolutionPolicy() == ResolutionPolicy::ShowAll ? "\"showAll\"" : "\"fixedHeight\"");
    out += ",\"visibleOrigin\":[" + num(d.getVisibleOrigin().x) + "," + num(d.getVisibleOrigin().y) + "]";
    out += ",\"visibleSize\":[" + num(d.getVisibleSize().width) + "," + num(d.getVisibleSize().height) + "]";
    out += ",\"time\":" + num(d.getTotalTime());
    out += ",\"frames\":" + std::to_string(d.getTotalFrames());
    out += ",\"inTransition\":" + std::string(d.isInTransition() ? "true" : "false");
    out += ",\"screen\":" + jsonQuote(screenOf(s));
    out += "},\"scene\":" + dumpNode(s) + "}";
    return out;
}

}  // namespace eng
