"""Drives the built program on a private X server and reads what it shows.

Everything here talks to the program the way a player does: XTest key and
mouse events through xdotool, the window as the X server sees it (xwininfo,
xprop), the LCD read back from a screenshot by matching each place against
the very pictures the program paints (rendered by tools/tapwick-glyphs), and
the settings file on disk.
"""

import ctypes
import ctypes.util
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77  # CTest SKIP_RETURN_CODE

TITLE = "Tapwick Advanced 2"
ERROR_TITLE = "Tapwick Advanced\u30002"
SCREEN_W, SCREEN_H = 1024, 768
FACE_W, FACE_H = 430, 263
FACE_OFFSET = (3, 22)  # face top-left inside the stored outer box

# LCD places in face pixels.
LARGE = {"s1000": (235, 61), "s0100": (257, 61), "s0010": (288, 61), "s0001": (310, 61)}
DOT = (278, 61)
SMALL = {"t10": (332, 69), "t01": (348, 69)}
LABEL = (223, 49)
LABELS = ["", "STNG", "TIME", "STOP", "SLOT", "TYPE", "CNTD"]
MARKER_Y = 95
LCD_BOX = (220, 48, 150, 52)  # holds every place above


def marker_x(n):
    return 238 + 19 * n


# Hot areas in face pixels (x, y, w, h).
AREAS = {
    "select": (63, 177, 48, 19),
    "start": (140, 176, 48, 19),
    "select4": (70, 174, 24, 24),
    "start4": (147, 174, 24, 24),
    "B": (239, 161, 49, 49),
    "A": (315, 160, 49, 49),
    "B34": (251, 174, 25, 25),
    "A34": (328, 174, 25, 25),
}


class Failure(AssertionError):
    pass


class Skip(Exception):
    """The scenario cannot run on this machine; the message says why."""


def check(cond, message):
    if not cond:
        raise Failure(message)


def poll(fn, timeout=5.0, interval=0.05, what="condition"):
    """Calls fn until it returns a true value; returns that value."""
    end = time.monotonic() + timeout
    last = None
    while True:
        last = fn()
        if last:
            return last
        if time.monotonic() > end:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


# --------------------------------------------------------------------------
# Pictures


def read_png(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG into (w, h, bytes)."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG file" % path)
    pos = 8
    idat = b""
    w = h = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and ctype == 6 and interlace == 0, "%s: only 8-bit RGBA PNG is read" % path)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = w * 4
    out = bytearray(h * stride)
    prev = bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if ftype == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - 4] if i >= 4 else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return w, h, bytes(out)


class Image:
    """An RGB picture; pixels as a flat bytes of r, g, b."""

    def __init__(self, w, h, rgb, ox=0, oy=0):
        self.w, self.h, self.rgb = w, h, rgb
        self.ox, self.oy = ox, oy  # where this picture's top-left lies

    def crop(self, x, y, w, h):
        x, y = x - self.ox, y - self.oy
        check(0 <= x and x + w <= self.w and 0 <= y and y + h <= self.h, "crop outside the picture")
        rows = []
        for yy in range(y, y + h):
            i = (yy * self.w + x) * 3
            rows.append(self.rgb[i:i + w * 3])
        return Image(w, h, b"".join(rows))

    def pixel(self, x, y):
        i = ((y - self.oy) * self.w + x - self.ox) * 3
        return tuple(self.rgb[i:i + 3])


