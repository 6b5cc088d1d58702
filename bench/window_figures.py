#!/usr/bin/env python3
"""Window figures: frame times and peak memory of build/pimmy in a real window.

Runs the song and a tour of every screen (once and twice) in the window, with the accelerated
renderer (under Xvfb with Mesa when there is no display), and prints for each run the median,
99th percentile and worst frame (frames that built a screen left out, as a build is allowed
its time), the worst frame of the app's own work (update + draw), the peak resident memory, and
the peak of the process's own (anonymous) memory, which leaves out the shared libraries such
as the GL driver's. The more-apps page is served from a loopback server of this script, so no
"Connection Failed" box waits on a person. A child's path (the song from the menu's button, each
game from the game chooser's buttons) shows the openings behind a fade. FIGURES=navigated,song
(a comma list of song, tour, twice, screens, navigated, sticker) picks the runs; all by default.
"sticker" taps the sticker book's background button through its five pictures. HEADLESS=1 runs
the same scripts headless (software rendering, the virtual clock), for the same figures there.
Usage: bench/window_figures.py [build/pimmy] [assets dir]
"""
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from figures_common import TOUR, start_display

PIMMY = sys.argv[1] if len(sys.argv) > 1 else "build/pimmy"
ASSETS = sys.argv[2] if len(sys.argv) > 2 else None

SCREEN_SECONDS = 4
HEADLESS = os.environ.get("HEADLESS") == "1"


class Page(http.server.BaseHTTPRequestHandler):
    """Every address answers with one small page of the maker's apps."""

    def do_GET(self):
        body = b"<html><body><h1>More apps</h1><p>Pimmy and her lamb.</p></body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def start_page_server():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run(name, script, start=None):
    """Runs one window session; returns (frame rows, peak RSS MB, peak anonymous MB)."""
    work = tempfile.mkdtemp(prefix="pimmy-window-")
    with open(f"{work}/script.pimmy", "w") as f:
        f.write(script)
    os.makedirs(f"{work}/data")
    with open(f"{work}/data/settings.txt", "w") as f:
        f.write(f"# pimmy settings 1\nVORNA_APPS_SITE=http://127.0.0.1:{PAGES.server_address[1]}\n# end\n")
    cmd = [PIMMY, "--script", f"{work}/script.pimmy", "--frame-times", f"{work}/frames.txt",
           "--data-dir", f"{work}/data"]
    if start:
        cmd += ["--start", start]
    if HEADLESS:
        cmd.append("--headless")
    if ASSETS:
        cmd += ["--assets", ASSETS]
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    peak_anon = 0
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            break
        try:
            with open(f"/proc/{p.pid}/status") as s:
                for line in s:
                    if line.startswith("RssAnon:"):
                        peak_anon = max(peak_anon, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.02)
    rows = []
    with open(f"{work}/frames.txt") as f:
        for line in f:
            if not line.startswith("#"):
                r = line.split()
                rows.append((int(r[0]), float(r[1]), float(r[2]), float(r[3]), float(r[4]), r[5], r[6]))
    return rows, usage.ru_maxrss / 1024.0, peak_anon / 1024.0


def report(name, rows, rss, anon):
    frames = [r for r in rows if r[6] != "build"]
    total = sorted(r[4] for r in frames)
    work = sorted(r[1] + r[2] for r in frames)
    med = max(statistics.median(total), 1e-3)  # headless frames can round to 0 ms
    worst = max(frames, key=lambda r: r[4])
    p99 = total[min(len(total) - 1, int(0.99 * len(total)))]
    print(f"{name}: {len(rows)} frames ({len(rows) - len(frames)} built a screen); "
          f"median {med:.2f} ms, p99 {p99:.2f} ms ({p99 / med:.2f}x), worst {worst[4]:.2f} ms "
          f"({worst[4] / med:.2f}x; frame {worst[0]} on {worst[5]}: update {worst[1]:.2f}, draw "
          f"{worst[2]:.2f}, present {worst[3]:.2f}); app work median {statistics.median(work):.3f} ms, "
          f"worst {work[-1]:.3f} ms; peak RSS {rss:.1f} MB, peak own memory {anon:.1f} MB")


