// Input channel messages as the server sends them (capabilities, errors) and as a peer might: one
// keyed record, its type read from field 0 and the message of that type decoded, then encoded
// again. No record may read outside its bytes.
#include "FuzzQuiet.h"

#include "input/VLPInputMessages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    if (VLPInputMessages::decode(data, size, &type, &message) < 0 || !message)
        return 0;
    std::vector<uint8_t> bytes;
    VLPInputMessages::encode(message.get(), &bytes);
    return 0;
}
