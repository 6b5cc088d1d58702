/*
 * Runs the app from the command line, in a window or headless. Options and script are checked
 * first, then the platform, data folder, backend, audio and director are set up in that order, and
 * one loop steps the app by a fixed 1/60 s. Input for a step comes from the window's events, from
 * the script player or from the monkey, which goes in before the step and is told afterwards that
 * it is over. Shutdown takes things down while what they depend on still exists, and late
 * failures, such as a log that was not fully written, still change the exit code.
 */
#include "app/Runner.h"

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "app/AppDelegate.h"
#include "app/ContactSheet.h"
#include "app/Monkey.h"
#include "app/Script.h"
#include "eng/audio.h"
#include "eng/backend.h"
#include "eng/director.h"
#include "eng/dump.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/net.h"
#include "eng/platform.h"
#include "eng/renderer.h"
#include "eng/settings.h"
#include "host/CreativeWrapperListener.h"
#include "screens/Placeholders.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"

using namespace eng;

namespace {

// Seconds from options and scripts are turned into frames by dividing by this and rounding: 12 s
// is 720 frames.
constexpr double kFrame = 1.0 / 60.0;
// The longest headless run: as many frames as the script's waits may count, about a year.
constexpr double kMaxDuration = double(INT_MAX / 60);
// The longest script the runner reads.
constexpr size_t kMaxScriptBytes = size_t(64) << 20;
// Exit codes beyond 0 to 4: another copy of the app uses the data folder.
constexpr int kExitFolderInUse = 5;

// A negative duration means the option was not given. The width and height start as the size asked
// for and later take the window's real size in pixels.
struct Options {
    bool headless = false;
    int width = 1024, height = 768;
    std::string start, dataDir, assets, events, script, frameTimes;
    bool hasSeed = false;
    uint32_t seed = 0;
    bool strictAssets = false;
    double duration = -1;
    long monkey = 0;
};

// Parses the command line into `o`. Returns -1 to go on, or the exit code: 0 after --help,
// 2 for a bad option (CLI11 names it on standard error).
int parseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Pimmy and her Lamb: the app in a window, or headless following a script.", "pimmy"};
    // An option given twice takes its last value, so a caller can override a default it passed.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Exists for the parser alone; the check below stores the size in the options.
    std::string window;
    app.add_flag("--headless", o.headless, "no window or audio device; fixed 1/60 s virtual clock");
    app.add_option("--window", window, "frame size in pixels (default 1024x768)")
        ->option_text("WxH")
        ->check(
            [&](const std::string& v) {
                int w = 0, h = 0;
                char rest = 0;
                // The extra %c catches trailing text: "1280x800" fills two values and passes,
                // "1280x800p" fills three and "1280" one, and both are refused.
                if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 16 || h < 16 || w > 8192 ||
                    h > 8192)
                    return std::string("takes WxH from 16x16 to 8192x8192, for example 1280x800");
                o.width = w;
                o.height = h;
                // For CLI11 an empty string from a check means the value is accepted, and other
                // text is the error to show.
                return std::string();
            },
            "WxH");
    app.add_option("--start", o.start, "start at this screen class instead of the splash")
        ->option_text("NAME");
    app.add_option("--data-dir", o.dataDir, "the writable directory (stored settings, saved pictures)")
        ->option_text("DIR");
    app.add_option("--assets", o.assets, "the generated asset tree")->option_text("DIR");
    app.add_option("--seed", o.seed, "seed of the shared random generator")
        ->option_text("N")
        ->check(
            [](const std::string& v) {
                char* end = nullptr;
                errno = 0;
                unsigned long long n = std::strtoull(v.c_str(), &end, 10);
                // strtoull() accepts a minus sign and wraps the value round, so the sign is
                // refused by hand. The end pointer catches text such as "12x", and errno a number
                // too large for 64 bits.
                bool whole = !v.empty() && v[0] != '-' && *end == 0 && errno == 0 && n <= 0xffffffffull;
                return whole ? std::string() : std::string("takes a whole number from 0 to 4294967295");
            },
            "N");
    app.add_flag("--strict-assets", o.strictAssets, "a missing image, sound or font fails the run (exit 3)");
    app.add_option("--events", o.events, "write the event log (JSON lines)")->option_text("FILE");
    app.add_option("--script", o.script, "run a script of commands (see README); - reads standard input")
        ->option_text("FILE|-");
    app.add_option("--frame-times", o.frameTimes,
                   "write each frame's real time in ms (update, draw, present, total) and its screen")
        ->option_text("FILE");
    app.add_option("--duration", o.duration, "headless without a script: seconds to run (default 12)")
        ->option_text("S")
        ->check(
            [](const std::string& v) {
                char* end = nullptr;
                // strtod() also reads "inf" and "nan", so the value must be finite as well as in
                // range.
                double d = std::strtod(v.c_str(), &end);
                // The run counts its frames in a long: refuse what that cannot hold.
                bool ok = !v.empty() && *end == 0 && std::isfinite(d) && d >= 0 && d <= kMaxDuration;
                return ok ? std::string() : std::string("takes seconds, 0 to 35 million (for example 2.5)");
            },
            "S");
    app.add_option("--monkey", o.monkey,
                   "headless: N pseudo-random events across the app, then a report (see README)")
        ->option_text("N")
        ->check(CLI::Range(1L, 1000000000L));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help or the error. The library's own error codes are folded into 2, to keep
        // the other numbers free for the runner's meanings.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Asked of the parser because 0 is a valid seed and could not be told from the default.
    o.hasSeed = app.count("--seed") > 0;
    if (o.monkey > 0) o.headless = true;
    return -1;
}

