// Video channel messages as the server sends them: one keyed record, its type read from field 0
// and the message of that type decoded, then encoded again (the channel records what it
// decodes). No record may read outside its bytes; cursor pictures must match their sizes. A
// window list, which the channel leaves unread, is decoded by its own class all the same.
#include "FuzzQuiet.h"

#include "display/VLPVideoMessages.h"
#include "serialization/KBinaryDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    const KResult result = VLPVideoMessages::decode(data, size, &type, &message);
    if (result < 0 && type == kVLPVideoWindowList) {
        KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
        if (decoder && decoder->parseBuffer(data, size) >= 0) {
            KSmartPtr<VLPVideoMessageWindowList> list = kNew<VLPVideoMessageWindowList>();
            if (list->decodeWithCoder(decoder.get()) >= 0) {
                std::vector<uint8_t> bytes;
                VLPVideoMessages::encode(list.get(), &bytes);
            }
        }
        return 0;
    }
    if (result < 0 || !message)
        return 0;
    std::vector<uint8_t> bytes;
    VLPVideoMessages::encode(message.get(), &bytes);
    return 0;
}
