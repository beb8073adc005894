#include "KNetScannerServiceRFB.h"

#include <cctype>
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
    int converted = std::sscanf(text, "RFB %3u.%3u\n", &first, &second);
    // %u also takes a sign ("RFB 003.-08" would read as a huge minor): each number starts with a digit.
    // The blank of the format matches any white space, none included ("RFB-2.0" reads -2).
    const char* first_digit = text + 3;
    while (*first_digit && std::isspace(static_cast<unsigned char>(*first_digit)))
        ++first_digit;
    const char* dot = std::strchr(first_digit, '.');
    if (converted >= 1 && !std::isdigit(static_cast<unsigned char>(*first_digit)))
        converted = 0;
    if (converted >= 2 && (!dot || !std::isdigit(static_cast<unsigned char>(dot[1]))))
        converted = 1;
    if (converted >= 1)
        major = first;
    if (converted >= 2)
        minor = second;
    return converted == 2;
}
