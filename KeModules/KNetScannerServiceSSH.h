// The SSH probe: the server's identification line begins "SSH-"; only those 4 bytes are read.
#pragma once

#include "KNetScannerService.h"

K_CLASS_STATICS(KNetScannerServiceSSH);

class KNetScannerServiceSSH : public KInherits<KNetScannerService, KNetScannerServiceSSH_statics::typeNameVal> {
public:
    int32_t replyLength() override { return 4; }
    bool checkReply() override;
};