// --- Frame times ---

// One line per frame: real milliseconds of its update (script commands and the step), draw,
// present and all of it (with the event pump), the running screen, and "build" on a frame in
// which a screen was built.
class FrameTimes {
public:
    using Clock = std::chrono::steady_clock;
    // Tells whether the file opened. A failed write, of this heading or a later line, is
    // remembered and comes out in close().
    bool open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "w");
        if (file_ && std::fputs("# frame update_ms draw_ms present_ms total_ms screen event\n", file_) == EOF)
            failed_ = true;
        return file_ != nullptr;
    }
    /// False when a line could not be written (a full disk) or the file not closed.
    bool close() {
        // A file that is not open counts as success, so the destructor may call this again after
        // an explicit close.
        if (!file_) return true;
        // After a failed write the && skips this fclose() and the next line does it, so the file
        // is closed once either way.
        bool ok = !failed_ && std::fclose(file_) == 0;
        if (failed_) std::fclose(file_);
        file_ = nullptr;
        return ok;
    }
    ~FrameTimes() { close(); }
    bool on() const { return file_ != nullptr; }
    // Update runs from `pumped`, but the total from `start`, so the total can exceed the sum of
    // the parts. With start 0, pumped 1, updated 5, drawn 11 and presented 14 ms the line reads 4,
    // 6, 3 and 14.
    void write(unsigned long frame, Clock::time_point start, Clock::time_point pumped,
               Clock::time_point updated, Clock::time_point drawn, Clock::time_point presented,
               const std::string& screen, bool built) {
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        if (std::fprintf(file_, "%lu %.3f %.3f %.3f %.3f %s %s\n", frame, ms(updated - pumped),
                         ms(drawn - updated), ms(presented - drawn), ms(presented - start),
                         screen.empty() ? "-" : screen.c_str(), built ? "build" : "-") < 0)
            failed_ = true;
    }

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// Set when a screen asks for its replacement, that is, in the frame that built the next one.
bool screenBuilt = false;

// --- Script execution ---

