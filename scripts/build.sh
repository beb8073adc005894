#!/usr/bin/env bash
# build.sh [build-dir] [extra cmake args...]: configures (once) and builds with Ninja.
# VELMORA_JOBS sets how many jobs run at once (default: one a core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
# The compiler cache sees paths relative to the checkout, so a clone in another folder (CI's fresh
# clone, a second work tree) reuses what an earlier build compiled; it is sized for the four builds
# of .ci/run.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-30G}
# The precompiled headers (cmake/PrecompiledHeaders.cmake) are served from the cache only when it
# does not insist on the macros and times a precompiled header hides from it; a fresh clone's headers
# are all new, so their times are not held against them either.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# VELMORA_WERROR=ON (CI sets it) makes warnings of our own code errors.
[ -n "${VELMORA_WERROR:-}" ] && set -- "$@" -DVELMORA_WERROR="$VELMORA_WERROR"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
elif [ $# -gt 0 ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
fi
cmake --build "$dir" -- -j"${VELMORA_JOBS:-$(nproc)}"
