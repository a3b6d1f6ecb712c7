#!/usr/bin/env bash
# The program's command line: --help and --version, unknown arguments, a
# start without a graphical session, and --history without a display; in
# English, and in Japanese where the locale asks for it.
set -u
tapwick=$1
fail=0
out=$(mktemp) err=$(mktemp) data=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$data"' EXIT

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

english=(-u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8)
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${english[@]}" XDG_CONFIG_HOME=/nonexistent)
expect help          0 '^Usage: tapwick' ''                       0 -- "${nodisplay[@]}" "$tapwick" --help
expect help-history  0 '^  --history=csv ' ''                      0 -- "${nodisplay[@]}" "$tapwick" --help
expect version       0 '^tapwick [0-9]+\.[0-9]+\.[0-9]+$' ''      0 -- "${nodisplay[@]}" "$tapwick" --version
expect unknown       2 '' "^tapwick: unknown argument '--frobnicate'" - -- "${nodisplay[@]}" "$tapwick" --frobnicate
expect unknown-usage 2 '' '^Usage: tapwick'                        - -- "${nodisplay[@]}" "$tapwick" extra
expect no-display    1 '' 'needs a desktop'                         1 -- "${nodisplay[@]}" "$tapwick"
# A session manager restarts the program with the session it was saved in.
expect session-restart 1 '' 'needs a desktop'                       1 -- "${nodisplay[@]}" "$tapwick" -session 10d1_2
expect dead-display  1 '' "cannot open display"                    1 -- "${nodisplay[@]}" DISPLAY=:8999 "$tapwick"
# On a Wayland desktop the program goes through XWayland: it looks for the X
# display, not the Wayland one.
expect wayland-uses-x11 1 '' "cannot open display ':8999'"         1 -- "${nodisplay[@]}" DISPLAY=:8999 \
  WAYLAND_DISPLAY=wayland-77 XDG_SESSION_TYPE=wayland "$tapwick"

# Japanese, chosen by LANGUAGE before LC_ALL, LC_MESSAGES and LANG.
for ja in "LANG=ja_JP.UTF-8" "LC_MESSAGES=ja_JP.UTF-8" "LANGUAGE=ja"; do
  expect "help-$ja" 0 '^使い方: tapwick \[--help' ''              0 -- "${nodisplay[@]}" "$ja" "$tapwick" --help
done
expect help-ja-options 0 '^  --history=csv  記録した' ''          0 -- "${nodisplay[@]}" LANG=ja_JP.UTF-8 "$tapwick" --help
expect help-en-before-ja 0 '^Usage: tapwick' ''                    0 -- "${nodisplay[@]}" LANG=ja_JP.UTF-8 LANGUAGE=en:ja "$tapwick" --help
expect unknown-ja    2 '' "^tapwick: 不明な引数 '--frobnicate'"     - -- "${nodisplay[@]}" LANG=ja_JP.UTF-8 "$tapwick" --frobnicate
expect no-display-ja 1 '' 'DISPLAY が設定されていません.*デスクトップが必要です' 1 -- "${nodisplay[@]}" LANG=ja_JP.UTF-8 "$tapwick"
expect version-ja    0 '^tapwick [0-9]+\.[0-9]+\.[0-9]+$' ''     0 -- "${nodisplay[@]}" LANG=ja_JP.UTF-8 "$tapwick" --version

# The history needs no display. Without a database it says so (CSV: just the
# header) and creates nothing; a file that is no database is one line on
# stderr and status 1, and stays as it was.
history=(env -u DISPLAY -u WAYLAND_DISPLAY "${english[@]}" XDG_DATA_HOME="$data")
expect history-none  0 '^No runs recorded yet\.$' ''             0 -- "${history[@]}" "$tapwick" --history
expect history-csv-none 0 '^started,score,a,b,' ''                 0 -- "${history[@]}" "$tapwick" --history=csv
if [ -n "$(ls -A "$data")" ]; then echo "FAIL history-none: reading created $(ls -A "$data")"; fail=1; fi
mkdir -p "$data/TAPWICK"
head -c 4096 /dev/zero | tr '\0' 'x' >"$data/TAPWICK/history.sqlite"
expect history-damaged 1 '' '^tapwick: .*history.sqlite is damaged' 1 -- "${history[@]}" "$tapwick" --history
expect history-csv-damaged 1 '' 'left as it is'                     1 -- "${history[@]}" "$tapwick" --history=csv
if [ "$(tr -d x <"$data/TAPWICK/history.sqlite" | wc -c)" -ne 0 ]; then
  echo "FAIL history-damaged: the damaged file was changed"; fail=1
