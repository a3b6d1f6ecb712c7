#!/usr/bin/env bash
# The installed AppStream metadata must validate offline, launch the installed
# desktop entry and list the project's version as its newest release. The same
# file with screenshot addresses filled in must validate too.
set -euo pipefail
prefix=$1 id=$2 version=$3 with_screenshots=$4
metainfo=$prefix/share/metainfo/$id.metainfo.xml

command -v appstreamcli >/dev/null \
  || { echo "appstreamcli is missing (Debian package appstream)"; exit 1; }

fail=0
for f in "$metainfo" "$with_screenshots"; do
  if ! out=$(appstreamcli validate --no-net --no-color "$f" 2>&1); then
    echo "appstreamcli validate --no-net $f:"
    echo "$out"
    fail=1
  fi
done
grep -q '<screenshots>' "$with_screenshots" \
  || { echo "the screenshot variant has no screenshots"; fail=1; }

python3 - "$metainfo" "$id" "$version" "$prefix" <<'PY' || fail=1
import os, sys, xml.etree.ElementTree as ET
path, app_id, version, prefix = sys.argv[1:]
root = ET.parse(path).getroot()
problems = []
if root.findtext("id") != app_id:
    problems.append(f"id is {root.findtext('id')!r}, expected {app_id!r}")
launch = root.findtext("launchable[@type='desktop-id']")
if not launch or not os.path.isfile(os.path.join(prefix, "share/applications", launch)):
    problems.append(f"launchable {launch!r} is not an installed desktop entry")
releases = [r.get("version") for r in root.iterfind("releases/release")]
if not releases or releases[0] != version:
    problems.append(f"newest release is {releases[:1]}, the build is {version}: add a <release>")
if root.find("content_rating") is None:
    problems.append("no content_rating")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
exit $fail
