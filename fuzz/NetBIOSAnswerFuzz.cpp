// Feeds arbitrary datagrams to the NetBIOS stage as node status answers: the parse must stay
// within the datagram and account for every name it announces, and applying the answer to a
// host must give at most a 6-byte MAC address and names of at most 15 characters.
#include "FuzzQuiet.h"
#include "KNetBIOSNodeStatus.h"
#include "KNetScannerNetBIOS.h"
#include "KeModulesRegistry.h"
#include "core/KString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeModulesClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const KNetBIOSNodeStatus status = KNetBIOSNodeStatus::parse(data, size);
    if (status.hasNames && (size < 57 || status.names.size() != data[56] || 57 + 18 * status.names.size() >= size))
        std::abort();
    if (status.hasUnitID && !status.hasNames)
        std::abort();
    static KSmartPtr<KNetScannerNetBIOS> scanner = kNew<KNetScannerNetBIOS>();
    KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(KSTR("10.0.0.2"));
    if (!scanner->takeAnswer(host, status) || !host->isNetBIOSAnswered())
        std::abort();
    if (KSmartPtr<KData> mac = host->macAddress())
        if (mac->length() != 6)
            std::abort();
    for (KSmartPtr<KString> name : {host->netBIOSName(), host->netBIOSSecondName()})
        if (name && name->length() > 15)
            std::abort();
    return 0;
}
