// The peer scripts' stop (stop.sh) ends what a run recorded and nothing else: a busy machine hands
// the pid of a peer's process that has ended to a new process within seconds, and the stop, still
// waiting for the rest of the peer, must not take that process for the peer's.
#include "PeerRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// In a pid namespace of its own, where the next pid can be chosen: a recorded peer that outlives
// its TERM (so that the stop waits for it and then KILLs it), with a child that ends at the TERM;
// once the child is gone its pid goes to a stranger, which must still run when the stop is done.
// Prints "stranger alive" or "stranger killed", then "peer stopped" or "peer running".
const char* kScript = R"SCRIPT(
set -u
peers="$1"
run="$(mktemp -d)"
mkdir -p "$run/pids"
python3 -c '
import os, signal, subprocess, sys, time
signal.signal(signal.SIGTERM, signal.SIG_IGN)
child = subprocess.Popen(["sleep", "300"], preexec_fn=lambda: signal.signal(signal.SIGTERM, signal.SIG_DFL))
with open(sys.argv[1] + "/child.tmp", "w") as f:
    f.write(str(child.pid))
os.rename(sys.argv[1] + "/child.tmp", sys.argv[1] + "/child")
child.wait()
time.sleep(300)
' "$run" &
peer=$!
until [ -s "$run/child" ]; do sleep 0.05; done
child="$(cat "$run/child")"
echo "$peer $(awk '{print $22}' "/proc/$peer/stat")" >"$run/pids/peer.pid"
"$peers/stop.sh" "$run" >"$run/stop.log" 2>&1 &
stop=$!
# The child ends at the TERM and its parent reaps it; its pid then goes to the stranger.
stranger=""
for try in $(seq 400); do
    if ! kill -0 "$child" 2>/dev/null; then
        echo $((child - 1)) >/proc/sys/kernel/ns_last_pid
        sleep 300 &
        stranger=$!
        [ "$stranger" = "$child" ] && break
        kill "$stranger"
        wait "$stranger" 2>/dev/null
        stranger=""
    fi
    sleep 0.02
done
[ -n "$stranger" ] || { echo "the child's pid $child was not had again"; exit 2; }
wait "$stop"
sed 's/^/stop: /' "$run/stop.log"
if kill -0 "$stranger" 2>/dev/null; then echo "stranger alive"; else echo "stranger killed"; fi
state="$(awk '{print $3}' "/proc/$peer/stat" 2>/dev/null)"
if [ -z "$state" ] || [ "$state" = Z ]; then echo "peer stopped"; else echo "peer running"; fi
kill -KILL "$stranger" "$peer" 2>/dev/null
rm -rf "$run"
)SCRIPT";

std::string runInOwnPidNamespace(const std::string& script) {
    char path[] = "/tmp/velmora-peerstop-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return "no script file";
    FILE* file = ::fdopen(fd, "w");
    std::fputs(script.c_str(), file);
    std::fclose(file);
    const std::string command = "timeout 60 unshare --pid --fork --mount-proc bash '" + std::string(path) + "' '" +
                                peersScriptDirectory() + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    ::unlink(path);
    return out;
}

}  // namespace

TEST(PeerStop, AProcessThatTookTheEndedPidOfAPeersProcessIsLeftAlone) {
    const std::string missing = missingPeerScript("stop.sh");
    if (!missing.empty())
        SKIP_OR_FAIL_IN_CI() << missing;
    if (::geteuid() != 0 || std::system("unshare --pid --fork --mount-proc true >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "a pid namespace of the test's own needs root";
    const std::string out = runInOwnPidNamespace(kScript);
    EXPECT_NE(out.find("stranger alive"), std::string::npos) << out;
    // The stop still did its work: the peer, which ignored its TERM, was killed.
    EXPECT_NE(out.find("peer stopped"), std::string::npos) << out;
}
