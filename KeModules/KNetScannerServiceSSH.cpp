#include "KNetScannerServiceSSH.h"

#include <cstring>

bool KNetScannerServiceSSH::checkReply() {
    return reply && reply->length() >= 4 && std::memcmp(reply->bytes(), "SSH-", 4) == 0;
}
