// Drives the real `pimmy` runner the way a user would: a script in, the event log and dumps out,
// both read as JSON.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

using Json = rapidjson::Value;

// --- JSON values ---

// The member `key` of an object, or nullptr when v is no object or lacks it.
inline const Json* member(const Json& v, const char* key) {
    if (!v.IsObject()) return nullptr;
    auto it = v.FindMember(key);
    return it == v.MemberEnd() ? nullptr : &it->value;
}
inline std::string stringOf(const Json& v, const char* key) {
    const Json* m = member(v, key);
    return m && m->IsString() ? std::string(m->GetString(), m->GetStringLength()) : std::string();
}
inline double numberOf(const Json& v, const char* key, double missing = NAN) {
    const Json* m = member(v, key);
    return m && m->IsNumber() ? m->GetDouble() : missing;
}
// Numbers are equal when they agree to a billionth (the log writes six significant digits).
inline bool sameJson(const Json& a, const Json& b) {
    if (a.IsNumber() && b.IsNumber())
        return std::fabs(a.GetDouble() - b.GetDouble()) <= 1e-9 * std::max(1.0, std::fabs(a.GetDouble()));
    return a == b;
}

// --- The event log ---

struct Event {
    std::string line;
    double t = 0;

    Event(std::string line = "", double t = 0) : line(std::move(line)), t(t) {}

    // The line as JSON (an empty object if it is none).
    const Json& json() const {
        // Parsed once, and again should the line have been changed since.
        if (!parsed_ || parsedLine_ != line) {
            parsed_ = std::make_shared<rapidjson::Document>();
            if (parsed_->Parse(line.c_str()).HasParseError() || !parsed_->IsObject()) parsed_->SetObject();
            parsedLine_ = line;
        }
        return *parsed_;
    }
    std::string str(const char* key) const { return stringOf(json(), key); }
    double num(const char* key, double missing = NAN) const { return numberOf(json(), key, missing); }
    bool is(const char* key, const std::string& value) const { return str(key) == value; }
    // The event as compact JSON without the named members (say "t" and "id", to compare runs).
    std::string jsonWithout(std::initializer_list<const char*> keys) const {
        rapidjson::Document copy;
        copy.CopyFrom(json(), copy.GetAllocator());
        for (const char* k : keys) copy.RemoveMember(k);
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> w(out);
        copy.Accept(w);
        return out.GetString();
    }

    // A needle written as a member (`"fade":0.35`, `"op":"stop"`) matches the event's member of
    // that name by value, so numbers compare as numbers; any other needle is looked for as text.
    bool has(const std::string& needle) const {
        rapidjson::Document want;
        std::string object = "{" + needle + "}";
        if (!want.Parse(object.c_str()).HasParseError() && want.IsObject() && want.MemberCount() == 1) {
            const Json* mine = member(json(), want.MemberBegin()->name.GetString());
            if (mine && sameJson(*mine, want.MemberBegin()->value)) return true;
        }
        return line.find(needle) != std::string::npos;
    }

private:
    mutable std::shared_ptr<rapidjson::Document> parsed_;
    mutable std::string parsedLine_;
};

// --- Tree dumps ---

// One `dump` file: the director's part and the running scene's node tree.
struct Dump {
    rapidjson::Document doc;
    explicit Dump(const std::string& json) { doc.Parse(json.c_str()); }
    bool ok() const {
        return !doc.HasParseError() && doc.IsObject() && member(doc, "director") && member(doc, "scene");
    }
    const Json& director() const { return ok() ? doc["director"] : empty(); }
    const Json& scene() const { return ok() ? doc["scene"] : empty(); }
    std::string screen() const { return stringOf(director(), "screen"); }

    // The screen's own nodes (the screen is the scene's only child); an empty array if none.
    const Json& screenChildren() const {
        const Json* kids = member(scene(), "children");
        if (!kids || !kids->IsArray() || kids->Empty()) return emptyArray();
        const Json* own = member((*kids)[0], "children");
        return own && own->IsArray() ? *own : emptyArray();
    }

    // The first node, depth first in drawing order, for which pred holds; nullptr if none.
    const Json* find(const std::function<bool(const Json&)>& pred) const { return findIn(scene(), pred); }
    const Json* named(const std::string& name) const {
        return find([&](const Json& n) { return stringOf(n, "name") == name; });
    }
    // The nth node (0 based) showing the image, or nullptr.
    const Json* withImage(const std::string& path, int nth = 0) const {
        return find([&](const Json& n) { return stringOf(n, "image") == path && nth-- == 0; });
    }
    const Json* ofKind(const std::string& kind) const {
        return find([&](const Json& n) { return stringOf(n, "kind") == kind; });
    }
    int count(const std::string& kind) const {
        int c = 0;
        find([&](const Json& n) {
            c += stringOf(n, "kind") == kind;
            return false;
        });
        return c;
    }