class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptCommand> commands, RenderBackend* backend)
        : commands_(std::move(commands)), backend_(backend) {}

    // An empty list is not enough: a wait or drag that came last must still run its frames.
    bool finished() const { return index_ >= commands_.size() && waitFrames_ == 0 && !dragging_; }
    int exitCode() const { return exitCode_; }
    bool quit() const { return quit_; }
    /// True once after a `sleep`, so the window's clock can skip the time slept.
    bool takeSlept() { return std::exchange(slept_, false); }

    // Runs the commands due before the next frame; returns false on a failing command.
    bool beforeFrame() {
        // A drag owns its frames, and no command is read until it is over. One of 0.5 s lasts 30
        // frames, with the finger half way at frame 15 and lifted at frame 30.
        if (dragging_) {
            ++dragFrame_;
            float t = std::min(1.0f, float(dragFrame_) / float(dragFrames_));
            Vec2 p = dragFrom_ + (dragTo_ - dragFrom_) * t;
            moveTo(p);
            if (dragFrame_ >= dragFrames_) {
                lift();
                dragging_ = false;
            }
            return true;
        }
        // Commands that take no time all run before the same step, so two taps in a row reach the
        // app within one frame. A wait, a drag or a quit ends the batch.
        while (waitFrames_ == 0 && index_ < commands_.size() && !quit_) {
            const ScriptCommand& c = commands_[index_++];
            if (!run(c)) return false;
            if (dragging_) break;
        }
        return true;
    }

    // Counted after the step, so a wait of 1 s lets exactly 60 steps pass before the next command.
    void afterFrame() {
        if (waitFrames_ > 0) --waitFrames_;
    }

private:
    bool run(const ScriptCommand& c) {
        InputDispatcher& in = InputDispatcher::get();
        switch (c.op) {
            case ScriptCommand::Op::Wait:
                // A wait shorter than half a frame rounds to zero, and the next command follows at
                // once.
                waitFrames_ = long(std::llround(c.numbers[0] / kFrame));
                break;
            case ScriptCommand::Op::Sleep:
                // Real time for the worker threads; the app's clock stands still meanwhile and
                // what they deliver reaches the app on the next frame.
                std::this_thread::sleep_for(std::chrono::duration<double>(c.numbers[0]));
                slept_ = true;
                break;
            case ScriptCommand::Op::Tap: {
                Vec2 p{c.numbers[0], c.numbers[1]};
                // Both halves of the tap arrive with no step between them; a press that should
                // last needs down, wait and up.
                in.touchBegan(0, p, Director::get().designToView(p));
                in.touchEnded(0, p, Director::get().designToView(p));
                last_ = p;
                break;
            }
            case ScriptCommand::Op::Down: {
                last_ = {c.numbers[0], c.numbers[1]};
                in.touchBegan(0, last_, Director::get().designToView(last_));
                down_ = true;
                break;
            }
            case ScriptCommand::Op::Move:
                moveTo({c.numbers[0], c.numbers[1]});
                break;
            case ScriptCommand::Op::Up:
                lift();
                break;
            case ScriptCommand::Op::Drag: {
                dragFrom_ = {c.numbers[0], c.numbers[1]};
                dragTo_ = {c.numbers[2], c.numbers[3]};
                // At least one frame, because beforeFrame() divides by this number.
                dragFrames_ = std::max(1L, long(std::llround(c.numbers[4] / kFrame)));
                dragFrame_ = 0;
                last_ = dragFrom_;
                in.touchBegan(0, last_, Director::get().designToView(last_));
                down_ = true;
                dragging_ = true;
                break;
            }
            case ScriptCommand::Op::KeyBack:
                in.keyPressed(KeyCode::BACK);
                in.keyReleased(KeyCode::BACK);
                break;
            case ScriptCommand::Op::Pause:
                CreativeWrapperListener::onAppPaused();
                break;
            case ScriptCommand::Op::Resume:
                CreativeWrapperListener::onAppResumed();
                break;
            case ScriptCommand::Op::Set:
                if (!GlobalVar::setSharedValue(c.name, c.value))
                    return fail(c, "unknown value or bad number");
                break;
            case ScriptCommand::Op::Start: {
                Scene* s = ScreenRegistry::create(c.name);
                if (!s) return fail(c, "unknown screen class");
                Director::get().replaceScene(s);
                break;
            }
            case ScriptCommand::Op::Shot:
                if (!shot(c.name)) return fail(c, "screenshot could not be written");
                // Noted after a successful write, so a contact sheet is not asked to show a
                // picture that failed.
                shots_.push_back(c.name);
                break;
            case ScriptCommand::Op::Sheet:
                if (!writeContactSheet(shots_, c.name)) return fail(c, "contact sheet could not be written");
                break;
            case ScriptCommand::Op::Dump: {
                std::ofstream out(c.name, std::ios::binary);
                out << dumpDirector() << "\n";
                // One check covers opening and writing, as a stream that failed to open stays in
                // its failed state.
                if (!out) return fail(c, "dump could not be written");
                break;
            }
            case ScriptCommand::Op::Quit:
                quit_ = true;
                break;
        }
        return true;
    }

    void moveTo(Vec2 p) {
        last_ = p;
        // With no finger down a move sends nothing and just changes the remembered position.
        if (down_) InputDispatcher::get().touchMoved(0, p, Director::get().designToView(p));
    }

    void lift() {
        if (!down_) return;
        down_ = false;
        InputDispatcher::get().touchEnded(0, last_, Director::get().designToView(last_));
    }

    bool shot(const std::string& path) {
        if (!backend_) return false;
        // The headless loop does not draw, so the picture is drawn here. It shows the app as the
        // commands so far left it, before this frame's step.
        Director::get().drawFrame();
        Image img;
        if (!backend_->readPixels(img.rgba, img.width, img.height)) return false;
        // "out/a.png" gives "out", which is created if needed. A bare "a.png" gives an empty
        // string, and no folder is made.
        std::string dir =
            path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
        if (!dir.empty()) Files::createDirectories(dir);
        return savePNG(img, path);
    }

    // Names the script's line and returns false, which run() and beforeFrame() pass on so that the
    // main loop stops with code 2.
    bool fail(const ScriptCommand& c, const std::string& why) {
        std::fprintf(stderr, "pimmy: script line %d: %s\n", c.line, why.c_str());
        exitCode_ = 2;
        return false;
    }

    std::vector<ScriptCommand> commands_;
    std::vector<std::string> shots_;  // every screenshot taken so far, for `sheet`
    RenderBackend* backend_;
    size_t index_ = 0;
    long waitFrames_ = 0;
    bool quit_ = false;
    bool slept_ = false;
    int exitCode_ = 0;
    Vec2 last_;
    bool down_ = false;
    bool dragging_ = false;
    Vec2 dragFrom_, dragTo_;
    long dragFrames_ = 0, dragFrame_ = 0;
};

