#!/usr/bin/env bash
# start-proxied-vnc.sh RUN TARGET - a TigerVNC Xvnc on TARGET:5900 (security type None) that only
# tinyproxy (HTTP CONNECT, 127.0.0.1:3128) and Dante (SOCKS5, 127.0.0.1:1080) may reach.
#
# Run inside a network namespace the test made (`ip netns exec`; its loopback up, TARGET an
# address of its own). The proxies connect from 127.0.0.1; an nftables rule turns away every
# other connection to the server, so a client that went around the proxy is refused. Writes the
# pids to RUN/pids with their start times, as start-relay-proxies.sh does, the logs to RUN/*.log;
# prints "ready" when all listen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
RUN=$1
TARGET=$2
PORT=5900
command -v Xvnc >/dev/null || { echo "missing Xvnc (scripts/install-deps.sh)"; exit 1; }
command -v nft >/dev/null || { echo "missing nft (scripts/install-deps.sh)"; exit 1; }
"$here/start-relay-proxies.sh" "$RUN" "$TARGET" >/dev/null

nft add table inet proxiedvnc
nft "add chain inet proxiedvnc in { type filter hook input priority 0; }"
nft add rule inet proxiedvnc in ip daddr "$TARGET" tcp dport "$PORT" ip saddr != 127.0.0.1 reject with tcp reset

rm -f "$RUN/xvnc.display"
Xvnc -displayfd 3 -rfbport "$PORT" -interface "$TARGET" -nolisten tcp -geometry 640x480 -depth 24 \
    -desktop proxied -SecurityTypes None -AlwaysShared 3>"$RUN/xvnc.display" >"$RUN/xvnc.log" 2>&1 </dev/null &
echo "$! $(awk '{print $22}' "/proc/$!/stat" 2>/dev/null)" >> "$RUN/pids"
for _ in $(seq 100); do
    [ -s "$RUN/xvnc.display" ] && (exec 3<>"/dev/tcp/127.0.0.1/3128") 2>/dev/null &&
        [ -n "$(ss -Hltn "src $TARGET:$PORT")" ] && break
    sleep 0.1
done
[ -n "$(ss -Hltn "src $TARGET:$PORT")" ] || { echo "Xvnc does not listen on $TARGET:$PORT, see $RUN/xvnc.log"; exit 1; }
echo "display :$(head -1 "$RUN/xvnc.display")"
echo ready
