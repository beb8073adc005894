# shellcheck shell=bash
# run-processes.sh - sourced by scripts/test.sh (bash): the processes one run of the tests
# started, whatever became of their parents, sessions or environments.
#
# run_processes_begin puts the calling shell in a control group of its own (cgroup v2, a child of
# the group it is in), so that everything it starts from then on, and everything those start, is
# in that group: a daemon that forks away from its parent, a session that a server starts with an
# environment of its own, a peer a killed test left. Other runs on the machine (other work trees,
# other users' tests) are in other groups and are never counted. Where no group can be made
# (no cgroup v2, no right to write it), the run marks its environment instead
# (VELMORA_TEST_RUN), which finds all but the processes that a server starts with a fresh
# environment.
#
# run_processes_end lists what of the run is still alive, ends it (TERM, KILL after a bounded
# wait) and fails when there was anything: each test must stop what it started. The reapers of
# tests that were killed (see PeerRun.h) are given a bounded time to finish their stops first.

RUN_PROCESSES_GROUP=""
RUN_PROCESSES_PARENT=""
RUN_PROCESSES_MARK=""
RUN_PROCESSES_ENDED=""

run_processes_begin() {
  local mount current group
  mount=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts 2>/dev/null || true)
  current=$(sed -n 's/^0:://p' /proc/self/cgroup 2>/dev/null || true)
  if [ -n "$mount" ] && [ -n "$current" ]; then
    group="$mount${current%/}/velmora-test-$$-$(date +%s%N)"
    if mkdir "$group" 2>/dev/null; then
      if echo $$ >"$group/cgroup.procs" 2>/dev/null; then
        RUN_PROCESSES_GROUP=$group
        RUN_PROCESSES_PARENT="$mount${current%/}"
        [ -n "${current%/}" ] || RUN_PROCESSES_PARENT=$mount
        return 0
      fi
      rmdir "$group" 2>/dev/null || true
    fi
  fi
  RUN_PROCESSES_MARK="$$-$(date +%s%N)"
  export VELMORA_TEST_RUN=$RUN_PROCESSES_MARK
  echo "no control group of its own for this run: its processes are found by VELMORA_TEST_RUN" >&2
}

# The pids of the run's processes alive now (zombies left out: their parent reaps them).
run_processes_alive() {
  local p
  if [ -n "$RUN_PROCESSES_GROUP" ]; then
    for p in $(cat "$RUN_PROCESSES_GROUP/cgroup.procs" 2>/dev/null); do
      [ "$(awk '{ print $3 }' "/proc/$p/stat" 2>/dev/null)" = Z ] || echo "$p"
    done
  elif [ -n "$RUN_PROCESSES_MARK" ]; then
    for p in /proc/[0-9]*; do
      p=${p#/proc/}
      [ "$p" = $$ ] && continue
      [ "$(awk '{ print $3 }' "/proc/$p/stat" 2>/dev/null)" = Z ] && continue
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "VELMORA_TEST_RUN=$RUN_PROCESSES_MARK" && echo "$p"
    done
  fi
  return 0
}

# Waits up to $1 seconds for the run to have no process left; true when it has none.
run_processes_wait_gone() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    [ -z "$(run_processes_alive)" ] && return 0
    sleep 0.1
  done
  [ -z "$(run_processes_alive)" ]
}

run_processes_end() {
  [ -z "$RUN_PROCESSES_ENDED" ] || return 0
  RUN_PROCESSES_ENDED=1
  [ -n "$RUN_PROCESSES_GROUP$RUN_PROCESSES_MARK" ] || return 0
  # Out of the group (or unmarked): what this shell starts from here on is not the run's.
  if [ -n "$RUN_PROCESSES_GROUP" ]; then
    echo $$ >"$RUN_PROCESSES_PARENT/cgroup.procs" 2>/dev/null || true
  else
    unset VELMORA_TEST_RUN
  fi
  local left status=0
  if ! run_processes_wait_gone 20; then
    left=$(run_processes_alive | tr '\n' ' ')
    echo
    echo "== processes this run started that are still running (ended now):"
    ps -o pid=,ppid=,user=,etime=,args= -p "$(echo $left | tr ' ' ',')" 2>/dev/null | cut -c1-300 | sed 's/^/  /'
    # shellcheck disable=SC2086
    kill -TERM $left 2>/dev/null || true
    if ! run_processes_wait_gone 10; then
      left=$(run_processes_alive | tr '\n' ' ')
      echo "  killed, as they did not end 10 s after TERM: $left"
      # shellcheck disable=SC2086
      kill -KILL $left 2>/dev/null || true
      run_processes_wait_gone 10 || echo "  still running after KILL: $(run_processes_alive | tr '\n' ' ')"
    fi
    status=1
  fi
  [ -z "$RUN_PROCESSES_GROUP" ] || rmdir "$RUN_PROCESSES_GROUP" 2>/dev/null || true
  return "$status"
}
