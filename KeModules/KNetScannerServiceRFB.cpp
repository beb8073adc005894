#include "KNetScannerServiceRFB.h"

#include <cstdio>
#include <cstring>

KNetScannerServiceRFB::KNetScannerServiceRFB() = default;

void KNetScannerServiceRFB::initWithVersion(uint32_t majorVersion, uint32_t minorVersion) {
    major = majorVersion;
    minor = minorVersion;
}

KSmartPtr<KString> KNetScannerServiceRFB::description() {
    return KString::stringWithUTF8Format("[KNetScannerServiceRFB %d.%d  valid %d]", int(major), int(minor),
                                         valid ? 1 : 0);
}

bool KNetScannerServiceRFB::checkReply() {
    if (!reply || reply->length() < 12)
        return false;
    char text[13];
    std::memcpy(text, reply->bytes(), 12);
    text[12] = 0;
    unsigned first = major, second = minor;
    // NOLINTNEXTLINE(cert-err34-c): the count of converted numbers is the check itself.
    const int converted = std::sscanf(text, "RFB %3u.%3u\n", &first, &second);
    if (converted >= 1)
        major = first;
    if (converted >= 2)
        minor = second;
    return converted == 2;
}