class Glyphs:
    """The program's own pictures, as it renders them at scale 1."""

    def __init__(self, tool, workdir):
        out = os.path.join(workdir, "glyphs")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        subprocess.run([tool, out], check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pics = {}
        for name in os.listdir(out):
            if name.endswith(".png"):
                self.pics[name[:-4]] = read_png(os.path.join(out, name))
        self._composed = {}

    def face(self, skin):
        w, h, rgba = self.pics["skin-%d" % skin]
        return w, h, rgba

    def composed(self, skin, name, x, y):
        """The face of `skin` with picture `name` (None: nothing) painted at (x, y)."""
        key = (skin, name, x, y)
        if key in self._composed:
            return self._composed[key]
        fw, _, face = self.face(skin)
        if name is None:
            raise KeyError(name)
        gw, gh, g = self.pics[name]
        out = bytearray()
        for yy in range(gh):
            for xx in range(gw):
                fi = ((y + yy) * fw + x + xx) * 4
                gi = (yy * gw + xx) * 4
                a = g[gi + 3]
                for c in range(3):
                    out.append((g[gi + c] * a + face[fi + c] * (255 - a) + 127) // 255)
        self._composed[key] = bytes(out)
        return self._composed[key]

    def plain(self, skin, x, y, w, h):
        key = (skin, None, x, y, w, h)
        if key not in self._composed:
            fw, _, face = self.face(skin)
            out = bytearray()
            for yy in range(h):
                i = ((y + yy) * fw + x) * 4
                row = face[i:i + w * 4]
                out += bytes(b for k, b in enumerate(row) if k % 4 != 3)
            self._composed[key] = bytes(out)
        return self._composed[key]


def distance(a, b):
    """Mean absolute difference per channel of two equal-size RGB strings."""
    return sum(abs(p - q) for p, q in zip(a, b)) / max(1, len(a))


# The largest mean difference per channel still taken as a match: the
# program and the tool render identically, so only compositing rounding
# separates a correct match from the screen.
MATCH_LIMIT = 6.0


class LcdReading:
    def __init__(self, text, label, marker, worst):
        self.text, self.label, self.marker, self.worst = text, label, marker, worst

    def __repr__(self):
        return "LcdReading(text=%r, label=%r, marker=%r)" % (self.text, self.label, self.marker)


def best_match(glyphs, skin, shot, x, y, w, h, candidates):
    """Names the candidate (a picture name, or None for nothing painted) that
    the screen region looks most like; '?' when none is close."""
    region = shot.crop(x, y, w, h).rgb
    best, best_d = "?", 1e9
    for name, cw, ch in candidates:
        if name is None:
            ref = glyphs.plain(skin, x, y, w, h)
        else:
            if (cw, ch) != (w, h):
                continue
            ref = glyphs.composed(skin, name, x, y)
        d = distance(region, ref)
        if d < best_d:
            best, best_d = name, d
    if best_d > MATCH_LIMIT:
        return "?", best_d
    return best, best_d


def read_lcd(glyphs, shot, skin, compact=False):
    """Reads the LCD from a face-sized screenshot, in the form of the core's
    Lcd::text(): four large places (':' after the second while the colon is
    lit), a blank, two small places."""
    background = 3 if compact else skin
    worst = 0.0

    def place(x, y, w, h, prefix, indices, to_char):
        nonlocal worst
        cands = [(None, w, h)] + [("%s-%d" % (prefix, i), w, h) for i in indices]
        name, d = best_match(glyphs, background, shot, x, y, w, h, cands)
        worst = max(worst, d)
        if name == "?":
            return "?"
        if name is None:
            return " "
        return to_char(int(name.split("-")[1]))

    def large(i):
        return str(i) if i <= 9 else " "

    def small(i):
        return str(i) if i <= 9 else {12: "\u30b3", 13: "\u30ed"}.get(i, " ")

    figs = {}
    for slot, (x, y) in LARGE.items():
        figs[slot] = place(x, y, 19, 32, "a", list(range(10)) + [11], large)
    colon = place(DOT[0], DOT[1], 8, 32, "a", [10], lambda i: ":")
    for slot, (x, y) in SMALL.items():
        figs[slot] = place(x, y, 15, 24, "b", list(range(10)) + [11, 12, 13], small)
    text = (figs["s1000"] + figs["s0100"] + (":" if colon == ":" else "") + figs["s0010"] + figs["s0001"]
            + " " + figs["t10"] + figs["t01"])
    if colon == "?":
        text += "?"
    # The label: c-0 is 8 rows high, the others 10.
    label = "?"
    cands = [(None, 25, 10)] + [("c-%d" % i, 25, 10) for i in range(1, 7)]
    name, d = best_match(glyphs, background, shot, LABEL[0], LABEL[1], 25, 10, cands)
    if name is None:
        label = ""
    elif name != "?":
        label = LABELS[int(name.split("-")[1])]
    worst = max(worst, d)
    marker = -1
    for n in range(5):
        name, d = best_match(glyphs, background, shot, marker_x(n), MARKER_Y, 9, 3,
                             [(None, 9, 3), ("b-10", 9, 3)])
        if name == "b-10":
            marker = n
    return LcdReading(text, label, marker, worst)


def which_face(glyphs, shot):
    """The skin whose face the screenshot shows, compared above and below the
    LCD (some faces share whole corners, so look at most of the body)."""
    regions = [(20, 20, 390, 26), (20, 105, 390, 135)]
    best, best_d = None, 1e9
    for skin in range(5):
        d = max(distance(shot.crop(*r).rgb, glyphs.plain(skin, *r)) for r in regions)
        if d < best_d:
            best, best_d = skin, d
    return best if best_d <= MATCH_LIMIT else None


# --------------------------------------------------------------------------
# The X server and the program


def read_ini(path):
    """The settings file as {section: {key: text}} (raw text, no unquoting)."""
    out = {}
    section = None
    if not os.path.exists(path):
        return out
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\r\n")
        m = re.match(r"^\[(.*)\]$", line)
        if m:
            section = out.setdefault(m.group(1), {})
        elif "=" in line and section is not None:
            k, v = line.split("=", 1)
            section[k] = v
    return out


def write_ini(path, sections):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        for name, keys in sections.items():
            f.write("[%s]\n" % name)
            for k, v in keys.items():
                f.write("%s=%s\n" % (k, v))
            f.write("\n")


# The window managers a session can run, each as a command line. mutter and
# xfwm4 talk to a session bus for their settings; each gets a private one.
WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
    "xfwm4": ["dbus-run-session", "--", "xfwm4", "--replace", "--compositor=on"],
    "icewm": ["icewm"],
    "fluxbox": ["fluxbox"],
    # Without compositing it needs no OpenGL; its own bus, as mutter's.
    "kwin": ["dbus-run-session", "--", "env", "KWIN_COMPOSE=N", "kwin_x11", "--replace"],
}

# Wayland sessions: the compositor runs headless on a virtual screen and runs
# X programs through XWayland.
WAYLAND_SESSIONS = {
    "mutter-wayland": ["mutter", "--wayland", "--headless", "--virtual-monitor", "%dx%d" % (SCREEN_W, SCREEN_H)],
    "kwin-wayland": ["kwin_wayland", "--virtual", "--xwayland", "--width", str(SCREEN_W), "--height",
                     str(SCREEN_H), "--socket", "tapwick-e2e"],
}

# Set in a process that has /tmp to itself (a private mount namespace).
PRIVATE_TMP = "TAPWICK_E2E_PRIVATE_TMP"


def manager_program(wm):
    """The window manager's own program in its command line, past the
    commands that start it (a bus, an environment)."""
    words = WAYLAND_SESSIONS.get(wm) or WINDOW_MANAGERS[wm]
    if "--" in words:
        words = words[words.index("--") + 1:]
    if words[0] == "env":
        words = [w for w in words[1:] if "=" not in w]
    return words[0]


class SessionBus:
    """A connection to a D-Bus session bus that stays open, for services
    that keep what a caller opened only while its connection lasts (the
    command-line clients close theirs after each call). Only what the tests
    send: method calls with strings, object paths, numbers and booleans."""

    def __init__(self, address):
        params = dict(p.split("=", 1) for p in address.partition(":")[2].split(","))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(10)
        self.sock.connect(params["path"] if "path" in params else "\0" + params["abstract"])
        self.sock.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        reply = b""
        while not reply.endswith(b"\r\n"):
            reply += self.sock.recv(1)
        check(reply.startswith(b"OK"), "the session bus refused: %r" % reply)
        self.sock.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")

    def close(self):
        self.sock.close()

    @staticmethod
    def _put(buf, kind, value):
        """Appends one value of D-Bus type `kind`, aligned from the
        message's (or the body's) start."""
        align = {"y": 1, "g": 1, "b": 4, "i": 4, "u": 4, "s": 4, "o": 4, "d": 8}[kind]
        buf += b"\0" * (-len(buf) % align)
        if kind in "so":
            data = value.encode()
            buf += struct.pack("<I", len(data)) + data + b"\0"
        elif kind == "g":
            buf += struct.pack("<B", len(value)) + value.encode() + b"\0"
        else:
            buf += struct.pack({"y": "<B", "b": "<I", "i": "<i", "u": "<I", "d": "<d"}[kind], value)

    def call(self, destination, path, interface, member, signature="", *args):
        """Calls a method and returns the reply's body; raises Failure with
        the error's name when the call fails."""
        self.serial += 1
        body = bytearray()
        for kind, value in zip(signature, args):
            self._put(body, kind, value)
        fields = [(1, "o", path), (2, "s", interface), (3, "s", member), (6, "s", destination)]
        if signature:
            fields.append((8, "g", signature))
        msg = bytearray(b"l\x01\x00\x01" + struct.pack("<III", len(body), self.serial, 0))
        for code, kind, value in fields:
            msg += b"\0" * (-len(msg) % 8)
            msg += struct.pack("<B", code)
            self._put(msg, "g", kind)
            self._put(msg, kind, value)
        struct.pack_into("<I", msg, 12, len(msg) - 16)
        msg += b"\0" * (-len(msg) % 8)
        self.sock.sendall(bytes(msg + body))
        while True:
            kind, fields, body = self._receive()
            if kind in (2, 3) and fields.get(5) == self.serial:
                if kind == 3:
                    raise Failure("%s.%s failed: %s" % (interface, member, fields.get(4)))
                return body

    def _exactly(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            check(chunk, "the session bus closed the connection")
            data += chunk
        return data

    def _receive(self):
        head = self._exactly(16)
        check(head[:1] == b"l", "only little-endian messages are read")
        body_len, _, fields_len = struct.unpack("<III", head[4:16])
        raw = self._exactly(fields_len + (-fields_len % 8))
        body = self._exactly(body_len)
        fields, pos = {}, 0
        while pos < fields_len:
            pos += -pos % 8
            code, siglen = raw[pos], raw[pos + 1]
            kind = raw[pos + 2:pos + 2 + siglen].decode()
            pos += 3 + siglen
            if kind in "sou":
                pos += -(pos + 16) % 4
                n = struct.unpack_from("<I", raw, pos)[0]
                fields[code] = n if kind == "u" else raw[pos + 4:pos + 4 + n].decode()
                pos += 4 if kind == "u" else 5 + n
            elif kind == "g":
                n = raw[pos]
                fields[code] = raw[pos + 1:pos + 1 + n].decode()
                pos += 2 + n
        return head[1], fields, body


class RemoteDesktopPointer:
    """mutter's own pointer, moved and pressed through its remote desktop
    service. Under Wayland, XTest moves only XWayland's idea of the pointer,
    which the compositor neither sees nor follows. The pointer moves by
    steps from the screen's top-left corner, where it is put first."""

    SERVICE = "org.gnome.Mutter.RemoteDesktop"
    LEFT = 0x110  # the left button's evdev code

    def __init__(self, env):
        self.bus = SessionBus(env["DBUS_SESSION_BUS_ADDRESS"])
        reply = self.bus.call(self.SERVICE, "/org/gnome/Mutter/RemoteDesktop", self.SERVICE, "CreateSession")
        self.path = reply[4:4 + struct.unpack_from("<I", reply)[0]].decode()
        self._session("Start")
        self.at = (0, 0)
        self._session("NotifyPointerMotionRelative", "dd", -4.0 * SCREEN_W, -4.0 * SCREEN_H)

    def _session(self, member, signature="", *args):
        return self.bus.call(self.SERVICE, self.path, self.SERVICE + ".Session", member, signature, *args)

    def move_to(self, x, y):
        """Moves the pointer to (x, y), or as near as the screen allows."""
        x, y = max(0, min(SCREEN_W - 1, x)), max(0, min(SCREEN_H - 1, y))
        self._session("NotifyPointerMotionRelative", "dd", float(x - self.at[0]), float(y - self.at[1]))
        self.at = (x, y)

    def button(self, down):
        self._session("NotifyPointerButton", "ib", self.LEFT, 1 if down else 0)

    def close(self):
        try:
            self._session("Stop")
        finally:
            self.bus.close()


class FakeInputPointer:
    """kwin's own pointer, moved and pressed through its fake-input Wayland
    protocol by the build's tapwick-fake-pointer; as RemoteDesktopPointer."""

    def __init__(self, session):
        program = os.path.join(session.build, "tapwick-fake-pointer")
        check(os.path.exists(program), "%s is missing (it needs libwayland-dev, libwayland-bin and "
              "plasma-wayland-protocols, which scripts/ensure-deps.sh installs)" % program)
        env = dict(session.env, WAYLAND_DISPLAY=WAYLAND_SESSIONS[session.wm][-1])
        self.proc = subprocess.Popen([program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=session.log, text=True)
        self.at = (0, 0)
        self.move_to(0, 0)

    def _send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        check(self.proc.stdout.readline().strip() == "ok", "tapwick-fake-pointer did not take %r" % command)

    def move_to(self, x, y):
        x, y = max(0, min(SCREEN_W - 1, x)), max(0, min(SCREEN_H - 1, y))
        self._send("move %d %d" % (x, y))
        self.at = (x, y)

    def button(self, down):
        self._send("down" if down else "up")

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(5)


class PhysicalKeyboard:
    """Presses keys by their place on the keyboard, as XKB names them (AE01
    the first key of the digit row, AC01 the first letter key of the middle
    row, LFSH the left Shift), through XTest. Unlike xdotool, which looks for
    a key that types a symbol, this is what a real keyboard does: the layout
    set on the server decides what each key means."""

    def __init__(self, env):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self._xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self._xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._x11 = x11
        self._dpy = x11.XOpenDisplay(env["DISPLAY"].encode())
        check(self._dpy, "cannot open the display for XTest")
        # The key codes of the server's keyboard, by key name.
        keymap = subprocess.run(["xkbcomp", "-xkb", env["DISPLAY"], "-"], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, check=True).stdout
        self.codes = {m.group(1): int(m.group(2)) for m in re.finditer(r"<(\w+)>\s*=\s*(\d+);", keymap)}

    def close(self):
        if self._dpy:
            self._x11.XCloseDisplay(self._dpy)
            self._dpy = None

    def _send(self, name, down):
        check(name in self.codes, "the keyboard has no key %s" % name)
        self._xtst.XTestFakeKeyEvent(self._dpy, self.codes[name], 1 if down else 0, 0)
        self._x11.XSync(self._dpy, 0)

    def press(self, name):
        self._send(name, True)

    def paced(self, symbols, interval_ms):
        """Taps the keys that type `symbols` one `interval_ms` after the
        other, the pacing left to the X server (XTest's delay)."""
        for i, sym in enumerate(symbols):
            code = self._x11.XKeysymToKeycode(self._dpy, self._x11.XStringToKeysym(sym.encode()))
            self._xtst.XTestFakeKeyEvent(self._dpy, code, 1, interval_ms if i else 0)
            self._xtst.XTestFakeKeyEvent(self._dpy, code, 0, 10)
        self._x11.XSync(self._dpy, 0)

    def rapid(self, sym, count):
        """Presses the key that types `sym` `count` times a millisecond
        apart, each release in the millisecond of the next press, timed by
        the X server: Qt takes such a release and press for auto-repeat."""
        code = self._x11.XKeysymToKeycode(self._dpy, self._x11.XStringToKeysym(sym.encode()))
        for _ in range(count):
            self._xtst.XTestFakeKeyEvent(self._dpy, code, 1, 0)
            self._xtst.XTestFakeKeyEvent(self._dpy, code, 0, 1)
        self._x11.XSync(self._dpy, 0)

    def release(self, name):
        self._send(name, False)

    def tap(self, name, held=(), pause=0.03):
        """Presses and lets go of key `name` while the keys `held` (modifiers)
        are down."""
        for m in held:
            self.press(m)
        self.press(name)
        self.release(name)
        for m in reversed(held):
            self.release(m)
        time.sleep(pause)




class Session:
    """A private Xvfb with a window manager (openbox unless told otherwise),
    a scratch home and the built program."""

    def __init__(self, build_dir, keep=False, wm="openbox"):
        self.wm = wm
        self.build = os.path.abspath(build_dir)
        self.program = os.path.join(self.build, "tapwick")
        self.given_program = None  # another copy to run instead, when given
        self.tmp = tempfile.mkdtemp(prefix="tapwick-e2e-")
        self.keep = keep
        self.procs = []
        self.groups = []  # processes started in a group of their own
        self.app = None
        self.log = open(os.path.join(self.tmp, "session.log"), "w")

    # -- lifecycle --
    def __enter__(self):
        try:
            self._start_x()
            self.glyphs = Glyphs(os.path.join(self.build, "tapwick-glyphs"), self.tmp)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start_x(self):
        if self.wm in WAYLAND_SESSIONS:
            self._start_wayland()
            return
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(w,), stdout=self.log, stderr=self.log)
        os.close(w)
        self.procs.append(xvfb)
        self.xvfb = xvfb
        number = b""
        end = time.monotonic() + 10
        while not number.endswith(b"\n"):
            if time.monotonic() > end or xvfb.poll() is not None:
                raise Failure("Xvfb did not start (see %s)" % self.log.name)
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self._make_env(":" + number.decode().strip())
        # Its own process group, so the manager goes with the bus that runs it.
        wm = subprocess.Popen(WINDOW_MANAGERS[self.wm], env=self.env, stdout=self.log, stderr=self.log,
                              start_new_session=True)
        self.procs.append(wm)
        self.groups.append(wm)
        self._wait_manager()
        if self.wm in ("xfwm4", "fluxbox"):
            # One workspace: with more, these carry any window dragged
            # against a screen edge over to the next one.
            self.xdotool("set_num_desktops", 1)
            poll(lambda: "= 1" in self.x("xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"), timeout=5,
                 what="a single workspace")
        self.x("xset", "r", "on")

    def _make_env(self, display):
        self.display = display
        home = os.path.join(self.tmp, "home")
        run = os.path.join(self.tmp, "run")
        os.makedirs(home, exist_ok=True)
        os.makedirs(run, mode=0o700, exist_ok=True)
        self.config = os.path.join(self.tmp, "config")
        os.makedirs(self.config, exist_ok=True)
        self.data = os.path.join(self.tmp, "data")
        os.makedirs(self.data, exist_ok=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "DISPLAY": self.display,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "XDG_RUNTIME_DIR": run,
            "LANG": "C.UTF-8",
            "TZ": os.environ.get("TZ", ""),
        }
        if not self.env["TZ"]:
            del self.env["TZ"]

    def _wait_manager(self):
        poll(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
             timeout=30, what=self.wm)

    def _start_wayland(self):
        """The compositor on a virtual screen of the usual size, with the
        program's X server (XWayland) its own. Only in a private /tmp: the
        X server's sockets and lock files go there, and nobody else's are
        seen."""
        check(os.environ.get(PRIVATE_TMP) == "1", "a Wayland session needs a /tmp of its own (run it via scenarios.py)")
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        os.chmod("/tmp/.X11-unix", 0o1777)  # as the compositors demand
        self._make_env("")
        del self.env["DISPLAY"]
        # A session bus of its own, which the test uses too, to reach the
        # compositor's remote-control services.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                               stdout=subprocess.PIPE, stderr=self.log)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        check(self.env["DBUS_SESSION_BUS_ADDRESS"], "the session bus did not start")
        command = list(WAYLAND_SESSIONS[self.wm])
        env = dict(self.env)
        if command[0] == "kwin_wayland":
            # The installed program carries a file capability, which this
            # container may not grant; a copy carries none.
            copy = os.path.join(self.tmp, "kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), copy)
            command[0] = copy
            env["KWIN_COMPOSE"] = "Q"  # drawn by the processor, no OpenGL
            # Its fake-input protocol, which moves its own pointer, goes
            # only to programs a desktop file names; the test's is none.
            env["KWIN_WAYLAND_NO_PERMISSION_CHECKS"] = "1"
        compositor = subprocess.Popen(command, env=env, stdout=self.log, stderr=self.log, start_new_session=True)
        self.procs.append(compositor)
        self.groups.append(compositor)

        def display():
            if compositor.poll() is not None:
                raise Failure("%s ended (see %s)" % (self.wm, self.log.name))
            # The first X server it started is the one for programs.
            numbers = sorted(int(n[1:]) for n in os.listdir("/tmp/.X11-unix") if re.fullmatch(r"X\d+", n))
            return ":%d" % numbers[0] if numbers else None
        self.display = self.env["DISPLAY"] = poll(display, timeout=30, what="XWayland of %s" % self.wm)
        auth = [f for f in os.listdir(self.env["XDG_RUNTIME_DIR"]) if f.startswith(".mutter-Xwaylandauth")]
        if auth:
            self.env["XAUTHORITY"] = os.path.join(self.env["XDG_RUNTIME_DIR"], auth[0])
        self._wait_manager()

    def close(self):
        if getattr(self, "_keyboard", None):
            self._keyboard.close()
        if self.app and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        for p in reversed(self.procs):
            if p.poll() is not None:
                continue
            # A process started in a group of its own goes with its group (a
            # manager under its bus); the leader is not reaped yet, so the
            # group is still the one started here.
            if p in self.groups:
                stop = lambda sig, p=p: os.killpg(p.pid, sig)
            else:
                stop = p.send_signal
            stop(signal.SIGTERM)
            try:
                p.wait(3)
            except subprocess.TimeoutExpired:
                stop(signal.SIGKILL)
                p.wait()
        self.log.close()
        if not self.keep:
            shutil.rmtree(self.tmp, ignore_errors=True)

    # -- X helpers --
    def x(self, *args, check_rc=False):
        t0 = time.monotonic()
        res = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if os.environ.get("E2E_TRACE") and time.monotonic() - t0 > 0.5:
            print("slow (%.1f s): %s" % (time.monotonic() - t0, " ".join(args)), file=sys.stderr)
        if check_rc and res.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), res.stderr.strip()))
        return res.stdout

    def xdotool(self, *args):
        return self.x("xdotool", *[str(a) for a in args], check_rc=True)

    def key(self, *names, delay=20):
        self.xdotool("key", "--delay", delay, *names)

    def paced_keys(self, names, interval_ms):
        """Presses the keys one `interval_ms` after the other, timed by the X
        server itself (XTest's delay), as auto-fire hardware would: xdotool's
        own pacing jitters by tens of ms on a busy machine."""
        self.keyboard().paced(names, interval_ms)

    def keyboard(self):
        """The physical keyboard (see PhysicalKeyboard), opened once."""
        if not getattr(self, "_keyboard", None):
            self._keyboard = PhysicalKeyboard(self.env)
        return self._keyboard

    def keydown(self, name):
        self.xdotool("keydown", name)

    def keyup(self, name):
        self.xdotool("keyup", name)

    def mouse_to(self, x, y):
        # Not --sync: it waits for a motion that never comes when the pointer
        # is already there.
        self.xdotool("mousemove", x, y)
        poll(lambda: re.match(r"x:(-?\d+) y:(-?\d+)", self.x("xdotool", "getmouselocation")).groups()
             == (str(x), str(y)), timeout=3, interval=0.01, what="the pointer at %d,%d" % (x, y))

    def click_screen(self, x, y, button=1, repeat=1, delay=60):
        self.mouse_to(x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", delay, button)

    def windows(self, name=TITLE):
        out = self.x("xdotool", "search", "--name", "^%s$" % re.escape(name))
        return [int(w) for w in out.split()]

    def geometry(self, wid):
        out = self.x("xwininfo", "-id", str(wid))
        if not out:
            return None
        get = lambda k: int(re.search(r"%s:\s+(-?\d+)" % k, out).group(1))
        return {
            "x": get("Absolute upper-left X"), "y": get("Absolute upper-left Y"),
            "w": get("Width"), "h": get("Height"),
            "viewable": "IsViewable" in out,
        }

    def viewable_window(self, name=TITLE, size=(FACE_W, FACE_H)):
        # The popup menu carries the program's title too; the device window
        # is the one of the face's size.
        for w in self.windows(name):
            g = self.geometry(w)
            if g and g["viewable"] and (size is None or (g["w"], g["h"]) == size):
                return w
        return None

    def net_wm_state(self, wid):
        return self.x("xprop", "-id", str(wid), "_NET_WM_STATE")

    def net_wm_name(self, wid):
        """The title window managers show, as the X server holds it."""
        out = self.x("xprop", "-id", str(wid), "-notype", "_NET_WM_NAME")
        m = re.match(r'_NET_WM_NAME = "(.*)"\s*$', out)
        return m.group(1) if m else None

    def work_area(self):
        """The part of the screen the window manager keeps for windows (less
        its panels), as x, y, w, h."""
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.x("xprop", "-root", "_NET_WORKAREA"))
        return tuple(int(v) for v in m.groups()) if m else (0, 0, SCREEN_W, SCREEN_H)

    def pointer(self):
        m = re.match(r"x:(-?\d+) y:(-?\d+)", self.x("xdotool", "getmouselocation"))
        return int(m.group(1)), int(m.group(2))

    def input_focus(self):
        """The window holding the keyboard, as xdotool names it."""
        return self.x("xdotool", "getwindowfocus", "-f").strip()

    def other_window(self, geometry="300x200+40+40", background="white"):
        """Another program's window (xlogo): started, mapped and returned as
        (process, window id)."""
        before = set(self.windows("xlogo"))
        proc = subprocess.Popen(["xlogo", "-geometry", geometry, "-bg", background, "-fg", background],
                                env=self.env, stdout=self.log, stderr=self.log)
        self.procs.append(proc)
        wid = poll(lambda: next((w for w in self.windows("xlogo") if w not in before
                                 and (self.geometry(w) or {}).get("viewable")), None),
                   timeout=10, what="the xlogo window")
        return proc, wid

    def shape_extents(self, wid):
        out = self.x("xwininfo", "-shape", "-id", str(wid))
        m = re.search(r"Window shape extents:\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else None

    def shape_rows(self, wid):
        """The window's outline as the X server holds it: for each row of the
        window, the list of (left, right) spans inside it, right exclusive."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        xext = ctypes.CDLL(ctypes.util.find_library("Xext"))

        class XRectangle(ctypes.Structure):
            _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]

        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XFree.argtypes = [ctypes.c_void_p]
        xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
        xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                             ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        dpy = x11.XOpenDisplay(self.display.encode())
        check(dpy, "cannot open the display")
        try:
            count, ordering = ctypes.c_int(0), ctypes.c_int(0)
            rects = xext.XShapeGetRectangles(dpy, wid, 0, ctypes.byref(count), ctypes.byref(ordering))  # bounding
            rows = {}
            for i in range(count.value):
                r = rects[i]
                for y in range(r.y, r.y + r.height):
                    rows.setdefault(y, []).append((r.x, r.x + r.width))
            if rects:
                x11.XFree(rects)
        finally:
            x11.XCloseDisplay(dpy)
        for spans in rows.values():
            spans.sort()
            merged = [spans[0]]
            for a, b in spans[1:]:
                if a <= merged[-1][1]:
                    merged[-1] = (merged[-1][0], max(merged[-1][1], b))
                else:
                    merged.append((a, b))
            spans[:] = merged
        return rows

    def screenshot(self, x=0, y=0, w=SCREEN_W, h=SCREEN_H, wid=None):
        """The screen (or a part of it) as the X server holds it; with `wid`,
        that window's own picture, in its own pixels (XWayland keeps no
        picture of the whole screen)."""
        which = ["-id", str(wid)] if wid else ["-root"]
        raw = subprocess.run(["xwd", *which, "-silent"], env=self.env, stdout=subprocess.PIPE, check=True).stdout
        hd = struct.unpack(">25I", raw[:100])
        header, width, height = hd[0], hd[4], hd[5]
        byte_order, bpp, bpl, ncolors = hd[7], hd[11], hd[12], hd[19]
        check(bpp in (24, 32) and hd[2] == 2, "unexpected screenshot format")
        step = bpp // 8
        off = header + ncolors * 12
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(width, x + w), min(height, y + h)
        check(x0 < x1 and y0 < y1, "screenshot area lies off the screen")
        rows = []
        for yy in range(y0, y1):
            i = off + yy * bpl + x0 * step
            row = raw[i:i + (x1 - x0) * step]
            # Pixels are 0xRRGGBB, least significant byte first on this server.
            if byte_order == 0:
                b, g, r = row[0::step], row[1::step], row[2::step]
            else:
                r, g, b = row[step - 3::step], row[step - 2::step], row[step - 1::step]
            rgb = bytearray(len(r) * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = r, g, b
            rows.append(bytes(rgb))
        img = Image(x1 - x0, y1 - y0, b"".join(rows))
        check((x0, y0, x1, y1) == (x, y, x + w, y + h), "the window lies partly off the screen")
        return img

    def shown(self, x, y, w, h):
        """A part of the screen as a person sees it, through ImageMagick's
        import. The xwd read above returns black where a shaped window is
        cut away, so it cannot tell what shows through the hole."""
        raw = subprocess.run(["import", "-silent", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                              "-depth", "8", "rgb:-"], env=self.env, stdout=subprocess.PIPE, check=True).stdout
        check(len(raw) == w * h * 3, "import gave %d bytes for %dx%d pixels" % (len(raw), w, h))
        return Image(w, h, raw, x, y)

    # -- the program --
    @property
    def ini_path(self):
        return os.path.join(self.config, "TAPWICK", "TAPWICK.ini")

    def ini(self):
        return read_ini(self.ini_path)

    def write_ini(self, sections):
        write_ini(self.ini_path, sections)

    def start(self, wait=True, prefix=()):
        """Starts the program; `prefix` runs it through another command
        (for example as another user)."""
        check(self.app is None or self.app.poll() is not None, "the program is already running")
        self.app_log = open(os.path.join(self.tmp, "tapwick.log"), "a")
        self.app = subprocess.Popen([*prefix, self.program], env=self.env, stdout=self.app_log,
                                    stderr=self.app_log)
        if wait:
            self.wait_window()
        return self.app

    def app_output(self):
        """What the program has written to standard output and error."""
        self.app_log.flush()
        with open(self.app_log.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_window(self, timeout=10):
        wid = poll(lambda: self.app.poll() is None and self.viewable_window() or self._died(),
                   timeout=timeout, what="the program's window")
        self.focus(wid)
        return wid

    def _died(self):
        if self.app.poll() is not None:
            raise Failure("the program ended (status %s) before showing its window" % self.app.returncode)
        return None

    def window(self):
        return poll(self.viewable_window, timeout=5, what="the program's window")

    def focus(self, wid=None):
        wid = wid or self.window()
        self.x("xdotool", "windowactivate", "--sync", str(wid))
        poll(lambda: self.x("xdotool", "getactivewindow").strip() == str(wid), timeout=3,
             what="the window to have the focus")
        return wid

    def face_origin(self):
        g = self.geometry(self.window())
        check(g is not None, "window vanished")
        return g["x"], g["y"]

    def face_shot(self, x=0, y=0, w=FACE_W, h=FACE_H):
        """A screenshot of the face, or of a part of it, in face pixels."""
        if self.wm in WAYLAND_SESSIONS:
            img = self.screenshot(x, y, w, h, wid=self.window())
        else:
            fx, fy = self.face_origin()
            img = self.screenshot(fx + x, fy + y, w, h)
        img.ox, img.oy = x, y
        return img

    def lcd(self, skin=0, compact=False):
        # Only the glass: in the compact view the rest may lie off the screen.
        return read_lcd(self.glyphs, self.face_shot(*LCD_BOX), skin, compact)

    def wait_lcd(self, expected, skin=0, compact=False, timeout=5, field="text"):
        """Polls until the LCD's field (text, label, marker) equals expected,
        or, when expected is callable, until it returns true for the reading."""
        seen = []

        def probe():
            r = self.lcd(skin, compact)
            value = getattr(r, field)
            seen.append(value)
            return r if (expected(value) if callable(expected) else value == expected) else None

        try:
            return poll(probe, timeout=timeout, interval=0.03, what="LCD %s" % field)
        except Failure:
            if callable(expected):
                expected = getattr(expected, "__doc__", None) or "the expected reading"
            uniq = []
            for s in seen:
                if not uniq or uniq[-1] != s:
                    uniq.append(s)
            raise Failure("LCD %s never became %r; it showed %r" % (field, expected, uniq[-8:]))

    def hold_lcd(self, expected, seconds=0.4, skin=0, compact=False, field="text"):
        """Checks the LCD keeps showing `expected` for a while (no reaction)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = getattr(self.lcd(skin, compact), field)
            check(value == expected, "LCD %s changed to %r; expected it to stay %r" % (field, value, expected))
            time.sleep(0.05)

    def click_face(self, fx, fy, button=1, repeat=1, delay=60):
        ox, oy = self.face_origin()
        self.click_screen(ox + fx, oy + fy, button, repeat, delay)

    def click_area(self, name, **kw):
        x, y, w, h = AREAS[name]
        self.click_face(x + w // 2, y + h // 2, **kw)

    def wait_exit(self, timeout=5):
        poll(lambda: self.app.poll() is not None, timeout=timeout, what="the program to end")
        return self.app.returncode

    def kill9(self):
        self.app.send_signal(signal.SIGKILL)
        self.app.wait()

    def kill_display(self):
        """The X server goes away at once, as when the desktop crashes."""
        self.xvfb.kill()
        self.xvfb.wait()

    # -- fake game controllers --
    def pads(self, *plugs, locked=(), hung=()):
        """A prefix for start(): the program runs in a private mount
        namespace whose /dev/input tapwick-fake-pad serves, with the nodes
        `plugs` ("event3 pad 054c 09cc Name", as its plug command takes
        them) there from the start, those named in `locked` refusing to
        open, and those in `hung` ("event5 open", "event6 ioctl") hanging
        there."""
        if os.geteuid() != 0 or not os.path.exists("/dev/fuse"):
            raise Skip("the fake controllers need root and /dev/fuse")
        self.pad_socket = os.path.join(self.tmp, "pads.sock")
        args = [os.path.join(self.build, "tapwick-fake-pad"), self.pad_socket]
        for p in plugs:
            args += ["--plug", p]
        for n in locked:
            args += ["--lock", n]
        for h in hung:
            args += ["--hang", h]
        return args

    def pad(self, command):
        """Sends one command to the fake controllers; returns the answer."""
        with socket.socket(socket.AF_UNIX) as c:
            c.connect(self.pad_socket)
            c.sendall((command + "\n").encode())
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = c.recv(256)
                if not chunk:
                    break
                answer += chunk
        answer = answer.decode().strip()
        check(answer.startswith("ok"), "fake controllers: %s: %s" % (command, answer))
        return answer

    def in_pads_namespace(self, *args):
        """Runs a command where the running program sees its controllers;
        returns (status, standard output)."""
        res = subprocess.run(["nsenter", "--mount", "--target", str(self.app.pid), "--", *args],
                             env={k: v for k, v in self.env.items() if k != "DISPLAY"},
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        return res.returncode, res.stdout + res.stderr

    # -- the popup menu --
    def menu_windows(self):
        """The program's popup windows on the screen now (override-redirect
        top-level windows of its class; xdotool search does not list them)."""
        out = []
        for line in self.x("xwininfo", "-root", "-children").splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) .*\("tapwick" "tapwick"\)', line)
            if m:
                info = self.x("xwininfo", "-id", m.group(1))
                if "IsViewable" in info and "Override Redirect State: yes" in info:
                    out.append(int(m.group(1), 16))
        return out

    # Plain spots of the face (no hot area): the first two lie inside both
    # outlines, the others in the normal one only.
    MENU_SPOTS = [(365, 100), (225, 100), (150, 40), (40, 230), (400, 30)]

    def open_menu(self):
        """Right-clicks a plain spot of the face that is on the screen and
        waits for the popup."""
        ox, oy = self.face_origin()
        spot = next((x, y) for x, y in self.MENU_SPOTS
                    if 0 <= ox + x < SCREEN_W and 0 <= oy + y < SCREEN_H)
        before = set(self.menu_windows())
        self.click_face(spot[0], spot[1], button=3)
        return poll(lambda: [w for w in self.menu_windows() if w not in before], timeout=3,
                    what="the popup menu")

    def choose(self, top, sub=None):
        """Chooses a menu command by keyboard: the top-level entry `top`
        (1 = the first enabled entry) and, for a submenu, its entry `sub`."""
        self.open_menu()
        self.key(*(["Down"] * top), delay=15)
        if sub is not None:
            # Opening a submenu by key makes its first entry current.
            self.key("Right", *(["Down"] * (sub - 1)), delay=15)
        self.key("Return")
        poll(lambda: not self.menu_windows(), timeout=3, what="the menu to close")


# Where each command sits in the popup, for Session.choose(): disabled
# entries and separators are passed over by the arrow keys.
MENU = {
    "VIEW_MAX": (1, 1), "VIEW_COMPACT": (1, 2), "VIEW_MIN": (1, 3),
    "TOP_VIEW": (2, None),
    "CLOCK_24": (3, 1), "CLOCK_12": (3, 2), "CLOCK_24_ABOUT": (3, 3), "CLOCK_12_ABOUT": (3, 4),
    "SKIN0": (4, 1), "SKIN1": (4, 2), "SKIN2": (4, 3), "SKIN3": (4, 4), "SKIN4": (4, 5),
    "CONTROLLERS": (5, None),
    "HISTORY": (6, None),
    "Quit": (7, None),
}


class ScreenReader:
    """The stand-in screen reader (screen_reader.py), in a session bus of its
    own, with the program it starts, as a person who cannot see the LCD
    runs it: QT_LINUX_ACCESSIBILITY_ALWAYS_ON, since no desktop here says a
    screen reader is on, and the xcb platform, the one that registers with
    the accessibility bus. Everything it says is kept in order."""

    # Debian's own interpreter: python3-pyatspi is installed for it.
    PYTHON = "/usr/bin/python3"

    @classmethod
    def missing(cls):
        """What is missing to run it, or None."""
        for tool in ("dbus-run-session", cls.PYTHON):
            if not shutil.which(tool):
                return "%s is not installed" % tool
        if subprocess.run([cls.PYTHON, "-c", "import pyatspi"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0:
            return "python3-pyatspi is not installed"
        return None

    def __init__(self, session, lang="C.UTF-8"):
        env = dict(session.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LANG=lang)
        helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "screen_reader.py")
        # Its own process group: the bus, the registry and the program go
        # with it when the session closes.
        self.proc = subprocess.Popen(["dbus-run-session", "--", self.PYTHON, helper, session.program], env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=session.log,
                                     text=True, encoding="utf-8", start_new_session=True)
        session.procs.append(self.proc)
        session.groups.append(self.proc)
        self.heard = []
        self._lock = threading.Lock()
        threading.Thread(target=self._listen, daemon=True).start()

    def _listen(self):
        for line in self.proc.stdout:
            try:
                said = json.loads(line)
            except ValueError:
                continue
            with self._lock:
                self.heard.append(said)

    def mark(self):
        """A place in what was heard, to look from."""
        with self._lock:
            return len(self.heard)

    def said(self, kind, since=0):
        with self._lock:
            return [h[kind] for h in self.heard[since:] if kind in h]

    def wait(self, kind, since=0, timeout=10):
        """The first message of `kind` heard after `since`."""
        poll(lambda: self.said(kind, since), timeout=timeout, what="the screen reader to hear %s" % kind)
        return self.said(kind, since)[0]

    def ask(self, command, timeout=10):
        """Sends `command` (read, menu) and returns the answer."""
        since = self.mark()
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        return self.wait(command, since, timeout)

    def told(self, since=0):
        """The readings the program told of since `since`, as (name, description)."""
        return [(t["name"], t["description"]) for t in self.said("told", since)
                if t["change"] == "accessible-description"]

    def quit(self, timeout=10):
        """Ends the program as a logout does, then the reader and its bus."""
        self.proc.stdin.write("quit\n")
        self.proc.stdin.flush()
        status = self.wait("ended", timeout=timeout)
        self.proc.wait(timeout)
        return status
