#!/bin/sh
# start-nmbd.sh NETNS RUNDIR NAME IFACE - samba's nmbd inside the network namespace NETNS, answering
# NetBIOS node status for NAME on the interface IFACE only (needs root). Writes its pid to
# RUNDIR/pids as "PID START" (START: field 22 of /proc/PID/stat, so that a stop leaves alone a
# process that took the pid of one that ended; tests/support/PidFile.h stops it).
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
pid=$!
echo "$pid $(awk '{print $22}' "/proc/$pid/stat" 2>/dev/null)" >"$run/pids"
# A loaded machine can take many seconds to bring nmbd up: the bound is one only a hang exceeds,
# and a server that ended is reported at once, with what it wrote.
i=0
while [ $i -lt 450 ]; do
    [ -n "$(ip netns exec "$ns" ss -Hlun '( sport = :137 )')" ] && exit 0
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "nmbd ended before it listened on 137:" >&2
        cat "$run/nmbd.out" >&2
        exit 1
    fi
    sleep 0.1
    i=$((i + 1))
done
echo "nmbd did not listen on 137 within 45 s:" >&2
cat "$run/nmbd.out" >&2
exit 1
