#!/usr/bin/env bash
# natnet.sh up ID CLIENT_KIND AGENT_KIND | down ID
#
# A network of network namespaces of the caller's own, for the peer-to-peer tests: a client and an
# agent, each behind its own NAT router, and a "public" namespace between the routers that holds
# the UDP reflectors of endpoint discovery. Nothing routes anywhere else; every address exists only
# inside these namespaces.
#
#   client 10.1.0.2 -- 10.1.0.1 [cnat] 198.18.1.2 -- 198.18.1.1 [pub] 198.18.2.1 -- 198.18.2.2 [anat] 10.2.0.1 -- 10.2.0.2 agent
#   pub also holds 198.18.0.1 and 198.18.0.2 (the reflectors, UDP port 3478 on each).
#
# NAT kinds (nftables on the router):
#   full     full cone: masquerade keeps the port, and any UDP to the router's public side is
#            passed to the host behind it
#   restricted  port-restricted cone: masquerade keeps the port; only answers come in
#   symmetric   masquerade with a random port for every new destination; only answers come in
#   none     no NAT: the public side routes to the host's own address
# A router drops new traffic from the public side to itself before conntrack keeps it (as home
# routers do), so a datagram that arrives before the host behind it has sent one does not take
# the host's port away from it.
#
# "up" prints KEY=VALUE lines: CLIENT_NS, AGENT_NS, PUB_NS, CLIENT_ADDR, AGENT_ADDR,
# CLIENT_PUBLIC, AGENT_PUBLIC, REFLECTOR1, REFLECTOR2 (address:port), REFLECTOR_PID.
# Needs root, ip, nft and python3. "down" removes the namespaces and stops the reflectors.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-}
id=${2:-}
[ -n "$cmd" ] && [ -n "$id" ] || { echo "usage: $0 up ID CLIENT_KIND AGENT_KIND | down ID" >&2; exit 2; }
pub=vnat-$id-pub
cns=vnat-$id-client
ans=vnat-$id-agent
cr=vnat-$id-cnat
ar=vnat-$id-anat
rundir=${TMPDIR:-/tmp}/velmora-natnet-$id

down() {
  if [ -f "$rundir/reflector.pid" ]; then
    kill "$(cat "$rundir/reflector.pid")" 2>/dev/null || true
  fi
  for ns in "$cns" "$ans" "$cr" "$ar" "$pub"; do
    ip netns del "$ns" 2>/dev/null || true
  done
  rm -rf "$rundir"
}

nat_rules() {  # router-namespace kind lan-host
  local ns=$1 kind=$2 host=$3
  local nft="ip netns exec $ns nft"
  case "$kind" in
    none) return 0 ;;
    full|restricted|symmetric) ;;
    *) echo "unknown NAT kind $kind" >&2; return 1 ;;
  esac
  $nft add table ip nat
  $nft "add chain ip nat post { type nat hook postrouting priority 100; }"
  if [ "$kind" = symmetric ]; then
    $nft add rule ip nat post oifname wan masquerade random,fully-random
  else
    $nft add rule ip nat post oifname wan masquerade
  fi
  if [ "$kind" = full ]; then
    $nft "add chain ip nat pre { type nat hook prerouting priority -100; }"
    $nft add rule ip nat pre iifname wan udp dport 1024-65535 dnat to "$host"
  fi
  $nft add table ip filter
  $nft "add chain ip filter towan { type filter hook input priority 0; }"
  $nft add rule ip filter towan iifname wan ct state new drop
  if [ "$kind" != full ]; then
    $nft "add chain ip filter fromwan { type filter hook forward priority 0; }"
    $nft add rule ip filter fromwan iifname wan ct state new drop
  fi
}

