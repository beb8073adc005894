// Replies of endpoint discovery over arbitrary input. The first byte picks the port of an earlier
// reply to compare with; the rest is one datagram. A datagram that parses and reports an endpoint
// is classified against the earlier one: the type must be one discovery reports, and every
// candidate must name the later address and a port from 1 to 65535.
#include "ConnectivityRegistry.h"
#include "FuzzCheck.h"
#include "FuzzQuiet.h"
#include "VLHyperUDP.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoders make null markers, the random stream and the cipher through the class factory.
    registerConnectivityClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    KSmartPtr<KMutableDictionary> reply = VLHyperUDP::dictionaryFromDatagram(data + 1, size - 1);
    if (!reply)
        return 0;
    KSmartPtr<KSocketEndpoint> later = VLHyperUDP::reportedEndpoint(reply);
    if (!later)
        return 0;
    fuzzCheck(later->port() >= 1 && later->port() <= 65535, __LINE__);
    const int64_t earlierPort = int64_t(data[0]) % 2 ? later->port() + (int64_t(data[0]) >> 5) - 3 : 65535 - data[0];
    KSmartPtr<KSocketEndpoint> earlier = KSocketEndpoint::endpointWithAddress(later->address(), earlierPort);
    KSmartPtr<KMutableArray> candidates = KMutableArray::array();
    const int32_t type = VLHyperUDP::classifyReplies(earlier, later, candidates);
    fuzzCheck(type >= VLHyperUDP_NAT_SamePort && type <= VLHyperUDP_NAT_RandomPort, __LINE__);
    const std::string prefix = std::string("udp://") + KString::UTF8String(later->address()->string().get()) + ":";
    for (uint64_t i = 0; i < candidates->count(); ++i) {
        const std::string url = KString::UTF8String(candidates->stringAtIndex(i).get());
        fuzzCheck(url.compare(0, prefix.size(), prefix) == 0, __LINE__);
        const long port = std::strtol(url.c_str() + prefix.size(), nullptr, 10);
        fuzzCheck(port >= 1 && port <= 65535, __LINE__);
    }
    return 0;
}
