// The VNC probe: the server speaks first with its 12-byte ProtocolVersion message, "RFB xxx.yyy\n".
#pragma once

#include "KNetScannerService.h"

K_CLASS_STATICS(KNetScannerServiceRFB);

class KNetScannerServiceRFB : public KInherits<KNetScannerService, KNetScannerServiceRFB_statics::typeNameVal> {
public:
    KNetScannerServiceRFB();

    void initWithVersion(uint32_t major, uint32_t minor);

    KSmartPtr<KString> description() override;
    int32_t replyLength() override { return 12; }
    // Scans the reply as "RFB %3u.%3u\n" into the version; a number that was read is kept even
    // when the other is missing.
    bool checkReply() override;

    uint32_t major = 0;
    uint32_t minor = 0;
};
