// Every asset a screen opens, taken away alone (missing, empty, garbage, a FIFO, and a trimmed
// picture with its pieces damaged), while that screen is opened and played along its main path
// in-process: the app goes on, and the picture, sound or font is reported under strict assets.
// The screen's assets are the files it opened in a first run on a private copy of the asset tree
// (seen through inotify), so no list is kept by hand.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Script.h"
#include "eng/backend.h"
#include "eng/renderer.h"
#include "in_process_world.h"
#include "screens/Placeholders.h"
#include "services/CustomVar.h"
#include "services/GlobalVar.h"
#include "services/VornaUserData.h"

namespace fs = std::filesystem;

namespace eng::text {
void closeFonts();  // the engine's font cache, kept for the process otherwise
}

namespace {

struct MainPath {
    const char* screen;
    const char* script;
};

void PrintTo(const MainPath& p, std::ostream* os) {
    *os << p.screen;
}

// Each screen's main path, as a child plays it (the taps of the demo's tour).
const MainPath kPaths[] = {
    {"SceneSplash", "wait 9.8\n"},
    {"SceneLoading", "wait 1.3\n"},
    {"SceneMenu", "wait 4\ntap 642 543\ntap 172 420\ntap 75 72\ntap 75 72\nwait 1\nkey back\nwait 1.2\n"},
    {"SceneResults", "set resultsStar 0\nstart SceneResults\nwait 1\nset resultsStar 5\nstart SceneResults\n"
                     "wait 1\nset resultsStar 3\nstart SceneResults\nwait 1\n"},
    {"SceneDialogGame", "wait 1.4\n"},
    {"SceneDialogExit", "wait 1.2\n"},
    {"SceneForParents", "wait 1\ntap 248 220\ntap 380 220\ntap 512 220\nwait 0.5\n"},
    {"SceneDialogSettings", "wait 1.4\n"},
    {"SceneMore", "wait 1\n"},
    // All of the song's pictures are made at once; its first scene is sung by 6 s.
    {"Lagu6Wollimo", "wait 6\n"},
    {"SceneGameColoringBookPilihGambar", "wait 1.5\ntap 262 250\nwait 1.5\n"},
    {"SceneGameColoringBook",
     "wait 1.5\ntap 73 263\ntap 832 60\ndrag 330 495 370 490 0.1\ntap 73 391\ndrag 540 500 580 520 0.1\n"
     "tap 230 70\nwait 0.3\ntap 525 60\ntap 586 467\ntap 455 561\ntap 895 349\ntap 979 74\ntap 310 74\n"
     "tap 880 660\ntap 73 135\nwait 1\ntap 73 519\nwait 2.6\ntap 512 242\nwait 1\n"},
    {"SceneGameStickerBooks",
     "wait 1.5\ntap 73 390\ntap 73 390\ntap 73 390\ntap 73 390\ntap 73 390\ntap 656 60\n"
     "drag 330 470 370 500 0.1\ntap 977 74\ntap 195 74\ntap 73 262\ntap 311 70\nwait 1.1\n"
     "drag 512 384 380 215 0.4\ntap 977 74\ntap 73 134\ntap 73 518\nwait 2.6\ntap 512 242\nwait 1\n"},
    {"SceneGameMemory", "wait 5.3\ntap 337 524\nwait 0.05\ntap 687 204\nwait 1.5\ntap 687 524\nwait 0.45\n"
                        "tap 337 204\nwait 1.2\n"},
    {"SceneGamePaintTheLamb", "wait 1.5\ntap 451 414\nwait 0.3\ntap 574 414\nwait 0.3\ntap 451 298\nwait 2\n"},
    {"SceneGameLambAdventure", "wait 1.5\ntap 162 100\nwait 2\n"},
    {"SceneGameDayCare1",
     "wait 1.5\ntap 71 519\nwait 1.1\ndrag 350 525 483 487 0.3\ndrag 628 442 658 442 0.1\n"
     "wait 1\ntap 71 242\nwait 1.1\ndrag 357 256 700 300 1\nwait 1\ntap 71 368\nwait 1.5\n"},
    {"SceneGameDayCare2", "wait 1.5\ndrag 840 400 170 520 2\ndrag 900 400 220 300 2\nwait 1\n"},
};

constexpr int kFrameW = 256, kFrameH = 192;

// What the crash handler names: the case that was running.
char gRunning[512] = "";

void onCrash(int sig) {
    const char head[] = "\nasset sweep crashed during: ";
    ssize_t ignored = ::write(2, head, sizeof head - 1);
    ignored = ::write(2, gRunning, std::strlen(gRunning));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// The files opened under a folder tree while it is watched.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& root) : root_(root) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_directory()) add(e.path().string());
        add(root);
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    /// Asset names (relative to the root) opened since the last call.
    std::set<std::string> take() {
        std::set<std::string> names;
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len > 0 && (e->mask & IN_OPEN) && !(e->mask & IN_ISDIR))
                    names.insert(dirs_[e->wd] + e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return names;
    }

private:
    void add(const std::string& dir) {
        int wd = ::inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
        std::string rel = fs::relative(dir, root_).string();
        dirs_[wd] = rel == "." ? "" : rel + "/";
    }
    std::string root_;
    int fd_ = -1;
    std::map<int, std::string> dirs_;
};

class AssetSweep : public InProcessWorld, public ::testing::WithParamInterface<MainPath> {
protected:
    void SetUp() override {
        InProcessWorld::SetUp();
        registerPlaceholders();
        assets = dir + "/assets";
        fs::copy(PIMMY_ASSETS_DIR, assets, fs::copy_options::recursive);
        // A small frame: every picture is still drawn, at a sixteenth of the pixels.
        backend = eng::makeSoftwareBackend(kFrameW, kFrameH);
        renderer = std::make_unique<eng::Renderer>(backend.get());
        ::signal(SIGSEGV, onCrash);
        ::signal(SIGABRT, onCrash);
        ::signal(SIGALRM, onCrash);
    }
    void TearDown() override {
        held.clear();
        ::signal(SIGSEGV, SIG_DFL);
        ::signal(SIGABRT, SIG_DFL);
        ::signal(SIGALRM, SIG_DFL);
        eng::Files::setStrictAssets(false);
        eng::Files::clearMissingAssets();
        eng::Director::get().reset();
        eng::Director::get().setRenderer(nullptr);
        renderer.reset();
        backend.reset();
        InProcessWorld::TearDown();
    }

