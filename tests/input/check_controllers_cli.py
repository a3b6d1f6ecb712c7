#!/usr/bin/env python3
"""tapwick --controllers against hostile controllers, inside tapwick-fake-pad
(commands at $TAPWICK_FAKE_PAD): a name that holds a terminal's commands is
printed escaped, a binding the settings file holds that cannot be taken is
named once on standard error, escaped too, and nodes that hang in open or in
an ioctl are listed as not answering within the deadline.

usage: check_controllers_cli.py TAPWICK
"""

import os
import socket
import subprocess
import sys
import tempfile
import time


def pad(command):
    with socket.socket(socket.AF_UNIX) as c:
        c.connect(os.environ["TAPWICK_FAKE_PAD"])
        c.sendall(command + b"\n")
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = c.recv(256)
            if not chunk:
                break
            answer += chunk
    if not answer.startswith(b"ok"):
        sys.exit("fake controllers: %r: %r" % (command, answer))


def main(program):
    failures = []

    def check(cond, message):
        if not cond:
            failures.append(message)

    # A title, a colour and a bell from the name; a C1 control as a byte of
    # its own and as UTF-8; a mark that turns the line around.
    name = b"\x1b]0;owned\x07Pad \x1b[31mred\x9b \xc2\x9b \xe2\x80\xae"
    pad(b"plug event3 pad 054c 09cc " + name)
    pad(b"hang event5 open")
    pad(b"plug event5 pad 0001 0002 Hung Pad")
    pad(b"hang event6 ioctl")
    pad(b"plug event6 stick 0079 0006 Stuck Stick")
    with tempfile.TemporaryDirectory() as home:
        config = os.path.join(home, "TAPWICK")
        os.makedirs(config)
        with open(os.path.join(config, "TAPWICK.ini"), "wb") as f:
            f.write(b"[CONTROLLERS]\n054C:09CC B=\x1b[2J\n054C:09CC START=btn_start\n")
        env = dict(os.environ, XDG_CONFIG_HOME=home, LANG="C.UTF-8")
        env.pop("DISPLAY", None)
        began = time.monotonic()
        res = subprocess.run([program, "--controllers"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=30)
        took = time.monotonic() - began
    out, err = res.stdout, res.stderr
    check(res.returncode == 0, "status %d" % res.returncode)
    check(took < 3, "took %.1f s: nodes that hang held it" % took)
    for stream, text in (("stdout", out), ("stderr", err)):
        raw = [c for c in text if c < 0x20 and c != 0x0a]
        check(not raw and b"\xc2\x9b" not in text and b"\xe2\x80\xae" not in text and b"\x9b" not in text,
              "%s holds control characters: %r" % (stream, text))
    lines = out.decode().splitlines()
    check(lines[:3] == [
        "event3  \\x1b]0;owned\\x07Pad \\x1b[31mred\\x9b \\u{009b} \\u{202e} (054C:09CC)",
        "    readable",
        "    buttons: A=BTN_EAST B=none START=BTN_START SELECT=BTN_SELECT",
    ], "the hostile pad: %r" % lines[:3])
    for head in ("event5  Hung Pad (0001:0002)", "event6  Stuck Stick (0079:0006)"):
        check(head in lines and "does not answer" in lines[lines.index(head) + 1],
              "%s not listed as not answering: %r" % (head, lines))
    said = [line for line in err.decode().splitlines() if line.startswith("tapwick: ")]
    check(len(said) == 1 and "B of the model 054C:09CC to \"\\x1b[2J\", which names no button" in said[0],
          "the binding that cannot be read, once: %r" % said)

    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    if not failures:
        print("ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
