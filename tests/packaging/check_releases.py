#!/usr/bin/env python3
"""packaging/releases.cmake turns docs/changes.md into the Debian changelog and
the AppStream releases. Fed small files, it must write a changelog that
Debian's own parser reads back entry by entry, with the weekday GNU date gives
for each release's day, and well-formed <release> elements with the same text;
a malformed file must stop it with the line at fault.

    check_releases.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

src = sys.argv[1]
problems = []
MAINTAINER = "Test Packager <test@example.org>"

DRIVER = f"""
include({src}/packaging/releases.cmake)
tapwick_read_releases(${{CHANGES}} tapwick "{MAINTAINER}" R)
file(WRITE ${{OUT}}/changelog "${{R_DEBIAN_CHANGELOG}}")
file(WRITE ${{OUT}}/releases.xml "<releases>\\n${{R_APPSTREAM}}</releases>\\n")
file(WRITE ${{OUT}}/newest "${{R_NEWEST_VERSION}} ${{R_NEWEST_DATE}}")
"""


def convert(work, text):
    with open(os.path.join(work, "changes.md"), "w", encoding="utf-8") as f:
        f.write(text)
    return subprocess.run(["cmake", f"-DCHANGES={work}/changes.md", f"-DOUT={work}",
                           "-P", os.path.join(work, "driver.cmake")], capture_output=True, text=True)


# Leap days, a century that is not a leap year, January and February (which
# the weekday formula treats as months of the year before), and items whose
# text holds what CMake lists and XML take specially.
GOOD = """# Changes

Intro text - not a release; with [brackets] and a semicolon.

## 1.10.0 (2024-02-29)

- Fish & chips; <b>bold</b> [sic]
  and a second line.
- Another.

## 1.9.0 (2000-01-01)

- Leap century.

## 1.2 (2100-03-01)

- Not a leap year.

## 0.1 (1999-12-31)

- First.
"""
ITEMS = {
    "1.10.0": ["Fish & chips; <b>bold</b> [sic] and a second line.", "Another."],
    "1.9.0": ["Leap century."],
    "1.2": ["Not a leap year."],
    "0.1": ["First."],
}
DATES = {"1.10.0": "2024-02-29", "1.9.0": "2000-01-01", "1.2": "2100-03-01", "0.1": "1999-12-31"}

BAD = [
    ("a heading without its date", "## 1.0.0\n\n- Something.\n", ":1: a release heading reads"),
    ("text that is not an item", "## 1.0.0 (2024-01-01)\n\nA paragraph.\n", ":3: expected a '- ' item"),
    ("a release without changes", "## 1.1.0 (2024-01-02)\n\n## 1.0.0 (2024-01-01)\n\n- Something.\n",
     "release 1.1.0 lists no changes"),
    ("no release at all", "# Changes\n\nNothing yet.\n", "no release headings"),
    ("a month that does not exist", "## 1.0.0 (2024-13-01)\n\n- Something.\n", "2024-13-01 is not a date"),
]

with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(work, "driver.cmake"), "w") as f:
        f.write(DRIVER)

    run = convert(work, GOOD)
    if run.returncode != 0:
        problems.append(f"a well-formed file was refused:\n{run.stderr}")
    else:
        newest = open(os.path.join(work, "newest")).read()
        if newest != "1.10.0 2024-02-29":
            problems.append(f"newest release is {newest!r}, expected '1.10.0 2024-02-29'")

        # Debian's parser, entry by entry, one rfc822 paragraph each.
        parsed = subprocess.run(["dpkg-parsechangelog", "-l", os.path.join(work, "changelog"), "--all",
                                 "--format", "rfc822"], capture_output=True, text=True)
        if parsed.returncode != 0 or parsed.stderr.strip():
            problems.append(f"dpkg-parsechangelog: {parsed.stderr}")
        entries = [dict(line.split(": ", 1) for line in para.splitlines() if ": " in line and not line[0].isspace())
                   for para in parsed.stdout.split("\n\n") if para.strip()]
        versions = [e.get("Version") for e in entries]
        if versions != list(ITEMS):
            problems.append(f"changelog entries are {versions}, expected {list(ITEMS)}")
        for e in entries:
            v = e.get("Version")
            if v not in DATES:
                continue
            want = subprocess.run(["date", "-u", "-d", f"{DATES[v]} 12:00", "+%a, %d %b %Y %H:%M:%S +0000"],
                                  capture_output=True, text=True, env=dict(os.environ, LC_ALL="C")).stdout.strip()
            if e.get("Date") != want:
                problems.append(f"{v}: changelog date {e.get('Date')!r}, expected {want!r}")
            if e.get("Maintainer") != MAINTAINER:
                problems.append(f"{v}: maintainer {e.get('Maintainer')!r}")
        text = open(os.path.join(work, "changelog"), encoding="utf-8").read()
        if "  * Fish & chips; <b>bold</b> [sic]\n    and a second line.\n  * Another.\n" not in text:
            problems.append(f"the first item did not come through as written:\n{text}")

        try:
            releases = ET.parse(os.path.join(work, "releases.xml")).getroot()
            got = {r.get("version"): (r.get("date"), [li.text for li in r.iterfind("description/ul/li")])
                   for r in releases.iterfind("release")}
            want = {v: (DATES[v], ITEMS[v]) for v in ITEMS}
            if got != want or [r.get("version") for r in releases] != list(ITEMS):
                problems.append(f"AppStream releases are {got}, expected {want}")
        except ET.ParseError as e:
            problems.append(f"the AppStream releases are not well-formed XML: {e}")

    for name, text, message in BAD:
        run = convert(work, text)
        if run.returncode == 0:
            problems.append(f"{name}: accepted")
        elif message not in " ".join(run.stderr.split()):
            problems.append(f"{name}: the error does not say {message!r}:\n{run.stderr}")

for p in problems:
    print(p)
if not problems:
    print(f"one good file of {len(ITEMS)} releases and {len(BAD)} bad ones handled")
sys.exit(1 if problems else 0)
