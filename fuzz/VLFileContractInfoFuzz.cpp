// A file contract's info as a binary property list, and block requests against it: the first
// twelve bytes are a request (index, offset, length as little-endian i32s), the rest the info.
// The info's root is replaced by an empty folder of the target's own, so that no request of the
// fuzzer reads the machine's files.
#include "FuzzQuiet.h"

#include "KeFoundationRegistry.h"
#include "files/VLFileContract.h"

#include "serialization/KPropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    static bool registered = (registerKeFoundationClasses(), true);
    (void)registered;
    static const std::string root = [] {
        char pattern[] = "/tmp/vlcontractfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/nonexistent");
    }();
    if (size < 12)
        return 0;
    int32_t request[3];
    std::memcpy(request, data, sizeof(request));
    KSmartPtr<KObject> list = KPropertyList::propertyListWithBytes(data + 12, size - 12);
    KDictionary* parsed = kQueryClass<KDictionary>(list);
    if (!parsed)
        return 0;
    KSmartPtr<KMutableDictionary> info = kQueryClass<KMutableDictionary>(parsed->mutableCopy());
    if (!info)
        return 0;
    info->setObjectForKey(KString::stringWithUTF8String(root.c_str()), KSTR("native_root"));
    KSmartPtr<VLFileSendContract> contract = VLFileSendContract::create();
    contract->setContractInfo(info);
    KSmartPtr<KData> block = contract->readBlock(request[0], request[1], request[2]);
    if (block && block->length() > static_cast<uint64_t>(kVLFileContractMaximumBlock))
        abort();
    contract->close();
    return 0;
}
