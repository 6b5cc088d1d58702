// What the day-care tests share: a reader for the runner's dumps, script builders that rub,
// rinse, dry and brush the way a finger does, and a check that no looping sound is left on.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "games/DayCareLayout.h"

namespace daycaretest {

using apptest::effects;
using apptest::quoted;
using RunLog = apptest::Run;
using apptest::scenes;

// --- Dumps ---

struct Dump {
    rapidjson::Document doc;
    explicit Dump(const std::string& json) { doc.Parse(json.c_str()); }
    bool ok() const { return !doc.HasParseError() && doc.IsObject(); }
    std::string screen() const { return doc["director"]["screen"].GetString(); }

    const rapidjson::Value* named(const std::string& name) const { return find(doc["scene"], name); }
    int count(const std::string& name) const { return countIn(doc["scene"], name); }
    // A field of a named node; fails the test when the node is missing.
    double num(const std::string& name, const char* field) const {
        const rapidjson::Value* n = named(name);
        EXPECT_NE(n, nullptr) << name;
        return n ? (*n)[field].GetDouble() : -1;
    }
    int tag(const std::string& name) const { return int(num(name, "tag")); }
    int opacity(const std::string& name) const { return int(num(name, "opacity")); }
    bool visible(const std::string& name) const {
        const rapidjson::Value* n = named(name);
        return n && (*n)["visible"].GetBool();
    }
    std::string image(const std::string& name) const {
        const rapidjson::Value* n = named(name);
        return n && n->HasMember("image") ? (*n)["image"].GetString() : "";
    }

    bool hasImage(const std::string& path) const { return withImage(doc["scene"], path); }

private:
    static bool withImage(const rapidjson::Value& n, const std::string& path) {
        if (n.HasMember("image") && path == n["image"].GetString()) return true;
        for (const auto& c : n["children"].GetArray())
            if (withImage(c, path)) return true;
        return false;
    }
    static const rapidjson::Value* find(const rapidjson::Value& n, const std::string& name) {
        if (n.HasMember("name") && name == n["name"].GetString()) return &n;
        for (const auto& c : n["children"].GetArray())
            if (const rapidjson::Value* hit = find(c, name)) return hit;
        return nullptr;
    }
    static int countIn(const rapidjson::Value& n, const std::string& name) {
        int k = n.HasMember("name") && name == n["name"].GetString() ? 1 : 0;
        for (const auto& c : n["children"].GetArray()) k += countIn(c, name);
        return k;
    }
};

inline Dump dumpOf(const RunLog& r, const std::string& file) {
    Dump d(r.read(file));
    EXPECT_TRUE(d.ok()) << file;
    return d;
}

// --- Places on the screen ---

constexpr int kSpots = 15;
inline daycare::Point spot(int k) {
    return daycare::kSpotPlaces[k].position;
}

// Tools panel buttons once the panel is in view, and the tools at rest.
const daycare::Point kSoapButton{71, 519}, kBrushButton{71, 368}, kTowelButton{71, 242},
    kClothesButton{66, 134};
const daycare::Point kSoapRest{350, 525}, kTowelRest{357, 256}, kShowerGrip{854, 500};
// Dress-up buttons once their panel is in view, and the photo button.
const daycare::Point kHatButton{950, 514}, kGlassesButton{950, 412}, kTieButton{950, 317},
    kGlovesButton{950, 210};
const daycare::Point kPhotoButton{141, 308};
const daycare::Point kBrushGrip{818, 400};
const daycare::Point kTeeth[8] = {{223, 550}, {222, 487}, {659, 535}, {511, 255},
                                  {408, 525}, {275, 293}, {791, 335}, {639, 288}};

// --- Script pieces: one move a frame, as a finger drags ---

inline std::string at(const char* cmd, daycare::Point p) {
    std::ostringstream s;
    s << cmd << " " << p.x << " " << p.y << "\n";
    return s.str();
}
inline std::string moves(daycare::Point p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += at("move", p) + "wait 0.0167\n";
    return s;
}
// The touch that puts the shower's head, and the water round it, on a spot.
inline daycare::Point showerAim(int k) {
    return {spot(k).x + 30, spot(k).y + 86};
}
// The touch that puts the brush's bristles on a bit of dirt.
inline daycare::Point brushAim(int i) {
    return {kTeeth[i].x, kTeeth[i].y - 10};
}

// Each stage from its button to its end, spot by spot in order, with the finger down all along.
inline std::string soapStage() {
    std::string s = at("tap", kSoapButton) + "wait 1.1\n" + at("down", kSoapRest);
    for (int k = 0; k < kSpots; ++k) s += moves(spot(k), 3);
    return s + "up\nwait 1.2\n";
}
inline std::string showerStage() {
    std::string s = at("down", kShowerGrip);
    for (int k = 0; k < kSpots; ++k) s += moves(showerAim(k), 15);
    return s + "up\nwait 1.2\n";
}
inline std::string towelStage() {
    std::string s = at("tap", kTowelButton) + "wait 1.1\n" + at("down", kTowelRest);
    for (int k = 0; k < kSpots; ++k) s += moves(spot(k), 9);
    return s + "up\nwait 1.2\n";
}
inline std::string brushAll() {
    std::string s = at("down", kBrushGrip);
    for (int i = 0; i < 8; ++i) s += moves(brushAim(i), 51);
    return s + "up\n";
}

inline RunLog runDayCare(const std::string& name, const std::string& script,
                         const std::string& start = "SceneGameDayCare1") {
    return apptest::runPimmy(name, script, "--strict-assets --start " + start);
}

// --- Sounds ---

// Looping effects still playing at the end of the run: started with loop and neither stopped
// by id nor by a stop of all effects.
inline std::set<int> loopsLeft(const RunLog& r) {
    std::set<int> on;
    for (const apptest::Event& e : r.find({"\"kind\":\"audio\""})) {
        rapidjson::Document d;
        d.Parse(e.line.c_str());
        const std::string op = d["op"].GetString();
        if (op == "effect" && d["loop"].GetBool()) on.insert(d["id"].GetInt());
        if (op == "stop") on.erase(d["id"].GetInt());
        if (op == "stopAllEffects") on.clear();
    }
    return on;
}

inline int idOf(const apptest::Event& e) {
    rapidjson::Document d;
    d.Parse(e.line.c_str());
    return d["id"].GetInt();
}

// The stops of one sound id.
inline std::vector<apptest::Event> stops(const RunLog& r, int id) {
    std::vector<apptest::Event> out;
    for (const apptest::Event& e : r.find({"\"kind\":\"audio\"", quoted("op", "stop")}))
        if (idOf(e) == id) out.push_back(e);
    return out;
}

}  // namespace daycaretest