    // A fresh world on the copied tree: nothing cached from the run before but the held pictures.
    void freshWorld() {
        eng::Director& d = eng::Director::get();
        eng::InputDispatcher::get().reset();
        d.reset();
        eng::Scheduler::get().clear();
        eng::drainMainThreadQueue();
        eng::drainAutoreleasePool();
        dropHeldPicturesWithPixels();
        eng::TextureCache::get().removeUnusedTextures();
        if (held.empty()) eng::TextureCache::get().removeAll();
        heldFromCacheOf = 0;
        eng::text::closeFonts();
        eng::Audio::end();
        eng::Settings::reset();
        eng::EventLog::clearMemory();
        eng::Files::setAssetRoot(assets);
        eng::Files::setStrictAssets(true);
        eng::Files::clearMissingAssets();
        eng::Audio::init(true);
        eng::Audio::setAssetRoot(assets);
        eng::Audio::setMissingAssetHandler(
            [](const std::string& name) { eng::Files::reportMissingAsset("sound", name); });
        d.setRenderer(renderer.get());
        d.setFrameSize({kFrameW, kFrameH});
        d.setDesignResolution({1024, 768}, eng::ResolutionPolicy::FixedHeight);
        // The same random sub-title, gate pictures and memory deals each run.
        eng::seedSharedRandom(1);
        std::srand(1);
        GlobalVar::resultsStar = 3;
        CustomVar::indeksGambar = 1;
        VornaUserData::_raw.clear();
        VornaUserData::init();
    }

