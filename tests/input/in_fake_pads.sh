#!/bin/sh
# in_fake_pads.sh FAKE_PAD [--plug SPEC | --lock NODE]... PROGRAM [ARGS...]
# Runs PROGRAM inside tapwick-fake-pad with its control socket in a scratch
# folder named by $TAPWICK_FAKE_PAD. Exits 77 (skipped) where the fake
# controllers cannot run: they need root and /dev/fuse.
set -u
fake=$1
shift
if [ "$(id -u)" -ne 0 ] || [ ! -e /dev/fuse ]; then
  echo "SKIP: the fake controllers need root and /dev/fuse"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
TAPWICK_FAKE_PAD=$dir/pads.sock "$fake" "$dir/pads.sock" "$@"
