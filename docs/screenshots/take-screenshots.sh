#!/usr/bin/env bash
# Retakes the pictures in this folder: every skin in the normal view, the
# compact view, and skin 0 at twice the size. Each shot runs the program on
# its own Xvfb with a throw-away settings file, starts a round and hits the
# button a few times so the LCD shows a score, then crops the screen to the
# window. The root window is painted magenta so that whatever the window's
# shape cuts away (corners, the hole) comes out transparent; -noreset keeps
# that colour after xsetroot disconnects.
#
#   docs/screenshots/take-screenshots.sh [path/to/tapwick]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../../build/tapwick}
[ -x "$app" ] || { echo "no program at $app; build it first" >&2; exit 1; }
for tool in Xvfb xdotool xsetroot import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid="" app_pid=""
stop() {
  local pid
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  app_pid="" xvfb_pid=""
}
trap 'stop; rm -rf "$work"' EXIT

# shoot <file> <screen size> <skin> <compact> [extra environment...]
shoot() {
  local out=$1 size=$2 skin=$3 compact=$4
  shift 4
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  local n=""
  for _ in $(seq 100); do
    n=$(head -n1 "$work/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$n
  until xsetroot -solid '#ff00ff' 2>/dev/null; do sleep 0.1; done

  rm -rf "$work/config"
  mkdir -p "$work/config/TAPWICK"
  printf '[SETUP]\nSKIN=%s\nCOMPACT=%s\nMODE=0\n[MAX]\nSEC010=00\n' "$skin" "$compact" \
    >"$work/config/TAPWICK/TAPWICK.ini"
  env XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$@" "$app" >/dev/null 2>&1 &
  app_pid=$!
  local win
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tapwick Advanced 2$' | head -n1)
  [ -n "$win" ] || { echo "no window for $out" >&2; return 1; }
  xdotool windowfocus --sync "$win"
  # START, then seventeen hits on A and B in turn; shot two seconds into the round.
  xdotool key s
  sleep 0.3
  for i in $(seq 17); do
    if [ $((i % 2)) -eq 1 ]; then xdotool key b; else xdotool key v; fi
  done
  sleep 1.5
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/raw.png"
  convert "$work/raw.png" -transparent '#ff00ff' -trim +repage -strip "$here/$out"
  echo "$out: window ${WIDTH}x${HEIGHT}, picture $(identify -format %wx%h "$here/$out")"
  stop
}

for skin in 0 1 2 3 4; do
  shoot "skin$skin.png" 1024x768 "$skin" 0
done
shoot compact.png 1024x768 0 1
shoot skin0@2x.png 2048x1536 0 0 QT_SCALE_FACTOR=2
