// What the dispatcher and the multi-viewer hand to a new connection: the entry and the objects
// that come with it. The connection copies the settings and retains the rest.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"

#include <cstdint>

K_CLASS_STATICS(VLRemoteConnectionInitArgs);

class VLRemoteConnectionInitArgs : public KInherits<KObject, VLRemoteConnectionInitArgs_statics::typeNameVal> {
public:
    VLRemoteConnectionInitArgs();
    ~VLRemoteConnectionInitArgs() override;

    KSmartPtr<RFBServerSettings> settings;
    KSmartPtr<VLCommonCredential> commonCredential;
    KSmartPtr<SSHServerSettings> sshServer;
    KSmartPtr<RDGServerSettings> rdGateway;
    // Host name to an array of addresses.
    KSmartPtr<KDictionary> hosts;
    // The options dictionary the server list was started with; may be null.
    KSmartPtr<KDictionary> connectionOptions;
    // VLRemoteConnectionOption bits.
    uint32_t flags;
    // Seconds without user input after which the session ends; -1.0 when unset.
    double viewerAutoCloseTimeout;
};
