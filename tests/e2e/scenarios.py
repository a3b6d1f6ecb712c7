#!/usr/bin/env python3
"""End-to-end scenarios of the built program, one per CTest test.

usage: scenarios.py BUILD_DIR SCENARIO [--keep] [--program=PATH]
       scenarios.py --list
--program runs another copy of the program than the build's.
Each scenario runs in its own Xvfb with a window manager (openbox, or the one
named after "@") and a fresh settings folder.
Exits 77 (skipped) when Xvfb is not installed.
"""

import csv
import io
import math
import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tapwick_e2e as e2e  # noqa: E402
from tapwick_e2e import MENU, Failure, check, poll  # noqa: E402

CENTRE = (294, 240)  # the outer box centred on 1024 x 768
FIRST_EXIT = {"POSI_X": "294", "POSI_Y": "240", "SKIN": "0", "COMPACT": "0", "TIME": "0",
              "BEHIND": "True", "MODE": "0"}
NORMAL_SHAPE = (423, 256, 4, 4)    # w, h, x, y of the outline's extents
COMPACT_SHAPE = (162, 61, 217, 45)


def score_text(n, t=" 0"):
    """The LCD text of a score n with the seconds field t."""
    return ("%4d" % n) + " " + t if n < 10000 else None


def wait_run_end(s, score, skin=0):
    # A run lasts ten seconds after the first hit; the score then blinks
    # when it is a new best, so poll for the lit phase.
    return s.wait_lcd(score_text(score), skin=skin, timeout=14)


def wait_stored_best(s, hex_text):
    return poll(lambda: s.ini().get("MAX", {}).get("SEC010") == hex_text, timeout=5,
                what="SEC010=%s in the settings file (have %r)" % (hex_text, s.ini().get("MAX")))


def window_box(s):
    """The outer box position the window's face lies at."""
    x, y = s.face_origin()
    return x - e2e.FACE_OFFSET[0], y - e2e.FACE_OFFSET[1]


def clock_texts(kind, when):
    """What the clock of `kind` (0..3 as TIME stores it) shows at `when`."""
    h, m, sec = when.tm_hour, when.tm_min, when.tm_sec
    about = kind in (2, 3)
    if kind in (1, 3) and h >= 12:
        h -= 12
    if about:
        m = 0 if m < 30 else 30
    hh = ("%2d" % h) if h >= 10 else " %d" % h
    small = "\u30b3\u30ed" if about else "%02d" % sec
    return "%s:%02d %s" % (hh, m, small)


def wait_clock(s, kind, skin=0, compact=False):
    # The program and this test read the same clock; allow the second that
    # ticks between the screenshot and the comparison.
    def right(text):
        now = time.time()
        return text in {clock_texts(kind, time.localtime(now - d)) for d in (0, 1, 2)}
    return s.wait_lcd(right, skin=skin, compact=compact, timeout=4)


# --------------------------------------------------------------------------


def first_start_then_exit(s):
    s.start()
    wid = s.window()
    g = s.geometry(wid)
    check((g["x"], g["y"], g["w"], g["h"]) == (297, 262, 430, 263),
          "first start: the face should lie at (297, 262) sized 430x263, got %r" % g)
    check("_NET_WM_STATE_ABOVE" in s.net_wm_state(wid), "the window starts always in front")
    r = s.wait_lcd("   0   ")
    check(r.marker == 0 and r.label == "", "shooting mode, marker at STNG, no label: %r" % r)
    check(s.glyphs and e2e.which_face(s.glyphs, s.face_shot()) == 0, "the first skin shows")
    check(not os.path.exists(s.ini_path), "nothing is stored before Exit")
    s.choose(*MENU["Quit"])
    check(s.wait_exit() == 0, "Exit ends the program with status 0")
    ini = s.ini()
    check(ini == {"SETUP": FIRST_EXIT}, "stored after the first Exit: %r" % ini)


def shooting_run(s):
    s.start()
    s.wait_lcd("   0   ")
    s.key("s")
    s.wait_lcd("   0 10")
    # 12 presses of the A button, 8 of the B button, 5 clicks on each.
    s.key(*(["b", "v"] * 8 + ["b"] * 4), delay=25)
    s.wait_lcd(lambda t: t.startswith("  20"))
    s.click_area("A", repeat=5, delay=70)
    s.click_area("B", repeat=5, delay=70)
    wait_run_end(s, 30)
    wait_stored_best(s, "1E")
    # After the run, hits no longer count (the new best blinks).
    s.key("b", "v")
    end = time.monotonic() + 0.6
    while time.monotonic() < end:
        t = s.lcd().text
        check(t in ("  30  0", "      0"), "after the run the LCD shows %r" % t)
    s.choose(*MENU["Quit"])
    s.wait_exit()
    check(s.ini()["MAX"] == {"SEC010": "1E"}, "stored best: %r" % s.ini())


def held_key_counts_once(s):
    check("auto repeat:  on" in s.x("xset", "q"), "the server's auto-repeat is on")
    s.start()
    s.key("s")
    s.wait_lcd("   0 10")
    s.keydown("b")
    time.sleep(1.5)
    s.keyup("b")
    time.sleep(0.3)
    t = s.lcd().text
    check(t.startswith("   1 "), "a key held 1.5 s under auto-repeat counted as %r, not once" % t[:4].strip())
    # Four more presses (one held on the other button) make five.
    s.keydown("v")
    time.sleep(0.8)
    s.keyup("v")
    time.sleep(0.3)
    t = s.lcd().text
    check(t.startswith("   2 "), "the other button held 0.8 s made the score %r, not 2" % t[:4].strip())
    s.key("b", "v", "b", delay=40)
    s.wait_lcd(lambda t: t.startswith("   5 "))
    wait_run_end(s, 5)
    wait_stored_best(s, "05")


def best_survives_kill(s):
    setup = {"POSI_X": "100", "POSI_Y": "200", "SKIN": "0", "COMPACT": "0", "TIME": "0",
             "BEHIND": "True", "MODE": "0"}
    s.write_ini({"SETUP": setup, "MAX": {"SEC010": "05"}})
    s.start()
    s.wait_lcd("   5   ")
    s.key("s")
    s.wait_lcd("   5 10")  # armed: the best stays until the first hit
    s.key(*["b", "v"] * 3, "b", delay=30)
    wait_run_end(s, 7)
    wait_stored_best(s, "07")
    s.kill9()
    ini = s.ini()
    check(ini == {"SETUP": setup, "MAX": {"SEC010": "07"}}, "after kill -9: %r" % ini)
    s.start()
    s.wait_lcd("   7   ")


def every_press_counts(s):
    """400 presses of A a millisecond apart, each released in the millisecond
    of the next press, which Qt takes for auto-repeat; the second half while
    the program is stopped, read when it runs again: every press counts."""
    s.start()
    s.wait_lcd("   0   ")
    s.key("s")
    s.wait_lcd("   0 10")
    s.keyboard().rapid("v", 200)
    s.wait_lcd(lambda t: t.startswith(" 200"), timeout=3)
    app = s.app.pid
    os.kill(app, signal.SIGSTOP)
    try:
        s.keyboard().rapid("v", 200)
        time.sleep(1.0)
    finally:
        os.kill(app, signal.SIGCONT)
    wait_run_end(s, 400)
    wait_stored_best(s, "190")


def best_saved_within_a_second(s):
    """On a quiet desktop a new best is in the settings file within a second
    of the run's end, so a kill -9 just after it loses nothing."""
    s.start()
    s.wait_lcd("   0   ")
    s.key("s")
    s.wait_lcd("   0 10")
    before = time.monotonic()
    s.key("v")
    after = time.monotonic()
    s.key(*["b", "v"] * 3, delay=30)
    # The run ends 10 s after the first hit's stamp, which lies between
    # `before` and `after`.
    poll(lambda: s.ini().get("MAX", {}).get("SEC010") == "07", timeout=14, interval=0.02,
         what="the best in the settings file")
    saved = time.monotonic()
    check(saved - before <= 11.0 + (after - before) + 0.1,
          "the best reached the file %.2f s after the run's end" % (saved - after - 10.0))
    s.kill9()
    check(s.ini().get("MAX") == {"SEC010": "07"}, "after kill -9: %r" % s.ini())


def seconds_left(s, since_before, since_after):
    """Reads the LCD and checks its seconds against a run that began between
    the two monotonic moments: at most a second's tolerance either way of
    reading a screenshot."""
    before = time.monotonic()
    text = s.lcd().text
    after = time.monotonic()
    low = max(0, 10 - math.ceil(after - since_before))
    high = 10 - math.floor(before - since_after)
    left = int(text[5:] or 0)
    check(low <= left <= high, "%.1f s into the run the LCD shows %r: %d seconds left, not %d to %d"
          % (before - since_after, text, left, low, high))
    return text


def held_up_run(s):
    """The program stopped (SIGSTOP) for 6 s from before a run began and again across
    its end, as a swapping desktop holds it: the key presses and clicks the
    server stamped meanwhile count at their stamps, the LCD is right as soon
    as the program runs again, hits stamped after the end do not count, and
    the run is kept once with its best."""
    s.start()
    s.wait_lcd("   0   ")
    s.key("s")
    s.wait_lcd("   0 10")
    app = s.app.pid
    os.kill(app, signal.SIGSTOP)
    try:
        began = time.monotonic()
        s.key("b")  # the run starts at this press's stamp
        pressed = time.monotonic()
        s.key(*["v", "b"] * 5, delay=40)
        s.click_area("A", repeat=3, delay=80)
        s.click_area("B", repeat=2, delay=80)
        time.sleep(max(0.0, began + 6.0 - time.monotonic()))
    finally:
        os.kill(app, signal.SIGCONT)
    s.wait_lcd(lambda t: t.startswith("  16"), timeout=1.5)
    seconds_left(s, began, pressed)

    time.sleep(max(0.0, began + 8.6 - time.monotonic()))
    os.kill(app, signal.SIGSTOP)
    try:
        s.key(*["v", "b"] * 2, "v", delay=40)  # before the end: they count
        time.sleep(max(0.0, pressed + 10.4 - time.monotonic()))
        s.key("b", "v", delay=40)  # after the end: they do not
        # Long enough after the end that committing the time two seconds
        # back on waking would pass the hits before the end by.
        time.sleep(max(0.0, began + 13.5 - time.monotonic()))
    finally:
        os.kill(app, signal.SIGCONT)
    wait_run_end(s, 21)
    wait_stored_best(s, "15")

    def listed():
        # The program makes its history file with this first run: read
        # while it does, the file may not hold the table yet.
        try:
            return history_rows(s) or None
        except Failure as e:
            if "no such table" in str(e):
                return None
            raise
    rows = poll(listed, timeout=5, what="the run in --history")
    check([r[0] for r in rows] == [21], "--history lists the run once: %r" % (rows,))


