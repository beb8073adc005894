// Messages of a VUNE session's file service as the client receives them: every type's decoder
// over the bytes, then the decoded message written again, which must read back.
#include "FuzzQuiet.h"

#include "KeFoundationRegistry.h"
#include "files/VLPFileMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    static bool registered = (registerKeFoundationClasses(), true);
    (void)registered;
    KResult result = 0;
    std::unique_ptr<VLPFileMessage> message = VLPFileMessage::decodeMessage(data, size, &result);
    if (!message)
        return 0;
    if (message->type() == VLPFileMessageTypeReadDirReply)
        return 0;  // read only
    std::vector<uint8_t> again = message->frame();
    KResult reread = 0;
    if (!VLPFileMessage::decodeMessage(again.data(), again.size(), &reread))
        abort();
    return 0;
}
