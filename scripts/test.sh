#!/usr/bin/env bash
# Installs what is needed, builds and runs the tests.
#   test.sh                    plain build in build/
#   test.sh --sanitize=LIST    build in build-<LIST>/ with -fsanitize=LIST (address,undefined or thread)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sanitize=""
filter=""
for a in "$@"; do
  case "$a" in
    --sanitize=*) sanitize=${a#--sanitize=} ;;
    --filter=*) filter=${a#--filter=} ;;
    *) echo "unknown argument: $a" >&2; exit 2 ;;
  esac
done

"$top/scripts/install-deps.sh"

if [ -n "$sanitize" ]; then
  dir="$top/build-${sanitize//,/-}"
  "$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE="$sanitize" -DVELMORA_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=$top/tests/tsan.supp
else
  dir="$top/build"
  "$top/scripts/build.sh" "$dir"
fi

# A test that fails is run once more; its first failure stays in the log.
args=(--test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 300 --repeat until-pass:2)
[ -n "$filter" ] && args+=(-R "$filter")
ctest "${args[@]}"
