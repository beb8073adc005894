#include "VLGatewayBypass.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

bool localIPv4(const uint8_t a[4]) {
    return a[0] == 127 || a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168) ||
           (a[0] == 169 && a[1] == 254);
}

}  // namespace

bool VLGatewayBypassesHost(const std::string& hostIn) {
    std::string host = hostIn;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty())
        return false;
    uint8_t v4[4];
    if (inet_pton(AF_INET, host.c_str(), v4) == 1)
        return localIPv4(v4);
    uint8_t v6[16];
    if (inet_pton(AF_INET6, host.c_str(), v6) == 1) {
        static const uint8_t loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        static const uint8_t mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        if (std::memcmp(v6, loopback, 16) == 0)
            return true;
        if (std::memcmp(v6, mapped, 12) == 0)
            return localIPv4(v6 + 12);
        // fc00::/7 (unique local) and fe80::/10 (link-local).
        return (v6[0] & 0xFE) == 0xFC || (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80);
    }
    std::string lower(host.size(), '\0');
    std::transform(host.begin(), host.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!lower.empty() && lower.back() == '.')
        lower.pop_back();
    if (lower == "localhost" || lower.find('.') == std::string::npos)
        return true;
    const std::string suffix = ".local";
    return lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
}
