// Drives the real `pimmy` runner the way a user would: a script in, the event log and dumps out.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

struct Event {
    std::string line;
    double t = 0;
    bool has(const std::string& needle) const { return line.find(needle) != std::string::npos; }
};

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
    std::string read(const std::string& name) const {
        std::ifstream in(dir + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// `"key":"value"`, to look for in event lines.
inline std::string quoted(const std::string& key, const std::string& value) {
    return "\"" + key + "\":\"" + value + "\"";
}

// Audio effects and music started with exactly this sound name, and every scene replacement.
inline std::vector<Event> effects(const Run& r, const std::string& name) {
    return r.find({"\"kind\":\"audio\"", quoted("op", "effect"), quoted("name", name)});
}
inline std::vector<Event> music(const Run& r, const std::string& name) {
    return r.find({"\"kind\":\"audio\"", quoted("op", "music"), quoted("name", name)});
}
inline std::vector<Event> scenes(const Run& r) {
    return r.find({"\"kind\":\"scene\""});
}

inline std::string freshDir(const std::string& name) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/pimmy-test-" + name + "-" +
                      std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/data");
    return dir;
}

inline double timeOf(const std::string& line) {
    auto p = line.find("\"t\":");
    return p == std::string::npos ? -1 : std::atof(line.c_str() + p + 4);
}

/// Runs `pimmy --headless` with the script; extra options are appended (e.g. "--start SceneMenu").
/// Relative file names in the script (shot, dump) land in the run's folder.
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