    // Opens the screen and plays its path through the real input dispatch.
    void play(const MainPath& path) {
        freshWorld();
        ScriptParseResult parsed = parseScript(path.script, ScreenRegistry::names());
        ASSERT_TRUE(parsed.ok()) << path.screen << ": " << parsed.error;
        eng::Director& d = eng::Director::get();
        d.runWithScene(ScreenRegistry::create(path.screen));
        auto step = [&] {
            d.step(kFrame);
            holdDecodedPictures();
        };
        step();
        eng::InputDispatcher& in = eng::InputDispatcher::get();
        auto view = [&](eng::Vec2 p) { return d.designToView(p); };
        auto frames = [&](double s) {
            for (long i = std::lround(s * 60); i > 0; --i) step();
        };
        for (const ScriptCommand& c : parsed.commands) {
            using Op = ScriptCommand::Op;
            const eng::Vec2 p = c.numbers.size() >= 2 ? eng::Vec2{c.numbers[0], c.numbers[1]} : eng::Vec2{};
            switch (c.op) {
                case Op::Wait: frames(c.numbers[0]); break;
                case Op::Tap:
                    in.touchBegan(0, p, view(p));
                    in.touchEnded(0, p, view(p));
                    step();
                    break;
                case Op::Drag: {
                    const eng::Vec2 to{c.numbers[2], c.numbers[3]};
                    const long n = std::max(1L, std::lround(c.numbers[4] * 60));
                    in.touchBegan(0, p, view(p));
                    for (long i = 1; i <= n; ++i) {
                        const eng::Vec2 q = p + (to - p) * (float(i) / float(n));
                        step();
                        in.touchMoved(0, q, view(q));
                    }
                    in.touchEnded(0, to, view(to));
                    step();
                    break;
                }
                case Op::KeyBack:
                    in.keyPressed(eng::KeyCode::BACK);
                    in.keyReleased(eng::KeyCode::BACK);
                    step();
                    break;
                case Op::Set: ASSERT_TRUE(GlobalVar::setSharedValue(c.name, c.value)); break;
                case Op::Start: d.replaceScene(ScreenRegistry::create(c.name)); break;
                default: FAIL() << path.screen << ": the sweep plays no " << int(c.op);
            }
        }
        // Draw what is there, so a picture that is drawn, not only made, is touched too.
        d.drawFrame();
    }

    static bool reported(const std::string& asset) {
        // Stored as "KIND: NAME", the name as the screen gave it (sounds without ".ogg").
        std::string bare = asset.size() > 4 && asset.compare(asset.size() - 4, 4, ".ogg") == 0
                               ? asset.substr(0, asset.size() - 4)
                               : asset;
        for (const std::string& m : eng::Files::missingAssets())
            if (m.find(": " + asset) != std::string::npos || m.find(": " + bare) != std::string::npos)
                return true;
        return false;
    }

    // The healthy pictures a run decoded stay decoded for the next runs, as a screen visited
    // again finds them: inflating the same files again in each of hundreds of runs was most of
    // the sweep's time. The damaged asset's own pictures are read from its file in every run,
    // and so are pictures a screen keeps the pixels of (and may paint in).
    void holdDecodedPictures() {
        eng::TextureCache& cache = eng::TextureCache::get();
        if (cache.size() == heldFromCacheOf) return;
        heldFromCacheOf = cache.size();
        for (const std::string& key : cache.paths()) {
            if (held.count(key)) continue;
            eng::Texture* t = cache.find(key);
            if (t && !t->keepsPixels() && !t->isRenderTarget() && assetOf(key) != damagedAsset) held[key] = t;
        }
    }
    void dropHeldPicturesWithPixels() {
        for (auto it = held.begin(); it != held.end();)
            it = it->second->keepsPixels() ? held.erase(it) : std::next(it);
    }
    // The asset a cache key reads (a key is the name a screen gave, or a path).
    std::string assetOf(const std::string& key) const {
        const fs::path full = fs::path(eng::Files::fullPathForAsset(key)).lexically_normal();
        return full.lexically_relative(fs::path(assets).lexically_normal()).string();
    }
    // Lets go of the pictures read from `asset`, so that the next run reads its file again.
    void forget(const std::string& asset) {
        eng::TextureCache& cache = eng::TextureCache::get();
        for (const std::string& key : cache.paths())
            if (assetOf(key) == asset) {
                held.erase(key);
                cache.removeTextureForKey(key);
            }
        heldFromCacheOf = 0;
    }

