// assetgen --out DIR: writes the app's whole asset tree.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "kit.h"
#include "song_voice.h"

// Checks the command line, the registry and the fonts in that order, so nothing is built or
// written until these have passed. Failures from the build, the stems and the model sheet gather
// in one list, which decides the final exit code.
int main(int argc, char** argv) {
    std::string out, only, stems;
    bool list = false;
    // This can be 0 where the core count is unknown. The check on --jobs sees only typed values,
    // so the call to buildAll raises such a default to 1.
    int jobs = static_cast<int>(std::thread::hardware_concurrency());

    // Exit codes: 0 done, 1 an asset or a font failed, 2 a bad command line.
    CLI::App app{"Draws and synthesizes the app's whole asset tree.", "assetgen"};
    app.add_option("--out", out, "write the asset tree below DIR")->option_text("DIR");
    app.add_option("--only", only, "build only the assets whose path contains TEXT")->option_text("TEXT");
    app.add_option("-j,--jobs", jobs, "worker threads (default: all cores)")
        ->option_text("N")
        ->check(
            [](const std::string& v) {
                // The digit test comes first because atoi alone would read "4x" as 4. An empty
                // value passes it but counts as 0 and is refused.
                return v.find_first_not_of("0123456789") == std::string::npos && std::atoi(v.c_str()) >= 1
                           ? std::string()
                           : std::string("takes a whole number of 1 or more");
            },
            "N");
    app.add_option("--stems", stems, "also write the song's sung voice and its score into DIR")->option_text("DIR");
    app.add_flag("--list", list, "print the registered paths and exit");
    try {
        app.parse(argc, argv);
        // Thrown inside the try, so a missing --out is reported and exits like other parse errors.
        if (out.empty() && !list) throw CLI::RequiredError("--out");
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        // A request for help also arrives as a ParseError, with code 0; the library's other codes
        // fold into 2.
        return code == 0 ? 0 : 2;
    }

    const ag::Registry& reg = ag::Registry::instance();
    auto problems = reg.problems();
    for (const std::string& p : problems) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
    if (!problems.empty()) return 1;
    if (list) {
        for (const ag::Asset& a : reg.assets()) std::printf("%s\n", a.path.c_str());
        return 0;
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
    if (!stems.empty()) {
        try {
            ag::song::writeStems(stems);
        } catch (const std::exception& e) {
            r.failures.push_back(stems + ": " + e.what());
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& f : r.failures) std::fprintf(stderr, "assetgen: FAILED %s\n", f.c_str());
    if (only.empty()) {
        // The characters' model sheet, beside the tree (DIR-sheet/characters.png): for people, not shipped.
        try {
            // With --out build/ the slash is dropped, so the sheet lands in build-sheet/ and not
            // in build/-sheet/.
            std::string dir = out;
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
            ag::writeModelSheet(dir + "-sheet/characters.png");
        } catch (const std::exception& e) {
            // Printed on the spot because the loop over r.failures has already run; the entry
            // added below still counts towards the summary and exit code.
            std::fprintf(stderr, "assetgen: FAILED the model sheet: %s\n", e.what());
            r.failures.push_back("model sheet");
        }
    }
    std::printf("assetgen: %d written, %d unchanged, %zu failed in %.1f s\n", r.written, r.unchanged,
                r.failures.size(), secs);
    if (r.written + r.unchanged == 0 && r.failures.empty()) {
        std::fprintf(stderr, "assetgen: nothing matched \"%s\"\n", only.c_str());
        return 1;
    }
    return r.failures.empty() ? 0 : 1;
}
