#!/usr/bin/env bash
# Installs what is needed, builds and runs the tests.
#   test.sh                    plain build in build/
#   test.sh --sanitize=LIST    build in build-<LIST>/ with -fsanitize=LIST (address,undefined or thread),
#                              the libraries as unity builds (VELMORA_UNITY=OFF builds them file by file)
# The address build is clang's and builds the fuzz targets too, so that scripts/fuzz.sh runs them from
# it instead of compiling the program's libraries a fourth time (the libraries carry the fuzzers'
# coverage instrumentation; the tests do not).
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

# Everything this run starts is counted, and what of it is left at the end is ended and fails the
# run (tests/support/run-processes.sh); other runs on the machine are left alone.
source "$top/tests/support/run-processes.sh"
run_processes_begin
trap 'run_processes_end || true' EXIT
# A run that is interrupted or stopped ends what it started too.
trap 'exit 130' INT
trap 'exit 143' TERM

"$top/scripts/install-deps.sh"

if [ -n "$sanitize" ]; then
  dir="$top/build-${sanitize//,/-}"
  # The sanitizer builds compile the program's libraries as unity builds (cmake/UnityBuild.cmake):
  # their compiles are the slowest, and lint.sh reads the plain build's commands, not theirs.
  args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE="$sanitize" -DVELMORA_BENCH=OFF
        -DVELMORA_UNITY="${VELMORA_UNITY:-ON}")
  if [[ $sanitize == *address* ]]; then
    export CC=clang CXX=clang++
    args+=(-DVELMORA_FUZZ=ON)
  fi
  "$top/scripts/build.sh" "$dir" "${args[@]}"
  # The suppressions name what the system's own libraries do (tests/asan.supp, tests/lsan.supp).
  # intercept_tls_get_addr=0: clang 14's runtime takes a dynamic TLS block that starts at one
  # offset in its page for an old glibc's header and reads the words before it, so the leak
  # check's tracer faulted now and then at a process's exit; without the interceptor the blocks
  # of modules loaded later (Qt's plugins, Mesa's driver) are not scanned.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:suppressions=$top/tests/asan.supp
  export LSAN_OPTIONS=intercept_tls_get_addr=0:suppressions=$top/tests/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=$top/tests/tsan.supp
else
  dir="$top/build"
  "$top/scripts/build.sh" "$dir"
fi

# The tests against real servers (label "peer") and those that drive windows on the tests' X server
# (label "display") that fail are run once more: a loaded machine can make a server slow to start
# or a window slow to answer. Every other test runs once. The tests that needed their second run
# are named at the end (their first failure stays in the log), with the reason of every skip.
# CI=true makes a test that cannot start its server, or misses a tool of install-deps.sh, fail.
# A new build folder gets the run times of an earlier full run (tests/test-costs.txt, written by
# scripts/update-test-costs.sh), so that ctest starts the longest tests first.
costs="$dir/Testing/Temporary/CTestCostData.txt"
if [ ! -s "$costs" ] && [ -s "$top/tests/test-costs.txt" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$top/tests/test-costs.txt" "$costs"
fi
export VELMORA_SKIP_LOG="$dir/skipped-tests.log"
rm -f "$VELMORA_SKIP_LOG"
common=(--test-dir "$dir" --output-on-failure -j"${VELMORA_JOBS:-$(nproc)}" --timeout 300)
[ -n "$filter" ] && common+=(-R "$filter")
log_plain="$dir/test-plain.log"
log_peer="$dir/test-peer.log"
status=0
ctest "${common[@]}" -LE 'peer|display' 2>&1 | tee "$log_plain" || status=1
ctest "${common[@]}" -L 'peer|display' --repeat until-pass:2 2>&1 | tee "$log_peer" || status=1

# "12/59 Test #12: RFBServerTable.EveryCaseShowsThePicture ....***Failed  3.1 sec", and without
# the "12/59" for a run again ("***Skipped" is not a failure); a parameterised test's name is
# followed by its "# GetParam() = ..." before the dots.
failed_once=$(sed -n '/\*\*\*Skipped\|\*\*\*Not Run/d; s/^ *\([0-9]*\/[0-9]* \)\{0,1\} *Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*/\2/p' "$log_peer" | sort -u)
failed_last=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log_peer" | sort -u)
retried=$(comm -23 <(printf '%s\n' "$failed_once" | sed '/^$/d') <(printf '%s\n' "$failed_last" | sed '/^$/d'))

echo
echo "== summary"
if [ -n "$retried" ]; then
  echo "Tests against real servers or on the X server that failed once and passed when run again (see $log_peer):"
  printf '  %s\n' $retried
else
  echo "No test needed its second run."
fi
if [ -s "$VELMORA_SKIP_LOG" ]; then
  echo "Not checked in this run ($(sort -u "$VELMORA_SKIP_LOG" | wc -l)):"
  sort -u "$VELMORA_SKIP_LOG" | sed 's/^/  /'
else
  echo "Nothing was skipped."
fi
# CI shows only the end of a run's output: the tests that failed are named again here.
failed_plain=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log_plain" | sort -u)
if [ -n "$failed_plain$failed_last" ]; then
  echo "Tests that failed (their output is above, in $log_plain and $log_peer):"
  printf '  %s\n' $failed_plain $failed_last
fi
run_processes_end || status=1
[ "$status" = 0 ] && echo "All tests passed." || echo "Some tests FAILED (see above)."
exit "$status"