def autolaunched_buses(display):
    """The bus daemons (and their launchers) started on this X display: an
    autolaunched bus carries the environment of the program that asked."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                name = os.path.basename(f.read().split(b"\0")[0])
            if name not in (b"dbus-daemon", b"dbus-launch"):
                continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if ("DISPLAY=" + display).encode() in environ:
            found.append(int(pid))
    return found


def no_session_bus(s):
    """Without a session bus (a user started under su, a kiosk) the program
    launches none, neither at start nor at the first press: the press does
    not wait for one, and no daemon outlives the program."""
    check("DBUS_SESSION_BUS_ADDRESS" not in s.env, "the session has no bus")
    s.start()
    s.wait_lcd("   0   ")
    s.key("a")  # the first press: SELECT, into TIME
    s.wait_lcd(1, field="marker")
    buses = autolaunched_buses(s.display)
    for pid in buses:
        os.kill(pid, signal.SIGTERM)
    check(not buses, "a session bus was launched for the program: processes %r" % buses)


def startup_error(s):
    # OK, and a termination signal while the box waits: both end the same way.
    for ending in ("OK", "SIGTERM"):
        s.write_ini({"SETUP": {"POSI_X": "100", "POSI_Y": "50", "SKIN": "abc", "COMPACT": "1", "TIME": "2",
                               "BEHIND": "False", "MODE": "2"},
                     "MAX": {"SEC010": "2A"}})
        s.start(wait=False)
        box = poll(lambda: s.viewable_window(e2e.ERROR_TITLE, size=None), timeout=10, what="the error box")
        check(s.net_wm_name(box) == e2e.ERROR_TITLE,
              "the box's title as window managers show it: %r" % s.net_wm_name(box))
        check(s.viewable_window() is None, "no device window while the error shows")
        g = s.geometry(box)
        # The text cannot be read back through X (the box offers no copy and
        # no selection here); its wording is the core's, tested there. What
        # shows is a small box with one button, above nothing else of the
        # program.
        check(g["w"] < 400 and g["h"] < 200, "a small message box: %r" % g)
        s.focus(box)
        check(s.app.poll() is None, "the program waits for the box")
        if ending == "OK":
            s.key("Return")
        else:
            s.app.terminate()
        check(s.wait_exit() == 0, "%s ends the program" % ending)
        ini = s.ini()
        want = {"SETUP": {"POSI_X": "100", "POSI_Y": "50", "SKIN": "0", "COMPACT": "0", "TIME": "0",
                          "BEHIND": "True", "MODE": "0"}, "MAX": {"SEC010": "2A"}}
        check(ini == want, "after %s, reset values, the old position and the best are stored: %r" % (ending, ini))
    s.start()
    check(s.net_wm_name(s.window()) == e2e.TITLE, "the device's title: %r" % s.net_wm_name(s.window()))
    check(window_box(s) == (100, 50), "the next start uses the stored place: %r" % (window_box(s),))
    r = s.wait_lcd("  42   ")
    check(r.marker == 0, "starts in shooting mode")
    check("_NET_WM_STATE_ABOVE" in s.net_wm_state(s.window()), "always in front again")
    check(e2e.which_face(s.glyphs, s.face_shot()) == 0, "the first skin shows")


def menu_commands(s):
    s.start()
    s.wait_lcd("   0   ")
    wid = s.window()
    check(s.shape_extents(wid) == NORMAL_SHAPE, "normal outline: %r" % (s.shape_extents(wid),))

    s.choose(*MENU["VIEW_COMPACT"])
    poll(lambda: s.shape_extents(s.window()) == COMPACT_SHAPE, timeout=3, what="the compact outline")
    s.wait_lcd("STNG", compact=True, field="label")
    s.choose(*MENU["VIEW_MAX"])
    poll(lambda: s.shape_extents(s.window()) == NORMAL_SHAPE, timeout=3, what="the normal outline")
    s.wait_lcd("", field="label")

    s.choose(*MENU["VIEW_MIN"])
    poll(lambda: s.viewable_window() is None, timeout=3, what="the window to be minimised")
    s.x("xdotool", "windowactivate", str(wid))
    s.focus(s.window())
    s.wait_lcd("   0   ")

    always_in_front_in_place(s)

    s.key("a")  # TIME
    s.wait_lcd(1, field="marker")
    for kind, item in enumerate(["CLOCK_12", "CLOCK_24_ABOUT", "CLOCK_12_ABOUT", "CLOCK_24"], start=1):
        kind %= 4
        s.choose(*MENU[item])
        wait_clock(s, kind)

    for skin in (1, 2, 3, 4, 0):
        s.choose(*MENU["SKIN%d" % skin])
        poll(lambda: e2e.which_face(s.glyphs, s.face_shot()) == skin, timeout=3, what="skin %d" % skin)
        wait_clock(s, 0, skin=skin)

    # Leave a state that differs from the defaults in every key.
    s.choose(*MENU["SKIN3"])
    s.choose(*MENU["CLOCK_12_ABOUT"])
    s.choose(*MENU["TOP_VIEW"])
    poll(lambda: "_NET_WM_STATE_ABOVE" not in s.net_wm_state(s.window()), timeout=3, what="not in front")
    s.choose(*MENU["VIEW_COMPACT"])
    wait_clock(s, 3, skin=3, compact=True)
    s.choose(*MENU["Quit"])
    check(s.wait_exit() == 0, "Exit ends the program")
    want = {"POSI_X": "294", "POSI_Y": "240", "SKIN": "3", "COMPACT": "1", "TIME": "3", "BEHIND": "False",
            "MODE": "1"}
    check(s.ini() == {"SETUP": want}, "stored after the menu commands: %r" % s.ini())


def compact_view_clamp(s):
    # (view at start, stored place, place after start, view chosen, place after)
    rows = [
        ("0", (800, 700), (800, 700), "compact", (630, 628)),
        ("1", (-380, -130), (-207, -55), None, (-207, -55)),
        ("0", (1010, 740), (588, 480), "compact", (588, 480)),
    ]
    for compact, stored, started, choose, final in rows:
        s.write_ini({"SETUP": {"POSI_X": str(stored[0]), "POSI_Y": str(stored[1]), "COMPACT": compact}})
        s.start()
        check(window_box(s) == started, "stored %r (compact=%s) starts at %r, not %r"
              % (stored, compact, started, window_box(s)))
        if choose:
            s.choose(*MENU["VIEW_COMPACT"])
        poll(lambda: window_box(s) == final, timeout=3, what="the window at %r (is %r)" % (final, window_box(s)))
        check(s.shape_extents(s.window()) == COMPACT_SHAPE, "compact outline")
        r = s.wait_lcd("   0   ", compact=True)
        check(r.label == "STNG", "the compact view shows the mode label: %r" % r)
        s.choose(*MENU["Quit"])
        s.wait_exit()
        st = s.ini()["SETUP"]
        check((st["POSI_X"], st["POSI_Y"], st["COMPACT"]) == (str(final[0]), str(final[1]), "1"),
              "stored after compact: %r" % st)


def shape_and_hole(s):
    s.start()
    s.wait_lcd("   0   ")
    wid = s.window()
    check(s.shape_extents(wid) == NORMAL_SHAPE, "the outline reaches the X server: %r" % (s.shape_extents(wid),))
    start = s.face_origin()
    # The round hole at (73, 78) is not part of the window: a drag there
    # reaches the desktop, and a right click opens no menu of the program.
    ox, oy = start
    for x, y in [(ox + 73, oy + 78), (ox + 1, oy + 1)]:
        s.mouse_to(x, y)
        s.xdotool("mousedown", 1)
        s.mouse_to(x + 40, y + 30)
        s.xdotool("mouseup", 1)
        time.sleep(0.2)
        check(s.face_origin() == start, "a drag outside the outline at %r moved the window" % ((x - ox, y - oy),))
    s.click_screen(ox + 73, oy + 78, button=3)
    time.sleep(0.4)
    check(not s.menu_windows(), "a right click in the hole reached the program")
    s.key("Escape")


def drag_moves_window(s):
    s.start()
    s.wait_lcd("   0   ")
    ox, oy = s.face_origin()
    x, y = ox + 150, oy + 40
    s.mouse_to(x, y)
    s.xdotool("mousedown", 1)
    for i in range(1, 6):
        s.mouse_to(x + 37 * i // 5, y - 21 * i // 5)
        time.sleep(0.03)
    s.xdotool("mouseup", 1)
    poll(lambda: s.face_origin() == (ox + 37, oy - 21), timeout=3,
         what="the window to follow the mouse by (+37, -21) (it is at %r from %r)" % (s.face_origin(), (ox, oy)))
    s.choose(*MENU["Quit"])
    s.wait_exit()
    st = s.ini()["SETUP"]
    check((st["POSI_X"], st["POSI_Y"]) == ("331", "219"), "stored after the drag: %r" % st)


# Points (face pixels) that lie in one area only; an area is active on the
# skins listed.
HOT_POINTS = {
    "select": ((100, 186), {0, 1, 2, 3}),
    "select4": ((80, 175), {4}),
    "start": ((177, 185), {0, 1, 2, 3}),
    "start4": ((157, 175), {4}),
    "B": ((243, 165), {0, 1, 2}),
    "A": ((319, 164), {0, 1, 2}),
    "B34": ((263, 186), {0, 1, 2, 3, 4}),  # inside the large B area too
    "A34": ((340, 186), {0, 1, 2, 3, 4}),
}


def hot_areas(s):
    for skin in range(5):
        s.write_ini({"SETUP": {"SKIN": str(skin)}})
        s.start()
        s.wait_lcd("   0   ", skin=skin)
        check(e2e.which_face(s.glyphs, s.face_shot()) == skin, "skin %d shows" % skin)

        def press(name):
            (x, y), _ = HOT_POINTS[name]
            s.click_face(x, y)

        def active(name):
            return skin in HOT_POINTS[name][1]

        sel = [n for n in ("select", "select4") if active(n)][0]
        start = [n for n in ("start", "start4") if active(n)][0]
        for name in ("select", "select4", "start", "start4"):
            if not active(name):
                press(name)
                s.hold_lcd("   0   ", skin=skin)
                check(s.lcd(skin).marker == 0, "skin %d: inactive %s pressed" % (skin, name))
        press(sel)
        s.wait_lcd(1, skin=skin, field="marker")
        press(sel)
        press(sel)
        s.wait_lcd(0, skin=skin, field="marker")
        s.wait_lcd("   0   ", skin=skin)
        press(start)
        s.wait_lcd("   0 10", skin=skin)
        for name in ("B", "A"):
            if not active(name):
                press(name)
                s.hold_lcd("   0 10", skin=skin)
        count = 0
        for name in ("B", "A", "B34", "A34"):
            if active(name):
                press(name)
                count += 1
                s.wait_lcd(lambda t: t.startswith("%4d" % count), skin=skin)
        s.app.kill()
        s.app.wait()


def ten_clicks(s):
    s.start()
    s.key("s")
    s.wait_lcd("   0 10")
    s.key("b")
    s.wait_lcd(lambda t: t.startswith("   1 "))
    # Fast enough that pairs become double clicks: each one still counts.
    s.click_area("A", repeat=10, delay=45)
    s.wait_lcd(lambda t: t.startswith("  11 "))
    time.sleep(0.3)
    check(s.lcd().text.startswith("  11 "), "ten clicks add ten: %r" % s.lcd().text)


def clock_shows_time(s):
    s.start()
    s.wait_lcd("   0   ")
    s.key("a")
    r = wait_clock(s, 0)
    check(r.marker == 1, "the marker points at TIME")
    check(":" in r.text, "the colon is lit")
    # It keeps going: a few seconds later it still shows the time.
    time.sleep(2.2)
    wait_clock(s, 0)


def unwritable_config(s):
    """A settings folder the user cannot write: the device starts, plays,
    sets a best score it cannot keep, shows it for the rest of the session,
    says once why it cannot save, and ends cleanly."""
    locked = os.path.join(s.tmp, "locked")
    os.makedirs(locked)
    prefix = ()
    if os.geteuid() == 0:
        # Root ignores permissions: play as an unprivileged user.
        setpriv = shutil.which("setpriv")
        if not setpriv:
            raise Failure("setpriv is needed to test as an unprivileged user")
        prefix = (setpriv, "--reuid=65534", "--regid=65534", "--clear-groups")
        for d in (s.tmp, os.path.join(s.tmp, "home"), os.path.join(s.tmp, "run")):
            os.chmod(d, 0o755)
        os.chown(os.path.join(s.tmp, "run"), 65534, 65534)
        # The history is theirs to write: only the settings are locked here.
        os.makedirs(s.data, exist_ok=True)
        os.chown(s.data, 65534, 65534)
    os.chmod(locked, 0o555)
    s.env["XDG_CONFIG_HOME"] = locked
    s.start(prefix=prefix)
    s.wait_lcd("   0   ")
    s.key("s")
    s.wait_lcd("   0 10")
    s.key(*(["b", "v"] * 10), delay=30)
    s.wait_lcd(lambda t: t.startswith("  20"))
    wait_run_end(s, 20)
    # START re-reads the best: the one this session could not store.
    s.key("s")
    s.wait_lcd("  20 10")
    s.choose(*MENU["Quit"])
    check(s.wait_exit() == 0, "the program ends normally")
    check(os.listdir(locked) == [], "nothing could be written, nothing was: %r" % os.listdir(locked))
    said = [line for line in s.app_output().splitlines() if line.startswith("tapwick:")]
    ini = os.path.join(locked, "TAPWICK", "TAPWICK.ini")
    check(len(said) == 1 and ini in said[0] and "cannot save" in said[0],
          "one line on standard error names the file: %r" % said)


def special_settings_files(s):
    """A FIFO where the settings file belongs: the program starts at once
    with the start values and leaves the FIFO alone. Then a symlink, as
    dotfile managers make: followed both ways, and still a symlink."""
    os.makedirs(os.path.dirname(s.ini_path))
    os.mkfifo(s.ini_path)
    s.start()
    s.wait_lcd("   0   ")
    s.choose(*MENU["Quit"])
    check(s.wait_exit() == 0, "the program ends normally")
    check(stat.S_ISFIFO(os.lstat(s.ini_path).st_mode), "the FIFO is still a FIFO")
    check(sorted(os.listdir(os.path.dirname(s.ini_path))) == ["TAPWICK.ini"],
          "nothing else is left beside it: %r" % os.listdir(os.path.dirname(s.ini_path)))
    said = [line for line in s.app_output().splitlines() if line.startswith("tapwick:")]
    check(len(said) == 1 and s.ini_path + ": not a regular file" in said[0],
          "one line on standard error says why: %r" % said)

    os.unlink(s.ini_path)
    dots = os.path.join(s.tmp, "dots")
    os.makedirs(dots)
    e2e.write_ini(os.path.join(dots, "TAPWICK.ini"), {"MAX": {"SEC010": "A5"}})
    os.symlink("../../dots/TAPWICK.ini", s.ini_path)
    s.start()
    s.wait_lcd(" 165   ")
    s.choose(*MENU["Quit"])
    check(s.wait_exit() == 0, "the program ends normally")
    check(os.readlink(s.ini_path) == "../../dots/TAPWICK.ini", "the symlink is still the symlink")
    ini = e2e.read_ini(os.path.join(dots, "TAPWICK.ini"))
    check(ini == {"MAX": {"SEC010": "A5"}, "SETUP": FIRST_EXIT}, "the target holds the settings: %r" % ini)


def type_game_keypad(s):
    """TYPE with main-row and keypad digits (Num Lock on), a wrong digit
    ignored, and the counter following."""
    s.write_ini({"SETUP": {"MODE": "4"}, "MAX": {"SEC010": "A0"}})
    s.start()
    first = s.wait_lcd(lambda t: re.fullmatch(r"\d{4}  0", t) is not None)
    check(first.marker == 4, "TYPE is entered: %r" % first)
    s.key("Num_Lock")
    typed = 0
    for i in range(12):
        window = s.lcd().text[:4]
        digit = window[0]
        if i == 3:
            wrong = str((int(digit) + 1) % 10)
            s.key(wrong)
            s.hold_lcd(s.lcd().text, seconds=0.2)
        s.key(("KP_" + digit) if i % 2 else digit)
        typed += 1
        counter = "%2d" % typed if typed >= 10 else " %d" % typed
        s.wait_lcd(lambda t, w=window, c=counter: t[:3] == w[1:] and t.endswith(c))


# --------------------------------------------------------------------------
# Living with a window manager: the same checks under each one.


def always_in_front_in_place(s):
    """Always in front toggled twice: the same X window throughout, its
    stacking state following, and the keys still arriving."""
    wid = s.window()
    marker = s.lcd().marker
    for above in (False, True):
        s.choose(*MENU["TOP_VIEW"])
        poll(lambda: ("_NET_WM_STATE_ABOVE" in s.net_wm_state(wid)) == above, timeout=3,
             what="_NET_WM_STATE_ABOVE %s" % ("set" if above else "cleared"))
        now = s.viewable_window()
        check(now == wid, "always in front made a new window (%r, was %r)" % (now, wid))
    # Keys go on reaching the device without the window being activated anew.
    s.key("a")
    s.wait_lcd((marker + 1) % 3, field="marker")
    s.key("a", "a")
    s.wait_lcd(marker, field="marker")


def drag_by(s, by, steps=10, pause=0.02, back=False):
    """A left-button drag from where the pointer is, by `by` in `steps` (the
    pointer stops at the screen's edges); with `back`, on in the same drag
    to where it started. Returns the face point that was grabbed."""
    x, y = s.pointer()
    fx, fy = s.face_origin()
    path = [(x + by[0] * i // steps, y + by[1] * i // steps) for i in range(1, steps + 1)]
    if back:
        path += list(reversed(path))[1:] + [(x, y)]
    s.xdotool("mousedown", 1)
    # As a person does, the button is held a moment before the pointer moves.
    time.sleep(0.25)
    for px, py in path:
        s.mouse_to(max(0, min(e2e.SCREEN_W - 1, px)), max(0, min(e2e.SCREEN_H - 1, py)))
        time.sleep(pause)
    s.xdotool("mouseup", 1)
    return x - fx, y - fy


def grabbed_point_follows(s, grab, what):
    """Waits until the face point `grab` lies under the pointer again."""
    def under():
        px, py = s.pointer()
        return s.face_origin() == (px - grab[0], py - grab[1])
    try:
        poll(under, timeout=3, what=what)
    except Failure:
        raise Failure("the grabbed point %r is not under the pointer %s: the face is at %r, the pointer at %r"
                      % (grab, what, s.face_origin(), s.pointer()))


def edge_drags(s):
    """Drags past the screen's edges. Where the window manager stops the
    window is its own choice; every drag after that starts from where the
    window really is, so the grabbed point follows the pointer again."""
    ox, oy = s.face_origin()
    s.mouse_to(ox + 200, oy + 230)
    # Over the top-left corner and back in one drag: the window goes partly
    # off the screen and comes back under the pointer.
    grab = drag_by(s, (-600, -400), steps=20, back=True)
    grabbed_point_follows(s, grab, "after a drag over the corner and back")
    check(s.face_origin() == (ox, oy), "the window is back at %r: %r" % ((ox, oy), s.face_origin()))
    # Out and let go there; then drags from wherever the window was left.
    drag_by(s, (-600, -400), steps=20)
    fx, fy = s.face_origin()
    check(fx < 0, "the window went partly off the screen: face at %r" % ((fx, fy),))
    for by in [(100, 100), (150, 150), (60, -40)]:
        grab = drag_by(s, by)
        grabbed_point_follows(s, grab, "after a drag by %r" % (by,))
    # Up against the top edge, then down (from a point of the body: the
    # pointer itself stops on the screen's top row, above the outline).
    drag_by(s, (0, -600), steps=15)
    fx, fy = s.face_origin()
    s.mouse_to(fx + 200, fy + min(240, max(40, 10 - fy)))
    grab = drag_by(s, (0, 150))
    grabbed_point_follows(s, grab, "after a drag to the top edge and down")


def settled_face(s):
    """The face's place once the window has stopped moving."""
    last = [None]

    def same():
        now = s.face_origin()
        done = now == last[0]
        last[0] = now
        return now if done else None
    return poll(same, timeout=3, interval=0.2, what="the window to come to rest")


def click_after_drag_under_load(s):
    """A quick click on a painted button right after a drag counts, also
    while both cores are busy: the drag and its release reach the X server
    in one burst, so the device sees the motion after the button is up, or
    step by step. They go in the open and over the left edge, where some
    window managers stop a program's own moves and get the drag."""
    spin = "import time\nend = time.time() + 60\nwhile time.time() < end: pass"
    busy = [subprocess.Popen([sys.executable, "-c", spin]) for _ in range(2)]
    try:
        # SELECT, whose every press shows: the mode steps on.
        x, y, w, h = e2e.AREAS["select"]
        marker = s.lcd().marker
        ox, oy = s.face_origin()
        s.mouse_to(ox + 150, oy + 40)
        drag_by(s, (20 - ox, 0))
        check(settled_face(s)[0] == 20, "the window near the left edge: %r" % (s.face_origin(),))
        for n in range(1, 9):
            ox, oy = s.face_origin()
            dx = -40 if n % 4 in (1, 2) else 40
            s.mouse_to(ox + 150, oy + 40)
            if n % 2:
                s.xdotool("mousedown", 1, "mousemove", ox + 150 + dx // 3, oy + 40 + 5,
                          "mousemove", ox + 150 + dx, oy + 40 + 15, "mouseup", 1)
            else:
                # Slow enough to be seen while the button is down.
                drag_by(s, (dx, 15), steps=8, pause=0.03)
            fx, fy = settled_face(s)
            check(fy == oy + 15, "the drag moved the window down by 15: from %r to %r" % ((ox, oy), (fx, fy)))
            s.click_screen(fx + x + w // 2, fy + y + h // 2)
            s.wait_lcd((marker + n) % 3, field="marker", timeout=5)
    finally:
        for p in busy:
            p.kill()
            p.wait()


def keys_after_the_focused_window_closes(s):
    """Another program's focused window closes; one click on the face gives
    the device the keyboard again."""
    other, other_wid = s.other_window()
    marker = s.lcd().marker
    s.focus(other_wid)
    s.click_face(150, 40)
    s.focus(other_wid)
    other.terminate()
    other.wait()
    poll(lambda: other_wid not in s.windows("xlogo"), timeout=3, what="the other window to close")
    time.sleep(0.3)
    s.click_face(150, 40)
    s.key("a")
    s.wait_lcd((marker + 1) % 3, field="marker")


def window_manager_rules(s):
    """What the device needs of a window manager: its place kept, no shadow
    in the hole, drags past the edges, always in front in place, a click
    that gives it the keyboard, and a quick click after a drag."""
    # A stored place partly off the screen is the user's and stays.
    s.write_ini({"SETUP": {"POSI_X": "900", "POSI_Y": "600"}})
    backdrop, _ = s.other_window("%dx%d+0+0" % (e2e.SCREEN_W, e2e.SCREEN_H))
    s.start()
    # The LCD lies off the screen there; only the place is checked. mutter
    # keeps a new window wholly on the screen whatever it is told.
    if s.wm in PLACE_KEPT:
        poll(lambda: window_box(s) == (900, 600), timeout=3, what="the stored place (900, 600) kept")
    settled_face(s)
    placed = window_box(s)
    s.app.terminate()  # the menu has no room there; ends as closing does
    s.wait_exit()
    st = s.ini()["SETUP"]
    check((int(st["POSI_X"]), int(st["POSI_Y"])) == placed, "stored %r, the window was at %r" % (st, placed))

    # The desktop shows through the hole untouched: no shadow falls in it.
    s.write_ini({"SETUP": {}})
    s.start()
    s.wait_lcd("   0   ")
    ox, oy = s.face_origin()
    hole = s.shown(ox + 64, oy + 69, 20, 20)
    dark = [hole.pixel(x, y) for y in range(oy + 69, oy + 89) for x in range(ox + 64, ox + 84)
            if hole.pixel(x, y) != (255, 255, 255)]
    check(not dark, "the hole over a white window shows %d darker pixels, such as %r" % (len(dark), dark[:3]))
    backdrop.terminate()
    backdrop.wait()

    always_in_front_in_place(s)
    keys_after_the_focused_window_closes(s)
    edge_drags(s)
    s.key("z")  # back in the middle
    poll(lambda: window_box(s) == CENTRE, timeout=3, what="the window centred")
    click_after_drag_under_load(s)


def drags_at_every_edge(s):
    """Against each edge of the screen in turn: dragged until flush and let
    go, the device is dragged on out as far as the window manager lets a
    window go, then back in with the grabbed point under the pointer; the
    pointer stays wherever the user puts it, and a quick click on SELECT
    right after each drag counts."""
    s.start()
    s.wait_lcd("   0   ")
    wx, wy, ww, wh = s.work_area()
    grab = (150, 100)  # a plain spot of the face, clear of the hole and the buttons
    x, y, w, h = e2e.AREAS["select"]
    steps = [0]

    def click_select(what):
        fx, fy = settled_face(s)
        steps[0] += 1
        s.click_screen(fx + x + w // 2, fy + y + h // 2)
        try:
            s.wait_lcd(steps[0] % 3, field="marker", timeout=3)
        except Failure:
            raise Failure("a click on SELECT right after %s did not count" % what)

    def pointer_stays(at, what):
        for _ in range(4):
            time.sleep(0.1)
            check(s.pointer() == at, "the pointer jumped from %r to %r %s" % (at, s.pointer(), what))

    for edge, (dx, dy) in [("left", (-1, 0)), ("top", (0, -1)), ("right", (1, 0)), ("bottom", (0, 1))]:
        s.key("z")
        poll(lambda: window_box(s) == CENTRE, timeout=3, what="the window centred")
        ox, oy = settled_face(s)
        flush = {"left": (wx, oy), "top": (ox, wy), "right": (wx + ww - e2e.FACE_W, oy),
                 "bottom": (ox, wy + wh - e2e.FACE_H)}[edge]
        s.mouse_to(ox + grab[0], oy + grab[1])
        drag_by(s, (flush[0] - ox, flush[1] - oy))
        check(settled_face(s) == flush, "dragged to the %s edge, the face is at %r, not %r"
              % (edge, s.face_origin(), flush))
        click_select("a drag to the %s edge" % edge)
        # From flush, on out (not so far that the LCD leaves the screen).
        # The pointer may end where the window manager no longer lets the
        # window follow; it must not move by itself.
        s.mouse_to(flush[0] + grab[0], flush[1] + grab[1])
        out = (40 * dx, 40 * dy)
        drag_by(s, out, steps=6, pause=0.03)
        end = (flush[0] + grab[0] + out[0], flush[1] + grab[1] + out[1])
        pointer_stays(end, "after a drag out of the %s edge" % edge)
        past = settled_face(s)
        if edge in STOPS_AT.get(s.wm, ()):
            check(past == flush, "%s keeps the device flush with the %s edge, yet it went to %r"
                  % (s.wm, edge, past))
        else:
            grabbed_point_follows(s, grab, "after a drag out of the %s edge" % edge)
        click_select("a drag out of the %s edge" % edge)
        # And back in, past where it was flush.
        s.mouse_to(past[0] + grab[0], past[1] + grab[1])
        back = (-150 * dx, -150 * dy)
        drag_by(s, back, steps=6, pause=0.03)
        pointer_stays((past[0] + grab[0] + back[0], past[1] + grab[1] + back[1]),
                      "after a drag in from the %s edge" % edge)
        grabbed_point_follows(s, grab, "after a drag in from the %s edge" % edge)
        click_select("a drag in from the %s edge" % edge)


def wayland_session(s):
    """Under a Wayland compositor, through XWayland: the device maps with
    its outline and title, shows its LCD, takes keys, and goes in and out of
    the layer in front as the same window. With the compositor's own
    pointer, drags in the open, out of the left edge and back, past the top
    edge and down again keep the grabbed point under the pointer (as far as
    the compositor lets the window go), and a click on SELECT after each
    counts."""
    s.start()
    wid = s.window()
    check(s.shape_extents(wid) == NORMAL_SHAPE, "the outline: %r" % (s.shape_extents(wid),))
    check(s.net_wm_name(wid) == e2e.TITLE, "the title: %r" % s.net_wm_name(wid))
    s.wait_lcd("   0   ")
    always_in_front_in_place(s)
    pointer = e2e.RemoteDesktopPointer(s.env) if s.wm == "mutter-wayland" else e2e.FakeInputPointer(s)
    try:
        x, y, w, h = e2e.AREAS["select"]
        grab = (150, 100)
        marker = s.lcd().marker
        # In the open; out of the left edge and back; 40 pixels past the
        # top edge (mutter stops the window at it) and down again.
        for step in [(-120, 40), (-400, 0), (400, 0), "top", (0, 150)]:
            ox, oy = settled_face(s)
            by = (0, -oy - 40) if step == "top" else step
            pointer.move_to(ox + grab[0], oy + grab[1])
            pointer.button(True)
            time.sleep(0.25)
            for i in range(1, 9):
                pointer.move_to(ox + grab[0] + by[0] * i // 8, oy + grab[1] + by[1] * i // 8)
                time.sleep(0.03)
            pointer.button(False)
            fx, fy = settled_face(s)
            px, py = pointer.at
            if "top" in STOPS_AT.get(s.wm, ()) and py < grab[1]:
                check(fy == 0 and fx + grab[0] == px, "dragged up to the top edge, the face is at %r with the "
                      "pointer at %r" % ((fx, fy), (px, py)))
            else:
                check((fx + grab[0], fy + grab[1]) == (px, py),
                      "the grabbed point %r is not under the pointer after a drag by %r: the face is at %r, the "
                      "pointer at %r" % (grab, by, (fx, fy), (px, py)))
            # XWayland shows the LCD only while the window is wholly on the
            # screen.
            if fx < 0 or fy < 0:
                continue
            # After a drag that mutter took over, the first click does not
            # reach the program (XWayland seems never to learn that the
            # button came up): a click on a plain spot takes that.
            pointer.move_to(fx + grab[0], fy + grab[1])
            pointer.button(True)
            pointer.button(False)
            pointer.move_to(fx + x + w // 2, fy + y + h // 2)
            pointer.button(True)
            pointer.button(False)
            marker = (marker + 1) % 3
            s.wait_lcd(marker, field="marker")
    finally:
        pointer.close()


# Window managers that leave a new window where the program puts it, also
# partly off the screen.
PLACE_KEPT = {"openbox", "xfwm4", "icewm", "fluxbox"}

# The edges past which a window manager lets no window be dragged.
STOPS_AT = {"mutter": ("top",), "mutter-wayland": ("top",)}

# Scenarios that run under other window managers too, each pairing its own
# test; all others run under openbox.
DESKTOPS = {
    "window_manager_rules": ("openbox", "mutter", "kwin", "xfwm4", "icewm", "fluxbox"),
    "drags_at_every_edge": ("openbox", "mutter", "kwin", "xfwm4", "icewm", "fluxbox"),
    "wayland_session": ("mutter-wayland", "kwin-wayland"),
}


HISTORY_TITLE = "\u8a18\u9332 \u2014 Tapwick Advanced 2"
# The history window's colours of the A and B bars.
BAR_A, BAR_B = (0xE0, 0x9A, 0x00), (0x2F, 0x7F, 0xC8)


def history_rows(s):
    """The runs `tapwick --history` lists, as (score, flags) newest first."""
    res = subprocess.run([s.program, "--history"], env={k: v for k, v in s.env.items() if k != "DISPLAY"},
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    check(res.returncode == 0, "--history failed: %s" % res.stderr)
    rows = []
    for line in res.stdout.splitlines()[1:]:
        m = re.match(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\s+(\d+)\*?\s+\d+\s+\d+\s+\d+\s+\S+( %)?\s*(.*)$", line)
        if m:
            rows.append((int(m.group(1)), m.group(3)))
    return rows


def history_runs_and_window(s):
    """Two runs played through XTest are kept; --history lists them, the
    machine-even one flagged; the 記録 window opens from the menu with the
    chart, and Esc closes it while the device plays on."""
    s.start()
    s.wait_lcd("   0   ")
    # A machine: 32 presses 270 ms apart, paced by the X server.
    s.key("s")
    s.wait_lcd("   0 10")
    s.paced_keys(["b", "v"] * 16, 270)
    wait_run_end(s, 32)
    # A hand: eight presses at uneven gaps.
    s.key("s")
    s.wait_lcd("  32 10")
    for i, gap in enumerate([0.05, 0.21, 0.09, 0.33, 0.12, 0.06, 0.27]):
        s.key("b" if i % 2 else "v")
        time.sleep(gap)
    s.key("v")
    s.wait_lcd(score_text(8), timeout=14)
    rows = poll(lambda: (lambda r: r if len(r) == 2 else None)(history_rows(s)), timeout=5,
                what="two runs in --history (have %r)" % (history_rows(s),))
    check(rows[0] == (8, ""), "the newest run first, unflagged: %r" % (rows,))
    check(rows[1] == (32, "regular"), "the XTest run flagged regular: %r" % (rows,))

    # Out of always-in-front, so the history window can come above it.
    s.choose(*MENU["TOP_VIEW"])
    s.focus()
    s.choose(*MENU["HISTORY"])
    wid = poll(lambda: s.viewable_window(HISTORY_TITLE, size=None), timeout=5, what="the history window")
    frame = s.x("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS")
    check(re.search(r"= \d+, \d+, [1-9]\d*,", frame), "the window manager framed it: %r" % frame)
    g = s.geometry(wid)
    s.x("xdotool", "windowactivate", "--sync", str(wid))
    time.sleep(0.5)

    def bar_pixels():
        shot = s.screenshot(max(0, g["x"]), max(0, g["y"]), min(g["w"], e2e.SCREEN_W - max(0, g["x"])),
                            min(g["h"], e2e.SCREEN_H - max(0, g["y"])))
        px = [tuple(shot.rgb[i:i + 3]) for i in range(0, len(shot.rgb), 3)]
        return px.count(BAR_A), px.count(BAR_B)

    a, b = poll(lambda: (lambda n: n if min(n) > 200 else None)(bar_pixels()), timeout=5,
                what="the A and B bars of the chart (pixels %r)" % (bar_pixels(),))
    s.key("Escape")
    poll(lambda: s.viewable_window(HISTORY_TITLE, size=None) is None, timeout=3, what="Esc to close it")
    check(s.app.poll() is None, "the device still runs")
    s.focus()
    s.key("s")
    s.wait_lcd("  32 10")  # armed: the best score shows


def install_copy(s):
    """Installs the build into a prefix in the session's folder, as a user
    installs it under ~/.local; returns the prefix and the program the
    launcher entry starts."""
    prefix = os.path.join(s.tmp, "prefix")
    res = subprocess.run(["cmake", "--install", s.build, "--prefix", prefix], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    check(res.returncode == 0, "cmake --install failed: %s" % res.stderr)
    entries = os.path.join(prefix, "share", "applications")
    entry = os.path.join(entries, os.listdir(entries)[0])
    with open(entry, encoding="utf-8") as f:
        program = re.search(r"^Exec=(\S+)", f.read(), re.M).group(1)
    return prefix, program


def open_history(s):
    """Chooses 記録 with always in front off, so what opens can come above
    the device; returns the new window's geometry."""
    s.choose(*MENU["TOP_VIEW"])
    s.focus()
    s.choose(*MENU["HISTORY"])
    wid = poll(lambda: s.viewable_window(HISTORY_TITLE, size=None), timeout=10, what="a window titled 記録")
    return wid, s.geometry(wid)


def history_window_installed(s):
    """Installed elsewhere than the build, the program finds the history
    window's module relative to itself and opens the window; with
    --program, the program given (the Debian package's, unpacked)."""
    if not s.given_program:
        s.program = install_copy(s)[1]
    check(not s.program.startswith(s.build + os.sep), "%s is in the build folder" % s.program)
    s.start()
    s.wait_lcd("   0   ")
    wid, g = open_history(s)
    # The history window, not the box that says it cannot be opened.
    check(g["w"] >= 800 and g["h"] >= 600, "the 記録 window is %dx%d" % (g["w"], g["h"]))
    s.x("xdotool", "windowactivate", "--sync", str(wid))
    s.key("Escape")
    poll(lambda: s.viewable_window(HISTORY_TITLE, size=None) is None, timeout=3, what="Esc to close it")
    check(s.app.poll() is None, "the device still runs")


def history_fifo(s):
    """A FIFO where the history belongs: the device plays on and stores its
    best, 記録 opens without hanging, SIGTERM ends the program at once with
    its settings stored, and the run that could not be recorded is kept in a
    file beside the FIFO, with a word on standard error."""
    folder = os.path.join(s.data, "TAPWICK")
    os.makedirs(folder, exist_ok=True)
    fifo = os.path.join(folder, "history.sqlite")
    os.mkfifo(fifo)
    s.start()
    s.wait_lcd("   0   ")
    s.key("s")
    s.wait_lcd("   0 10")
    s.key("b", "v", "b")
    wait_run_end(s, 3)
    wait_stored_best(s, "03")
    wid, g = open_history(s)
    # The history window itself, its banner saying what is wrong.
    check(g["w"] >= 800 and g["h"] >= 600, "the 記録 window is %dx%d" % (g["w"], g["h"]))
    check(s.app.poll() is None, "the device still runs")
    s.app.terminate()
    check(s.wait_exit(timeout=3) == 0, "SIGTERM ends the program")
    ini = s.ini()
    # Always in front was turned off to open 記録: stored only at the end.
    check(ini.get("MAX") == {"SEC010": "03"} and ini.get("SETUP", {}).get("BEHIND") == "False",
          "the settings are stored: %r" % ini)
    check(stat.S_ISFIFO(os.stat(fifo).st_mode), "the FIFO is left as it was")
    kept = [f for f in os.listdir(folder) if f.startswith("history-unsaved-")]
    check(len(kept) == 1, "the unrecorded run kept beside the history: %r" % os.listdir(folder))
    with open(os.path.join(folder, kept[0]), encoding="utf-8") as f:
        rows = f.read().splitlines()
    check(len(rows) == 2 and rows[1].split(",")[1] == "3", "the kept run: %r" % rows)
    out = s.app_output()
    check("not a regular file" in out and kept[0] in out, "said on standard error: %r" % out)


def history_module_missing(s):
    """An installation that lost the history window's module: 記録 says so
    in a small box, and the device plays on and still records."""
    prefix, s.program = install_copy(s)
    modules = [os.path.join(d, f) for d, _, files in os.walk(prefix) for f in files if f == "history-window.so"]
    check(len(modules) == 1, "installed modules: %r" % modules)
    os.remove(modules[0])
    s.start()
    s.wait_lcd("   0   ")
    wid, g = open_history(s)
    check(g["w"] < 800 and g["h"] < 600, "a box, not the history window: %dx%d" % (g["w"], g["h"]))
    check(s.app.poll() is None, "the device still runs")
    s.x("xdotool", "windowactivate", "--sync", str(wid))
    s.key("Return")
    poll(lambda: s.viewable_window(HISTORY_TITLE, size=None) is None, timeout=3, what="OK to close the box")
    s.focus()
    s.key("s")
    s.wait_lcd("   0 10")
    s.key("b")
    wait_run_end(s, 1)
    rows = poll(lambda: history_rows(s), timeout=5, what="the run in --history")
    check([r[0] for r in rows] == [1], "the run is recorded all the same: %r" % (rows,))


# The key of each digit on the row above the letters.
DIGIT_ROW = {str(d): "AE%02d" % (d or 10) for d in range(10)}


def type_with_digit_row(s, count, typed, held_keys):
    """Types the next `count` digits of a TYPE race on the digit row, the
    i-th with the modifiers held_keys[i % len(held_keys)] held; returns how
    many have been typed in all."""
    kb = s.keyboard()
    for i in range(count):
        window = s.lcd().text[:4]
        kb.tap(DIGIT_ROW[window[0]], held=held_keys[i % len(held_keys)])
        typed += 1
        counter = "%2d" % typed
        s.wait_lcd(lambda t, w=window, c=counter: t[:3] == w[1:] and t.endswith(c))
    return typed


def keyboard_layouts(s):
    """The device's keys on French and German keyboards: the digits by their
    place on the row above the letters, shifted or not, and A, S, B, V and Z
    by the letters the layout prints on the keys; the layout is switched
    while the program runs."""
    for tool in ("setxkbmap", "xkbcomp"):
        check(shutil.which(tool), "%s is needed (x11-xkb-utils)" % tool)
    s.write_ini({"SETUP": {"MODE": "4", "POSI_X": "100", "POSI_Y": "100"}, "MAX": {"SEC010": "A0"}})
    s.x("setxkbmap", "fr", check_rc=True)
    s.start()
    kb = s.keyboard()
    first = s.wait_lcd(lambda t: re.fullmatch(r"\d{4}  0", t) is not None)
    check(first.marker == 4, "TYPE is entered: %r" % first)
    # French: the row writes & é " ' ( - è _ ç à, and the digits with Shift.
    typed = type_with_digit_row(s, 6, 0, [(), ("LFSH",), ("LCTL",)])

    # A is where a US keyboard has Q; the US A key is Q here.
    kb.tap("AC01")
    s.hold_lcd(s.lcd().text, seconds=0.3)
    s.wait_lcd(4, field="marker")  # it blinks in TYPE
    kb.tap("AD01", held=("LFSH",))
    s.wait_lcd(" 160   ")
    check(s.lcd().marker == 0, "SELECT went to STNG")
    kb.tap("AC02")  # S: START
    s.wait_lcd(" 160 10")
    kb.tap("AB05")  # B: the A button
    s.wait_lcd(lambda t: t.startswith("   1 "))
    for key, held in [("AB04", ()), ("AB05", ("LFSH",)), ("AB04", ("LCTL",)), ("AB05", ())]:
        kb.tap(key, held=held)
    s.wait_lcd(lambda t: t.startswith("   5 "))
    # Shift pressed while B is held and let go after it: the release still
    # lets go of the button, so the next press counts.
    kb.press("AB05")
    kb.press("LFSH")
    kb.release("AB05")
    kb.release("LFSH")
    kb.tap("AB05")
    s.wait_lcd(lambda t: t.startswith("   7 "))
    s.wait_lcd("   7  0", timeout=14)

    # German, switched while the program runs: Z and Y change places.
    s.x("setxkbmap", "de", check_rc=True)
    time.sleep(0.3)
    kb.tap("AB01")  # Y
    time.sleep(0.4)
    check(window_box(s) == (100, 100), "the Y key of a German keyboard moved the window to %r" % (window_box(s),))
    kb.tap("AD06")  # Z: centre the window
    poll(lambda: window_box(s) == CENTRE, timeout=3, what="Z to centre the window (it is at %r)" % (window_box(s),))
    for n in (1, 2, 3, 4):
        kb.tap("AC01")
        s.wait_lcd(n, field="marker")
    # Shift+1 is '!' here, Caps Lock changes nothing either.
    typed = 0
    s.wait_lcd(lambda t: re.fullmatch(r"\d{4}  0", t) is not None)
    typed = type_with_digit_row(s, 4, typed, [("LFSH",)])
    kb.tap("CAPS")
    typed = type_with_digit_row(s, 3, typed, [(), ("LFSH",)])
    kb.tap("CAPS")



def outline_at_scale_two(s):
    """At twice the scale the X server holds the outline in device pixels:
    every row of the rounded corners and of the hole follows its circle to
    within a pixel, where a mask cut at the single scale steps by two."""
    s.env["QT_SCALE_FACTOR"] = "2"
    s.start(wait=False)
    size = (2 * e2e.FACE_W, 2 * e2e.FACE_H)
    wid = poll(lambda: s.viewable_window(size=size), timeout=10, what="the window at scale 2")
    check(s.shape_extents(wid) == tuple(2 * v for v in NORMAL_SHAPE),
          "outline extents at scale 2: %r" % (s.shape_extents(wid),))
    # The body (8, 8) to (854, 520) with corners of radius 54, the hole a
    # circle of radius 44 around (148, 158), all in device pixels.
    left, top, right, bottom, r = 8, 8, 854, 520, 54
    hx, hy, hr = 148, 158, 44
    rows = s.shape_rows(wid)

    def pixels(a, b):
        """The pixels whose centres lie between a and b."""
        return (math.ceil(a - 0.5), math.floor(b - 0.5) + 1)

    for y in range(top, bottom):
        yc = y + 0.5
        dy = max(top + r - yc, yc - (bottom - r), 0)
        inset = r - math.sqrt(max(r * r - dy * dy, 0))
        want = [pixels(left + inset, right - inset)]
        if abs(yc - hy) < hr:
            half = math.sqrt(hr * hr - (yc - hy) ** 2)
            want = [pixels(left + inset, hx - half), pixels(hx + half, right - inset)]
        got = rows.get(y, [])
        if len(want) == 2 and len(got) == 1 and want[1][0] - want[0][1] <= 2:
            want = [(want[0][0], want[1][1])]  # the hole's thinnest rows may round away
        check(len(got) == len(want) and all(abs(g - w) <= 1 for gs, ws in zip(got, want) for g, w in zip(gs, ws)),
              "row %d of the outline is %r, the circles want %r" % (y, got, want))
    check(min(rows) == top and max(rows) == bottom - 1, "rows %d to %d" % (min(rows), max(rows)))


# --------------------------------------------------------------------------
# Game controllers, served by tapwick-fake-pad (see tools/fake_pad.cpp)

CONTROLLERS_TITLE = "\u30b3\u30f3\u30c8\u30ed\u30fc\u30e9\u30fc \u2014 Tapwick Advanced 2"
PAD = "event3 pad 054c 09cc Wireless Controller"
STICK = "event4 stick 0079 0006 Arcade Stick"


def wait_score(s, n, **kw):
    """Waits for the large digits to show n, whatever the seconds show."""
    return s.wait_lcd(lambda text: text[:4] == "%4d" % n, **kw)


def hold_score(s, n, seconds=0.5):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        t = s.lcd().text
        check(t[:4] == "%4d" % n, "the score changed to %r; expected it to stay %d" % (t, n))
        time.sleep(0.05)


def wait_opened(s, node):
    """Waits for the program to read `node`: opened, with the kernel's
    monotonic stamps asked for."""
    return poll(lambda: s.pad("clients " + node) == "ok 1 monotonic", timeout=5,
                what="the program to open %s with the monotonic clock (%s)" % (node, s.pad("clients " + node)))


def controllers_play(s):
    """A pad found at start plays the device beside the keyboard: its START
    arms and its A and B count on the LCD, a held button counts once and
    its repeats never; a stick plugged in mid-run counts at once; a queue
    that overflowed adds no phantom hit; the pad pulled out mid-run with a
    button held loses no hit and ends nothing, and the run is recorded with
    the controllers' names."""
    s.start(prefix=s.pads(PAD))
    s.wait_lcd("   0   ")
    wait_opened(s, "event3")
    s.pad("tap event3 BTN_START")
    s.wait_lcd("   0 10")
    for _ in range(6):
        s.pad("tap event3 BTN_EAST")
        s.pad("tap event3 BTN_SOUTH")
    wait_score(s, 12)
    s.pad("key event3 BTN_EAST 1")
    for _ in range(5):
        s.pad("key event3 BTN_EAST 2")
    wait_score(s, 13)
    s.pad("key event3 BTN_EAST 0")
    s.key("b")  # the keyboard's A still counts beside it
    wait_score(s, 14)

    s.pad("plug " + STICK)
    wait_opened(s, "event4")
    s.pad("tap event4 BTN_TRIGGER")
    wait_score(s, 15)
    # Frames the kernel cut short by an overflow count for nothing.
    s.pad("pause event4")
    s.pad("burst event4 BTN_TRIGGER BTN_THUMB 40 0")
    _, dropped, survived = s.pad("queued event4").split()
    check(dropped == "1", "40 taps overflow the queue")
    s.pad("resume event4")
    score = 15 + int(survived)
    wait_score(s, score)

    s.pad("key event3 BTN_SOUTH 1")
    wait_score(s, score + 1)
    s.pad("unplug event3")
    poll(lambda: s.pad("clients event4") and "event3" not in s.in_pads_namespace("ls", "/dev/input")[1],
         timeout=3, what="the pad gone")
    # B was let go with the pad: the stick's B counts again.
    s.pad("tap event4 BTN_THUMB")
    wait_score(s, score + 2)
    wait_run_end(s, score + 2)
    rows = poll(lambda: (lambda r: r if r else None)(history_rows(s)), timeout=5, what="the run in --history")
    check(rows[0][0] == score + 2, "--history lists the run: %r" % (rows,))
    res = subprocess.run([s.program, "--history=csv"], env={k: v for k, v in s.env.items() if k != "DISPLAY"},
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    runs = list(csv.DictReader(io.StringIO(res.stdout)))
    check(runs and runs[0]["source"] == "Wireless Controller, keyboard, Arcade Stick",
          "the CSV names what played the run: %r" % (res.stdout[:2000],))


def program_under(pid, program):
    """The process running `program` among the children of `pid`."""
    def child():
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                for c in f.read().split():
                    if os.path.realpath("/proc/%s/exe" % c) == os.path.realpath(program):
                        return int(c)
        return None
    return poll(child, timeout=5, what="the program under the fake controllers")


def controllers_held_up(s):
    """A pad's presses count at the kernel's stamps like keys: the program
    stopped from before the first press for 6 s, and again across the end,
    counts every press made before the end and none after it."""
    s.start(prefix=s.pads(PAD))
    s.wait_lcd("   0   ")
    wait_opened(s, "event3")
    s.pad("tap event3 BTN_START")
    s.wait_lcd("   0 10")
    app = program_under(s.app.pid, s.program)
    os.kill(app, signal.SIGSTOP)
    try:
        began = time.monotonic()
        s.pad("tap event3 BTN_EAST")
        pressed = time.monotonic()
        for _ in range(3):
            time.sleep(0.2)
            s.pad("tap event3 BTN_SOUTH")
            s.pad("tap event3 BTN_EAST")
        time.sleep(max(0.0, began + 6.0 - time.monotonic()))
    finally:
        os.kill(app, signal.SIGCONT)
    wait_score(s, 7, timeout=1.5)
    seconds_left(s, began, pressed)

    time.sleep(max(0.0, began + 8.6 - time.monotonic()))
    os.kill(app, signal.SIGSTOP)
    try:
        for _ in range(2):
            s.pad("tap event3 BTN_SOUTH")
            time.sleep(0.1)
        time.sleep(max(0.0, pressed + 10.4 - time.monotonic()))
        s.pad("tap event3 BTN_EAST")  # after the end
        time.sleep(max(0.0, began + 12.0 - time.monotonic()))
    finally:
        os.kill(app, signal.SIGCONT)
    wait_run_end(s, 9)
    wait_stored_best(s, "09")


def controllers_window(s):
    """コントローラー opens a window beside the device; pressing a button
    there binds it, saved at once with every other line kept; Esc closes the
    window and the device plays on with it. --controllers lists a controller
    that cannot be opened with what to do; after a restart with no
    controller at all (no error), a pad plugged in plays with its binding."""
    s.write_ini({"SETUP": {"MODE": "0", "MY OWN": "kept"}})
    s.start(prefix=s.pads(PAD, STICK, locked=["event4"]))
    s.wait_lcd("   0   ")
    wait_opened(s, "event3")
    # Out of always in front, so the window can come above the device.
    s.choose(*MENU["TOP_VIEW"])
    s.focus()
    s.choose(*MENU["CONTROLLERS"])
    wid = poll(lambda: s.viewable_window(CONTROLLERS_TITLE, size=None), timeout=5, what="the controllers window")
    s.x("xdotool", "windowactivate", "--sync", str(wid))
    time.sleep(0.3)
    # The list has the focus first; then come the Bind… buttons, A's first.
    s.key("Tab", "space")
    time.sleep(0.3)
    s.pad("tap event3 BTN_NORTH")
    poll(lambda: s.ini().get("CONTROLLERS", {}).get("054C:09CC A") == "BTN_NORTH", timeout=5,
         what="the binding in the settings file (%r)" % (s.ini(),))
    check(s.ini()["SETUP"] == {"MODE": "0", "MY OWN": "kept"}, "other lines kept: %r" % (s.ini(),))
    s.key("Escape")
    poll(lambda: s.viewable_window(CONTROLLERS_TITLE, size=None) is None, timeout=3, what="Esc to close it")
    check(s.app.poll() is None, "the device still runs")
    s.focus()
    s.pad("tap event3 BTN_START")
    s.wait_lcd("   0 10")
    s.pad("tap event3 BTN_NORTH")
    wait_score(s, 1)

    status, out = s.in_pads_namespace(s.program, "--controllers")
    check(status == 0, "--controllers: %d %s" % (status, out))
    lines = out.splitlines()
    check(lines[0] == "event3  Wireless Controller (054C:09CC)" and lines[1] == "    readable"
          and lines[2] == "    buttons: A=BTN_NORTH B=BTN_SOUTH START=BTN_START SELECT=BTN_SELECT",
          "--controllers on the pad: %r" % out)
    check(lines[3] == "event4  Arcade Stick (0079:0006)" and "permission denied" in lines[4]
          and ("usermod -aG" in lines[4] or "ask whoever looks after it" in lines[4]),
          "--controllers on the locked stick: %r" % out)

    s.choose(*MENU["Quit"])
    check(s.wait_exit() == 0, "Exit ends the program with status 0")
    s.start(prefix=s.pads())
    s.wait_lcd("   0   ")
    status, out = s.in_pads_namespace(s.program, "--controllers")
    check((status, out) == (0, "No game controllers found.\n"), "--controllers with none: %d %r" % (status, out))
    s.pad("plug " + PAD)
    wait_opened(s, "event3")
    s.pad("tap event3 BTN_START")
    s.wait_lcd("   0 10")
    s.pad("tap event3 BTN_NORTH")
    wait_score(s, 1)
    s.pad("tap event3 BTN_EAST")  # A's button before: now it stands for nothing
    hold_score(s, 1)


def hung_controllers(s):
    """Nodes whose driver hangs in open or in an ioctl keep nothing waiting:
    the window paints at once, a pad that gives no name plays a run that
    names it by its model, --controllers lists the hung ones as not
    answering within its deadline, a pad whose driver hangs once it is read
    holds up no other controller, and SIGTERM and closing the window each
    end the program within a second with the settings saved."""
    nodes = ("event3 pad 1209 0001", "event4 stick 0079 0006 Arcade Stick", "event5 pad 0001 0002 Hung Pad",
             "event6 pad 0001 0003 Stuck Pad")
    hung = ("event5 open", "event6 ioctl")
    s.start(prefix=s.pads(*nodes, hung=hung))
    s.wait_lcd("   0   ")
    wait_opened(s, "event3")
    wait_opened(s, "event4")
    s.pad("tap event3 BTN_START")
    s.wait_lcd("   0 10")
    for _ in range(3):
        s.pad("tap event3 BTN_EAST")
    wait_run_end(s, 3)
    no_display = {k: v for k, v in s.env.items() if k != "DISPLAY"}
    runs = poll(lambda: list(csv.DictReader(io.StringIO(subprocess.run(
        [s.program, "--history=csv"], env=no_display, stdout=subprocess.PIPE, text=True).stdout))),
        timeout=5, what="the run in the history")
    check(runs[0]["source"] == "controller 1209:0001", "a nameless pad's run names its model: %r" % (runs[0],))

    began = time.monotonic()
    status, out = s.in_pads_namespace(s.program, "--controllers")
    took = time.monotonic() - began
    check(status == 0 and took < 3, "--controllers took %.1f s: %d %s" % (took, status, out))
    lines = out.splitlines()
    check(lines[:2] == ["event3  (name unknown) (1209:0001)", "    readable"], "the nameless pad: %r" % out)
    for name in ("event5  Hung Pad (0001:0002)", "event6  Stuck Pad (0001:0003)"):
        check(name in lines and "does not answer" in lines[lines.index(name) + 1],
              "%s listed as not answering: %r" % (name, out))

    # The pad's driver hangs now, in the ioctl that reading its overflowed
    # queue needs: the stick plays on.
    s.pad("hang event3 ioctl")
    s.pad("pause event3")
    s.pad("burst event3 BTN_EAST BTN_SOUTH 40 0")
    s.pad("resume event3")
    s.key("s")
    s.wait_lcd("   3 10")
    s.pad("tap event4 BTN_TRIGGER")
    wait_score(s, 1)

    for clock, end in ((MENU["CLOCK_12"], "SIGTERM"), (MENU["CLOCK_24"], "close")):
        s.choose(*clock)
        s.focus()
        began = time.monotonic()
        if end == "SIGTERM":
            s.app.send_signal(signal.SIGTERM)  # tapwick-fake-pad hands it on
        else:
            s.key("alt+F4")
        poll(lambda: s.app.poll() is not None, timeout=5, interval=0.02, what="the program to end (%s)" % end)
        took = time.monotonic() - began
        check(s.app.returncode == 0 and took < 1.0,
              "%s ended the program in %.2f s with status %s" % (end, took, s.app.returncode))
        check(s.ini()["SETUP"]["TIME"] == ("1" if end == "SIGTERM" else "0"), "the clock kind saved: %r" % s.ini())
        if end == "SIGTERM":
            s.start(prefix=s.pads(*nodes, hung=hung))
            s.wait_lcd("   3   ")


def ending_sessions_save_everything(s):
    """A run sets a new best, and 0.5 s after its end, while the device still
    holds the run back for input that could come late, the session ends
    under the program: the terminal closes (SIGHUP), Ctrl+\\ (SIGQUIT, which
    ends the program as SIGTERM does, without a core dump), the display goes
    away (a logout, the desktop crashing). Each time the run is in the
    history and its best in the settings, with the clock kind chosen in the
    session."""
    best = 0
    for ending, hits in (("SIGHUP", 3), ("SIGQUIT", 4), ("display", 5)):
        s.start()
        s.wait_lcd(score_text(best, "  "))
        clock = "1" if hits % 2 else "0"
        s.choose(*MENU["CLOCK_12" if clock == "1" else "CLOCK_24"])
        s.focus()
        s.key("s")
        s.wait_lcd(score_text(best, "10"))
        s.key(*(["b", "v"] * hits)[:hits], delay=40)
        wait_run_end(s, hits)
        time.sleep(0.5)
        if ending == "display":
            s.kill_display()
        else:
            s.app.send_signal(getattr(signal, ending))
        status = s.wait_exit(timeout=5)
        # Qt ends the program with status 1 when the display goes.
        check(status == (1 if ending == "display" else 0), "after %s the program ended with %s" % (ending, status))
        ini = s.ini()
        check(ini.get("MAX", {}).get("SEC010") == "%02X" % hits and ini["SETUP"].get("TIME") == clock,
              "after %s the settings hold %r" % (ending, ini))
        rows = history_rows(s)
        check(rows and rows[0][0] == hits, "after %s the history lists %r" % (ending, rows))
        best = hits


def session_manager_asks(s):
    """Under a session manager (tapwick-fake-session): asked to save before a
    logout, 0.5 s after a run set a new best, the program saves the run, its
    best and the clock kind chosen, and plays on when the logout is called
    off; told to end, it ends with everything saved."""
    tool = os.path.join(s.build, "tapwick-fake-session")
    if not os.path.exists(tool):
        raise e2e.Skip("tapwick-fake-session was not built (the libSM and libICE headers are missing)")
    control = os.path.join(s.tmp, "session.sock")

    def manager(command):
        with socket.socket(socket.AF_UNIX) as c:
            c.connect(control)
            c.sendall((command + "\n").encode())
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = c.recv(256)
                if not chunk:
                    break
                answer += chunk
        return answer.decode().strip()

    s.start(prefix=[tool, control])
    s.wait_lcd("   0   ")
    poll(lambda: manager("clients") == "ok 1", timeout=5, what="the program to register with the session manager")
    s.choose(*MENU["CLOCK_12"])
    s.focus()
    s.key("s")
    s.wait_lcd("   0 10")
    s.key("b", "v", "b", delay=40)
    wait_run_end(s, 3)
    time.sleep(0.5)
    check(manager("save") == "ok 1 saved", "the program says it has saved")
    ini = s.ini()
    check(ini.get("MAX", {}).get("SEC010") == "03" and ini["SETUP"].get("TIME") == "1",
          "saved when the session manager asked: %r" % (ini,))
    rows = history_rows(s)
    check(rows and rows[0][0] == 3, "the run in the history when the session manager asked: %r" % (rows,))
    check(manager("cancel") == "ok" and s.app.poll() is None, "the program plays on when the logout is called off")
    s.focus()
    s.key("s")
    s.wait_lcd("   3 10")
    s.choose(*MENU["CLOCK_24"])
    check(manager("die") == "ok", "the session manager tells the program to end")
    check(s.wait_exit() == 0, "the program ends with status 0")
    check(s.ini()["SETUP"].get("TIME") == "0", "the clock kind saved at the end: %r" % (s.ini(),))


def tell_and_check(s, reader, keys, wanted, settle=0.6):
    """Presses `keys` one by one and checks the readings told since, in
    order: each wanted one an exact (name, description) or a pattern for the
    description."""
    since = reader.mark()
    for k in keys:
        s.key(k)
        time.sleep(0.1)

    def matches(told):
        if len(told) != len(wanted):
            return False
        for (name, text), want in zip(told, wanted):
            if isinstance(want, tuple):
                if (name, text) != want:
                    return False
            elif not re.fullmatch(want, text):
                return False
        return True

    if wanted:
        poll(lambda: matches(reader.told(since)), timeout=5,
             what="%r told after %s (told %r)" % (wanted, "+".join(keys), reader.told(since)))
    time.sleep(settle)
    told = reader.told(since)
    check(matches(told), "after %s the screen reader was told %r, not %r" % ("+".join(keys), told, wanted))


def screen_reader(s):
    """A screen reader finds the device named after its mode and reads the
    LCD in words. It is told of each change that matters (a mode, a run's
    start and end, a stop or a split, a preset, a countdown's start) and of
    nothing else: not the hits of a run, not a running stopwatch. The
    menu's Japanese items say what they do in English; in Japanese the
    reading is Japanese and the items need no words."""
    missing = e2e.ScreenReader.missing()
    check(missing is None, "%s (scripts/ensure-deps.sh installs it)" % missing)
    s.write_ini({"MAX": {"SEC010": "0E"}})
    reader = e2e.ScreenReader(s)
    ready = reader.wait("ready", timeout=20)
    check(ready == {"name": "STNG, rapid fire", "description": "STNG, best 14"}, "at start: %r" % (ready,))
    s.focus(poll(s.viewable_window, timeout=10, what="the program's window"))
    stng = "STNG, rapid fire"
    tell_and_check(s, reader, ["s"], [(stng, "STNG, best 14, 10 seconds")])
    tell_and_check(s, reader, ["b"], [(stng, "STNG, 1 hit, 10 seconds left")])
    tell_and_check(s, reader, ["v", "b", "v"], [])
    heard = reader.ask("read")
    check(heard["name"] == stng and re.fullmatch(r"STNG, 4 hits, (10|[1-9]) seconds? left", heard["description"]),
          "read during the run: %r" % (heard,))
    since = reader.mark()
    poll(lambda: reader.told(since), timeout=14, what="the end of the run")
    tell_and_check(s, reader, [], [])
    check(reader.told(since) == [(stng, "STNG, score 4")], "the run's end: %r" % (reader.told(since),))

    # Readings of every kind in a table: the keys, then what is told.
    stop = "STOP, stopwatch"
    rows = [
        (["a"], [r"TIME, \d{1,2}:\d\d:\d\d"]),
        (["a"], [(stop, "STOP, at zero")]),
        (["b"], [r"STOP, running, 0\.\d\d seconds"]),
        (["v"], [r"STOP, split at [01]\.\d\d seconds, still running"]),
        (["v"], [r"STOP, split at [1-3]\.\d\d seconds, still running"]),
        (["b"], [r"STOP, running, \d\.\d\d seconds"]),
        (["b"], [r"STOP, stopped at \d\.\d\d seconds"]),
        (["v"], [(stop, "STOP, at zero")]),
        (["s"], [("CNTD, countdown", "CNTD, 2 minutes")]),
        (["v"], [("CNTD, countdown", "CNTD, 3 minutes")]),
        (["b"], [("CNTD, countdown", "CNTD, 3 minutes left")]),
    ]
    for keys, wanted in rows:
        tell_and_check(s, reader, keys, wanted)
    told = reader.said("told", 0)
    check(any(t["change"] == "accessible-name" and t["name"] == "TIME, clock" for t in told),
          "a new mode is told by name: %r" % (told,))
    time.sleep(1.0)
    check(re.fullmatch(r"CNTD, 2 minutes 5\d seconds left", reader.ask("read")["description"]),
          "the countdown read a second later: %r" % (reader.ask("read"),))
    # While the stopwatch runs, nothing is told, however long.
    tell_and_check(s, reader, ["s", "b"], [(stop, "STOP, at zero"), r"STOP, running, 0\.\d\d seconds"])
    tell_and_check(s, reader, [], [], settle=2.0)
    check(re.fullmatch(r"STOP, running, [2-9]\.\d\d seconds", reader.ask("read")["description"]),
          "the stopwatch read while it runs: %r" % (reader.ask("read"),))

    # The menu, walked from the item the focus goes to: the captions as they
    # are, each with what it does.
    s.open_menu()
    s.key("Down")
    time.sleep(0.3)
    menu = reader.ask("menu")
    top = [(m["name"], m["description"]) for m in menu]
    check(top[:2] == [("表示", "View: the whole device, only its LCD, or minimised"),
                      ("常に手前に表示", "Always in front of other windows")], "the menu's first items: %r" % (top,))
    check([m["name"] for m in menu] == ["表示", "常に手前に表示", "時計", "スキン", "コントローラー", "記録", "リセット", "終了"],
          "the menu's items: %r" % ([m["name"] for m in menu],))
    check(all(m["description"] for m in menu), "every item says what it does: %r" % (top,))
    clock = next(m for m in menu if m["name"] == "時計")
    subs = [(i["name"], i["description"], i["checked"]) for i in clock.get("items", [])]
    check(subs[:2] == [("[24時間] 通常時計", "24-hour clock, to the second", True),
                       ("[12時間] 通常時計 ", "12-hour clock, to the second", False)],
          "the clock submenu: %r" % (subs,))
    check(not next(m for m in menu if m["name"] == "リセット")["enabled"], "リセット is unavailable")
    s.key("Escape")
    poll(lambda: not s.menu_windows(), timeout=3, what="the menu to close")
    check(reader.quit() == 0, "the program ends as at a logout")

    # In Japanese: the mode stored at exit, in Japanese words.
    reader = e2e.ScreenReader(s, lang="ja_JP.UTF-8")
    ready = reader.wait("ready", timeout=20)
    check(ready == {"name": "STOP、ストップウォッチ", "description": "STOP、ゼロ"}, "in Japanese: %r" % (ready,))
    s.focus(poll(s.viewable_window, timeout=10, what="the program's window"))
    tell_and_check(s, reader, ["a"], [("STNG、連打", "STNG、ベスト 14")])
    s.open_menu()
    s.key("Down")
    time.sleep(0.3)
    menu = reader.ask("menu")
    check([m["name"] for m in menu][:2] == ["表示", "常に手前に表示"] and not any(m["description"] for m in menu),
          "in Japanese the captions need no words: %r" % ([(m["name"], m["description"]) for m in menu],))
    s.key("Escape")
    check(reader.quit() == 0, "the program ends as at a logout")


SCENARIOS = {f.__name__: f for f in [
    first_start_then_exit, shooting_run, held_key_counts_once, best_survives_kill, held_up_run, no_session_bus,
    every_press_counts, best_saved_within_a_second,
    startup_error,
    menu_commands, compact_view_clamp, shape_and_hole, drag_moves_window, hot_areas, ten_clicks,
    clock_shows_time, unwritable_config, special_settings_files, type_game_keypad, window_manager_rules,
    drags_at_every_edge, wayland_session,
    history_runs_and_window, history_window_installed, history_fifo, history_module_missing, keyboard_layouts,
    outline_at_scale_two, controllers_play, controllers_held_up, controllers_window, hung_controllers,
    ending_sessions_save_everything, session_manager_asks, screen_reader,
]}


def listing():
    """Every test to register: a scenario's name, with "@" and the window
    manager for those that run under several."""
    for name in SCENARIOS:
        if name in DESKTOPS:
            for wm in DESKTOPS[name]:
                yield "%s@%s" % (name, wm)
        else:
            yield name


def in_private_tmp(argv):
    """Runs this scenario again in a mount namespace of its own, with an
    empty /tmp that goes away with it: the compositors look there for free
    X display numbers, and mutter gives up after 50 lock files. A checkout or
    build under /tmp is bound back in from the hidden /tmp, which the shell
    still reaches through its working folder."""
    paths = [os.path.abspath(p) for p in (sys.executable, __file__, *argv[1:2], *argv[3:]) if "/" in p]
    paths += [os.path.abspath(p.partition("=")[2]) for p in argv[3:] if p.startswith("--program=")]
    kept = sorted({os.path.relpath(p, "/tmp").split(os.sep)[0] for p in paths if p.startswith("/tmp/")})
    mount = ('here=$(pwd) && cd /tmp && mount -t tmpfs -o mode=1777 tapwick-e2e /tmp'
             ' && for d in $TAPWICK_E2E_KEPT; do mkdir -p "/tmp/$d" && mount --no-canonicalize --bind "$d" "/tmp/$d" || exit 1; done'
             ' && cd "$here" && exec "$@"')
    command = ["unshare", "--mount", "--propagation", "private", "sh", "-c", mount, "sh", sys.executable] + argv
    probe = subprocess.run(command[:4] + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if probe.returncode != 0:
        print("SKIP: no private mount namespace here (%s)" % probe.stderr.strip())
        return e2e.SKIP
    env = dict(os.environ, **{e2e.PRIVATE_TMP: "1", "TAPWICK_E2E_KEPT": " ".join(kept)})
    return subprocess.run(command, env=env).returncode


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(listing()))
        return 0
    if len(argv) < 3 or argv[2] not in set(listing()):
        print("usage: %s BUILD_DIR {%s} [--keep] [--program=PATH]" % (argv[0], ",".join(listing())),
              file=sys.stderr)
        return 2
    name, _, wm = argv[2].partition("@")
    wm = wm or "openbox"
    if wm in e2e.WAYLAND_SESSIONS and os.environ.get(e2e.PRIVATE_TMP) != "1":
        return in_private_tmp(argv)
    for tool in ("Xvfb",):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            return e2e.SKIP
    for tool in {e2e.manager_program(wm), "xdotool", "xwininfo", "xprop", "xwd", "xset", "xlogo"}:
        if not shutil.which(tool):
            print("missing tool: %s (scripts/ensure-deps.sh installs it)" % tool, file=sys.stderr)
            return 1
    keep = "--keep" in argv
    given = [a.partition("=")[2] for a in argv[3:] if a.startswith("--program=")]
    started = time.monotonic()
    with e2e.Session(argv[1], keep=keep, wm=wm) as s:
        if given:
            s.program = s.given_program = os.path.abspath(given[0])
        try:
            SCENARIOS[name](s)
        except e2e.Skip as e:
            print("SKIP %s: %s" % (argv[2], e))
            return e2e.SKIP
        except Failure as e:
            print("FAIL %s: %s" % (argv[2], e), file=sys.stderr)
            if keep:
                print("kept: %s" % s.tmp, file=sys.stderr)
            return 1
    print("ok %s (%.1f s)" % (argv[2], time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
