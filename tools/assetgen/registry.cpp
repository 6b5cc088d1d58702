/*
 * Collects asset generators under their paths, then runs them on several threads and writes the
 * results below an output directory. The image, sound and file helpers wrap a drawing or synthesis
 * function in a closure that returns finished file bytes; nothing is drawn or played until
 * buildAll calls it. problems() checks the collected paths and has to be consulted before
 * building, since buildAll doesn't check them itself. Files whose bytes are already right are left
 * alone, so generators should give the same bytes on each run.
 */
#include "registry.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "canvas.h"
#include "edges.h"
#include "sound.h"

namespace fs = std::filesystem;

namespace ag {

// A static inside the function is created on first use, so registrations from static objects in
// other source files work in whatever order those are initialized.
Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

// buildAll keeps pointers to the stored assets, and growing the vector can move them, so
// registration must be over before a build starts.
void Registry::add(Asset asset) {
    assets_.push_back(std::move(asset));
}

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first, or the subtraction would wrap around for a short s.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

// Returns the reason a path is refused, or an empty string if it is fine. The test for ".." is
// plain text search, so a name such as "a..b" is refused too.
std::string pathProblem(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find("..") != std::string::npos || p.find('\\') != std::string::npos ||
        p.find("//") != std::string::npos || endsWith(p, "/"))
        return "not a plain relative path";
    if (startsWith(p, "gfx/")) return endsWith(p, ".png") ? "" : "gfx/ holds only .png files";
    if (startsWith(p, "sfx/")) return endsWith(p, ".ogg") ? "" : "sfx/ holds only .ogg files";
    if (startsWith(p, "fonts/")) return endsWith(p, ".ttf") ? "" : "fonts/ holds only .ttf files";
    if (startsWith(p, "internal/")) return "";
    return "outside gfx/, sfx/, fonts/ and internal/";
}

}  // namespace

std::vector<std::string> Registry::problems() const {
    std::vector<std::string> out;
    std::map<std::string, int> seen;
    for (const Asset& a : assets_) {
        // Testing for exactly 2 reports a path once, however many more times it is registered.
        if (++seen[a.path] == 2) out.push_back(a.path + ": registered more than once");
        std::string why = pathProblem(a.path);
        if (!why.empty()) out.push_back(a.path + ": " + why);
    }
    return out;
}

void imageSheet(const std::string& path, int w, int h, int frameW, int frameH, std::function<void(Canvas&)> fn) {
    // The closure owns copies of its arguments because it runs long after this call has returned,
    // when the caller's path may be gone.
    Registry::instance().add({path, [path, w, h, frameW, frameH, fn = std::move(fn)] {
                                  Canvas canvas(w, h);
                                  fn(canvas);
                                  // Checked after fn has drawn, so edges declared on the canvas
                                  // during drawing count together with those declared for the
                                  // path. The exception becomes this asset's failure in buildAll.
                                  std::string cut = edgeProblem(canvas, canvas.declaredEdges() | declaredEdges(path));
                                  if (!cut.empty()) throw AssetError(cut);
                                  return picturePng(canvas, frameW, frameH);
                              }});
}

void image(const std::string& path, int w, int h, std::function<void(Canvas&)> fn) {
    imageSheet(path, w, h, 0, 0, std::move(fn));
}

void sound(const std::string& path, std::function<Sound()> fn) {
    Registry::instance().add({path, [path, fn = std::move(fn)] {
                                  Sound s = fn();
                                  normalise(s);
                                  // The serial is made from the path alone, not from build order,
                                  // so sound files don't differ just because threads finished
                                  // differently.
                                  return encodeOgg(s, serialFor(path));
                              }});
}

void file(const std::string& path, std::function<std::string()> fn) {
    Registry::instance().add({path, std::move(fn)});
}

namespace {

bool sameBytes(const fs::path& p, const std::string& bytes) {
    std::error_code ec;
    // Comparing sizes first avoids reading most changed files. A missing file sets ec and counts
    // as different, so it gets written.
    if (fs::file_size(p, ec) != bytes.size() || ec) return false;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return in.good() || in.eof() ? ss.str() == bytes : false;
}

// Writes through a temporary name so that a reader never sees half a file.
void writeAtomically(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so the test below catches a full disk before
        // the rename replaces the old file.
        out.close();
        if (!out) throw AssetError("cannot write " + tmp.string());
    }
    // The temporary file is in the target's own directory, so this is a rename within one file
    // system and not a copy.
    fs::rename(tmp, p);
}

}  // namespace

RunResult buildAll(const std::vector<Asset>& assets, const std::string& outDir, const std::string& filter,
                   int threads) {
    std::vector<const Asset*> todo;
    for (const Asset& a : assets)
        if (filter.empty() || a.path.find(filter) != std::string::npos) todo.push_back(&a);

    RunResult result;
    std::mutex mutex;
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic counter hands each index to one worker, and a slow asset doesn't hold up the
        // others.
        for (size_t i = next++; i < todo.size(); i = next++) {
            const Asset& a = *todo[i];
            std::string error;
            bool changed = false;
            try {
                std::string bytes = a.make();
                if (bytes.empty()) throw AssetError("generator made an empty file");
                fs::path p = fs::path(outDir) / a.path;
                if (!sameBytes(p, bytes)) {
                    writeAtomically(p, bytes);
                    changed = true;
                }
            } catch (const std::exception& e) {
                // Exceptions must be caught here, as one that left a thread's function would end
                // the whole program.
                error = e.what();
            } catch (...) {
                error = "unknown failure";
            }
            // Only the tallies are locked. Generators run side by side, so changeable state they
            // share needs its own protection.
            std::lock_guard<std::mutex> lock(mutex);
            if (!error.empty())
                result.failures.push_back(a.path + ": " + error);
            else if (changed)
                ++result.written;
            else
                ++result.unchanged;
        }
    };
    // Eight threads for three assets become three. With nothing to do, one worker starts and
    // returns at once.
    int n = std::max(1, std::min<int>(threads, static_cast<int>(todo.size())));
    std::vector<std::thread> pool;
    for (int i = 0; i < n; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    // Workers finish in varying order; sorting keeps the report the same from run to run.
    std::sort(result.failures.begin(), result.failures.end());
    return result;
}

}  // namespace ag
