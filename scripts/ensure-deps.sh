#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Safe to run again: it installs nothing when everything is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang-format
  qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libx11-dev libxext-dev
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libxkbcommon-dev libxkbcommon-x11-dev xkb-data libevdev-dev libfuse3-dev fuse3
  libgtest-dev
  xvfb xauth openbox xdotool x11-utils imagemagick python3
  x11-xserver-utils x11-apps x11-xkb-utils libxtst-dev libsm-dev libice-dev
  mutter xfwm4 icewm fluxbox kwin-x11 kwin-wayland xwayland dbus-x11 dbus-daemon strace
  libwayland-dev libwayland-bin plasma-wayland-protocols
  at-spi2-core python3-pyatspi
  desktop-file-utils appstream dpkg-dev file lintian man-db
  fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and there is no sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
