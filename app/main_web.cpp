// The app in a browser page: the browser calls one frame at a time (no loop of our own may
// block the page), the writable folder is /data (kept in IndexedDB by web/pre.js) and the
// page's address takes the place of the command line: ?events=1 writes the event log to the
// console, ?start=NAME starts at that screen.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "eng/audio.h"
#include "eng/backend.h"
#include "eng/base.h"
#include "eng/director.h"
#include "eng/dump.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/input.h"
#include "eng/net.h"
#include "eng/platform.h"
#include "eng/renderer.h"
#include "eng/settings.h"
#include "eng/web_platform.h"
#include "host/CreativeWrapperListener.h"
#include "screens/Placeholders.h"
#include "screens/ScreenRegistry.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// After a stall (a hidden tab, a slow frame) this much app time is caught up at most.
constexpr double kMaxBehind = 0.25;

// Everything the frames use lives as long as the page: main() returns before the first frame.
struct Page {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<AppDelegate> app;
    double last = 0;
    double pending = 0;
    bool firstFrameLogged = false;
    int touchId = -1;  // the browser's id of the finger that plays; others are ignored
};
Page page;

// The page's own timing marks, read by scripts/web-test and shown by the browser's tools.
EM_JS(void, markPage, (const char* name), { performance.mark(UTF8ToString(name)); });

// Touches by the page's own listeners: SDL's would arrive as extra mouse events, which the
// window ignores, and as fingers it does not read.
Vec2 canvasPixels(const EmscriptenTouchPoint& t) {
    double cssW = 1, cssH = 1;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const float sx = float(page.window->pixelWidth() / std::max(1.0, cssW));
    const float sy = float(page.window->pixelHeight() / std::max(1.0, cssH));
    return {float(t.targetX) * sx, float(t.targetY) * sy};
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    InputDispatcher& in = InputDispatcher::get();
    Director& d = Director::get();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (page.touchId >= 0) continue;
            page.touchId = int(t.identifier);
            Vec2 v = canvasPixels(t);
            in.touchBegan(0, d.viewToDesign(v), v);
        } else if (int(t.identifier) == page.touchId) {
            Vec2 v = canvasPixels(t);
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                in.touchMoved(0, d.viewToDesign(v), v);
            } else {
                page.touchId = -1;
                if (type == EMSCRIPTEN_EVENT_TOUCHEND)
                    in.touchEnded(0, d.viewToDesign(v), v);
                else
                    in.touchCancelled(0);
            }
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made from the touch
}

// A hidden tab is the app in the background: the host's pause and resume, as on a phone.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden)
        CreativeWrapperListener::onAppPaused();
    else
        CreativeWrapperListener::onAppResumed();
    page.last = emscripten_get_now() / 1000.0;
    page.pending = 0;
    return EM_FALSE;
}

void frame() {
    Director& director = Director::get();
    if (!page.window->pumpEvents()) return;
    const double now = emscripten_get_now() / 1000.0;
    page.pending = std::min(page.pending + (now - page.last), kMaxBehind);
    page.last = now;
    // Fixed 1/60 s steps, as on the desktop, whatever the display's rate.
    bool stepped = false;
    while (page.pending >= kFrame) {
        page.pending -= kFrame;
        director.step(kFrame);
        stepped = true;
        if (director.isEnded()) break;
    }
    if (!stepped && page.firstFrameLogged) return;
    director.drawFrame();
    page.window->backend()->present();
    EM_ASM({ Module['pimmyFrames'] = (Module['pimmyFrames'] || 0) + 1; });
    if (!page.firstFrameLogged) {
        page.firstFrameLogged = true;
        markPage("pimmy-first-frame");
    }
    if (director.isEnded()) {
        // The exit dialog's "later": the page stays, showing its last frame.
        emscripten_cancel_main_loop();
        Audio::end();
        log("the app has ended; reload the page to play again");
        markPage("pimmy-ended");
    }
}

// The window's size in CSS pixels: the page's style gives the canvas its size (and SDL then
// gives it as many pixels as the screen has), so this is only the first request.
void launchSize(int& w, int& h) {
    w = std::max(16, EM_ASM_INT({ return window.innerWidth; }));
    h = std::max(16, EM_ASM_INT({ return window.innerHeight; }));
}

}  // namespace

int main() {
    markPage("pimmy-main");
    registerPlaceholders();
    useWebPlatform();
    Files::setAssetRoot(PIMMY_DEFAULT_ASSETS);
    Files::setWritablePath("/data/");
    Audio::setMissingAssetHandler([](const std::string& name) { Files::reportMissingAsset("sound", name); });
    Audio::setAssetRoot(Files::assetRoot());
    // The console is the page's standard output: one event a line, as `--events` writes them.
    if (pageQuery("events") == "1" && !EventLog::open("/dev/stdout"))
        log("the event log cannot be written to the console");
    Settings::load();
    initNetwork();

    std::string start = pageQuery("start");
    if (!start.empty() && !ScreenRegistry::has(start)) {
        log("?start=%s: no such screen class; starting at the splash", start.c_str());
        start.clear();
    }

    int w = 1024, h = 768;
    launchSize(w, h);
    page.window = Window::open("Pimmy and her Lamb", w, h);
    if (!page.window || !page.window->backend()) {
        log("no canvas could be drawn on (is WebGL switched off?)");
        EM_ASM({ if (Module['pimmyFailed']) Module['pimmyFailed']('This browser cannot draw the app.'); });
        return 1;
    }
    Audio::init(false);
    page.renderer = std::make_unique<Renderer>(page.window->backend());
    Director& director = Director::get();
    director.setRenderer(page.renderer.get());
    director.setFrameSize({float(page.window->pixelWidth()), float(page.window->pixelHeight())});
    director.onSceneReplaced = [](Scene* to, float fade) {
        std::vector<EventField> f{field("to", sceneAttribute(to, "screen"))};
        if (fade > 0) f.push_back(field("fade", double(fade)));
        EventLog::emit("scene", f);
    };

    emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);

    page.app = std::make_unique<AppDelegate>();
    page.app->applicationDidFinishLaunching(start);
    EM_ASM({ if (Module['pimmyStarted']) Module['pimmyStarted'](); });
    page.last = emscripten_get_now() / 1000.0;
    page.pending = kFrame;  // the first frame steps at once
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
