#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the fuzz targets with clang and runs each for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-20}
"$top/scripts/install-deps.sh"
dir="$top/build-fuzz"
CC=clang CXX=clang++ "$top/scripts/build.sh" "$dir" -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
status=0
for t in "$dir"/fuzz/*Fuzz; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds="$top/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  echo "-- $name (${secs}s)"
  if ! "$t" -artifact_prefix="$dir/" -max_total_time="$secs" -rss_limit_mb=2048 -max_len=1200000 -print_final_stats=0 "$corpus" $seeds >"$dir/$name.log" 2>&1; then
    tail -n 60 "$dir/$name.log"
    status=1
  fi
done
exit $status
