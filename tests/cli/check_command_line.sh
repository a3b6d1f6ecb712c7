#!/usr/bin/env bash
# The program's command line: --help and --version, unknown arguments, and a
# start without a graphical session.
set -u
tapwick=$1
fail=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# expect NAME EXIT_CODE STDOUT_PATTERN STDERR_PATTERN STDERR_LINES(- for any) -- COMMAND...
expect() {
  local name=$1 code=$2 outpat=$3 errpat=$4 errlines=$5
  shift 6
  "$@" >"$out" 2>"$err" </dev/null
  local got=$?
  local lines
  lines=$(wc -l <"$err")
  if [ "$got" -ne "$code" ]; then
    echo "FAIL $name: exit code $got, expected $code"; fail=1
  elif [ -n "$outpat" ] && ! grep -qE "$outpat" "$out"; then
    echo "FAIL $name: stdout lacks /$outpat/:"; cat "$out"; fail=1
  elif [ -n "$errpat" ] && ! grep -qE "$errpat" "$err"; then
    echo "FAIL $name: stderr lacks /$errpat/:"; cat "$err"; fail=1
  elif [ "$errlines" != - ] && [ "$lines" -ne "$errlines" ]; then
    echo "FAIL $name: $lines lines on stderr, expected $errlines:"; cat "$err"; fail=1
  else
    echo "ok $name"
  fi
}

nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=/nonexistent)
expect help          0 '^Usage: tapwick' ''                       0 -- "${nodisplay[@]}" "$tapwick" --help
expect version       0 '^tapwick [0-9]+\.[0-9]+\.[0-9]+$' ''      0 -- "${nodisplay[@]}" "$tapwick" --version
expect unknown       2 '' "^tapwick: unknown argument '--frobnicate'" - -- "${nodisplay[@]}" "$tapwick" --frobnicate
expect unknown-usage 2 '' '^Usage: tapwick'                        - -- "${nodisplay[@]}" "$tapwick" extra
expect no-display    1 '' 'needs a desktop'                         1 -- "${nodisplay[@]}" "$tapwick"
expect dead-display  1 '' "cannot open display"                    1 -- "${nodisplay[@]}" DISPLAY=:8999 "$tapwick"
# On a Wayland desktop the program goes through XWayland: it looks for the X
# display, not the Wayland one.
expect wayland-uses-x11 1 '' "cannot open display ':8999'"         1 -- "${nodisplay[@]}" DISPLAY=:8999 \
  WAYLAND_DISPLAY=wayland-77 XDG_SESSION_TYPE=wayland "$tapwick"
exit $fail
