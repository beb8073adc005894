// The real VNC servers of the session tests: TigerVNC's Xvnc with the profiles none, vncauth,
// plain, tlsvnc and x509vnc, x11vnc's nopw and rfbauth, and TightVNC's Xvnc without and with a
// VNC password and at depth 8 (when the tightvncserver package is installed), started on
// 127.0.0.1 by the project's peer scripts (tests/peers) in a private run directory and stopped
// (with the directory) when the tests end. Each server starts when a test first looks up one of
// its variables (TIGERVNC_NONE_PORT starts TigerVNC's none, X11VNC_DISPLAY x11vnc's nopw), once
// per test binary run: ctest runs each case as a program of its own, and most cases use one
// server. Tests that cannot run skip with `vncPeers().skipReason`, or fail with it under CI=true;
// a server that does not start leaves its variables empty.
#pragma once

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TestProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

struct VNCPeers : PeerVariables {
    bool ready = false;
    std::string skipReason;
    std::string runDirectory;
    std::string tigervncBase;
    std::string x11vncBase;
    std::string tightvncBase;
    // Why the TightVNC servers are missing; empty when they run.
    std::string tightvncSkipReason;
    // The profiles not started yet that start on first use of their variables (prepareVNCPeers).
    std::string pendingTigerVNC;
    std::string pendingX11VNC;
    std::string pendingTightVNC;

    // The variable `key` of peers.env, after starting the server it belongs to if that is still
    // pending; a variable of no server (VNC_PASSWORD, TLS_CERT) starts the first TigerVNC profile
    // when nothing has started yet.
    std::string value(const std::string& key) const;
    int port(const std::string& key) const { return std::atoi(value(key).c_str()); }
};

inline const char* kVNCPeerProfiles = "none vncauth plain tlsvnc x509vnc";

// Starts the TigerVNC servers of the profiles (the script is idempotent), probing for free ports
// from the base; with `again`, one server on the port it holds (TIGERVNC_PORT), without the
// start lock.
inline bool startTigerVNC(VNCPeers& peers, const std::string& profiles = kVNCPeerProfiles,
                          const std::string& base = std::string(), const PeerPortReservation* again = nullptr) {
    const std::string missing = missingPeerScript("start-vnc-tigervnc.sh");
    if (!missing.empty()) {
        std::ofstream(peers.runDirectory + "/start.log", std::ios::app) << missing << "\n";
        return false;
    }
    const std::string command = "TIGERVNC_PROFILES='" + profiles +
                                "' TIGERVNC_PORT_BASE=" + (base.empty() ? peers.tigervncBase : base) + " timeout 120 " +
                                peersScriptDirectory() + "/start-vnc-tigervnc.sh '" + peers.runDirectory + "' >>'" +
                                peers.runDirectory + "/start.log' 2>&1";
    const int status = runPeerStartAgain(again, command);
    if (status != 0)
        std::ofstream(peers.runDirectory + "/start.log", std::ios::app)
            << "start-vnc-tigervnc.sh " << peerStartEnding(status) << "\n";
    peers.readFrom(peers.runDirectory);
    return status == 0;
}

