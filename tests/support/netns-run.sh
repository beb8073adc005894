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
for entry in /proc/[0-9]*; do
  pid=${entry#/proc/}
  [ "$pid" = "$$" ] && continue
  [ "$(readlink "$entry/ns/net" 2>/dev/null)" = "$own" ] && kill -KILL "$pid" 2>/dev/null
done
exit "$status"' netns-run "$@"
