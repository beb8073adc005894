// The cloud machine-list scanner as the actions use it.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"
#include "entries/KMulticastDelegate.h"

#include <cstdint>

class KDictionary;
class KString;

K_CLASS_STATICS(VLNetScannerInet);

class VLNetScannerInet : public KInherits<KObject, VLNetScannerInet_statics::typeNameVal> {
public:
    // The cloud hub page (null: the main page) with the session identifier in its query.
    virtual KSmartPtr<KString> hubURL(KString* pagePath) = 0;
    // The connection and login state, 0 to 13: 0 connected without a login, 1 wrong login,
    // 2 logged in without the machine list, 3 logged in with it, 4 logging out, 5 connecting while
    // logging in, 6 connecting, 7 upgrade required, 8 server error, 9 SSL error, 10 proxy error,
    // 11 connected in another login state, 12 waiting for the network, 13 asked to confirm.
    virtual int32_t cloudState() { return 0; }
    // The translated text of a state; null for 0, 3, 11 and any value outside the table.
    static KSmartPtr<KString> stateDescription(int32_t state);
    // The cloud's pages with the parameters added to their query; null without the account data
    // they need (the cloud connection's sign-in data, the session).
    virtual KSmartPtr<KString> loginURL(KDictionary* parameters) { return nullptr; }
    virtual KSmartPtr<KString> startPageURL(KDictionary* parameters) { return nullptr; }
    // The page of an action (its path) on one cloud machine.
    virtual KSmartPtr<KString> controlsURL(KString* actionPath, KString* machineUID, KDictionary* parameters) {
        return nullptr;
    }
    // Told, possibly on another thread, when the cloud connection or login state changed.
    KMulticastDelegate<VLNetScannerInet*> connectionStateObservers;
};
