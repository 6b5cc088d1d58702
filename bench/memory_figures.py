#!/usr/bin/env python3
"""Memory figures: peak resident memory of build/pimmy beside its references, in one session.

Every run is sampled through /proc/PID/smaps_rollup every 20 ms; a line gives the peak resident
memory (the kernel's high-water mark), and the sampled peaks of its two parts: the process's own
(anonymous) memory and the file-backed pages (shared libraries, fonts, the GL driver). Headless
scripts hold each screen half a second of real time after its build, so the sampler sees it.

- window (Xvfb and Mesa's llvmpipe when there is no display): the song opened from the menu and
  played to its end; the reference, build/bare_sdl, loads the same pictures with SDL_image into
  textures of the same renderer and draws them all each frame for as long; the demo screen (next
  to no pictures); a tour of every screen twice.
- headless: the song; the demo screen (what the process holds before any picture); the tour
  twice. The song's texture bytes (width x height x 4 of every picture it loads) are given
  beside it.

The song's pictures are the PNG files the app opens during a headless song (traced with strace).
FIGURES=window,headless picks the parts (both by default); ROUNDS=N repeats each run and reports
the median.
Usage: bench/memory_figures.py [build/pimmy [build/bare_sdl [assets dir]]]
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from figures_common import TOUR, start_display

PIMMY = sys.argv[1] if len(sys.argv) > 1 else "build/pimmy"
BARE = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(PIMMY), "bare_sdl")
ASSETS = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(PIMMY), "assets")
ROUNDS = int(os.environ.get("ROUNDS", "1"))
SONG_SECONDS = 93


def measure(cmd, env=None):
    """Runs cmd to its end; returns (peak RSS, peak anonymous, peak file-backed) in MB."""
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         env=dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"),
                                  **(env or {})))
    anon = filed = 0
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            break
        try:
            fields = {}
            with open(f"/proc/{p.pid}/smaps_rollup") as s:
                for line in s:
                    parts = line.split()
                    if len(parts) == 3 and parts[2] == "kB":
                        fields[parts[0].rstrip(":")] = int(parts[1])
            a = fields.get("Anonymous", 0)
            anon = max(anon, a)
            filed = max(filed, fields.get("Rss", 0) - a)
        except OSError:
            pass
        time.sleep(0.02)
    if status != 0:
        print(f"  (exit status {status} from {' '.join(cmd)})")
    return usage.ru_maxrss / 1024.0, anon / 1024.0, filed / 1024.0


def median_of(cmd, env=None):
    runs = [measure(cmd, env) for _ in range(ROUNDS)]
    return tuple(statistics.median(r[i] for r in runs) for i in range(3))


def app(script, start, headless):
    work = tempfile.mkdtemp(prefix="pimmy-memory-")
    with open(f"{work}/script.pimmy", "w") as f:
        f.write(script)
    cmd = [PIMMY, "--script", f"{work}/script.pimmy", "--data-dir", f"{work}/data", "--assets", ASSETS,
           "--start", start]
    return cmd + (["--headless"] if headless else [])


def song_pictures():
    """The PNG files a headless song opens, in order, relative to the asset tree."""
    work = tempfile.mkdtemp(prefix="pimmy-memory-")
    trace = f"{work}/trace"
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat", "-o", trace] +
                   app(f"wait {SONG_SECONDS}\nquit\n", "Lagu6Wollimo", True),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    root = os.path.realpath(ASSETS) + "/"
    seen = []
    with open(trace) as f:
        for line in f:
            if ".png\"" not in line or "= -1" in line:
                continue
            path = line.split('"')[1]
            path = os.path.realpath(path)
            if path.startswith(root) and path[len(root):] not in seen:
                seen.append(path[len(root):])
    pixels = 0
    for p in seen:
        with open(root + p, "rb") as f:
            w, h = struct.unpack(">II", f.read(24)[16:24])
        pixels += w * h * 4
    with open(f"{work}/song.list", "w") as f:
        f.write("\n".join(seen) + "\n")
    return f"{work}/song.list", len(seen), pixels / 1048576.0


def line(name, figures, extra=""):
    rss, anon, filed = figures
    print(f"{name}: peak RSS {rss:.1f} MB (own/anonymous {anon:.1f} MB, file-backed {filed:.1f} MB){extra}",
          flush=True)


def tour(times, hold=""):
    return "".join(f"start {s}\nwait 4\n{hold}" for _ in range(times) for s in TOUR) + "quit\n"


# Headless runs are far faster than real time (the song in a fraction of a second): a real-time
# pause after each build holds the screen long enough for the sampler to see its parts.
HOLD = "sleep 0.5\n"


parts = set(os.environ.get("FIGURES", "window,headless").split(","))
listing, count, texture_mb = song_pictures()
print(f"the song's pictures: {count} PNG files, texture bytes {texture_mb:.1f} MB", flush=True)
song = f"wait {SONG_SECONDS}\nquit\n"
if "headless" in parts:
    demo = median_of(app(f"wait 2\n{HOLD}wait 2\nquit\n", "Demo", True))
    line("headless, demo screen", demo)
    s = median_of(app(f"wait 10\n{HOLD}wait {SONG_SECONDS - 10}\nquit\n", "Lagu6Wollimo", True))
    line("headless, song", s, f"; goal 1.1 x {texture_mb:.1f} + 10 = {1.1 * texture_mb + 10:.1f} MB; "
         f"song - demo = {s[0] - demo[0]:.1f} MB")
    line("headless, tour twice", median_of(app(tour(2, HOLD), "SceneMenu", True)))
if "window" in parts:
    xvfb = start_display(range(120, 160))
    try:
        bare = median_of([BARE, listing, str(SONG_SECONDS), ASSETS])
        line("window, bare SDL with the song's pictures", bare, f"; goal {bare[0] + 10:.1f} MB")
        s = median_of(app(f"wait 1\nstart Lagu6Wollimo\n{song}", "SceneMenu", False))
        line("window, song", s, f"; {s[0] - bare[0]:+.1f} MB against the bare program")
        line("window, demo screen", median_of(app("wait 4\nquit\n", "Demo", False)))
        line("window, tour twice", median_of(app(tour(2), "SceneMenu", False)))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
