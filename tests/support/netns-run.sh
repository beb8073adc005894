#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up. The test programs whose
# tests start the program (or the dispatcher with its main window) run through it: the program then
# scans for nearby computers, and that scan must see no network but the tests' own. Servers the
# tests start on 127.0.0.1 run inside with them; the tests' X servers listen on their file sockets
# in /tmp/.X11-unix, which every namespace reaches. Needs root (or the right to make namespaces).
exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' netns-run "$@"
