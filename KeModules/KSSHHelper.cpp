#include "KSSHHelper.h"

#include "core/KString.h"

#include <libssh2.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

void KSSHHelper::initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

int KSSHHelper::privateKeyType(KString* text) {
    if (!text)
        return -1;
    // The begin lines of RFC 7468 (PKCS #1, PKCS #8), of RFC 5915 (what "ssh-keygen -m PEM"
    // writes for ECDSA) and of the OpenSSH key format.
    static const char* const phrases[] = {"begin rsa private key", "begin ec private key",
                                          "begin encrypted private key", "begin private key",
                                          "begin openssh private key"};
    std::string content = text->UTF8String();
    std::transform(content.begin(), content.end(), content.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* phrase : phrases)
        if (content.find(phrase) != std::string::npos)
            return 0;
    return -1;
}
