#!/usr/bin/env python3
"""End-to-end scenarios of the built program, one per CTest test.

usage: scenarios.py BUILD_DIR SCENARIO [--keep]
       scenarios.py --list
Each scenario runs in its own Xvfb with openbox and a fresh settings folder.
Exits 77 (skipped) when Xvfb is not installed.
"""

import math
import os
import re
import shutil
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


def startup_error(s):
    s.write_ini({"SETUP": {"POSI_X": "100", "POSI_Y": "50", "SKIN": "abc", "COMPACT": "1", "TIME": "2",
                           "BEHIND": "False", "MODE": "2"},
                 "MAX": {"SEC010": "2A"}})
    s.start(wait=False)
    box = poll(lambda: s.viewable_window(e2e.ERROR_TITLE, size=None), timeout=10, what="the error box")
    check(s.viewable_window() is None, "no device window while the error shows")
    g = s.geometry(box)
    # The text cannot be read back through X (the box offers no copy and no
    # selection here); its wording is the core's, tested there. What shows
    # is a small box with one button, above nothing else of the program.
    check(g["w"] < 400 and g["h"] < 200, "a small message box: %r" % g)
    s.focus(box)
    check(s.app.poll() is None, "the program waits for the box")
    s.key("Return")
    check(s.wait_exit() == 0, "closing the box ends the program")
    ini = s.ini()
    want = {"SETUP": {"POSI_X": "100", "POSI_Y": "50", "SKIN": "0", "COMPACT": "0", "TIME": "0",
                      "BEHIND": "True", "MODE": "0"}, "MAX": {"SEC010": "00"}}
    check(ini == want, "reset values and the old position are stored: %r" % ini)
    s.start()
    check(window_box(s) == (100, 50), "the next start uses the stored place: %r" % (window_box(s),))
    r = s.wait_lcd("   0   ")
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

    # Always in front: the native window is made anew on every change.
    for above in (False, True):
        before = s.window()
        s.choose(*MENU["TOP_VIEW"])
        poll(lambda: s.viewable_window() not in (None, before), timeout=3, what="a new window")
        state = s.net_wm_state(s.window())
        check(("_NET_WM_STATE_ABOVE" in state) == above, "always in front %s: %r" % (above, state))
        s.focus()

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
    sets a best score it cannot keep, and ends cleanly."""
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
    os.chmod(locked, 0o555)
    s.env["XDG_CONFIG_HOME"] = locked
    s.start(prefix=prefix)
    s.wait_lcd("   0   ")
    s.key("s")
    s.wait_lcd("   0 10")
    s.key(*(["b", "v"] * 3), delay=30)
    s.wait_lcd("   6 10")
    wait_run_end(s, 6)
    s.choose(*MENU["Quit"])
    check(s.wait_exit() == 0, "the program ends normally")
    check(os.listdir(locked) == [], "nothing could be written, nothing was: %r" % os.listdir(locked))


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


SCENARIOS = {f.__name__: f for f in [
    first_start_then_exit, shooting_run, held_key_counts_once, best_survives_kill, startup_error,
    menu_commands, compact_view_clamp, shape_and_hole, drag_moves_window, hot_areas, ten_clicks,
    clock_shows_time, unwritable_config, type_game_keypad, keyboard_layouts, outline_at_scale_two,
]}


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(SCENARIOS))
        return 0
    if len(argv) < 3 or argv[2] not in SCENARIOS:
        print("usage: %s BUILD_DIR {%s} [--keep]" % (argv[0], ",".join(SCENARIOS)), file=sys.stderr)
        return 2
    for tool in ("Xvfb",):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            return e2e.SKIP
    for tool in ("openbox", "xdotool", "xwininfo", "xprop", "xwd", "xset"):
        if not shutil.which(tool):
            print("missing tool: %s (scripts/ensure-deps.sh installs it)" % tool, file=sys.stderr)
            return 1
    keep = "--keep" in argv
    started = time.monotonic()
    with e2e.Session(argv[1], keep=keep) as s:
        try:
            SCENARIOS[argv[2]](s)
        except Failure as e:
            print("FAIL %s: %s" % (argv[2], e), file=sys.stderr)
            if keep:
                print("kept: %s" % s.tmp, file=sys.stderr)
            return 1
    print("ok %s (%.1f s)" % (argv[2], time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