// TightVNC's Xvnc has no -displayfd and no script of the peer scripts: servers of the profiles
// none, vncauth (over the run's password file) and depth8, those of the third argument, on free
// display numbers, recorded the scripts' way so
// that stop.sh ends them, each with a HOME of its own.
//
// The old X server listens on /tmp/.X11-unix/X<n> only. A newer X server started with -displayfd
// (TigerVNC's Xvnc, Xvfb: those of the other test programs, or of anyone on the machine) takes
// the first display whose abstract socket @/tmp/.X11-unix/X<n> is free, lock file or not: it
// unlinked TightVNC's socket and bound its own, and the TightVNC rows then drew and read the
// picture on the other server ("lost the picture"). So a socat holds the abstract name of each
// TightVNC display, passing its clients on to the server's socket.
inline const char* kTightVNCScript = R"SCRIPT(
source "$VELMORA_PEERS_DIR/lib.sh"
peers_init "$1"
BASE="$2"
W="${PEERS_GEOMETRY%x*}"
H="${PEERS_GEOMETRY#*x}"
mkdir -p "$RUN/tightvnc"
# holds_abstract PID N: the process holds the abstract socket @/tmp/.X11-unix/X<N>
holds_abstract() {
    local inode
    for inode in $(awk -v n="@/tmp/.X11-unix/X$2" '$NF == n {print $7}' /proc/net/unix); do
        ls -l "/proc/$1/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
    done
    return 1
}
disp=40
for prof in ${3:-none vncauth depth8}; do
    name="tightvnc-$prof"
    key="TIGHTVNC_$(echo "$prof" | tr a-z A-Z)"
    running "$name" && continue
    # A display whose names are all free, its abstract one held by our socat before the server starts.
    while :; do
        while [ -e "/tmp/.X$disp-lock" ] || [ -e "/tmp/.X11-unix/X$disp" ] ||
            grep -q "@/tmp/.X11-unix/X$disp\$" /proc/net/unix; do disp=$((disp + 1)); done
        socat "ABSTRACT-LISTEN:/tmp/.X11-unix/X$disp,fork" "UNIX-CONNECT:/tmp/.X11-unix/X$disp" \
            >"$RUN/logs/$name-abstract.log" 2>&1 </dev/null &
        holder=$!
        i=0
        until holds_abstract "$holder" "$disp" || ! kill -0 "$holder" 2>/dev/null || [ "$i" -gt 200 ]; do
            i=$((i + 1))
            sleep 0.05
        done
        if holds_abstract "$holder" "$disp"; then
            record_pid "$name-abstract" "$holder"
            break
        fi
        kill "$holder" 2>/dev/null || true
        disp=$((disp + 1))
    done
    port="$(pick_port "$BASE")"
    home="$RUN/tightvnc/$prof"
    mkdir -p "$home"
    auth=()
    if [ "$prof" = vncauth ]; then
        install -m 600 "$RUN/vnc/passwd" "$home/passwd"
        auth=(-rfbauth "$home/passwd")
    fi
    depth=24
    [ "$prof" = depth8 ] && depth=8
    HOME="$home" Xtightvnc ":$disp" -geometry "${W}x${H}" -depth "$depth" -rfbport "$port" -localhost \
        -interface 127.0.0.1 -nolisten tcp -desktop "peers-$name" -alwaysshared "${auth[@]}" \
        >"$RUN/logs/$name.log" 2>&1 </dev/null &
    pid=$!
    record_pid "$name" "$pid"
    wait_listen "$port" 10 "$pid" || die "$name not listening on $port, see $RUN/logs/$name.log"
    # The RFB port may listen before the X display takes clients.
    i=0
    until xdpyinfo -display ":$disp" >/dev/null 2>&1; do
        i=$((i + 1))
        [ "$i" -gt 200 ] && die "$name: display :$disp takes no clients, see $RUN/logs/$name.log"
        sleep 0.05
    done
    show_pattern ":$disp" "$W" "$H"
    env_set "${key}_PORT" "$port"
    env_set "${key}_DISPLAY" ":$disp"
    disp=$((disp + 1))
done
env_set TIGHTVNC_PATTERN "$(pattern_file "$W" "$H")"
)SCRIPT";

