// The authentication exchanges of the engine and the SecurityResult. Credentials never reach a
// log line.
#include "RFBClient.h"

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include "RFBAuth.h"
#include "RFBNetworkDest.h"
#include "RFBNetworkSource.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KMutableData.h"
#include "core/KString.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KAESCryptorECB.h"
#include "entries/RFBProtocol.h"

#include <cstring>
#include <vector>

static const char* const kModule = "RFBClient";

KResult RFBClient::performVncAuthentication(KString* password) {
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, this, kLogInfo, "performing VNC authentication.");
    if (!password)
        return KResultFail;
    if (!m_source || !m_dest)
        return KResultFail;
    uint8_t challenge[16];
    KResult r = m_source->readFully(challenge, sizeof challenge);
    if (r < 0)
        return r;
    uint8_t response[16];
    r = RFBAuth::vncAuthResponse(challenge, password, response);
    if (r < 0)
        return r;
    return m_dest->writeBytes(response, sizeof response);
}

KResult RFBClient::sendVeNCryptPlainCredentials(KString* user, KString* password) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_dest)
        return KResultFail;
    const char* userBytes = user ? user->UTF8String() : nullptr;
    const char* passwordBytes = password ? password->UTF8String() : nullptr;
    const uint64_t userLength = userBytes ? std::strlen(userBytes) : 0;
    const uint64_t passwordLength = passwordBytes ? std::strlen(passwordBytes) : 0;
    if (userLength > 0xFFFFFFFFull || passwordLength > 0xFFFFFFFFull)
        return KResultInvalidArguments;
    uint8_t lengths[8];
    for (int i = 0; i < 4; ++i) {
        lengths[i] = uint8_t(userLength >> (24 - 8 * i));
        lengths[4 + i] = uint8_t(passwordLength >> (24 - 8 * i));
    }
    KResult r = m_dest->writeBytes(lengths, 4);
    if (r == KResultOK)
        r = m_dest->writeBytes(lengths + 4, 4);
    if (r == KResultOK && userLength)
        r = m_dest->writeBytes(userBytes, userLength);
    if (r == KResultOK && passwordLength)
        r = m_dest->writeBytes(passwordBytes, passwordLength);
    return r;
}

KResult RFBClient::performAppleDHAuthentication(KString* user, KString* password) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_dest)
        return KResultFail;
    KSmartPtr<KMutableData> reply = KMutableData::mutableData();
    KResult r = appleDHResponse(user, password, reply.get());
    if (r < 0)
        return r;
    return m_dest->writeBytes(reply->bytes(), reply->length());
}

KResult RFBClient::appleDHResponse(KString* user, KString* password, KMutableData* reply) {
    if (!m_source || !reply)
        return KResultFail;
    uint8_t head[4];
    KResult r = m_source->readFully(head, 4);
    if (r < 0)
        return r;
    KByteReader in(head);
    const uint32_t generator = in.u16be();
    const uint32_t keyLength = in.u16be();
    logMessage(kModule, this, kLogDebug, "len %d.", int(keyLength));
    if (keyLength < RFBAuth::appleDHMinimumKeyLength || keyLength > RFBAuth::appleDHMaximumKeyLength) {
        logMessage(kModule, this, kLogInfo, "Diffie-Hellman key length %d refused.", int(keyLength));
        return KResultRFBInvalidServerData;
    }
    std::vector<uint8_t> values(size_t(keyLength) * 2);
    r = m_source->readFully(values.data(), values.size());
    if (r < 0)
        return r;
    std::vector<uint8_t> clientPublic(keyLength);
    uint8_t sessionKey[16];
    r = RFBAuth::appleDHKeys(generator, values.data(), values.data() + keyLength, keyLength, clientPublic.data(),
                             sessionKey);
    if (r < 0) {
        logMessage(kModule, this, kLogInfo, "Diffie-Hellman values of the server refused.");
        return r;
    }
    m_cipher = KAESCryptorECB::cryptorWithKey(sessionKey, 128);
    m_cbcCipher = KAESCryptorCBC::cryptorWithKey(sessionKey, 128, nullptr);
    std::memset(sessionKey, 0, sizeof sessionKey);
    if (!m_cipher || !m_cbcCipher)
        return KResultFail;
    m_appleAuthenticated = true;
    uint8_t block[128];
    RFBAuth::appleCredentials(user, password, block);
    r = m_cipher->encryptBytes(block, sizeof block, nullptr);
    if (r < 0)
        return r;
    reply->setLength(0);
    reply->appendBytes(block, sizeof block);
    reply->appendBytes(clientPublic.data(), clientPublic.size());
    return KResultOK;
}

