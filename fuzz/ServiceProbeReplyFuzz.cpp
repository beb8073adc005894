// Feeds arbitrary answers to the service probes' checks: the first byte picks the probe (RFB's
// 12-byte version message, SSH's 4-byte banner, the AMT probe's HTTP answer byte by byte). A
// check must never read past the reply, an RFB verdict must come with the version it read, and
// an AMT verdict needs a 401 answer naming Intel.
#include "FuzzQuiet.h"
#include "KNetScannerServiceAMT.h"
#include "KNetScannerServiceRFB.h"
#include "KNetScannerServiceSSH.h"
#include "KeModulesRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeModulesClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t kind = data[0] % 3;
    const uint8_t* reply = data + 1;
    const size_t length = size - 1;
    if (kind == 0) {
        KSmartPtr<KNetScannerService> service = KNetScannerService::serviceWithType(protoRFB, 5900, false, 0, 0);
        KNetScannerServiceRFB* rfb = kQueryClass<KNetScannerServiceRFB>(service);
        service->reply->appendBytes(reply, length < 12 ? length : 12);
        const bool valid = rfb->checkReply();
        if (valid && (length < 12 || std::memcmp(reply, "RFB", 3) != 0 || rfb->major > 999 || rfb->minor > 999))
            std::abort();
    } else if (kind == 1) {
        KSmartPtr<KNetScannerService> service = KNetScannerService::serviceWithType(protoSSH, 22, false, 0, 0);
        service->reply->appendBytes(reply, length < 4 ? length : 4);
        if (service->checkReply() != (length >= 4 && std::memcmp(reply, "SSH-", 4) == 0))
            std::abort();
    } else {
        KSmartPtr<KNetScannerService> service = KNetScannerService::serviceWithType(protoAMT, 16992, false, 0, 0);
        KNetScannerServiceAMT* amt = kQueryClass<KNetScannerServiceAMT>(service);
        for (size_t i = 0; i < length; ++i) {
            bool failed = false;
            if (amt->takeAnswerByte(char(reply[i]), &failed)) {
                if (!amt->valid || ::memmem(reply, i + 1, "401", 3) == nullptr ||
                    ::memmem(reply, i + 1, "Intel", 5) == nullptr)
                    std::abort();
                break;
            }
            if (failed)
                break;
        }
    }
    return 0;
}
