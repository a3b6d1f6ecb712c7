#!/usr/bin/env bash
# Installs the build into an empty prefix and compares what lands there with
# the files a desktop installation needs - nothing missing, nothing extra.
#   check_install.sh BUILD PREFIX ID SOURCE GAMESDIR MODULEDIR
set -euo pipefail
build=$1 prefix=$2 id=$3 src=$4 gamesdir=$5 moduledir=$6

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

expected=$(sort <<EOF2
$gamesdir/tapwick
$moduledir/history-window.so
share/applications/$id.desktop
share/doc/tapwick/changelog.gz
share/doc/tapwick/copyright
share/icons/hicolor/scalable/apps/$id.svg
share/man/man6/tapwick.6.gz
share/metainfo/$id.metainfo.xml
EOF2
)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$expected" != "$actual" ]; then
  echo "Installed files differ from the expected list (- expected, + installed):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

fail=0
[ -x "$prefix/$gamesdir/tapwick" ] || { echo "$gamesdir/tapwick is not executable"; fail=1; }
cmp -s "$src/assets/icon/tapwick.svg" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" \
  || { echo "the installed icon is not assets/icon/tapwick.svg"; fail=1; }
while read -r f; do
  [ "$(stat -c %a "$prefix/$f")" = 644 ] || { echo "$f has mode $(stat -c %a "$prefix/$f"), expected 644"; fail=1; }
done < <(grep -vxF "$gamesdir/tapwick" <<<"$expected")
for f in share/doc/tapwick/changelog.gz share/man/man6/tapwick.6.gz; do
  gzip -t "$prefix/$f" || { echo "$f is not a sound gzip file"; fail=1; }
done
[ $fail -eq 0 ] && echo "installed: $(echo $actual)"
exit $fail
