#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, checks that /usr/bin/tapwick
# opens its window on a private X server, then removes the package and any
# dependency the install pulled in, leaving the machine as it was.
set -euo pipefail
build=$1 out=$2 version=$3 id=$4
skip() { echo "SKIPPED: $*"; exit 77; }

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  skip "installing a package needs root or passwordless sudo"
fi
for tool in cpack dpkg-deb dpkg-shlibdeps apt-get Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done
if dpkg-query -W -f='${Status}' tapwick 2>/dev/null | grep -q 'install ok installed'; then
  skip "a tapwick package is already installed on this machine; not touching it"
fi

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
expect Maintainer "The Tapwick developers"
expect Depends "*fonts-noto-cjk | fonts-ipafont-gothic*"
expect Depends "*libqt6widgets6*"
expect Depends "*libqt6svg6*"
expect Depends "*libqt6sql6-sqlite*"
expect Depends "*libqt6charts6*"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/tapwick ./usr/share/applications/$id.desktop \
         ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/doc/tapwick/copyright; do
  grep -qxF "$f" <<<"$contents" || { echo "package lacks $f"; fail=1; }
done
[ $fail -eq 0 ] || exit 1

installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ {print $2}' | sort
}
work=$(mktemp -d)
before=$work/before
installed_packages >"$before"
xvfb_pid="" app_pid=""
cleanup() {
  local rc=$?
  set +e
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if dpkg-query -W -f='${Status}' tapwick 2>/dev/null | grep -q 'install ok installed'; then
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get remove -y -qq \
      -o DPkg::Lock::Timeout=120 tapwick >/dev/null
  fi
  # Dependencies that the install brought in go again too.
  local added
  added=$(comm -13 "$before" <(installed_packages) | tr '\n' ' ')
  if [ -n "${added// }" ]; then
    echo "removing dependencies the install added: $added"
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get remove -y -qq \
      -o DPkg::Lock::Timeout=120 $added >/dev/null
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT

echo "installing $deb"
# apt-get takes a local file only as a path, hence the ./ form from inside $out.
(cd "$out" && DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
   -o DPkg::Lock::Timeout=120 "./$(basename "$deb")") >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; exit 1; }
[ -x /usr/bin/tapwick ] || { echo "/usr/bin/tapwick is not there after install"; exit 1; }

# The installed program reports the packaged version.
got=$(XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen timeout 20 /usr/bin/tapwick --version 2>&1) \
  || { echo "tapwick --version failed: $got"; exit 1; }
[[ "$got" == *"$version"* ]] || { echo "tapwick --version says '$got', expected $version"; exit 1; }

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

mkdir -p "$work/config"
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb /usr/bin/tapwick >"$work/app.log" 2>&1 &
app_pid=$!
if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tapwick Advanced 2$" 2>/dev/null | head -n1) \
   || [ -z "$win" ]; then
  echo "no visible window named 'Tapwick Advanced 2' within 20 s; program output:"
  cat "$work/app.log"
  exit 1
fi
kill -0 "$app_pid" 2>/dev/null || { echo "tapwick exited"; cat "$work/app.log"; exit 1; }
echo "window $win is up: $(xdotool getwindowgeometry "$win" | tr '\n' ' ')"
