// assetgen --out DIR: writes the app's whole asset tree.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "kit.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --out DIR [--only TEXT] [--jobs N] [--list]\n"
                 "  --out DIR    write the asset tree below DIR\n"
                 "  --only TEXT  build only the assets whose path contains TEXT\n"
                 "  --jobs N     worker threads (default: all cores)\n"
                 "  --list       print the registered paths and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, only;
    bool list = false;
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            out = value("--out");
        else if (a == "--only")
            only = value("--only");
        else if (a == "--jobs" || a == "-j")
            jobs = std::atoi(value("--jobs").c_str());
        else if (a == "--list")
            list = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "assetgen: unknown argument %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    const ag::Registry& reg = ag::Registry::instance();
    auto problems = reg.problems();
    for (const std::string& p : problems) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
    if (!problems.empty()) return 1;
    if (list) {
        for (const ag::Asset& a : reg.assets()) std::printf("%s\n", a.path.c_str());
        return 0;
    }
    if (out.empty()) {
        usage();
        return 2;
    }

    try {
        // Resolve the fonts once up front: a missing font is an error, not a fallback.
        ag::requireFont("Quicksand");
        ag::measureText("Pimmy", {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    ag::RunResult r = ag::buildAll(reg.assets(), out, only, jobs < 1 ? 1 : jobs);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& f : r.failures) std::fprintf(stderr, "assetgen: FAILED %s\n", f.c_str());
    std::printf("assetgen: %d written, %d unchanged, %zu failed in %.1f s\n", r.written, r.unchanged,
                r.failures.size(), secs);
    if (r.written + r.unchanged == 0 && r.failures.empty()) {
        std::fprintf(stderr, "assetgen: nothing matched \"%s\"\n", only.c_str());
        return 1;
    }
    return r.failures.empty() ? 0 : 1;
}
