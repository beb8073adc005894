#!/usr/bin/env bash
# build.sh [build-dir] [extra cmake args...]: configures (once) and builds with Ninja.
# VELMORA_JOBS sets how many jobs run at once (default: one a core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
# VELMORA_WERROR=ON (CI sets it) makes warnings of our own code errors.
[ -n "${VELMORA_WERROR:-}" ] && set -- "$@" -DVELMORA_WERROR="$VELMORA_WERROR"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
fi
cmake --build "$dir" -- -j"${VELMORA_JOBS:-$(nproc)}"