    std::map<std::string, eng::RefPtr<eng::Texture>> held;  // by cache key
    size_t heldFromCacheOf = 0;                               // the cache's size when last looked at
    std::string damagedAsset;
    std::string assets;
    std::unique_ptr<eng::RenderBackend> backend;
    std::unique_ptr<eng::Renderer> renderer;
};

TEST_P(AssetSweep, EachAssetMissingEmptyGarbageOrAFifoIsReportedAndTheScreenPlaysOn) {
    const MainPath& path = GetParam();
    OpenWatch watch(assets);
    ASSERT_TRUE(watch.ok());
    std::snprintf(gRunning, sizeof gRunning, "%s with every asset", path.screen);
    play(path);
    ASSERT_TRUE(eng::Files::missingAssets().empty()) << path.screen << " misses "
                                                     << eng::Files::missingAssets().front();
    const std::set<std::string> used = watch.take();
    ASSERT_FALSE(used.empty()) << path.screen;
    const std::string empty, garbage(777, '\x5a');
    int runs = 0;
    for (const std::string& asset : used) {
        const std::string full = assets + "/" + asset;
        const std::string kept = full + ".kept";
        // A trimmed picture is also tried with a byte of its pieces chunk changed.
        std::string damaged;
        if (asset.size() > 4 && asset.compare(asset.size() - 4, 4, ".png") == 0) {
            std::ifstream in(full, std::ios::binary);
            damaged.assign(std::istreambuf_iterator<char>(in), {});
            if (damaged.size() > 53 && damaged.compare(37, 4, "trIM") == 0)
                damaged[53] = char(damaged[53] ^ 0x40);
            else
                damaged.clear();
        }
        fs::rename(full, kept);
        damagedAsset = asset;
        forget(asset);
        // Pictures, sounds and fonts are reported; the key material falls back silently.
        const bool told =
            asset.rfind("gfx/", 0) == 0 || asset.rfind("sfx/", 0) == 0 || asset.rfind("fonts/", 0) == 0;
        const struct {
            const char* how;
            const std::string* bytes;  // null: no file at all, or a FIFO
            bool fifo;
        } variants[] = {{"missing", nullptr, false},
                        {"empty", &empty, false},
                        {"garbage", &garbage, false},
                        {"a FIFO", nullptr, true},
                        {"with damaged pieces", &damaged, false}};
        for (const auto& v : variants) {
            if (v.bytes == &damaged && damaged.empty()) continue;
            if (v.bytes) std::ofstream(full, std::ios::binary) << *v.bytes;
            if (v.fifo) {
                ASSERT_EQ(::mkfifo(full.c_str(), 0644), 0);
            }
            std::snprintf(gRunning, sizeof gRunning, "%s with %s %s", path.screen, asset.c_str(), v.how);
            // A reader that waits on the FIFO fails the test instead of hanging it.
            ::alarm(120);
            play(path);
            ::alarm(0);
            ++runs;
            EXPECT_NE(eng::Director::get().getRunningScene(), nullptr) << gRunning;
            if (told) {
                EXPECT_TRUE(reported(asset)) << gRunning << " was not reported";
            }
            fs::remove(full);
        }
        fs::rename(kept, full);
        forget(asset);  // its last, damaged, picture
        damagedAsset.clear();
    }
    gRunning[0] = 0;
    std::printf("asset sweep: %s, %zu assets, %d runs\n", path.screen, used.size(), runs);
}

INSTANTIATE_TEST_SUITE_P(Screens, AssetSweep, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<MainPath>& info) {
                             return std::string(info.param.screen);
                         });

}  // namespace