def openings(rows, after=30):
    """For each screen change: the worst frame of our work (update + draw) over its build frame
    and the `after` frames that follow it. Returns [(ms, screen, frame)]."""
    out = []
    for i, r in enumerate(rows):
        if r[6] == "build":
            window = rows[i:i + 1 + after]
            worst = max(window, key=lambda w: w[1] + w[2])
            out.append((worst[1] + worst[2], r[5], worst[0]))
    return out


def report_openings(name, rows):
    opened = openings(rows)
    if not opened:
        print(f"{name}: no screen change seen")
        return
    worst = max(opened)
    every = ", ".join(f"{s} {ms:.1f}" for ms, s, _ in opened)
    over = sum(1 for ms, _, _ in opened if ms > 16.7)
    print(f"{name} openings: worst frame of our work {worst[0]:.2f} ms ({worst[1]}, frame {worst[2]}); "
          f"{over} of {len(opened)} over 16.7 ms; each: {every}")


# The game chooser's six buttons: the picture chooser, sticker book, memory, day care, paint
# the lamb and the lamb adventure.
GAME_BUTTONS = [(300, 490), (512, 490), (724, 490), (300, 280), (512, 280), (724, 280)]


def navigated_script():
    script = "wait 2\ntap 515 259\nwait 4\n"
    for x, y in GAME_BUTTONS:
        script += f"start SceneDialogGame\nwait 2\ntap {x} {y}\nwait 4\n"
    return script + "quit\n"


def sticker_script():
    return "wait 2\n" + "tap 73 390\nwait 1\n" * 5 + "quit\n"


def report_after_build(name, rows):
    """The worst frame of our work after the first build frame and the 30 after it."""
    builds = [i for i, r in enumerate(rows) if r[6] == "build"]
    later = rows[(builds[0] if builds else 0) + 31:]
    worst = max(later, key=lambda r: r[1] + r[2])
    print(f"{name} after its opening: worst frame of our work {worst[1] + worst[2]:.2f} ms (frame {worst[0]})")


def tour_script(times):
    return "".join(f"start {s}\nwait {SCREEN_SECONDS}\n" for _ in range(times) for s in TOUR) + "quit\n"


PAGES = start_page_server()
xvfb = None if HEADLESS else start_display(range(90, 120))
try:
    runs = set(os.environ.get("FIGURES", "song,tour,twice,screens,navigated,sticker").split(","))
    if "navigated" in runs:
        rows, rss, anon = run("navigated", navigated_script(), start="SceneMenu")
        report("navigated", rows, rss, anon)
        report_openings("navigated", rows)
    if "sticker" in runs:
        rows, rss, anon = run("sticker", sticker_script(), start="SceneGameStickerBooks")
        report_after_build("sticker", rows)
    if "song" in runs:
        # The song is opened from the menu, so its build frame is one of the frames measured.
        rows, rss, anon = run("song", "wait 1\nstart Lagu6Wollimo\nwait 92\nquit\n", start="SceneMenu")
        report("song", rows, rss, anon)
        report_openings("song", rows)
    if "tour" in runs:
        rows, rss, anon = run("tour", tour_script(1), start="SceneMenu")
        report("tour", rows, rss, anon)
        report_openings("tour", rows)
    if "twice" in runs:
        rows, rss, anon = run("tour twice", tour_script(2), start="SceneMenu")
        report("tour twice", rows, rss, anon)
    if "screens" in runs:
        largest = (0, 0, "")
        for s in TOUR:
            _, rss, anon = run(s, f"wait {SCREEN_SECONDS}\nquit\n", start=s)
            largest = max(largest, (rss, anon, s))
        print(f"largest screen alone: {largest[2]}, peak RSS {largest[0]:.1f} MB, peak own memory {largest[1]:.1f} MB")
        _, rss, anon = run("empty", f"wait {SCREEN_SECONDS}\nquit\n", start="Demo")
        print(f"the demo screen (nearly no pictures): peak RSS {rss:.1f} MB, peak own memory {anon:.1f} MB")
finally:
    PAGES.shutdown()
    if xvfb:
        xvfb.terminate()
        xvfb.wait()
