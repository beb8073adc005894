#!/bin/sh
# A test killed before its own stop still has its servers ended: a server in a named network
# namespace of the test's own, and the clean-up that CleanupIfKilled.h starts for it (a shell that
# waits for the test's pid with tail, then ends what is left in the namespace and removes it), run
# through netns-run.sh; the test then dies by SIGKILL. Within a bound only a hang reaches, the
# server must be gone and the namespace removed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
name="netnsrun-selftest-$$"
run=$(mktemp -d /tmp/netnsrun-selftest-XXXXXX) || exit 1
trap 'ip netns pids "$name" 2>/dev/null | xargs -r kill -KILL 2>/dev/null; ip netns delete "$name" 2>/dev/null; rm -rf "$run"' EXIT
ip netns add "$name" || { echo "cannot make the network namespace $name"; exit 1; }
"$here/netns-run.sh" /bin/sh -c '
name=$1; run=$2
ip netns exec "$name" sleep 1000 &
echo $! >"$run/server"
setsid /bin/sh -c "tail --pid=$$ -f /dev/null; left() { ip netns pids $name 2>/dev/null; }; kill \$(left) 2>/dev/null; i=0; while [ -n \"\$(left)\" ] && [ \$i -lt 50 ]; do sleep 0.1; i=\$((i + 1)); done; kill -KILL \$(left) 2>/dev/null; ip netns delete $name" </dev/null >/dev/null 2>&1 &
while [ -z "$(ip netns pids "$name")" ]; do sleep 0.05; done
kill -KILL $$' selftest "$name" "$run"
i=0
while [ $i -lt 300 ]; do
  if [ -z "$(ip netns pids "$name" 2>/dev/null)" ] && ! ip netns list | grep -q "^$name\\b"; then
    echo "the server and its namespace are gone"
    exit 0
  fi
  sleep 0.1
  i=$((i + 1))
done
echo "FAILED: still in $name after 30 s: $(ip netns pids "$name" 2>/dev/null | tr '\n' ' ')"
exit 1
