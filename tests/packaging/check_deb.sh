#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it without installing it:
# its control fields, its files, lintian's verdict and its changelog; then it
# unpacks the package into a temporary folder and starts the program from
# there on private X servers, where it opens its window and its history
# window. Nothing is installed into the system, and nothing is written
# outside OUT and temporary folders.
#   check_deb.sh BUILD OUT VERSION ID MAINTAINER GAMESDIR SOURCE MODULEDIR
set -euo pipefail
build=$1 out=$2 version=$3 id=$4 maintainer=$5 gamesdir=$6 src=$7 moduledir=$8
here=$(cd "$(dirname "$0")" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian man Xvfb xdotool python3 openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done

arch=$(dpkg --print-architecture)
deb=$out/tapwick_${version}_${arch}.deb
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log"; exit 1; }
[ -f "$deb" ] || { echo "cpack did not write $deb:"; ls "$out"; exit 1; }

fail=0
field() { dpkg-deb -f "$deb" "$1"; }
expect() {
  if [[ "$(field "$1")" != $2 ]]; then
    echo "control field $1 is '$(field "$1")', expected $2"
    fail=1
  fi
}
expect Package tapwick
expect Version "$version"
expect Architecture "$arch"
expect Section games
expect Priority optional
expect Maintainer "$maintainer"
expect Depends "*fonts-noto-cjk | fonts-ipafont-gothic*"
expect Depends "*libqt6widgets6*"
expect Depends "*libqt6svg6*"
# The SQLite driver is a plugin the library scan cannot see.
expect Depends "*libqt6sql6-sqlite*"
expect Depends "*libqt6charts6*"

expected=$(sort <<EOF2
usr/$gamesdir/tapwick
usr/$moduledir/history-window.so
usr/share/applications/$id.desktop
usr/share/doc/tapwick/changelog.gz
usr/share/doc/tapwick/copyright
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/man6/tapwick.6.gz
usr/share/metainfo/$id.metainfo.xml
EOF2
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
if [ "$expected" != "$actual" ]; then
  echo "The package's files differ from the expected list (- expected, + packaged):"
  diff <(echo "$expected") <(echo "$actual") || true
  fail=1
fi

# Debian's checker, as a distribution would run it on the package.
accepted=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$src/packaging/lintian-accepted-info")
# Its scratch files go to the build folder: it leaves some behind.
mkdir -p "$out/lintian-tmp"
if ! report=$(TMPDIR="$out/lintian-tmp" lintian --display-info --fail-on none "$deb" 2>"$out/lintian.err"); then
  echo "lintian did not run:"; cat "$out/lintian.err"; exit 1
fi
while read -r level _ tag rest; do
  case $level in
    E: | W:) echo "lintian: $level $tag $rest"; fail=1 ;;
    I:) grep -qxF "$tag" <<<"$accepted" || {
          echo "lintian: $level $tag $rest (informational, but packaging/lintian-accepted-info gives no reason to keep it)"
          fail=1
        } ;;
  esac
done <<<"$report"
[ $fail -eq 0 ] || exit 1

work=$(mktemp -d)
root=$work/root
xvfb_pid="" app_pid=""
cleanup() {
  local rc=$?
  set +e
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$root"

# The changelog speaks for this version and this maintainer.
changelog=$root/usr/share/doc/tapwick/changelog.gz
for f in Version:"$version" Maintainer:"$maintainer"; do
  got=$(dpkg-parsechangelog -l "$changelog" -S "${f%%:*}")
  [ "$got" = "${f#*:}" ] || { echo "the changelog's newest ${f%%:*} is '$got', expected '${f#*:}'"; fail=1; }
done
# The launcher and icon, as they will lie under /usr.
"$here/check_desktop_entry.sh" "$root" /usr "$id" "$gamesdir" || fail=1
page=$(MANPATH=$root/usr/share/man man -w tapwick 2>&1) || true
[ "$page" = "$root/usr/share/man/man6/tapwick.6.gz" ] || { echo "man -w tapwick in the package gives '$page'"; fail=1; }
[ $fail -eq 0 ] || exit 1

# What the launcher starts, found in the unpacked package, runs: it reports
# the packaged version and opens its window.
program=$root$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop" | cut -d' ' -f1)
# The program gets a home of its own in the temporary folder, and a session
# bus address that leads nowhere: otherwise Qt would start a bus through
# dbus-launch, which leaves a file in the real ~/.dbus and a daemon behind.
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache"
mkdir -m 700 "$work/runtime"
in_temp=(env -i PATH="$PATH" LANG=C.UTF-8 HOME="$work/home" XDG_CONFIG_HOME="$work/config"
         XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
         DBUS_SESSION_BUS_ADDRESS="unix:path=$work/runtime/no-bus")
got=$("${in_temp[@]}" QT_QPA_PLATFORM=offscreen timeout 20 "$program" --version 2>&1) \
  || { echo "tapwick --version failed: $got"; exit 1; }
[ "$got" = "tapwick $version" ] || { echo "tapwick --version says '$got', expected 'tapwick $version'"; exit 1; }

# A private X server on a display number it picks itself, so parallel tests never meet.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  display=$(head -n1 "$work/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  sleep 0.2
done
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$display

"${in_temp[@]}" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!
if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tapwick Advanced 2$" 2>/dev/null | head -n1) \
   || [ -z "$win" ]; then
  echo "no visible window named 'Tapwick Advanced 2' within 20 s; program output:"
  cat "$work/app.log"
  exit 1
fi
kill -0 "$app_pid" 2>/dev/null || { echo "tapwick exited"; cat "$work/app.log"; exit 1; }
# The packaged program finds the history window's module where the package
# puts it, and opens the window (on a desktop of its own).
python3 "$src/tests/e2e/scenarios.py" "$build" history_window_installed --program="$program" \
  || { echo "the packaged program did not open its history window"; exit 1; }
echo "lintian: $(tr '\n' ' ' <<<"$report")"
echo "window $win is up: $(xdotool getwindowgeometry "$win" | tr '\n' ' ')"
