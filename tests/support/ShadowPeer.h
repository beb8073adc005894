// FreeRDP's shadow server as the RDP tests' second real server: one server per security
// protocol it offers (TLS, NLA with NTLM against a SAM file, standard RDP security), all sharing
// one Xvfb that shows the known picture, started by the peer script on 127.0.0.1 in a run
// directory of the test binary's own, stopped when the tests end.
#pragma once

#include "../KeFoundation/PeerRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

struct ShadowPeer : PeerVariables {
    bool ready = false;
    std::string skipReason;
    std::string runDirectory;

    // The display the servers share (for xdotool, xterm or display(1) drawing on it).
    std::string display() const { return value("SHADOW_DISPLAY"); }
};

inline void startShadowPeer(ShadowPeer& peer) {
    for (const char* script : {"start-rdp-shadow.sh", "stop.sh", "lib.sh"}) {
        peer.skipReason = missingPeerScript(script);
        if (!peer.skipReason.empty())
            return;
    }
    std::string pattern = "/tmp/velmora-shadow-XXXXXX";
    if (!::mkdtemp(&pattern[0])) {
        peer.skipReason = "no run directory";
        return;
    }
    peer.runDirectory = pattern;
    const std::string command = "SHADOW_PORT_BASE=" + std::to_string(peerPortBase() + 15) + " timeout 180 " +
                                peersScriptDirectory() + "/start-rdp-shadow.sh '" + peer.runDirectory + "' >>'" +
                                peer.runDirectory + "/start.log' 2>&1";
    const bool started = runPeerStart(command) == 0;
    peer.readFrom(peer.runDirectory);
    if (!started || peer.port("SHADOW_TLS_PORT") == 0 || peer.port("SHADOW_NLA_PORT") == 0 ||
        peer.port("SHADOW_RDP_PORT") == 0) {
        peer.skipReason = "the FreeRDP shadow server did not start, see " + peerStartLog(peer.runDirectory);
        return;
    }
    peer.ready = true;
}

inline void stopShadowPeer(ShadowPeer& peer) {
    if (peer.runDirectory.empty())
        return;
    const std::string command =
        peersScriptDirectory() + "/stop.sh '" + peer.runDirectory + "' >>'" + peer.runDirectory + "/start.log' 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "stopping the shadow servers failed, see %s/start.log\n", peer.runDirectory.c_str());
    // Its logs are kept for a run with a failure, or when asked to keep the peers.
    else if (::testing::UnitTest::GetInstance()->Passed() && !std::getenv("VELMORA_KEEP_PEERS")) {
        std::error_code error;
        std::filesystem::remove_all(peer.runDirectory, error);
    }
}

using ShadowPeerRun = SharedPeerRun<ShadowPeer, startShadowPeer, stopShadowPeer>;
inline ShadowPeer& shadowPeer() { return ShadowPeerRun::get(); }
inline ::testing::Environment* const kShadowPeerEnvironment = ShadowPeerRun::registerEnvironment();

#define SKIP_WITHOUT_SHADOW_PEER()                                                                                     \
    if (!shadowPeer().ready)                                                                                           \
    SKIP_OR_FAIL_IN_CI() << shadowPeer().skipReason
