"""What the window and memory figures share: the tour of every screen and a display of their own."""
import os
import subprocess
import sys
import time

TOUR = ["SceneSplash", "SceneLoading", "SceneMenu", "SceneDialogGame", "SceneGameColoringBookPilihGambar",
        "SceneGameColoringBook", "SceneGameStickerBooks", "SceneGameMemory", "SceneGameDayCare1",
        "SceneGameDayCare2", "SceneGamePaintTheLamb", "SceneGameLambAdventure", "SceneResults",
        "Lagu6Wollimo", "SceneForParents", "SceneDialogSettings", "SceneMore", "SceneDialogExit"]


def start_display(numbers):
    """Starts Xvfb on the first free display of `numbers` unless DISPLAY is set; returns it or None."""
    if os.environ.get("DISPLAY"):
        return None
    for n in numbers:
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.environ["DISPLAY"] = f":{n}"
            time.sleep(1.5)
            return xvfb
    sys.exit("no free X display number for Xvfb")
