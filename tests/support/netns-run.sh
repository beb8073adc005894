#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up. The test programs whose
# tests start the program (or the dispatcher with its main window) run through it: the program then
# scans for nearby computers, and that scan must see no network but the tests' own. Servers the
# tests start on 127.0.0.1 run inside with them; the tests' X servers listen on their file sockets
# in /tmp/.X11-unix, which every namespace reaches. Needs root (or the right to make namespaces).
#
# When the command has ended, however it ended (a crash leaves its servers running), every process
# still in the namespace is ended with it: nothing a test started outlives it.
exec unshare --net -- sh -c '
ip link set lo up || exit 1
"$@" &
child=$!
trap "kill -TERM $child 2>/dev/null" TERM INT HUP
while :; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
own=$(readlink /proc/$$/ns/net)
# The clean-up of a fixture for a killed test (support/CleanupIfKilled.h) waits for the end of
# the test and then ends the servers the test started in namespaces of their own. Where it cannot
# leave this namespace for the one of the machine (the root of a container may not), it is let
# finish that work first; its tail, ended here, tells it the test is gone.
helpers=
for entry in /proc/[0-9]*; do
  pid=${entry#/proc/}
  [ "$pid" = "$$" ] && continue
  [ "$(readlink "$entry/ns/net" 2>/dev/null)" = "$own" ] || continue
  case "$(tr "\\000" " " <"$entry/cmdline" 2>/dev/null)" in
    "/bin/sh -c tail --pid="*) helpers="$helpers $pid" ;;
    *) kill -KILL "$pid" 2>/dev/null ;;
  esac
done
i=0
while [ -n "$helpers" ] && [ $i -lt 150 ]; do
  alive=
  for pid in $helpers; do kill -0 "$pid" 2>/dev/null && alive="$alive $pid"; done
  helpers=$alive
  [ -n "$helpers" ] && sleep 0.1
  i=$((i + 1))
done
for pid in $helpers; do kill -KILL "$pid" 2>/dev/null; done
exit "$status"' netns-run "$@"