up() {
  local ckind=$1 akind=$2
  down
  mkdir -p "$rundir"
  for ns in "$pub" "$cns" "$ans" "$cr" "$ar"; do
    ip netns add "$ns"
    ip -n "$ns" link set lo up
  done
  # public <-> routers
  ip -n "$pub" link add pc type veth peer name wan netns "$cr"
  ip -n "$pub" link add pa type veth peer name wan netns "$ar"
  # routers <-> hosts
  ip -n "$cr" link add lan type veth peer name eth0 netns "$cns"
  ip -n "$ar" link add lan type veth peer name eth0 netns "$ans"

  ip -n "$pub" addr add 198.18.1.1/24 dev pc
  ip -n "$pub" addr add 198.18.2.1/24 dev pa
  ip -n "$pub" addr add 198.18.0.1/32 dev lo
  ip -n "$pub" addr add 198.18.0.2/32 dev lo
  ip -n "$cr" addr add 198.18.1.2/24 dev wan
  ip -n "$cr" addr add 10.1.0.1/24 dev lan
  ip -n "$ar" addr add 198.18.2.2/24 dev wan
  ip -n "$ar" addr add 10.2.0.1/24 dev lan
  ip -n "$cns" addr add 10.1.0.2/24 dev eth0
  ip -n "$ans" addr add 10.2.0.2/24 dev eth0
  for pair in "$pub pc" "$pub pa" "$cr wan" "$cr lan" "$ar wan" "$ar lan" "$cns eth0" "$ans eth0"; do
    set -- $pair
    ip -n "$1" link set "$2" up
  done
  for ns in "$pub" "$cr" "$ar"; do
    ip netns exec "$ns" sysctl -qw net.ipv4.ip_forward=1
  done
  ip -n "$cr" route add default via 198.18.1.1
  ip -n "$ar" route add default via 198.18.2.1
  ip -n "$cns" route add default via 10.1.0.1
  ip -n "$ans" route add default via 10.2.0.1
  [ "$ckind" = none ] && ip -n "$pub" route add 10.1.0.0/24 via 198.18.1.2
  [ "$akind" = none ] && ip -n "$pub" route add 10.2.0.0/24 via 198.18.2.2
  nat_rules "$cr" "$ckind" 10.1.0.2
  nat_rules "$ar" "$akind" 10.2.0.2

  ip netns exec "$pub" python3 "$here/udp-reflector.py" 198.18.0.1:3478 198.18.0.2:3478 \
    >"$rundir/reflector.log" 2>&1 &
  echo $! >"$rundir/reflector.pid"
  for _ in $(seq 100); do
    grep -q ready "$rundir/reflector.log" 2>/dev/null && break
    sleep 0.05
  done
  grep -q ready "$rundir/reflector.log" || { echo "the reflectors did not start" >&2; cat "$rundir/reflector.log" >&2; return 1; }

  local cpub=198.18.1.2 apub=198.18.2.2
  [ "$ckind" = none ] && cpub=10.1.0.2
  [ "$akind" = none ] && apub=10.2.0.2
  echo "CLIENT_NS=$cns"
  echo "AGENT_NS=$ans"
  echo "PUB_NS=$pub"
  echo "CLIENT_ADDR=10.1.0.2"
  echo "AGENT_ADDR=10.2.0.2"
  echo "CLIENT_PUBLIC=$cpub"
  echo "AGENT_PUBLIC=$apub"
  echo "REFLECTOR1=198.18.0.1:3478"
  echo "REFLECTOR2=198.18.0.2:3478"
  echo "REFLECTOR_PID=$(cat "$rundir/reflector.pid")"
}

case "$cmd" in
  up)
    [ $# -ge 4 ] || { echo "usage: $0 up ID CLIENT_KIND AGENT_KIND" >&2; exit 2; }
    [ "$(id -u)" = 0 ] || { echo "natnet.sh needs root" >&2; exit 1; }
    for tool in ip nft python3; do
      command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
    done
    set +e
    (set -e; up "$3" "$4") >"${TMPDIR:-/tmp}/velmora-natnet-$id.env.tmp"
    rc=$?
    set -e
    if [ $rc != 0 ]; then
      down
      rm -f "${TMPDIR:-/tmp}/velmora-natnet-$id.env.tmp"
      exit 1
    fi
    mkdir -p "$rundir"
    cat "${TMPDIR:-/tmp}/velmora-natnet-$id.env.tmp"
    rm -f "${TMPDIR:-/tmp}/velmora-natnet-$id.env.tmp"
    ;;
  down) down ;;
  *) echo "usage: $0 up ID CLIENT_KIND AGENT_KIND | down ID" >&2; exit 2 ;;
esac