    // Fields of the node with this name (false, "" or -1 when there is no such node).
    bool visible(const std::string& name) const { return flag(name, "visible"); }
    bool enabled(const std::string& name) const { return flag(name, "enabled"); }
    std::string imageOf(const std::string& name) const {
        const Json* n = named(name);
        return n ? stringOf(*n, "image") : "";
    }
    double scale(const std::string& name) const {
        const Json* n = named(name);
        return n ? numberOf(*n, "scaleX", -1) : -1;
    }

private:
    static const Json& empty() {
        static const Json none(rapidjson::kObjectType);
        return none;
    }
    static const Json& emptyArray() {
        static const Json none(rapidjson::kArrayType);
        return none;
    }
    bool flag(const std::string& name, const char* key) const {
        const Json* n = named(name);
        const Json* v = n ? member(*n, key) : nullptr;
        return v && v->IsBool() && v->GetBool();
    }
    static const Json* findIn(const Json& n, const std::function<bool(const Json&)>& pred) {
        if (!n.IsObject()) return nullptr;
        if (pred(n)) return &n;
        if (const Json* kids = member(n, "children"); kids && kids->IsArray())
            for (const auto& c : kids->GetArray())
                if (const Json* hit = findIn(c, pred)) return hit;
        return nullptr;
    }
};

// --- Runs ---

struct Run {
    int exitCode = -1;
    std::string output;  // standard error and output of the runner
    std::vector<Event> events;
    std::string dir;  // the run's folder: data dir, script, events, dumps, shots

    // Events whose line contains every needle, in order.
    std::vector<Event> find(std::initializer_list<std::string> needles) const {
        std::vector<Event> out;
        for (const Event& e : events) {
            bool all = true;
            for (const auto& n : needles) all = all && e.has(n);
            if (all) out.push_back(e);
        }
        return out;
    }
    // Events of this kind for which pred holds (every one of the kind without pred).
    std::vector<Event> ofKind(const std::string& kind,
                              const std::function<bool(const Event&)>& pred = nullptr) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.is("kind", kind) && (!pred || pred(e))) out.push_back(e);
        return out;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A dump file of the run, parsed.
    Dump dump(const std::string& name) const { return Dump(read(name)); }
};

// `"key":"value"`, to look for in event lines.
inline std::string quoted(const std::string& key, const std::string& value) {
    return "\"" + key + "\":\"" + value + "\"";
}

// Audio effects and music started with exactly this sound name, and every scene replacement.
inline std::vector<Event> effects(const Run& r, const std::string& name) {
    return r.ofKind("audio", [&](const Event& e) { return e.is("op", "effect") && e.is("name", name); });
}
inline std::vector<Event> music(const Run& r, const std::string& name) {
    return r.ofKind("audio", [&](const Event& e) { return e.is("op", "music") && e.is("name", name); });
}
inline std::vector<Event> scenes(const Run& r) {
    return r.ofKind("scene");
}

inline std::string freshDir(const std::string& name) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/pimmy-test-" + name + "-" +
                      std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/data");
    return dir;
}

// The virtual time of an event line, or -1 if it has none.
inline double timeOf(const std::string& line) {
    return Event{line}.num("t", -1);
}

/// Runs `pimmy --headless` with the script; extra options are appended (e.g. "--start SceneMenu")
/// and win over the defaults given here. Relative file names in the script (shot, dump) land in
/// the run's folder.
inline Run runPimmy(const std::string& name, const std::string& script, const std::string& options = "",
                    const std::string& existingDir = "") {
    Run r;
    r.dir = existingDir.empty() ? freshDir(name) : existingDir;
    {
        std::ofstream s(r.dir + "/script.pimmy");
        s << script;
    }
    std::string cmd = "cd '" + r.dir +
                      "' && '" PIMMY_BIN "' --headless --assets '" PIMMY_ASSETS_DIR "' --data-dir '" + r.dir +
                      "/data' --events '" + r.dir + "/events.jsonl' --seed 7 --script '" + r.dir +
                      "/script.pimmy' " + options + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = p ? ::pclose(p) : -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream ev(r.dir + "/events.jsonl");
    for (std::string line; std::getline(ev, line);) r.events.push_back({line, timeOf(line)});
    return r;
}

}  // namespace apptest
