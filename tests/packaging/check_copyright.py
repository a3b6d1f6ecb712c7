#!/usr/bin/env python3
"""The installed copyright file is in Debian's machine-readable format (a
header paragraph, a Files paragraph covering everything, a stand-alone License
paragraph) and states exactly the holders and the licence text of LICENSE.

    check_copyright.py COPYRIGHT LICENSE MAINTAINER
"""
import re
import sys

copyright_path, license_path, maintainer = sys.argv[1:]
FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
problems = []


def paragraphs(text):
    """deb822: paragraphs split by blank lines; a field's continuation lines
    start with a space, and a line of ' .' is an empty line."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + ("" if line.strip() == "." else line[1:])
            elif ":" in line:
                name, value = line.split(":", 1)
                if name in fields:
                    problems.append(f"field {name} appears twice in one paragraph")
                fields[name] = value.strip()
            else:
                problems.append(f"not a field or a continuation: {line!r}")
        result.append(fields)
    return result


paras = paragraphs(open(copyright_path, encoding="utf-8").read())
header = paras[0]
if header.get("Format") != FORMAT:
    problems.append(f"Format is {header.get('Format')!r}, expected {FORMAT}")
if not header.get("Upstream-Name"):
    problems.append("no Upstream-Name")
if header.get("Upstream-Contact") != maintainer:
    problems.append(f"Upstream-Contact is {header.get('Upstream-Contact')!r}, expected {maintainer!r}")

files = [p for p in paras[1:] if "Files" in p]
licenses = {p["License"].split("\n")[0]: p["License"] for p in paras[1:] if "Files" not in p and "License" in p}
if [p.get("Files") for p in files] != ["*"]:
    problems.append(f"expected one Files paragraph for '*', found {[p.get('Files') for p in files]}")

license_text = open(license_path, encoding="utf-8").read()
holders = re.search(r"^Copyright \(c\) (.+)$", license_text, re.M)
body = license_text[holders.end():].strip() if holders else ""
for p in files:
    if not holders or p.get("Copyright") != holders.group(1):
        problems.append(f"Copyright is {p.get('Copyright')!r}, LICENSE says {holders and holders.group(1)!r}")
    name = p.get("License", "").split("\n")[0]
    # The licence the project calls MIT is the one Debian names Expat.
    if name != "Expat":
        problems.append(f"Files: {p.get('Files')} has License {name!r}, expected Expat")
    elif name not in licenses:
        problems.append(f"no stand-alone License paragraph for {name}")
    elif licenses[name].split("\n", 1)[1:] != [body]:
        problems.append("the Expat licence text differs from LICENSE")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
