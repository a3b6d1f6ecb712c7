#!/usr/bin/env bash
# The installed launcher entry must pass desktop-file-validate without errors
# or warnings and point at the installed program, by its full path, and icon.
#   check_desktop_entry.sh ROOT PREFIX ID GAMESDIR
# The files are under ROOT/PREFIX (ROOT is empty for a real install, or the
# folder a package was unpacked into); the entry names paths under PREFIX.
set -euo pipefail
root=$1 prefix=$2 id=$3 gamesdir=$4
desktop=$root$prefix/share/applications/$id.desktop

command -v desktop-file-validate >/dev/null \
  || { echo "desktop-file-validate is missing (Debian package desktop-file-utils)"; exit 1; }

fail=0
report=$(desktop-file-validate "$desktop" 2>&1) || fail=1
# Hints are advice (e.g. about adding more categories); errors and warnings are not.
if [ $fail -ne 0 ] || grep -Eq ': (error|warning):' <<<"$report"; then
  echo "desktop-file-validate: $report"
  fail=1
fi

value() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
check() {
  if [ "$(value "$1")" != "$2" ]; then
    echo "$1=$(value "$1"), expected $2"
    fail=1
  fi
}
check Type Application
check Name "Tapwick Advanced 2"
check Exec "$prefix/$gamesdir/tapwick"
check Icon "$id"
[ -f "$root$prefix/share/icons/hicolor/scalable/apps/$(value Icon).svg" ] \
  || { echo "Icon=$(value Icon) has no installed icon"; fail=1; }
[ -f "$root$(value Exec)" ] && [ -x "$root$(value Exec)" ] \
  || { echo "Exec=$(value Exec) is not an installed program"; fail=1; }
categories=$(value Categories)
for c in Game ArcadeGame Clock; do
  [[ ";${categories%;};" == *";$c;"* ]] || { echo "Categories lacks $c: $categories"; fail=1; }
done
[ -n "$(value Keywords)" ] || { echo "no Keywords"; fail=1; }
exit $fail