KResult RFBClient::performApplePreAuth() {
    KLocker<KRecursiveMutex> locker(m_lock);
    logMessage(kModule, this, kLogDebug, "performing Apple Preauth Auth.");
    if (!m_source || !m_dest)
        return KResultFail;
    KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(m_applePreAuthKey, 128);
    if (!cryptor)
        return KResultFail;
    uint8_t challenge[16];
    KResult r = m_source->readFully(challenge, sizeof challenge);
    if (r < 0)
        return r;
    r = cryptor->decryptBytes(challenge, sizeof challenge, nullptr);
    if (r < 0)
        return r;
    unsigned carry = m_applePreAuthAddend;
    for (int i = 0; i < 16 && carry; ++i) {
        const unsigned sum = challenge[i] + carry;
        challenge[i] = uint8_t(sum);
        carry = sum >> 8;
    }
    r = cryptor->encryptBytes(challenge, sizeof challenge, nullptr);
    if (r < 0)
        return r;
    r = m_dest->writeBytes(challenge, sizeof challenge);
    if (r < 0)
        return r;
    uint8_t discarded[16];
    return m_source->readFully(discarded, sizeof discarded);
}

KResult RFBClient::performMSLogonIIAuthentication(KString* user, KString* password) {
    if (!m_source || !m_dest)
        return KResultFail;
    uint8_t values[24];
    KResult r = m_source->readFully(values, sizeof values);
    if (r < 0)
        return r;
    KByteReader in(values);
    const uint64_t generator = in.u64be();
    const uint64_t modulus = in.u64be();
    const uint64_t serverValue = in.u64be();
    // A modulus below 2 leaves no group at all (and 0 would divide by zero).
    if (modulus < 2) {
        logMessage(kModule, this, kLogInfo, "MS-Logon II modulus refused.");
        return KResultRFBInvalidServerData;
    }
    uint8_t randomValue[8];
    r = RFBAuth::randomBytes(randomValue, sizeof randomValue);
    if (r < 0)
        return r;
    const uint64_t privateValue = KByteReader(randomValue).u64be() & 0x7FFFFFFFull;
    uint8_t publicValue[8];
    KByteWriter(publicValue).u64be(RFBAuth::powerMod64(generator, privateValue, modulus));
    r = m_dest->writeBytes(publicValue, sizeof publicValue);
    if (r < 0)
        return r;
    uint8_t key[8];
    KByteWriter(key).u64be(RFBAuth::powerMod64(serverValue, privateValue, modulus));

    uint8_t userBlock[256] = {};
    uint8_t passwordBlock[64] = {};
    const char* userBytes = user ? user->UTF8String() : nullptr;
    const char* passwordBytes = password ? password->UTF8String() : nullptr;
    if (userBytes) {
        const size_t n = std::strlen(userBytes);
        std::memcpy(userBlock, userBytes, n < sizeof userBlock ? n : sizeof userBlock);
    }
    if (passwordBytes) {
        const size_t n = std::strlen(passwordBytes);
        std::memcpy(passwordBlock, passwordBytes, n < sizeof passwordBlock ? n : sizeof passwordBlock);
    }
    RFBAuth::msLogonEncrypt(userBlock, sizeof userBlock, key);
    RFBAuth::msLogonEncrypt(passwordBlock, sizeof passwordBlock, key);
    std::memset(key, 0, sizeof key);
    r = m_dest->writeBytes(userBlock, sizeof userBlock);
    if (r == KResultOK)
        r = m_dest->writeBytes(passwordBlock, sizeof passwordBlock);
    return r;
}

KResult RFBClient::securityResultMessage(int32_t* authResult) {
    KLocker<KRecursiveMutex> locker(m_lock);
    if (!m_source)
        return KResultFail;
    logMessage(kModule, this, kLogDebug, "receiving SecurityResult message.");
    uint8_t bytes[4];
    KResult r = m_source->readFully(bytes, 4);
    if (r < 0)
        return r;
    const uint32_t word = KByteReader(bytes).u32be();
    logMessage(kModule, this, kLogDebug, "SecurityResult = %8.8X.", word);
    m_errorText = nullptr;
    if (word == RFBSecurityResultFailed && m_reasonInSecurityResult) {
        uint32_t length = 0;
        r = readLengthAndText(&length);
        if (r < 0)
            return r;
        const char* text = reinterpret_cast<const char*>(m_source->networkBuffer());
        const std::string shown = logSafeBytes(text, length);
        logMessage(kModule, this, kLogInfo, "authentication error message = \"%s\".", shown.c_str());
        m_errorText = KString::stringWithBytes(text, length, KStringEncodingUTF8);
        if (!m_errorText)
            m_errorText = KString::stringWithBytes(text, length, KStringEncodingASCII);
        logMessage(kModule, this, kLogDebug, "error message = \"%s\".", shown.c_str());
    }
    if (authResult)
        *authResult = codeFromVNCCode(word);
    return KResultOK;
}

KResult RFBClient::codeFromVNCCode(uint32_t word) {
    switch (word) {
    case RFBSecurityResultOK:
        return KResultOK;
    case RFBSecurityResultFailed:
        return KResultRFBAuthFailed;
    case RFBSecurityResultTooManyConnections:
        return KResultRFBTooManyConnections;
    case RFBSecurityResultConnectingToItself:
        return KResultRFBConnectingToItself;
    case RFBSecurityResultRequestDeclined:
        return KResultRFBRequestDeclined;
    case RFBSecurityResultAll:
        return KResultRFBAuthResultAll;
    default:
        logMessage("RFBAuthResult", nullptr, kLogDebug, "codeFromVNCCode fail");
        return KResultRFBAuthFailed;
    }
}
