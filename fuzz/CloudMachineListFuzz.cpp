// Reads arbitrary bytes as a cloud machine-list answer (a property list) and applies it the way
// the cloud scanner does: the list's machines, then the same records as updates of that list.
// Every machine the scanner keeps is one record of the answer; an update record can only grow
// the list by an "add" of a machine it does not hold yet.
#include "FuzzQuiet.h"
#include "KeFoundationRegistry.h"
#include "ModelRegistry.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "entries/VLServerInfo.h"
#include "serialization/KPropertyList.h"
#include "serverlist/VLNetScannerInet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    registerModelClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KSmartPtr<KObject> object = KPropertyList::propertyListWithBytes(data, size);
    KDictionary* reply = kQueryClass<KDictionary>(object.get());
    if (!reply)
        return 0;
    KSmartPtr<KArray> records = reply->arrayForKey(KSTR("machines"));
    KSmartPtr<KMutableArray> machines = VLNetScannerInet::convertMachines(records);
    if (machines->count() > (records ? records->count() : 0))
        std::abort();
    uint64_t distinctAdds = 0;
    for (uint64_t i = 0; records && i < records->count(); ++i) {
        KSmartPtr<KString> update;
        KSmartPtr<VLServerInfo> info = VLNetScannerInet::machineInfoWithRecord(
            kQueryClass<KDictionary>(records->objectPointerAtIndex(i)), &update);
        if (info && update && update->isEqual(KSTR("add")))
            ++distinctAdds;
    }
    const uint64_t before = machines->count();
    VLNetScannerInet::applyMachineUpdates(records, machines);
    if (machines->count() > before + distinctAdds)
        std::abort();
    return 0;
}
