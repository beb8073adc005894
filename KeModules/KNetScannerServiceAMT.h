// The Intel AMT probe: an HTTP GET of "/wsman" on the service's connection; an AMT answers 401
// with a "Server" field that names Intel and, after its last blank, the firmware version.
#pragma once

#include "KHTTPResponse.h"
#include "KHTTPResponseParser.h"
#include "KNetScannerService.h"
#include "core/KNumber.h"

#include <memory>

K_CLASS_STATICS(KNetScannerServiceAMT);

class KNetScannerServiceAMT : public KInherits<KNetScannerService, KNetScannerServiceAMT_statics::typeNameVal> {
public:
    bool probeStep(double timeout) override;

    // Feeds one answer byte to the parser; true once a whole answer proved an AMT (then the state
    // is done and valid set), false to go on reading. `failed` is set when the answer does not parse.
    bool takeAnswerByte(char byte, bool* failed);

    KSmartPtr<KString> amtVersion;

private:
    KSmartPtr<KMutableData> m_request;
    std::unique_ptr<KHTTPResponseParser> m_parser;
};
