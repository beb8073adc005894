// Peer-to-peer datagrams over arbitrary input, in the clear and under a fixed key (the first
// byte chooses). Whatever decodes is a dictionary; one that counts as the peer's must carry the
// expected machine UID and token, and re-encoding what it said must decode to the same verdict.
#include "ConnectivityRegistry.h"
#include "FuzzCheck.h"
#include "FuzzQuiet.h"
#include "VLHyperP2P.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KRandomStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoders make null markers, the random stream and the cipher through the class factory.
    registerConnectivityClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const uint8_t key[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
    static KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(key, 128);
    static KSmartPtr<KRandomStream> random = KRandomStream::defaultStream();
    KAESCryptorECB* used = (data[0] & 1) ? cryptor.get() : nullptr;
    KSmartPtr<KDictionary> decoded = VLHyperP2P::decodeDatagram(data + 1, size - 1, used, 16);
    if (!decoded)
        return 0;
    const bool peer = VLHyperP2P::isFromPeer(decoded, KSTR("fuzz-token"), KSTR("fuzz-agent"));
    KSmartPtr<KString> machine = decoded->stringForKey(KSTR("machine_uid"));
    KSmartPtr<KString> token = decoded->stringForKey(KSTR("token"));
    fuzzCheck(!peer || (machine && token), __LINE__);
    if (!machine)
        return 0;
    KSmartPtr<KData> again =
        VLHyperP2P::encodeDatagram(machine, token, decoded->boolForKey(KSTR("is_ack")), used, 16, random);
    if (!again)
        return 0;
    KSmartPtr<KDictionary> back = VLHyperP2P::decodeDatagram(again->bytes(), again->length(), used, 16);
    fuzzCheck(back != nullptr, __LINE__);
    fuzzCheck(VLHyperP2P::isFromPeer(back, KSTR("fuzz-token"), KSTR("fuzz-agent")) == peer, __LINE__);
    return 0;
}
