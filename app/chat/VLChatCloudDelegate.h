// The chat's carriage over the cloud: the chat rides on the cloud machine-list scanner, which
// keeps the session's one "machinelistupdate" long poll. Each packet goes to the scanner's
// request queue as one "chat" request (the packet's entries plus "action" = "send"), sent one at a
// time in order; the answer of every successful request and each "chat" or "badges_update" answer
// of the scanner's long poll reach the content observers as packets. The scanner's connection and
// login changes reach the state observers.
//
// Main thread only, like the connection.
#pragma once

#include "chat/MVLChat.h"

class VLGSConnection;
class VLNetScannerInet;

K_CLASS_STATICS(VLChatCloudDelegate);

class VLChatCloudDelegate
    : public KInheritsImplements1<KObject, MVLChatDelegate, VLChatCloudDelegate_statics::typeNameVal> {
public:
    // On the given cloud scanner, normally the server list's: no request of its own.
    explicit VLChatCloudDelegate(VLNetScannerInet* scanner);
    // On a cloud scanner of its own on that connection, started here and stopped with this
    // delegate. Only where no server list runs a cloud scanner on the same connection: two
    // scanners keep two long polls, and the service answers one of them.
    explicit VLChatCloudDelegate(VLGSConnection* connection);
    ~VLChatCloudDelegate() override;
    VLChatCloudDelegate(const VLChatCloudDelegate&) = delete;
    VLChatCloudDelegate& operator=(const VLChatCloudDelegate&) = delete;

    bool isConnected() override;
    bool isLoggedIn() override;
    int32_t sendChatAction(KDictionary* packet) override;

    VLNetScannerInet* scanner() const { return m_scanner.get(); }

private:
    void observe();
    void scannerStateChanged(VLNetScannerInet* scanner);
    void scannerChat(VLNetScannerInet* scanner, KDictionary* packet);

    KSmartPtr<VLNetScannerInet> m_scanner;
    bool m_ownsScanner = false;
};
