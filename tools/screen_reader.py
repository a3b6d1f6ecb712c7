"""A stand-in screen reader for the window tests and the benchmark. Run
inside a session bus of its own, with Debian's python3 (it needs
python3-pyatspi):

    dbus-run-session -- /usr/bin/python3 screen_reader.py [--deaf] PROGRAM

It registers with the accessibility registry for the changes a screen reader
speaks, starts PROGRAM, and writes one JSON object per line on standard
output. With --deaf it registers for nothing: a desktop whose accessibility
bus runs with no screen reader on it.

    {"started": PID}              the program has been started
    {"ready": {...}}              the program's window has appeared (its reading)
    {"told": {...}}               the program told of a change (the reading then)
    {"read": {...}}               the answer to "read"
    {"menu": [...]}               the answer to "menu": the tree of the menu
                                  that holds the focused item
    {"ended": STATUS}             the program has ended

where a reading is {"name": ..., "description": ...}. It reads commands, one
per line, on standard input: read, menu, quit (ends the program politely, as
a logout does, and then itself).
"""

import json
import signal
import subprocess
import sys
import threading

import pyatspi
from gi.repository import GLib

APP = "tapwick"


def say(**what):
    sys.stdout.write(json.dumps(what, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def device():
    """The device window: the program's first window, a frame."""
    app = application()
    if app is None or app.childCount == 0:
        return None
    window = app.getChildAtIndex(0)
    return window if window is not None and window.getRole() == pyatspi.ROLE_FRAME else None


def reading(acc, fresh=False):
    # The registry keeps what it was last told; a running reading changes
    # without telling, so an answer to "read" asks the program itself.
    if fresh:
        acc.clearCache()
    return {"name": acc.name, "description": acc.description}


def menu_tree(acc, depth=0):
    items = []
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        role = child.getRole()
        if role == pyatspi.ROLE_SEPARATOR:
            continue
        if role in MENU_ITEMS:
            states = child.getState()
            item = {"name": child.name, "description": child.description,
                    "enabled": states.contains(pyatspi.STATE_ENABLED),
                    "checked": states.contains(pyatspi.STATE_CHECKED)}
            # A submenu stands below its item.
            below = menu_tree(child, depth + 1) if depth < 3 else []
            if below:
                item["items"] = below
            items.append(item)
        elif depth < 3:
            items.extend(menu_tree(child, depth + 1))
    return items


MENU_ITEMS = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_CHECK_MENU_ITEM,
              pyatspi.ROLE_RADIO_MENU_ITEM)


def main(argv):
    deaf = "--deaf" in argv
    program = [a for a in argv[1:] if a != "--deaf"][0]

    state = {"ready": False, "focused": None}

    def heard(event):
        source = event.source
        if source is None:
            return
        role = source.getRole()
        if event.type.startswith("object:property-change") and role == pyatspi.ROLE_FRAME:
            kind = event.type.split(":")[-1]
            say(told=dict(reading(source), change=kind))
        elif event.type.startswith("object:state-changed:focused") and event.detail1 and role in MENU_ITEMS:
            # A popup menu is no child of the application: a screen reader
            # finds it by following the focus into it.
            state["focused"] = source

    # Listening before the program starts: it asks the registry once, at its
    # start, which changes anybody listens to.
    if deaf:
        pyatspi.Registry.getDesktop(0)  # the accessibility bus runs
    else:
        pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name",
                                               "object:property-change:accessible-description",
                                               "object:state-changed:focused")
    child = subprocess.Popen([program])
    say(started=child.pid)

    def watch():
        if child.poll() is not None:
            say(ended=child.returncode)
            pyatspi.Registry.stop()
            return False
        if not state["ready"]:
            window = device()
            if window is not None:
                state["ready"] = True
                say(ready=reading(window))
        return True

    def command(line):
        line = line.strip()
        if line == "read":
            window = device()
            say(read=reading(window, fresh=True) if window is not None else None)
        elif line == "menu":
            item = state["focused"]
            say(menu=menu_tree(item.parent) if item is not None and item.parent is not None else [])
        elif line == "quit":
            child.send_signal(signal.SIGTERM)
        return False

    def commands():
        for line in sys.stdin:
            GLib.idle_add(command, line)
        GLib.idle_add(command, "quit")

    threading.Thread(target=commands, daemon=True).start()
    GLib.timeout_add(50, watch)
    try:
        pyatspi.Registry.start()
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
