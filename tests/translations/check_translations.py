"""Fails when a translation file lacks a text the code uses, or a
translation the player would miss.

usage: check_translations.py LUPDATE SOURCE_LIST TS_FILE... [-- LUPDATE_OPTION...]

Runs lupdate over the sources into scratch copies of the .ts files: a copy
that comes out different means the file in the repository is out of date
(a text was added, changed or dropped). Then every text of a file in a
language other than English must be translated; the English file must give
the plural forms.
"""

import difflib
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def unfinished(path):
    """The texts of `path` that a player of its language would see untranslated."""
    root = ET.parse(path).getroot()
    english = root.get("language", "").startswith("en")
    out = []
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            plural = message.get("numerus") == "yes"
            if english and not plural:
                continue  # the source text is the English
            forms = [f.text for f in translation.findall("numerusform")] if plural else [translation.text]
            if translation.get("type") in ("unfinished", "vanished", "obsolete") or not all(forms):
                out.append("%s: %r" % (name, message.findtext("source")))
    return out


def main(argv):
    args = argv[1:]
    options = []
    if "--" in args:
        options = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    lupdate, sources, ts_files = args[0], args[1], args[2:]
    failed = False
    scratch = tempfile.mkdtemp(prefix="tapwick-ts-")
    try:
        copies = []
        for ts in ts_files:
            copy = os.path.join(scratch, os.path.basename(ts))
            shutil.copyfile(ts, copy)
            copies.append(copy)
        run = subprocess.run([lupdate, *options, "@" + sources, "-ts", *copies],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print("lupdate failed:\n" + run.stdout)
            return 1
        for ts, copy in zip(ts_files, copies):
            with open(ts, encoding="utf-8") as f:
                before = f.read().splitlines()
            with open(copy, encoding="utf-8") as f:
                after = f.read().splitlines()
            if before != after:
                failed = True
                print("%s is out of date with the code; the texts as the code has them:" % ts)
                print("\n".join(difflib.unified_diff(before, after, ts, "code", lineterm="", n=1)))
            missing = unfinished(copy)
            if missing:
                failed = True
                print("%s: %d text(s) without a translation:" % (ts, len(missing)))
                print("\n".join("  " + m for m in missing))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failed:
        print("\nRefresh the files with `cmake --build build --target update_translations`, then translate "
              "what is marked unfinished (Qt Linguist, or by hand).")
        return 1
    print("%d translation file(s) hold every text the code uses" % len(ts_files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
