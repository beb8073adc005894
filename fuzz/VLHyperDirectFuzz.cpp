// Hellos of direct streams over arbitrary input. With the first byte odd the rest is taken as the
// plain block (cut or zero-filled to 1024 bytes) and encrypted under a fixed key, so that the
// length word and the property list are what the input says; else the rest is the block as
// received. A hello that passes must name the expected machine and token, and a hello made from
// what passed must pass again.
#include "ConnectivityRegistry.h"
#include "FuzzCheck.h"
#include "FuzzQuiet.h"
#include "VLHyperDirect.h"

#include "core/KData.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KRandomStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The decoder makes null markers, the random stream and the cipher through the class factory.
    registerConnectivityClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const uint8_t key[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};
    static KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(key, 128);
    static KSmartPtr<KRandomStream> random = KRandomStream::defaultStream();
    std::vector<uint8_t> block(data + 1, data + size);
    if (data[0] & 1) {
        block.resize(VLHyperDirect::kHelloSize);
        cryptor->encryptBytes(block.data(), block.size(), nullptr);
    }
    const KResult result =
        VLHyperDirect::checkHello(block.data(), block.size(), cryptor, KSTR("fuzz-token"), KSTR("fuzz-agent"));
    if (result != KResultOK)
        return 0;
    fuzzCheck(block.size() == VLHyperDirect::kHelloSize, __LINE__);
    KSmartPtr<KData> again = VLHyperDirect::helloData(cryptor, KSTR("fuzz-agent"), KSTR("fuzz-token"), random);
    fuzzCheck(again && VLHyperDirect::checkHello(again->bytes(), again->length(), cryptor, KSTR("fuzz-token"),
                                                 KSTR("fuzz-agent")) == KResultOK,
              __LINE__);
    return 0;
}
