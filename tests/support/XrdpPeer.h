// The xrdp servers of the RDP tests: one per security layer (negotiate, TLS, standard RDP
// security at each encryption level), started by the peer script on 127.0.0.1 in a run
// directory of the test binary's own, stopped when the tests end. The first use starts sesman
// and the TLS server, which nearly every test uses; each other layer's server starts when a
// test first asks for its port (XRDP_<LAYER>_PORT), since every start waits its turn at the
// machine's peer start lock.
#pragma once

#include "../KeFoundation/PeerRun.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct XrdpPeer : PeerVariables {
    bool ready = false;
    std::string skipReason;
    std::string runDirectory;

    // The port of `key`; a layer's port (XRDP_TLS_PORT, XRDP_RDP_HIGH_PORT, ...) whose server
    // has not started yet starts it first. 0 when it does not start.
    int port(const std::string& key) const;
};

inline const char* kXrdpLayers = "negotiate tls rdp-low rdp-medium rdp-high rdp-fips";
// What the first use starts.
inline const char* kXrdpFirstLayers = "tls";

// Runs the (idempotent) peer script for `layers` in the peer's run directory: sesman and the
// servers already running are kept.
inline bool runXrdpScript(XrdpPeer& peer, const std::string& layers) {
    const std::string command = "XRDP_LAYERS='" + layers + "' XRDP_PORT_BASE=" + std::to_string(peerPortBase()) +
                                " XRDP_SESMAN_PORT_BASE=" + std::to_string(peerPortBase() + 12) + " timeout 180 " +
                                peersScriptDirectory() + "/start-rdp-xrdp.sh '" + peer.runDirectory + "' >>'" +
                                peer.runDirectory + "/start.log' 2>&1";
    const bool started = runPeerStart(command) == 0;
    peer.readFrom(peer.runDirectory);
    return started;
}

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
    const bool started = runXrdpScript(peer, kXrdpFirstLayers);
    if (!started || peer.PeerVariables::port("XRDP_TLS_PORT") == 0) {
        peer.skipReason = "xrdp did not start, see " + peerStartLog(peer.runDirectory);
        return;
    }
    peer.ready = true;
}

inline void stopXrdpPeer(XrdpPeer& peer) {
    if (peer.runDirectory.empty())
        return;
    const std::string command =
        peersScriptDirectory() + "/stop.sh '" + peer.runDirectory + "' >>'" + peer.runDirectory + "/start.log' 2>&1";
    // stop.sh fails when one of the peers' processes (a session's among them) outlived its KILL:
    // the folder stays, since that process may still write there.
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "stopping the xrdp peers failed, see %s/start.log\n", peer.runDirectory.c_str());
        return;
    }
    // Its logs are kept for a run with a failure, or when asked to keep the peers; said, so
    // that the folder is not left behind unseen.
    if (!::testing::UnitTest::GetInstance()->Passed() || std::getenv("VELMORA_KEEP_PEERS")) {
        std::fprintf(stderr, "the xrdp peers' run folder %s is kept\n", peer.runDirectory.c_str());
        return;
    }
    std::error_code error;
    std::filesystem::remove_all(peer.runDirectory, error);
    if (error)
        std::fprintf(stderr, "the xrdp peers' run folder %s was not removed: %s\n", peer.runDirectory.c_str(),
                     error.message().c_str());
}

using XrdpPeerRun = SharedPeerRun<XrdpPeer, startXrdpPeer, stopXrdpPeer>;
inline XrdpPeer& xrdpPeer() { return XrdpPeerRun::get(); }
inline ::testing::Environment* const kXrdpPeerEnvironment = XrdpPeerRun::registerEnvironment();

inline int XrdpPeer::port(const std::string& key) const {
    const int known = PeerVariables::port(key);
    if (known > 0 || !ready || key.compare(0, 5, "XRDP_") != 0 || key.size() <= 10 ||
        key.compare(key.size() - 5, 5, "_PORT") != 0)
        return known;
    // XRDP_RDP_HIGH_PORT is the layer rdp-high.
    std::string layer = key.substr(5, key.size() - 10);
    for (char& c : layer)
        c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    if ((" " + std::string(kXrdpLayers) + " ").find(" " + layer + " ") == std::string::npos)
        return known;
    // The servers join the run of xrdpPeer() (of which this is the one, or a copy).
    XrdpPeer& peer = xrdpPeer();
    if (!runXrdpScript(peer, layer))
        std::fprintf(stderr, "the xrdp server of the layer %s did not start, see %s/start.log\n", layer.c_str(),
                     peer.runDirectory.c_str());
    return peer.PeerVariables::port(key);
}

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