// Makes the TightVNC server of `key` (TIGHTVNC_NONE, TIGHTVNC_VNCAUTH) show the run's picture: its
// root window is read back and drawn again until it does, a few times at most; `redrawn` tells
// whether it was needed. The picture "lost" on busy machines was another X server that had taken
// the display number (see kTightVNCScript); the check stays, to say so should it come back.
inline bool showTightVNCPicture(const VNCPeers& peers, const std::string& key, bool* redrawn = nullptr) {
    const std::string display = peers.value(key + "_DISPLAY");
    const std::string pattern = peers.value("TIGHTVNC_PATTERN");
    if (display.empty() || pattern.empty())
        return false;
    const std::string script = peers.runDirectory + "/show-" + key + ".sh";
    std::ofstream(script) << "want=\"$(convert '" << pattern << "' -depth 8 rgb:- | md5sum)\"\n"
                          << "for try in 1 2 3 4 5 6; do\n"
                          << "    shown=\"$(DISPLAY='" << display
                          << "' import -window root -depth 8 rgb:- 2>/dev/null | md5sum)\"\n"
                          << "    [ \"$shown\" = \"$want\" ] && exit $((try > 1))\n"
                          << "    DISPLAY='" << display << "' display -window root '" << pattern
                          << "' >/dev/null 2>&1\n"
                          << "    sleep 0.3\n"
                          << "done\n"
                          << "exit 2\n";
    const int status = std::system(("timeout 60 sh '" + script + "'").c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (redrawn)
        *redrawn = code == 1;
    return code == 0 || code == 1;
}

// Starts the TightVNC servers of the profiles (none, vncauth, depth8; the script is idempotent).
inline void startTightVNC(VNCPeers& peers, const std::string& profiles = "none vncauth depth8") {
    if (std::system("command -v Xtightvnc >/dev/null 2>&1") != 0) {
        peers.tightvncSkipReason = "Xtightvnc is missing (Debian package tightvncserver)";
        return;
    }
    const std::string script = peers.runDirectory + "/start-tightvnc.sh";
    std::ofstream(script) << kTightVNCScript;
    const std::string command = "VELMORA_PEERS_DIR='" + peersScriptDirectory() + "' timeout 60 bash '" + script +
                                "' '" + peers.runDirectory + "' " + peers.tightvncBase + " '" + profiles + "' >>'" +
                                peers.runDirectory + "/start.log' 2>&1";
    if (runPeerStart(command) != 0) {
        peers.tightvncSkipReason = "the TightVNC servers did not start, see " + peerStartLog(peers.runDirectory);
        return;
    }
    peers.readFrom(peers.runDirectory);
    std::istringstream names(profiles);
    for (std::string profile; names >> profile;) {
        if (profile == "depth8")
            continue;
        const std::string key = "TIGHTVNC_" + std::string(profile == "none" ? "NONE" : "VNCAUTH");
        if (!showTightVNCPicture(peers, key)) {
            peers.tightvncSkipReason = key + " does not show the picture";
            return;
        }
    }
}

inline bool startX11VNC(VNCPeers& peers, const std::string& profiles) {
    const std::string command = "X11VNC_PROFILES='" + profiles + "' X11VNC_PORT_BASE=" + peers.x11vncBase +
                                " timeout 180 " + peersScriptDirectory() + "/start-vnc-x11vnc.sh '" +
                                peers.runDirectory + "' >>'" + peers.runDirectory + "/start.log' 2>&1";
    const bool ok = runPeerStart(command) == 0;
    peers.readFrom(peers.runDirectory);
    return ok;
}

// Makes a run directory named after `runName` whose servers of the profiles given start on first
// use (VNCPeers::value). `skipReason` says why none can run.
inline void prepareVNCPeers(VNCPeers& peers, const std::string& runName, int base, const std::string& tigervnc,
                            const std::string& x11vnc, const std::string& tightvnc) {
    std::string pattern = "/tmp/velmora-" + runName + "-XXXXXX";
    if (!::mkdtemp(&pattern[0])) {
        peers.skipReason = "no run directory";
        return;
    }
    peers.runDirectory = pattern;
    for (const char* script : {"start-vnc-tigervnc.sh", "start-vnc-x11vnc.sh", "stop.sh", "lib.sh"}) {
        peers.skipReason = missingPeerScript(script);
        if (!peers.skipReason.empty())
            return;
    }
    peers.tigervncBase = std::to_string(base);
    peers.x11vncBase = std::to_string(base + 10);
    peers.tightvncBase = std::to_string(base + 16);
    if (!tightvnc.empty() && std::system("command -v Xtightvnc >/dev/null 2>&1") != 0)
        peers.tightvncSkipReason = "Xtightvnc is missing (Debian package tightvncserver)";
    else
        peers.pendingTightVNC = tightvnc;
    peers.pendingTigerVNC = tigervnc;
    peers.pendingX11VNC = x11vnc;
    peers.ready = true;
}

namespace vncpeers_detail {

// Takes `profile` out of the space-separated `pending`; false when it was not there.
inline bool takePending(std::string& pending, const std::string& profile) {
    std::istringstream names(pending);
    std::string rest;
    bool found = false;
    for (std::string name; names >> name;) {
        if (name == profile && !found)
            found = true;
        else
            rest += (rest.empty() ? "" : " ") + name;
    }
    if (found)
        pending = rest;
    return found;
}

inline std::string firstPending(const std::string& pending) {
    std::istringstream names(pending);
    std::string first;
    names >> first;
    return first;
}

// The profile a variable after its prefix names ("NONE_PORT" -> "none"); `shared` (PATTERN,
// DISPLAY) names the first pending one.
inline std::string profileOf(const std::string& rest, const std::string& pending, const std::string& shared) {
    const std::string word = rest.substr(0, rest.find('_'));
    if (shared.find(" " + word + " ") != std::string::npos)
        return firstPending(pending);
    std::string profile;
    for (char c : word)
        profile += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return profile;
}

inline bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

inline std::recursive_mutex& startMutex() {
    static std::recursive_mutex m;
    return m;
}

}  // namespace vncpeers_detail

inline std::string VNCPeers::value(const std::string& key) const {
    using namespace vncpeers_detail;
    std::lock_guard<std::recursive_mutex> lock(startMutex());
    // A variable already there (a server's own, or PATTERN, DISPLAY, written with the first
    // server of its kind) starts nothing more.
    if (env.find(key) == env.end() &&
        (!pendingTigerVNC.empty() || !pendingX11VNC.empty() || !pendingTightVNC.empty())) {
        // Only the run's own object is started: it was made by the shared run, never const.
        auto& peers = const_cast<VNCPeers&>(*this);
        std::string profile;
        if (startsWith(key, "TIGERVNC_")) {
            profile = profileOf(key.substr(9), pendingTigerVNC, " PATTERN ");
            if (takePending(peers.pendingTigerVNC, profile))
                startTigerVNC(peers, profile);
        } else if (startsWith(key, "X11VNC_")) {
            profile = profileOf(key.substr(7), pendingX11VNC, " PATTERN DISPLAY ");
            if (takePending(peers.pendingX11VNC, profile))
                startX11VNC(peers, profile);
        } else if (startsWith(key, "TIGHTVNC_")) {
            profile = profileOf(key.substr(9), pendingTightVNC, " PATTERN ");
            if (takePending(peers.pendingTightVNC, profile))
                startTightVNC(peers, profile);
        } else if (env.find("PEERS_DIR") == env.end()) {
            // Nothing has started yet: the variables every script writes come with the first server.
            profile = firstPending(pendingTigerVNC);
            if (takePending(peers.pendingTigerVNC, profile))
                startTigerVNC(peers, profile);
        }
    }
    return PeerVariables::value(key);
}

inline void startVNCPeers(VNCPeers& peers) {
    prepareVNCPeers(peers, "vncpeers", peerPortBase(), kVNCPeerProfiles, "nopw rfbauth", "none vncauth depth8");
}

inline void stopVNCPeers(VNCPeers& peers) {
    if (!peers.runDirectory.empty()) {
        run("timeout 30 " + peersScriptDirectory() + "/stop.sh '" + peers.runDirectory + "'");
        run("rm -rf '" + peers.runDirectory + "'");
    }
}

// Made on first use, so a run that selects no peer test makes nothing.
using VNCPeersRun = SharedPeerRun<VNCPeers, startVNCPeers, stopVNCPeers>;
inline VNCPeers& vncPeers() { return VNCPeersRun::get(); }
inline ::testing::Environment* const kVNCPeersEnvironment = VNCPeersRun::registerEnvironment();

// The picture the servers show, from its binary PPM file: RGB rows, top first.
struct PeerPicture {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<uint8_t> rgb;

    bool load(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        if (!(file >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255)
            return false;
        file.get();
        rgb.resize(size_t(width * height * 3));
        file.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
        return bool(file);
    }
};

#define SKIP_WITHOUT_VNC_PEERS()                                                                                       \
    do {                                                                                                               \
        if (!vncPeers().ready)                                                                                         \
            SKIP_OR_FAIL_IN_CI() << vncPeers().skipReason;                                                             \
    } while (0)
