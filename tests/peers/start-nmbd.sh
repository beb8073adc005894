#!/bin/sh
# start-nmbd.sh NETNS RUNDIR NAME IFACE - samba's nmbd inside the network namespace NETNS, answering
# NetBIOS node status for NAME on the interface IFACE only (needs root). Writes its pid to
# RUNDIR/pids; stop with: kill $(cat RUNDIR/pids).
set -eu
ns="$1"; run="$2"; name="$3"; iface="$4"
mkdir -p "$run/lock" "$run/state" "$run/cache" "$run/private" "$run/pid"
cat >"$run/smb.conf" <<CONF
[global]
   netbios name = $name
   workgroup = VELMORATESTS
   interfaces = $iface
   bind interfaces only = yes
   lock directory = $run/lock
   state directory = $run/state
   cache directory = $run/cache
   private dir = $run/private
   pid directory = $run/pid
   log file = $run/nmbd.log
   disable netbios = no
   wins support = no
   local master = no
   domain master = no
   preferred master = no
CONF
ip netns exec "$ns" nmbd --foreground --no-process-group --configfile="$run/smb.conf" >"$run/nmbd.out" 2>&1 &
echo $! >"$run/pids"
i=0
while [ $i -lt 100 ]; do
    [ -n "$(ip netns exec "$ns" ss -Hlun '( sport = :137 )')" ] && exit 0
    sleep 0.1
    i=$((i + 1))
done
echo "nmbd did not listen on 137; see $run" >&2
exit 1