// Reads a script whole, from a file or standard input ("-"). Empty `why` on success.
std::string readScript(const std::string& path, std::string& why) {
    why.clear();
    int fd = 0;
    if (path != "-") {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0) {
            why = std::strerror(errno);
            return "";
        }
        // A folder can be opened for reading and would fail later at the first read, so it is
        // named here.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            why = "it is a folder";
            return "";
        }
    }
    // A script is read whole before it runs, so an endless one (/dev/zero, a pipe that never
    // closes) is cut off here rather than filling the memory.
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal may interrupt a read before any data came; that is no error, and the read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        // Tested before the text is added, so it does not grow past the limit; a script of exactly
        // 64 MB is still accepted.
        if (text.size() + size_t(n) > kMaxScriptBytes) {
            why = "longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
            break;
        }
        text.append(buf, size_t(n));
    }
    // Standard input was not opened here and is left open.
    if (fd != 0) ::close(fd);
    // After an error the part already read is dropped, so half a script cannot run.
    return why.empty() ? text : "";
}

}  // namespace

// Returns 0 for a good run, 1 without a window or renderer, 2 for bad input or an output that
// could not be written, 3 for missing assets in strict mode, 4 for the monkey's findings and 5 for
// a busy data folder.
int runPimmy(int argc, char** argv) {
    Options o;
    if (int code = parseOptions(argc, argv, o); code >= 0) return code;

    if (o.monkey > 0 && !o.script.empty()) {
        std::fprintf(stderr, "pimmy: --monkey plays by itself; it takes no --script\n");
        return 2;
    }

    // Has to come before the start screen is looked up and the script is parsed, because both
    // consult the registry.
    registerPlaceholders();
    if (!o.start.empty() && !ScreenRegistry::has(o.start)) {
        std::fprintf(stderr, "pimmy: unknown screen class %s\n", o.start.c_str());
        return 2;
    }

    std::vector<ScriptCommand> commands;
    bool haveScript = !o.script.empty();
    if (haveScript) {
        std::string why;
        std::string text = readScript(o.script, why);
        if (!why.empty()) {
            std::fprintf(stderr, "pimmy: cannot read script %s: %s\n", o.script.c_str(), why.c_str());
            return 2;
        }
        ScriptParseResult parsed = parseScript(text, ScreenRegistry::names(), &GlobalVar::isSharedValue);
        if (!parsed.ok()) {
            std::fprintf(stderr, "pimmy: script %s\n", parsed.error.c_str());
            return 2;
        }
        commands = std::move(parsed.commands);
    }

    // --- Platform ---
    useSdlPlatform();
    setHeadless(o.headless);
    if (!o.assets.empty())
        Files::setAssetRoot(o.assets);
    else
        Files::setAssetRoot(PIMMY_DEFAULT_ASSETS);
    // Must be set before the lock below, which would otherwise be taken on the default folder.
    if (!o.dataDir.empty()) Files::setWritablePath(o.dataDir);
    // Two copies on one folder would take the same picture numbers and overwrite each other's
    // settings: the second one stops before it reads or writes anything there.
    if (Files::lockWritableFolder() == Files::FolderLock::Busy) {
        std::fprintf(stderr, "pimmy: another copy of the app is using the data folder %s; close it first\n",
                     Files::writablePath().c_str());
        return kExitFolderInUse;
    }
    Files::setStrictAssets(o.strictAssets);
    Audio::setMissingAssetHandler([](const std::string& name) { Files::reportMissingAsset("sound", name); });
    Audio::setAssetRoot(Files::assetRoot());
    // A seed is drawn even when none was given, so the report can name one. Setting `hasSeed`
    // makes the app's shared generator use it too, and a replay with --seed then repeats both.
    if (o.monkey > 0 && !o.hasSeed) {
        o.hasSeed = true;
        o.seed = std::random_device{}();
    }
    if (o.hasSeed) seedSharedRandom(o.seed);
    if (!o.events.empty() && !EventLog::open(o.events)) {
        std::fprintf(stderr, "pimmy: cannot write events to %s\n", o.events.c_str());
        return 2;
    }
    Settings::load();
    initNetwork();

    std::unique_ptr<Window> window;
    std::unique_ptr<RenderBackend> offscreen;
    RenderBackend* backend = nullptr;
    if (o.headless) {
        offscreen = makeSoftwareBackend(o.width, o.height);
        backend = offscreen.get();
    } else {
        window = Window::open("Pimmy and her Lamb", o.width, o.height);
        if (!window) {
            std::fprintf(stderr, "pimmy: no window could be opened (is there a display?); try --headless\n");
            return 1;
        }
        backend = window->backend();
        // The window may have another size in pixels than the one asked for, on a dense display
        // for instance, and the director must be given the real one.
        o.width = window->pixelWidth();
        o.height = window->pixelHeight();
    }
    if (!backend) {
        std::fprintf(stderr, "pimmy: no renderer\n");
        return 1;
    }
    Audio::init(o.headless);
    Renderer renderer(backend);
    Director& director = Director::get();
    // The director keeps a pointer to this local object, so it is taken back before the function
    // ends.
    director.setRenderer(&renderer);
    director.setFrameSize({float(o.width), float(o.height)});
    // Runs whenever a scene is replaced, by the app, a script or the monkey. The fade goes into
    // the event line only when there is one.
    director.onSceneReplaced = [](Scene* to, float fade) {
        screenBuilt = true;
        std::vector<EventField> f{field("to", sceneAttribute(to, "screen"))};
        if (fade > 0) f.push_back(field("fade", double(fade)));
        EventLog::emit("scene", f);
    };

    FrameTimes frameTimes;
    if (!o.frameTimes.empty() && !frameTimes.open(o.frameTimes)) {
        std::fprintf(stderr, "pimmy: cannot write frame times to %s\n", o.frameTimes.c_str());
        return 2;
    }

    int code = 0;
    {
        // The inner block ends the delegate, the player and the monkey while audio, renderer and
        // backend are still there. The delegate's destructor closes the multi-channel audio, which
        // comes before Audio::end() this way.
        AppDelegate app;
        app.applicationDidFinishLaunching(o.start);

        ScriptPlayer player(std::move(commands), backend);
        std::unique_ptr<Monkey> monkey;
        if (o.monkey > 0) monkey = std::make_unique<Monkey>(o.monkey, o.seed, ScreenRegistry::names());
        // -1 means no limit: a script ends by itself and a window when it is closed. Headless, 2.5
        // s gives 150 frames and the default 720. A monkey run counts down as well, but its own
        // branch in the loop comes first and ignores the number.
        long framesLeft =
            haveScript
                ? -1
                : (o.headless ? long(std::llround((o.duration >= 0 ? o.duration : 12.0) / kFrame)) : -1);
        // Real time drives fixed 1/60 s steps, so timing matches the headless clock.
        FramePacer pacer(kFrame);
        screenBuilt = false;  // the first screen was built before the first frame
        for (;;) {
            auto frameStart = FrameTimes::Clock::now();
            if (window) {
                // Events are handled on every pass, even when no step is due yet. Such a pass
                // starts over with a new start time, so it does not add to a frame's total.
                if (!window->pumpEvents()) break;
                if (!pacer.stepDue()) continue;
            }
            auto pumped = FrameTimes::Clock::now();
            if (haveScript) {
                if (!player.beforeFrame()) {
                    code = player.exitCode();
                    break;
                }
                // Tested before the step, so what the last command did is not stepped any more. A
                // script that ends in a tap needs a wait after it for the app to respond.
                if (player.quit() || player.finished()) break;
                // Time slept in a window is not caught up afterwards.
                if (player.takeSlept()) pacer.restart();
            } else if (monkey) {
                if (monkey->finished()) break;
                monkey->beforeFrame();
            } else if (framesLeft == 0) {
                break;
            }
            // The monkey judges the step alone; reading its input and choosing the next event do
            // not count as a slow frame.
            const auto stepStart = std::chrono::steady_clock::now();
            director.step(kFrame);
            if (monkey)
                monkey->afterFrame(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count());
            if (haveScript) player.afterFrame();
            if (framesLeft > 0) --framesLeft;
            // Without a window nothing is drawn or presented, so the three times are equal and
            // those columns read zero.
            auto updated = FrameTimes::Clock::now(), drawn = updated, presented = updated;
            if (window) {
                director.drawFrame();
                drawn = FrameTimes::Clock::now();
                backend->present();
                presented = FrameTimes::Clock::now();
            }
            if (frameTimes.on())
                frameTimes.write(director.getTotalFrames(), frameStart, pumped, updated, drawn, presented,
                                 sceneAttribute(director.getRunningScene(), "screen"), screenBuilt);
            // Cleared after the line is written, so the mark stands on the one frame that built
            // the screen.
            screenBuilt = false;
            if (director.isEnded()) {
                // An app that ends itself ends the run, except under the monkey, which starts it
                // again and plays on.
                if (!monkey) break;
                monkey->appEnded();
            }
        }
        // Comes before the reset because the report reads the app's total time from the director.
        if (monkey) code = monkey->report();
        director.reset();
    }
    Audio::end();
    // The renderer draws through the backend, which the window or `offscreen` owns. It is detached
    // first, so the director holds no pointer to something about to be freed.
    director.setRenderer(nullptr);
    window.reset();
    offscreen.reset();
    endSdlPlatform();
    // What was asked for and not written is a failed run, not a quiet one.
    if (!EventLog::close()) {
        std::fprintf(stderr, "pimmy: the event log %s could not be written whole\n", o.events.c_str());
        // An earlier failure keeps its code, as it says more about the run than an output that was
        // cut short.
        if (code == 0) code = 2;
    }
    if (!frameTimes.close()) {
        std::fprintf(stderr, "pimmy: the frame times %s could not be written whole\n", o.frameTimes.c_str());
        if (code == 0) code = 2;
    }

    // Looked at last and only after an otherwise good run, so a missing asset does not hide
    // another failure. The names are printed one per line.
    if (code == 0 && o.strictAssets && !Files::missingAssets().empty()) {
        for (const std::string& m : Files::missingAssets())
            std::fprintf(stderr, "pimmy: missing or broken asset %s\n", m.c_str());
        code = 3;
    }
    return code;
}
