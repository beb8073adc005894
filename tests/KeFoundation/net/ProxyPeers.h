// tinyproxy and Dante (tests/peers/start-proxies.sh) on 127.0.0.1, started once per test
// program: the proxy clients' tests and the proxy editor's check use them.
#pragma once

#include "../PeerRun.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace proxypeers {

// failure doubles as the start's result: empty means the proxies run. runDirectory stays empty
// until mkdtemp has succeeded, so a non-empty value tells stopProxies that there is something to
// stop.
struct ProxyPeers : PeerVariables {
    std::string runDirectory;
    std::string failure;
};

inline void startProxies(ProxyPeers& peers) {
    peers.failure = missingPeerScript("start-proxies.sh");
    if (!peers.failure.empty())
        return;
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/velmora-proxypeer-XXXXXX";
    if (!::mkdtemp(pattern)) {
        peers.failure = "no run directory";
        return;
    }
    peers.runDirectory = pattern;
    const std::string base = std::to_string(peerPortBase());
    // With a port base of 20000 the script gets 20000 and 20010. Its output goes into the run
    // directory, which must therefore exist first.
    const std::string command = "PROXY_PORT_BASE=" + base + " SOCKS_PORT_BASE=" + std::to_string(peerPortBase() + 10) +
                                " timeout 120 " + peersScriptDirectory() + "/start-proxies.sh '" + peers.runDirectory +
                                "' >'" + peers.runDirectory + "/start.log' 2>&1";
    if (runPeerStart(command) != 0) {
        peers.failure = "the proxies did not start, see " + peerStartLog(peers.runDirectory);
        return;
    }
    peers.readFrom(peers.runDirectory);
}

inline void stopProxies(ProxyPeers& peers) {
    // A start that failed after mkdtemp is stopped too, since runDirectory is already set.
    if (!peers.runDirectory.empty())
        std::system(
            ("timeout 30 " + peersScriptDirectory() + "/stop.sh '" + peers.runDirectory + "' >/dev/null 2>&1").c_str());
}

using ProxyRun = SharedPeerRun<ProxyPeers, startProxies, stopProxies>;

}  // namespace proxypeers
