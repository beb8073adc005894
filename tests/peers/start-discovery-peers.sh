#!/bin/sh
# start-discovery-peers.sh NETNS RUNDIR DISPLAY - the computers the network scanners find: Xvnc on
# 5900, sshd on 22 and xrdp on 3389, all inside the network namespace NETNS (made by the test; needs
# root). Writes "PID START" lines to RUNDIR/pids (START: field 22 of /proc/PID/stat, so that a stop
# leaves alone a process that took the pid of one that ended; tests/support/PidFile.h stops them).
set -eu
ns="$1"; run="$2"; display="$3"
mkdir -p "$run"
: >"$run/pids"
inns() { ip netns exec "$ns" "$@"; }
recorded() { echo "$1 $(awk '{print $22}' "/proc/$1/stat" 2>/dev/null)" >>"$run/pids"; }

# VNC: no authentication, no X11 listener on TCP; the first display from DISPLAY on that no other
# X server holds (the lock files are shared by every namespace).
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
ip netns exec "$ns" Xvnc ":$display" -rfbport 5900 -SecurityTypes None -nolisten tcp -geometry 320x240 \
    >"$run/xvnc.log" 2>&1 &
recorded $!

# SSH: a host key of its own, nothing but the banner is needed.
ssh-keygen -q -t ed25519 -N '' -f "$run/hostkey" >/dev/null
cat >"$run/sshd_config" <<CONF
Port 22
HostKey $run/hostkey
PidFile $run/sshd.pid
UsePAM no
PasswordAuthentication no
CONF
install -d -m 0755 /run/sshd
ip netns exec "$ns" /usr/sbin/sshd -D -f "$run/sshd_config" -E "$run/sshd.log" &
recorded $!

# RDP: xrdp's own configuration with standard RDP security (no certificate needed).
cp /etc/xrdp/xrdp.ini "$run/xrdp.ini"
sed -i -e 's|^port=.*|port=3389|' -e 's|^security_layer=.*|security_layer=rdp|' \
    -e "s|^LogFile=.*|LogFile=$run/xrdp.log|" -e 's|^fork=.*|fork=true|' "$run/xrdp.ini"
ip netns exec "$ns" xrdp --nodaemon --config "$run/xrdp.ini" >"$run/xrdp.out" 2>&1 &
recorded $!

# Wait for the three listeners.
i=0
while [ $i -lt 100 ]; do
    up=0
    for port in 5900 22 3389; do
        [ -n "$(inns ss -Hltn "( sport = :$port )")" ] && up=$((up + 1))
    done
    [ "$up" -eq 3 ] && exit 0
    sleep 0.1
    i=$((i + 1))
done
echo "the peers did not all listen; see $run" >&2
exit 1
