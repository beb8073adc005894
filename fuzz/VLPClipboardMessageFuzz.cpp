// Clipboard channel messages as a server sends them: one keyed record, its type read from field 0
// and the message of that type decoded (capabilities, clipboards with their types and bytes,
// file-contract blocks), then encoded again; the same bytes go through the clipboard module,
// which must refuse or take them without reading outside them.
#include "FuzzQuiet.h"

#include "clipboard/VLPClipboardClient.h"
#include "clipboard/VLPClipboardMessages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    static KSmartPtr<VLPClipboardClient> module = kNew<VLPClipboardClient>();
    module->handleMessage(data, size);
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    if (VLPClipboardMessages::decode(data, size, &type, &message) < 0 || !message)
        return 0;
    std::vector<uint8_t> bytes;
    VLPClipboardMessages::encode(message.get(), &bytes);
    return 0;
}
