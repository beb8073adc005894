// Video channel messages as the server sends them: one keyed record, its type read from field 0
// and the message of that type decoded, then encoded again (the channel records what it
// decodes). No record may read outside its bytes; cursor pictures must match their sizes.
#include "FuzzQuiet.h"

#include "display/VLPVideoMessages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    if (VLPVideoMessages::decode(data, size, &type, &message) < 0 || !message)
        return 0;
    std::vector<uint8_t> bytes;
    VLPVideoMessages::encode(message.get(), &bytes);
    return 0;
}
