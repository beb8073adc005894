// The handshake over arbitrary server bytes: the version banner, the security list (or the 3.3
// word), the exchange of the scheme the first input byte picks (VNC authentication, Apple
// Diffie-Hellman, MS-Logon II, the Apple pre-authentication, or none), the security result with
// its reason, and ServerInit with the Apple additions. Each step reads only what the server sent
// and stops at the first failure; none may read or write outside its buffers or trust a length.
#include "RFBFuzzLayer.h"

#include "core/KArray.h"
#include "core/KString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    RFBFuzzEngine engine(data + 1, size - 1, 3);
    RFBClient* client = engine.client.get();

    KSmartPtr<KString> version;
    if (client->protocolVersionMessage(version) < 0 || client->sendProtocolVersion() < 0)
        return 0;
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    bool offered17 = false, offered18 = false, offered19 = false;
    if (client->securityMessage(types.get(), &offered17, &offered18, &offered19) < 0)
        return 0;

    KSmartPtr<KString> user = KSTR("fuzz");
    KSmartPtr<KString> password = KSTR("secret");
    KResult r = KResultOK;
    int32_t securityType = 1;
    switch (choice & 7) {
    case 1:
        securityType = 2;
        r = client->performVncAuthentication(password.get());
        break;
    case 2:
        securityType = 30;
        r = client->performAppleDHAuthentication(user.get(), password.get());
        break;
    case 3:
        securityType = 113;
        r = client->performMSLogonIIAuthentication(user.get(), password.get());
        break;
    case 4:
        r = client->performApplePreAuth();
        break;
    case 5:
        securityType = 256;
        r = client->sendVeNCryptPlainCredentials(user.get(), password.get());
        break;
    default:
        break;
    }
    if (r < 0)
        return 0;
    if (client->securityResultExpected(securityType)) {
        int32_t authResult = 0;
        if (client->securityResultMessage(&authResult) < 0)
            return 0;
        (void)client->errorText();
    }
    bool sessionSelect = false, consoleOnly = false;
    KSmartPtr<KString> consoleUser;
    if (client->serverInitMessage(&sessionSelect, consoleUser, &consoleOnly) < 0)
        return 0;
    (void)client->desktopName();
    if (sessionSelect) {
        int32_t status = 0;
        (void)client->processSessionSelectAckMessage(&status);
    }
    return 0;
}
