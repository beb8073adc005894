#!/usr/bin/env bash
# lint.sh [build-dir]: the checks that need no test run, over a configured build directory:
# layers point downward only, every source meets .clang-format, and the program's sources meet
# .clang-tidy (the tests are left to the compiler's warnings).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
cd "$top"
status=0

python3 scripts/check-layers.py "$dir" || status=1
python3 scripts/check-links.py "$dir" || status=1

mapfile -t sources < <(git ls-files '*.h' '*.cpp')
if ! clang-format --dry-run -Werror "${sources[@]}" 2>"$dir/clang-format.log"; then
  grep -E "error:" "$dir/clang-format.log" | head -n 40
  echo "lint: $(grep -c 'error:' "$dir/clang-format.log") places do not meet .clang-format (clang-format -i FILE mends them)"
  status=1
else
  echo "lint: ${#sources[@]} sources meet .clang-format"
fi

# Every library folder of the program; tests, benchmarks and fuzz targets are not tidied.
folders=$(python3 scripts/check-layers.py --folders)
# clang-tidy reads the build's commands without the precompiled header (gcc's, which clang cannot
# read): each source is then checked for including what it uses.
mkdir -p "$dir/tidy"
python3 - "$dir/compile_commands.json" "$dir/tidy/compile_commands.json" <<'PY'
import json, re, sys
commands = json.load(open(sys.argv[1]))
for c in commands:
    c["command"] = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", c["command"])
json.dump(commands, open(sys.argv[2], "w"), indent=1)
PY
# The build's own clang setting: a const accessor beside the object core's non-const object() is meant.
if ! run-clang-tidy -p "$dir/tidy" -j "$(nproc)" -quiet -extra-arg=-Wno-overloaded-virtual "$top/($folders)/" \
  >"$dir/clang-tidy.log" 2>&1; then
  sed 's/\x1b\[[0-9;]*m//g' "$dir/clang-tidy.log" | grep -E "(warning|error):" | sort -u | head -n 40
  echo "lint: the program's sources do not meet .clang-tidy (see $dir/clang-tidy.log)"
  status=1
else
  echo "lint: the program's sources meet .clang-tidy"
fi
exit $status
