// Arbitrary bytes as the body of one rendezvous frame: a binary property list decoded into a
// message, its peer information, its own external endpoint and its candidates, and the message
// written back into its dictionary form, which must decode to the same name and kind.
#include "ConnectivityRegistry.h"
#include "FuzzQuiet.h"
#include "VLHyperMessage.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "net/KSocketEndpoint.h"
#include "serialization/KPropertyList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerConnectivityClasses();
    quietFuzzLog();
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
    return 0;
}

namespace {

// Digits, dots and colons after the scheme: an address literal and a port, never a name.
bool isLiteral(KString* text) {
    for (uint64_t i = 6; i < text->length(); ++i) {
        uint16_t c = text->characterAtIndex(i);
        if (!((c >= '0' && c <= '9') || c == '.' || c == ':'))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KSmartPtr<KObject> root = KPropertyList::propertyListWithBytes(data, size);
    KSmartPtr<VLHyperMessage> message = VLHyperMessage::messageWithDictionary(kQueryClass<KDictionary>(root));
    if (!message)
        return 0;
    (void)message->description();
    if (KSmartPtr<VLHyperPeerInfo> peer = VLHyperPeerInfo::peerInfoWithMessage(message))
        (void)peer->offersKUDP();
    (void)VLHyperPeerInfo::externalEndpointOfMessage(message);
    // Only literal addresses: a name would go to the resolver.
    if (KSmartPtr<KArray> candidates = message->parameters()->objectOfClassForKey<KArray>(KSTR("candidates"))) {
        KSmartPtr<KMutableArray> literal = KMutableArray::array();
        for (uint64_t i = 0; i < candidates->count() && i < 16; ++i) {
            KSmartPtr<KString> text = candidates->stringAtIndex(i);
            if (text && text->length() < 64 && text->hasPrefix(KSTR("udp://")) && isLiteral(text))
                literal->addObject(text);
        }
        (void)VLHyperCandidates::endpointsWithScheme(literal, KSTR("udp"));
    }
    KSmartPtr<VLHyperMessage> again = VLHyperMessage::messageWithDictionary(message->dictionary());
    if (!again || again->isRequest() != message->isRequest() || !again->name()->isEqual(message->name()))
        __builtin_trap();
    return 0;
}
