#!/usr/bin/env bash
# Writes tests/test-costs.txt from the run times ctest recorded in a build folder after a full run
# (BUILD_DIR/Testing/Temporary/CTestCostData.txt). scripts/test.sh hands the file to a new build
# folder, so that a fresh clone starts its longest tests first instead of in the order they were
# listed, and the run does not end waiting on one long test started last.
#   update-test-costs.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: update-test-costs.sh BUILD_DIR}
data="$dir/Testing/Temporary/CTestCostData.txt"
[ -s "$data" ] || { echo "no run times in $data" >&2; exit 1; }
# One line a test: its name (which may hold blanks), one run, seconds. Names holding a parameter's
# bytes change from build to build and are left out.
awk '/^---/ { exit }
     NF >= 3 && !/-byte object </ {
       name = $1
       for (i = 2; i <= NF - 2; i++) name = name " " $i
       printf "%s 1 %.2f\n", name, $NF
     }' "$data" | sort > "$top/tests/test-costs.txt"
echo "---" >> "$top/tests/test-costs.txt"
echo "wrote $(($(wc -l < "$top/tests/test-costs.txt") - 1)) tests' run times to tests/test-costs.txt"
