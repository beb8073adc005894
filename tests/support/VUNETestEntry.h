// Entries of the program for the tests' VUNE peer: TCP to its port on 127.0.0.1 without sound,
// and the form that logs on with the user name and password the peer was started with.
#pragma once

#include "VUNEPeer.h"

#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLPSettings.h"

inline KSmartPtr<VLPSettings> vuneTestEntry(const char* name, int port) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVLP"), KString::stringWithUTF8String(name), KSTR("127.0.0.1"), nullptr);
    KSmartPtr<VLPSettings> vlp(kQueryClass<VLPSettings>(entry));
    if (!vlp)
        return vlp;
    vlp->setPort(port);
    vlp->setValueForKey(KSTR("vlp.protocol.tcp"), KSTR("vlp.protocol"));
    vlp->setBoolForKey(false, KSTR("vlp.enableSound"));
    return vlp;
}

inline KSmartPtr<VLPSettings> vunePasswordEntry(const char* name, const VUNEPeer& peer,
                                                const VUNEPeer::Options& options) {
    KSmartPtr<VLPSettings> vlp = vuneTestEntry(name, peer.port());
    if (!vlp)
        return vlp;
    vlp->setIntForKey(6, KSTR("vlp.authType"));
    vlp->setValueForKey(KString::stringWithUTF8String(options.user.c_str()), KSTR("vlp.username"));
    vlp->setValueForKey(KString::stringWithUTF8String(options.password.c_str()), KSTR("vlp.password"));
    return vlp;
}

// A Mac over VUNE whose video channel offers the screen lock (what curtain mode needs).
inline VUNEPeer::Options lockingMacPeerOptions() {
    VUNEPeer::Options options;
    options.videoEvents = "lock";
    options.os = "macosx";
    return options;
}
