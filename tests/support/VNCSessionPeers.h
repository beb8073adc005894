// The servers of the tests that open whole sessions through the dispatcher (the dispatcher's
// peer tests, the viewer window's): TigerVNC's Xvnc with the profiles asked for and, when asked,
// x11vnc, started by the peer scripts on 127.0.0.1 in a run directory of the test binary's own,
// and the entries those tests open them with.
#pragma once

#include "../KeFoundation/PeerRun.h"
#include "../vnc/VNCPeers.h"

#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"

#include <stdlib.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

// Servers of one test alone, in a run directory of their own that `runName` names, stopped with
// the test: killing them leaves the other tests' servers alone.
struct OwnVNCPeers : VNCPeers {
    explicit OwnVNCPeers(const char* runName) {
        std::string pattern = std::string("/tmp/velmora-") + runName + "-XXXXXX";
        if (::mkdtemp(&pattern[0]))
            runDirectory = pattern;
    }
    ~OwnVNCPeers() { stopVNCPeers(*this); }
    OwnVNCPeers(const OwnVNCPeers&) = delete;
    OwnVNCPeers& operator=(const OwnVNCPeers&) = delete;

    // The TigerVNC server of `profile`, on the first free port from `base`, or with `port` again
    // exactly where it listened before (Xvnc binds a port that the dead server's connections still
    // hold). From its first start on its port is held for this test: while the server is stopped
    // no other program's server takes the port, and a start again there waits behind no other
    // test's starts.
    bool startTigerVNCAt(const std::string& profile, const std::string& base, int port) {
        const PeerPortReservation* again =
            port > 0 && m_reservation && m_reservation->port() == port ? m_reservation.get() : nullptr;
        if (port > 0)
            ::setenv("TIGERVNC_PORT", std::to_string(port).c_str(), 1);
        const bool started = startTigerVNC(*this, profile, base, again);
        ::unsetenv("TIGERVNC_PORT");
        std::string key = "TIGERVNC_" + profile + "_PORT";
        for (char& c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const int listening = this->port(key);
        if (started && listening > 0 && (!m_reservation || m_reservation->port() != listening))
            m_reservation = std::make_unique<PeerPortReservation>(listening);
        return started && listening > 0 && (port <= 0 || listening == port);
    }

private:
    std::unique_ptr<PeerPortReservation> m_reservation;
};

// `runName` names the run directory; empty x11vnc profiles start no x11vnc. The peers are ready
// when every server asked for runs; otherwise `skipReason` says why not.
inline void startVNCSessionPeers(VNCPeers& peers, const char* runName, const std::string& tigervncProfiles,
                                 const std::string& x11vncProfiles = std::string()) {
    std::string pattern = std::string("/tmp/velmora-") + runName + "-XXXXXX";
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
    peers.tigervncBase = std::to_string(peerPortBase());
    peers.x11vncBase = std::to_string(peerPortBase() + 12);
    if (!startTigerVNC(peers, tigervncProfiles)) {
        peers.skipReason = "TigerVNC did not start, see " + peerStartLog(peers.runDirectory);
        return;
    }
    if (!x11vncProfiles.empty()) {
        const std::string command = "X11VNC_PROFILES='" + x11vncProfiles + "' X11VNC_PORT_BASE=" + peers.x11vncBase +
                                    " timeout 120 " + peersScriptDirectory() + "/start-vnc-x11vnc.sh '" +
                                    peers.runDirectory + "' >>'" + peers.runDirectory + "/start.log' 2>&1";
        const bool started = runPeerStart(command) == 0;
        peers.readFrom(peers.runDirectory);
        if (!started) {
            peers.skipReason = "x11vnc did not start, see " + peerStartLog(peers.runDirectory);
            return;
        }
    }
    peers.ready = true;
}

// A VNC entry for a server of the peers at 32 bits a pixel; lossless asks for ZRLE alone, so that
// what a window shows can equal the server's screen exactly.
inline KSmartPtr<RFBSettings> vncSessionEntry(const char* name, int port, bool lossless = false) {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KString::stringWithUTF8String(name), KSTR("127.0.0.1"), nullptr);
    settings->setPort(port);
    KSmartPtr<RFBSettings> vnc = kQueryClass<RFBSettings>(settings);
    vnc->setPreferredBpp(KNumber::numberWithInt(32));
    if (lossless) {
        KSmartPtr<KMutableArray> pair = KMutableArray::array();
        pair->addObject(KSTR("ZRLE"));
        pair->addObject(KNumber::numberWithBool(true).get());
        vnc->setPreferredEncodings(KMutableArray::arrayWithObject(pair));
    }
    return vnc;
}