fi

# --import reads back what --history=csv writes. Three runs, one without
# new_best (worked out: it beat the runs before it) and without a source
# (not known), and one with only the columns that matter; a blank line is
# nothing.
csv1=$(mktemp) csv2=$(mktemp) fresh=$(mktemp -d) again=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$data" "$csv1" "$csv2" "$fresh" "$again"' EXIT
cat >"$csv1.in" <<'CSV'
started,score,a,b,new_best,peak_per_s,mean_interval_ms,fastest_interval_ms,consistency_cv_percent,flags,hit_ms,hit_buttons,source
2023-11-15T07:14:20+09:00,,,,1,,,,,,0;100;105;300,AbbA,"keyboard, mouse"
2023-11-14T22:10:00Z,,,,,,,,,,0;90;250;4000;9999,ABaBb,

2023-11-16T08:00:00+09:00,,,,0,,,,,,0,B,USB Gamepad
CSV
imported=(env -u DISPLAY -u WAYLAND_DISPLAY "${english[@]}" XDG_DATA_HOME="$fresh")
expect import-adds 0 '^3 runs added from .*\. 0 runs skipped, already in the history\.$' '' 0 -- \
  "${imported[@]}" "$tapwick" --import "$csv1.in"
expect import-again-skips 0 '^0 runs added from .*\. 3 runs skipped, already in the history\.$' '' 0 -- \
  "${imported[@]}" "$tapwick" --import "$csv1.in"
"${imported[@]}" "$tapwick" --history=csv >"$csv1"
# Export, import into an empty history, export again: the same runs.
env -u DISPLAY "${english[@]}" XDG_DATA_HOME="$again" "$tapwick" --import "$csv1" >/dev/null
env -u DISPLAY "${english[@]}" XDG_DATA_HOME="$again" "$tapwick" --history=csv >"$csv2"
if [ "$(wc -l <"$csv1")" -ne 4 ] || ! cmp -s "$csv1" "$csv2"; then
  echo "FAIL import-round-trip:"; diff "$csv1" "$csv2"; cat "$csv1"; fail=1
else
  echo "ok import-round-trip"
fi
# The run without new_best, the oldest, was a new best; the one that says
# it was a new best stays one, though it scored less; the scores and counts
# come from the hits.
if ! grep -q '^2023-11-1[45]T[0-9:]*[-+Z0-9:]*,5,2,3,1,' "$csv1" ||
  ! grep -q '^2023-11-1[45]T[0-9:]*[-+Z0-9:]*,4,2,2,1,' "$csv1"; then
  echo "FAIL import-works-out: $(cat "$csv1")"; fail=1
else
  echo "ok import-works-out"
fi
# What played each run stays with it; the last column, so a reader of the
# older columns finds them where they were.
if ! grep -q '^2023-11-1[45]T[0-9:]*[-+Z0-9:]*,4,2,2,1,.*,AbbA,"keyboard, mouse"$' "$csv1" ||
  ! grep -q ',ABaBb,$' "$csv1" || ! grep -q ',0,B,USB Gamepad$' "$csv1"; then
  echo "FAIL import-source: $(cat "$csv1")"; fail=1
else
  echo "ok import-source"
