// The server list as the actions use it: the cloud account and the stored credentials.
#pragma once

#include "core/KObject.h"

class KString;
class RFBServerSettings;
class VLCommonSettings;
class VLNetScannerInet;

K_CLASS_STATICS(VLServerList);

class VLServerList : public KInherits<KObject, VLServerList_statics::typeNameVal> {
public:
    // The class factory's shared instance, or null.
    static KSmartPtr<VLServerList> sharedServerList();

    // Logs the cloud connection out.
    virtual void logOut() = 0;
    // The cloud machine-list scanner, or null when there is none.
    virtual KSmartPtr<VLNetScannerInet> cloudScanner() = 0;
    // Clears the stored authentication of every stored entry and logs out of the cloud.
    virtual void resetStoredCredentials() = 0;
    // The stored entry of that name, or null; the base has no stored entries.
    virtual KSmartPtr<RFBServerSettings> storedServerWithName(KString* name);
    // The entry of that UID: stored entries first, then computers found on the network; null when
    // there is none. The base knows none.
    virtual KSmartPtr<VLCommonSettings> serverWithUID(KString* uid);
    // The stored entry of that UID, or null.
    virtual KSmartPtr<VLCommonSettings> storedServerWithUID(KString* uid);
    // The stored entry a computer found on the network stands for, or null.
    virtual KSmartPtr<VLCommonSettings> storedServerMatching(VLCommonSettings* found);
    // The stored cloud computer one of whose connections has that address (a connection string:
    // the machine UID, a blank and the protocol), or null.
    virtual KSmartPtr<VLCommonSettings> cloudSettingsForAddress(KString* address);
};
