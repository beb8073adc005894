// What the rendezvous tests share: the relay service of tests/peers started on loopback, relay
// lists and side information, and an owner that records what a rendezvous stream reports.
#pragma once

#include "../KeFoundation/PythonPeer.h"
#include "TestPaths.h"
#include "VLHyperMessage.h"
#include "VLHyperProto.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "net/KIOPlistStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace hypertest {

inline std::string relayScript() { return std::string(testpaths::peersDirectory()) + "/rendezvous-relay.py"; }

// The relay prints its port first, and ends itself after `lifetime` seconds.
inline bool startRelay(PythonPeer& relay, std::vector<std::string> arguments = {}, int lifetime = 60) {
    const std::string path = relayScript();
    const std::string program =
        "import runpy, sys\nsys.argv[0] = '" + path + "'\nrunpy.run_path('" + path + "', run_name='__main__')\n";
    return relay.start(program, arguments, 20.0, lifetime) && relay.port() > 0;
}

// A loopback port that nothing listens on.
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// One relay whose entries are the given URLs.
inline KSmartPtr<KMutableArray> relayList(std::initializer_list<const char*> urls) {
    KSmartPtr<KMutableArray> entries = KMutableArray::array();
    for (const char* url : urls)
        entries->addObject(KString::stringWithUTF8String(url));
    return KMutableArray::arrayWithObject(KDictionary::dictionaryWithObjectForKey(entries, KSTR("entries")));
}

// The "clientinfo" fields of a client (naming the agent "agent-uid") or of that agent.
inline KSmartPtr<KMutableDictionary> sideInfo(bool client, const char* token) {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(client ? KSTR("client-uid") : KSTR("agent-uid"), KSTR("machineuid"));
    if (client)
        info->setObjectForKey(KSTR("agent-uid"), KSTR("targetmachineuid"));
    info->setObjectForKey(KString::stringWithUTF8String(token), KSTR("token"));
    info->setObjectForKey(KMutableArray::array(), KSTR("internal_addresses"));
    info->setObjectForKey(KSTR("1.1"), KSTR("hyperversion"));
    info->setObjectForKey(KMutableArray::arrayWithObject(KSTR("aes128_cbc")), KSTR("crypt_methods"));
    info->setObjectForKey(KMutableArray::arrayWithObject(KSTR("kudp")), KSTR("udp_protocols"));
    return info;
}

K_CLASS_STATICS(HyperOwner);

// Owns a rendezvous stream and records its reports in order.
class HyperOwner : public KInherits<KObject, HyperOwner_statics::typeNameVal> {
public:
    HyperOwner(KRunLoop* loop, KArray* relays, KDictionary* info, KString* routeToken = nullptr,
               KProxySettings* proxies = nullptr)
        : proto(new VLHyperProto(loop, relays, info, routeToken, proxies)) {
        proto->receivedHandlers.push_back(kSelector(this, &HyperOwner::didReceive));
        proto->sentHandlers.push_back(kSelector(this, &HyperOwner::didSend));
        proto->failureHandlers.push_back(kSelector(this, &HyperOwner::didFail));
    }
    ~HyperOwner() override { proto->close(); }

    void didReceive(VLHyperProto*, VLHyperMessage* message, KIOPlistStream* stream) {
        received.push_back(message);
        streams.push_back(stream);
    }
    void didSend(VLHyperProto*, VLHyperMessage* message, KIOPlistStream*) { sent.push_back(message); }
    void didFail(VLHyperProto*, int32_t code) { failures.push_back(code); }

    KSmartPtr<VLHyperProto> proto;
    std::vector<KSmartPtr<VLHyperMessage>> received;
    std::vector<KSmartPtr<KIOPlistStream>> streams;
    std::vector<KSmartPtr<VLHyperMessage>> sent;
    std::vector<int32_t> failures;
};

}  // namespace hypertest