fi
# A malformed line: exit 1 naming it, and nothing added, not even a file.
{ head -n 2 "$csv1.in"; echo "2023-11-17T08:00:00Z,,,,,,,,,,0;50,A,"; tail -n 1 "$csv1.in"; } >"$csv2"
bad=$(mktemp -d)
expect import-malformed 1 '' ', line 3: hit_buttons does not have one letter for each time in hit_ms\. Nothing was imported\.$' 1 -- \
  env -u DISPLAY "${english[@]}" XDG_DATA_HOME="$bad" "$tapwick" --import "$csv2"
if [ -n "$(ls -A "$bad")" ]; then echo "FAIL import-malformed: it wrote $(ls -A "$bad")"; fail=1; fi
expect import-malformed-keeps 1 '' 'line 3:' 1 -- "${imported[@]}" "$tapwick" --import "$csv2"
expect import-kept-three 0 '' '' 0 -- "${imported[@]}" "$tapwick" --history=csv
if [ "$(wc -l <"$out")" -ne 4 ]; then echo "FAIL import-malformed-keeps: $(cat "$out")"; fail=1; fi
expect import-ja 0 '^3 件の記録を' '' 0 -- env -u DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=ja_JP.UTF-8 \
  XDG_DATA_HOME="$bad" "$tapwick" --import "$csv1.in"
expect import-no-file 1 '' 'cannot be read' 1 -- "${imported[@]}" "$tapwick" --import "$data/none.csv"
rm -rf "$bad" "$csv1.in"
# A FIFO is never opened in a way that waits for a writer: one line, status
# 1, at once (timeout's 124 would fail the status).
rm "$data/TAPWICK/history.sqlite"
mkfifo "$data/TAPWICK/history.sqlite"
expect history-fifo  1 '' '^tapwick: .*history.sqlite is not a regular file' 1 -- \
  timeout 10 "${history[@]}" "$tapwick" --history
# Another program's database: said what it is, and not written to.
rm "$data/TAPWICK/history.sqlite"
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.executescript("CREATE TABLE notes (text); INSERT INTO notes VALUES (1);"); c.close()' \
  "$data/TAPWICK/history.sqlite"
before=$(md5sum <"$data/TAPWICK/history.sqlite")
expect history-foreign 1 '' 'another program, with the tables notes' 1 -- "${history[@]}" "$tapwick" --history
if [ "$(md5sum <"$data/TAPWICK/history.sqlite")" != "$before" ] || [ "$(ls "$data/TAPWICK")" != history.sqlite ]; then
  echo "FAIL history-foreign: the file was changed or files were made beside it"; fail=1
fi

# Text from outside (an argument, a display's name, a path) reaches the
# terminal escaped: a name that would retitle it or clear it is printed as
# its characters. expect_escaped NAME TEXT -- COMMAND...: TEXT on stderr, and
# no control character but line ends anywhere.
expect_escaped() {
  local name=$1 text=$2
  shift 3
  "$@" >"$out" 2>"$err" </dev/null
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$out" "$err"; then
    echo "FAIL $name: a control character reached the terminal:"; cat -v "$err"; fail=1
  elif ! grep -qF -- "$text" "$err"; then
    echo "FAIL $name: stderr lacks $text:"; cat -v "$err"; fail=1
  else
    echo "ok $name"
  fi
}
hostile=$'\e]0;owned\a\e[2J'
shown='\x1b]0;owned\x07\x1b[2J'
expect_escaped unknown-escaped "unknown argument '$shown'" -- "${nodisplay[@]}" "$tapwick" "$hostile"
expect_escaped display-escaped "cannot open display '$shown'" -- "${nodisplay[@]}" DISPLAY="$hostile" "$tapwick"
expect_escaped import-escaped "/$shown.csv cannot be read" -- "${imported[@]}" "$tapwick" --import "$data/$hostile.csv"
mkdir -p "$data/$hostile/TAPWICK"
head -c 4096 /dev/zero | tr '\0' 'x' >"$data/$hostile/TAPWICK/history.sqlite"
expect_escaped history-escaped "/$shown/TAPWICK/history.sqlite is damaged" -- \
  "${history[@]}" XDG_DATA_HOME="$data/$hostile" "$tapwick" --history
exit $fail
