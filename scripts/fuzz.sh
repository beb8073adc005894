#!/usr/bin/env bash
# fuzz.sh [seconds] [build-dir]: builds the fuzz targets with clang and runs each for a bounded time,
# as many side by side as there are cores (VELMORA_JOBS caps them; at most 12, for memory). A
# target's own extra flags stand in fuzz/flags.txt ("Name: flags").
# Without a build folder the targets get one of their own, build-fuzz/. With one, they are built and
# run there: the address build of scripts/test.sh --sanitize=address,undefined holds them already.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-20}
"$top/scripts/install-deps.sh"
if [ -n "${2:-}" ]; then
  dir=$(cd "$2" && pwd)
  [ -f "$dir/build.ninja" ] || { echo "fuzz.sh: $dir is no build folder" >&2; exit 2; }
  grep -q '^VELMORA_FUZZ:BOOL=ON' "$dir/CMakeCache.txt" || { echo "fuzz.sh: $dir builds no fuzz targets" >&2; exit 2; }
  "$top/scripts/build.sh" "$dir"
else
  dir="$top/build-fuzz"
  CC=clang CXX=clang++ "$top/scripts/build.sh" "$dir" -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
jobs=${VELMORA_JOBS:-$(nproc)}
[ "$jobs" -gt 12 ] && jobs=12

run_one() {
  local t=$1 name corpus seeds extra
  name=$(basename "$t")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds="$top/fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  extra=$(sed -n "s/^$name:[[:space:]]*//p" "$top/fuzz/flags.txt" 2>/dev/null || true)
  # shellcheck disable=SC2086
  if "$t" -artifact_prefix="$dir/$name-" -max_total_time="$secs" -rss_limit_mb=2048 -max_len=1200000 \
      -print_final_stats=1 $extra "$corpus" $seeds >"$dir/$name.log" 2>&1; then
    echo "-- $name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$name.log") runs in ${secs}s"
  else
    echo "-- $name: FAILED"
    tail -n 60 "$dir/$name.log"
    return 1
  fi
}
export -f run_one
export dir top secs

targets=()
for t in "$dir"/fuzz/*Fuzz; do
  [ -x "$t" ] && targets+=("$t")
done
echo "${#targets[@]} targets, $jobs at a time, ${secs}s each"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
