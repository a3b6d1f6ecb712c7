#!/usr/bin/env bash
# Retakes the pictures in this folder: every skin in the normal view, the
# compact view, each of them again at twice the size, and the history window
# after a few played runs. Each shot runs the program on its own Xvfb with a
# throw-away settings file, starts a round and hits the button a few times so
# the LCD shows a score, then crops the screen to the window. The root window
# is painted magenta so that whatever the window's shape cuts away (corners,
# the hole) comes out transparent; -noreset keeps that colour after xsetroot
# disconnects.
#
#   docs/screenshots/take-screenshots.sh [path/to/tapwick] [history]
#
# With "history" only history.png is retaken (it takes half a minute of play).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=${1:-$here/../../build/tapwick}
[ -x "$app" ] || { echo "no program at $app; build it first" >&2; exit 1; }
for tool in Xvfb xdotool xsetroot import convert openbox awk; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
# Whatever the programs write (caches, a session bus's address) stays in the
# scratch folder, and there is no session bus for them to start.
mkdir -m 700 "$work/home" "$work/runtime"
export HOME=$work/home XDG_CACHE_HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/runtime/no-bus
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

# start_x <WxHxD>: a private Xvfb with a magenta root window; sets DISPLAY.
start_x() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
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
}

# shoot <file> <screen size> <skin> <compact> [extra environment...]
shoot() {
  local out=$1 size=$2 skin=$3 compact=$4
  shift 4
  start_x "${size}x24"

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

# history.png: three runs played by hand-like key presses (uneven gaps, a
# player who tires), then the 記録 window from the popup menu. The device is
# not kept in front and stands aside, so the window shows whole.
play_run() { # <gaps in ms, one per hit>
  xdotool key s
  sleep 0.3
  # One xdotool for the whole run: a process per key would add its own
  # start-up to every gap.
  local i=0 gap args=()
  for gap in "$@"; do
    if [ $((i % 2)) -eq 0 ]; then args+=(key b); else args+=(key v); fi
    args+=(sleep "$(printf '0.%03d' "$gap")")
    i=$((i + 1))
  done
  xdotool "${args[@]}"
  sleep 11
}
gaps() { # <count> <base ms> <spread ms> <seed>: one gap per hit, slowing down
  awk -v n="$1" -v base="$2" -v spread="$3" -v seed="$4" 'BEGIN {
    srand(seed)
    for (i = 0; i < n; i++) printf "%d ", base + i * 0.3 + (rand() - 0.5) * 2 * spread
  }'
}
shoot_history() {
  start_x 1600x1000x24
  openbox >/dev/null 2>&1 &
  local wm_pid=$!
  # A window mapped before the manager is up is never framed or placed.
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done
  rm -rf "$work/config" "$work/data"
  mkdir -p "$work/config/TAPWICK" "$work/data"
  printf '[SETUP]\nSKIN=0\nCOMPACT=0\nMODE=0\nPOSI_X=1150\nPOSI_Y=680\nBEHIND=False\n[MAX]\nSEC010=00\n' \
    >"$work/config/TAPWICK/TAPWICK.ini"
  env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb "$app" >/dev/null 2>&1 &
  app_pid=$!
  local win
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tapwick Advanced 2$' | head -n1)
  [ -n "$win" ] || { echo "no window for history.png" >&2; return 1; }
  xdotool windowactivate --sync "$win"
  # shellcheck disable=SC2046
  play_run $(gaps 110 72 22 1)
  # shellcheck disable=SC2046
  play_run $(gaps 140 55 16 2)
  # shellcheck disable=SC2046
  play_run $(gaps 130 62 20 3)
  # The menu: 表示, 常に手前に表示, 時計, スキン, then 記録.
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 150)) $((Y + 40)) click 3
  sleep 0.5
  xdotool key Down Down Down Down Down Return
  local hist
  hist=$(timeout 20 xdotool search --sync --onlyvisible --name '^記録 — Tapwick Advanced 2$' | head -n1)
  [ -n "$hist" ] || { echo "no history window" >&2; return 1; }
  xdotool windowmove --sync "$hist" 0 0
  sleep 1.5
  import -window "$hist" "$work/raw.png"
  convert "$work/raw.png" -strip "$here/history.png"
  echo "history.png: picture $(identify -format %wx%h "$here/history.png")"
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  stop
}

if [ "${2:-}" != history ]; then
  for skin in 0 1 2 3 4; do
    shoot "skin$skin.png" 1024x768 "$skin" 0
  done
  shoot compact.png 1024x768 0 1
  # At twice the size, where a coarse outline or a ring off the cut shows.
  for skin in 0 1 2 3 4; do
    shoot "skin$skin@2x.png" 2048x1536 "$skin" 0 QT_SCALE_FACTOR=2
  done
  shoot compact@2x.png 2048x1536 0 1 QT_SCALE_FACTOR=2
fi
shoot_history
