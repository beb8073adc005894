// Arbitrary bytes as what the peer of a virtual-socket dispatcher sends: listeners on ports 0 to
// 3 accept every request, every accepted socket is read out, and the dispatcher must end cleanly
// (every socket failed with the end of the input) without a crash or a hang.
#include "ConnectivityRegistry.h"
#include "FuzzQuiet.h"
#include "KSocketDispatcherVirtual.h"
#include "core/KMutableData.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "streams/KDataInputStream.h"
#include "streams/KDataOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerConnectivityClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KSmartPtr<KMutableData> written = KMutableData::mutableData();
    KSmartPtr<KSocketDispatcherVirtual> dispatcher = KSocketDispatcherVirtual::dispatcherWithStreams(
        KDataInputStream::inputStreamWithBytes(data, size), KDataOutputStream::initWithData(written));
    std::vector<KSmartPtr<KSocketVirtual>> listeners;
    for (int64_t port = 0; port < 4; ++port) {
        KSmartPtr<KSocketVirtual> listener = dispatcher->openSocket();
        listener->bind(KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), port));
        listener->listen(port == 3 ? 1 : -1);
        listeners.push_back(listener);
    }
    KSmartPtr<KSocketVirtual> outgoing = dispatcher->openSocket();
    outgoing->connect(KSocketEndpoint::endpointWithAddress(KSocketAddress::anyIPv4Address(), 1));
    dispatcher->startReader();
    std::vector<KSmartPtr<KSocket>> accepted;
    char buffer[65536];
    // The input ends, so the reader fails every socket with that end; until then keep accepting
    // and reading so that no receive buffer holds the reader.
    for (int round = 0; round < 20000; ++round) {
        bool ended = true;
        for (const KSmartPtr<KSocketVirtual>& listener : listeners) {
            const KResult r = listener->pollReadWithTimeout(0);
            if (r == KResultOK) {
                KSmartPtr<KSocket> socket;
                if (listener->accept(&socket) == KResultOK)
                    accepted.push_back(socket);
                ended = false;
            } else if (r == KResultNoData) {
                ended = false;
            }
        }
        for (const KSmartPtr<KSocket>& socket : accepted) {
            uint64_t n = 0;
            while (socket->receiveFrom(buffer, sizeof buffer, &n, nullptr) == KResultOK)
                ;
        }
        if (ended)
            break;
        listeners[0]->pollReadWithTimeout(0.001);
    }
    dispatcher->cancel();
    return 0;
}
