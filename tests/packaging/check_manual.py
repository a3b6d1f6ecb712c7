#!/usr/bin/env python3
"""The installed manual page and `tapwick --help` must say the same things:
the same options in SYNOPSIS and OPTIONS as in --help, the same keys in KEYS,
and every file --help names in FILES. Whoever adds an option or a key to one
has to add it to the other. The page must also be found by `man -w` in the
installed prefix and format without a warning from groff.

    check_manual.py TAPWICK PREFIX
"""
import gzip
import os
import re
import subprocess
import sys

tapwick, prefix = sys.argv[1:]
page = os.path.join(prefix, "share/man/man6/tapwick.6.gz")
problems = []

# --- the page is where man looks, and formats cleanly -----------------------
env = dict(os.environ, MANPATH=os.path.join(prefix, "share/man"), LC_ALL="C.UTF-8", MANWIDTH="80")
found = subprocess.run(["man", "-w", "tapwick"], env=env, capture_output=True, text=True)
if found.returncode != 0 or found.stdout.strip() != page:
    problems.append(f"man -w tapwick gives {found.stdout.strip() or found.stderr.strip()!r}, expected {page}")
# The way lintian formats a page; anything on stderr is a groff warning.
formatted = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                           env=env, capture_output=True, text=True)
if formatted.returncode != 0 or formatted.stderr.strip():
    problems.append(f"man --warnings {page}:\n{formatted.stderr}")

# --- what the page says ------------------------------------------------------
ONE_FONT = {"B", "I", "R", "SB", "SM"}  # arguments joined by spaces
ALTERNATING = {"BR", "RB", "BI", "IB", "IR", "RI"}  # arguments joined together


def plain(line):
    """The text a roff source line puts on the page, fonts and escapes removed."""
    m = re.match(r"\.([A-Z]{1,2})(?:\s+(.*))?$", line)
    if m and m.group(1) in ONE_FONT | ALTERNATING:
        args = [q.replace('""', '"') if q else w for q, w in re.findall(r'"((?:[^"]|"")*)"|(\S+)', m.group(2) or "")]
        line = (" " if m.group(1) in ONE_FONT else "").join(args)
    elif line.startswith((".", "'")):
        return ""  # comments and requests without text (.PP, .TP, .br)
    line = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", line)
    return line.replace("\\-", "-").replace("\\&", "").replace("\\ ", " ")


sections = {}  # name -> {"text": str, "tags": [str]}
current = None
tag_next = False
for line in gzip.open(page, "rt", encoding="utf-8").read().splitlines():
    if line.startswith(".SH"):
        current = sections.setdefault(plain(".B" + line[3:]).strip().upper(), {"text": "", "tags": []})
        continue
    if current is None:
        continue
    if line.strip() == ".TP":
        tag_next = True
        continue
    text = plain(line)
    if tag_next and text:
        current["tags"].append(text.strip())
        tag_next = False
    current["text"] += " " + text

for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "MOUSE", "MODES", "FILES", "EXIT STATUS"):
    if name not in sections:
        problems.append(f"the page has no {name} section")
        sections[name] = {"text": "", "tags": []}


def options(text):
    """Options named in a text: --name, --name=VALUE; --name[=VALUE] is both."""
    found = set()
    for name, optional, value in re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)(?:(\[=[^]\s]+\])|=([^\s\]|,]+))?", text):
        if optional:
            found |= {name, name + optional[1:-1]}
        else:
            found.add(f"{name}={value}" if value else name)
    return found


def block(text, title):
    """The lines of a '--help' block such as 'Keys:', up to the next blank line."""
    lines = text.splitlines()
    if title not in lines:
        return []
    start = lines.index(title) + 1
    end = next((i for i in range(start, len(lines)) if not lines[i].strip()), len(lines))
    return lines[start:end]


def compare(what, in_help, in_page, page_part):
    for item in sorted(in_help - in_page):
        problems.append(f"--help lists {what} {item} but the page's {page_part} does not")
    for item in sorted(in_page - in_help):
        problems.append(f"the page's {page_part} lists {what} {item} but --help does not")


# --- against --help ----------------------------------------------------------
# The page is in English, and so is --help in the C locale.
run = subprocess.run([tapwick, "--help"], capture_output=True, text=True,
                     env=dict({k: v for k, v in os.environ.items()
                               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_MESSAGES")},
                              LC_ALL="C.UTF-8"))
if run.returncode != 0:
    problems.append(f"tapwick --help exited with {run.returncode}: {run.stderr}")
help_text = run.stdout

help_options = options(help_text)
if not help_options:
    problems.append("found no options in --help")
compare("the option", help_options, options(sections["SYNOPSIS"]["text"]), "SYNOPSIS")
option_tags = set()
for tag in sections["OPTIONS"]["tags"]:
    named = options(tag)
    if not named:
        problems.append(f"the OPTIONS entry {tag!r} names no option")
    option_tags |= named
compare("the option", help_options, option_tags, "OPTIONS")

help_keys = {line.split()[0] for line in block(help_text, "Keys:")}
if not help_keys:
    problems.append("found no 'Keys:' block in --help")
compare("the key", help_keys, set(sections["KEYS"]["tags"]), "KEYS")

files_text = " ".join(sections["FILES"]["text"].split())
for path in sorted(set(re.findall(r"(?:\$XDG_[A-Z_]+|~)/[\w./-]*\w", help_text))):
    if path not in files_text:
        problems.append(f"--help names the file {path} but the page's FILES does not")

for p in problems:
    print(p)
if not problems:
    print(f"page and --help agree on options {sorted(help_options)} and keys {sorted(help_keys)}")
sys.exit(1 if problems else 0)
