// The xrdp servers of the RDP tests: one per security layer (negotiate, TLS, standard RDP
// security at each encryption level), started by the peer script on 127.0.0.1 in a run
// directory of the test binary's own on first use, stopped when the tests end.
#pragma once

#include "../KeFoundation/PeerRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct XrdpPeer : PeerVariables {
    bool ready = false;
    std::string skipReason;
    std::string runDirectory;
};

inline const char* kXrdpLayers = "negotiate tls rdp-low rdp-medium rdp-high rdp-fips";

inline void startXrdpPeer(XrdpPeer& peer) {
    if (::geteuid() != 0) {
        peer.skipReason = "xrdp-sesman needs root";
        return;
    }
    for (const char* script : {"start-rdp-xrdp.sh", "stop.sh", "lib.sh"}) {
        peer.skipReason = missingPeerScript(script);
        if (!peer.skipReason.empty())
            return;
    }
    std::string pattern = "/tmp/velmora-xrdp-XXXXXX";
    if (!::mkdtemp(&pattern[0])) {
        peer.skipReason = "no run directory";
        return;
    }
    peer.runDirectory = pattern;
    const std::string command =
        std::string("XRDP_LAYERS='") + kXrdpLayers + "' XRDP_PORT_BASE=" + std::to_string(peerPortBase()) +
        " XRDP_SESMAN_PORT_BASE=" + std::to_string(peerPortBase() + 12) + " timeout 180 " + peersScriptDirectory() +
        "/start-rdp-xrdp.sh '" + peer.runDirectory + "' >'" + peer.runDirectory + "/start.log' 2>&1";
    const bool started = runPeerStart(command) == 0;
    peer.readFrom(peer.runDirectory);
    if (!started || peer.port("XRDP_TLS_PORT") == 0) {
        peer.skipReason = "xrdp did not start, see " + peer.runDirectory + "/start.log";
        return;
    }
    peer.ready = true;
}

inline void stopXrdpPeer(XrdpPeer& peer) {
    if (peer.runDirectory.empty())
        return;
    const std::string command =
        peersScriptDirectory() + "/stop.sh '" + peer.runDirectory + "' >>'" + peer.runDirectory + "/start.log' 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "stopping the xrdp peers failed, see %s/start.log\n", peer.runDirectory.c_str());
    // Its logs are kept for a run with a failure, or when asked to keep the peers.
    else if (::testing::UnitTest::GetInstance()->Passed() && !std::getenv("VELMORA_KEEP_PEERS")) {
        std::error_code error;
        std::filesystem::remove_all(peer.runDirectory, error);
    }
}

using XrdpPeerRun = SharedPeerRun<XrdpPeer, startXrdpPeer, stopXrdpPeer>;
inline XrdpPeer& xrdpPeer() { return XrdpPeerRun::get(); }
inline ::testing::Environment* const kXrdpPeerEnvironment = XrdpPeerRun::registerEnvironment();

#define SKIP_WITHOUT_XRDP_PEER()                                                                                       \
    if (!xrdpPeer().ready)                                                                                             \
    SKIP_OR_FAIL_IN_CI() << xrdpPeer().skipReason

// How often the input logs of the peer's sessions (the xev log that each session's start script
// keeps, "input-*" under patterns/) hold `needle`; `haveLog` says whether any session has one yet.
inline int inputLogCount(const XrdpPeer& peer, const std::string& needle, bool* haveLog = nullptr) {
    int count = 0;
    if (haveLog)
        *haveLog = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(peer.runDirectory + "/xrdp/patterns", error)) {
        if (entry.path().filename().string().rfind("input-", 0) != 0)
            continue;
        if (haveLog)
            *haveLog = true;
        std::ifstream log(entry.path());
        std::string line;
        while (std::getline(log, line))
            if (line.find(needle) != std::string::npos)
                ++count;
    }
    return count;
}
