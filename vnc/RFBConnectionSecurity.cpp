/*
 * Takes a connection through the security phase of the RFB handshake: version exchange, the
 * server's list of types, the choice of one, its authentication and the final result.
 * negotiateSecurity() drives this and hands over to the VeNCrypt handlers and startTLS() when the
 * server offers encryption; once TLS is up, finishTLS() swaps the connection's streams, so later
 * messages travel inside it. The selected type and its credentials pass through the RFBSettings
 * object rather than through arguments. When the user has to decide, the negotiating thread waits
 * on m_initCondition until setCredentials() or setCertificateDecision() sets its flag under
 * m_mutex and broadcasts.
 */
#include "RFBConnection.h"

#include "streams/KByteReader.h"

#include "KSSLCertificate.h"
#include "KSSLStream.h"
#include "RFBClient.h"
#include "RFBNetworkDest.h"
#include "RFBNetworkSource.h"
#include "RFBSecurityChooser.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "entries/VLCommonCredential.h"

#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "crypto/KSHA.h"
#include "streams/KDestStreamingBuffer.h"
#include <vector>

namespace {

const char kModule[] = "RFBConn";

// The options the TLS stream gets from the VNC client, besides the anonymous bit.
const uint32_t kTLSOptions = 0xD0;

// Folds a VeNCrypt sub-type into the security type whose credentials it needs, so that the chooser
// and the settings need not know about transports. X509Vnc and TLSVnc both become VncAuth, and all
// three Plain forms become TLSPlain. handleVeNCrypt() drops a sub-type when this result is zero,
// so RFBSecurityInvalid has to stay zero.
int32_t plainTypeOfSubtype(int32_t subtype) {
    switch (subtype) {
    case RFBSecurityTLSNone:
    case RFBSecurityX509None:
        return RFBSecurityNone;
    case RFBSecurityTLSVnc:
    case RFBSecurityX509Vnc:
        return RFBSecurityVncAuth;
    case RFBSecurityPlain:
    case RFBSecurityTLSPlain:
    case RFBSecurityX509Plain:
        return RFBSecurityTLSPlain;
    default:
        return RFBSecurityInvalid;
    }
}

// Treats a null text and an empty one alike. It serves user names and addresses; passwords are
// compared with null instead, because an empty password can be a real one.
bool isPresent(KString* text) { return text && text->length() > 0; }

// A null list offers nothing, and entries that are not numbers are passed over.
bool offers(KArray* types, int32_t type) {
    for (uint64_t i = 0; types && i < types->count(); ++i) {
        KNumber* number = kQueryClass<KNumber>(types->objectPointerAtIndex(i));
        if (number && number->intValue() == type)
            return true;
    }
    return false;
}

}  // namespace

// Answers the request that negotiateSecurity() sends to m_authRequestObservers. The values go into
// the settings, where the waiting thread reads them back after it wakes; that thread also checks
// that the type was among those offered, so no check is made here.
void RFBConnection::setCredentials(int32_t securityType, KString* username, KString* password, bool save) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Set even when there are no settings to fill, so that the waiting thread is released in every
    // case.
    m_credentialsAnswered = true;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (settings) {
        settings->setSecurityType(securityType);
        switch (securityType) {
        case RFBSecurityVncAuth:
            settings->setVncPassword(password);
            break;
        case RFBSecurityAppleDH:
            settings->setAppleUsername(username, password);
            break;
        case RFBSecurityUltraMSLogonII:
            settings->setUltraUsername(username, password);
            break;
        case RFBSecurityTLSPlain:
            settings->setPlainCredentials(username, password);
            break;
        // Other types carry no credentials, so storing the type itself is enough.
        default:
            break;
        }
        // The wish to save is recorded only for entries of this connection type; for others the
        // flag keeps its earlier value.
        KSmartPtr<KString> type = settings->values()->stringForKey(KSTR("connectionType"));
        if (KString::stringsEqual(type, KSTR("connectionTypeVNC")))
            settings->setNeedStoreAuth(save);
    }
    m_initCondition->broadcast();
}

// Answers the question startTLS() puts to m_certificateObservers. Two flags are needed because the
// waiter must tell "not answered yet" from "answered with no".
void RFBConnection::setCertificateDecision(bool accept) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_certificateDecided = true;
    m_certificateAccepted = accept;
    m_initCondition->broadcast();
}

// Tells the log, the connection events and the authentication observers about a failed login. Only
// two codes have an event name of their own and the rest become LOGIN_FAILED, but observers get
// the exact code. In negotiateSecurity() each call is followed by returning KResultCancelled,
// while failures not reported here return their own code.
void RFBConnection::reportAuthFailure(KResult code) {
    const char* event = "LOGIN_FAILED";
    if (code == KResultRFBRequestDeclined)
        event = "DECLINED_BY_REMOTE_USER";
    else if (code == KResultRFBRemoteUserTimeout)
        event = "REMOTE_USER_LOGON_TIMEOUT";
    logMessage(kModule, this, kLogInfo, "authentication failed (%d), %s", int(code), event);
    reportConnectionEvent(0, event);
    performSelectorsWithObjectAndCode(authObservers, this, code);
}

// Runs on the connection's thread and may block on the server or on the user. The order is fixed
// by the protocol: versions, list of types, choice, exchange, result. A negative return means that
// the handshake cannot go on; KResultCancelled covers both a failure already reported through
// reportAuthFailure() and a wait that was ended.
KResult RFBConnection::negotiateSecurity() {
    // The local reference keeps the client alive through the network calls, whatever happens to
    // m_client in the meantime.
    KSmartPtr<RFBClient> client = m_client;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!client || !settings)
        return KResultFail;
    KSmartPtr<KString> versionText;
    KResult result = unlocked([&] { return client->protocolVersionMessage(versionText); });
    if (result < 0) {
        logMessage(kModule, this, kLogWarn, "error: protocolVersionMessage() returns %s(%d).",
                   resultDescription(result), int(result));
        return result;
    }
    result = unlocked([&] {
        // An Apple server's own version stays; every other server gets at most 3.8, and an older
        // server its own version, as the protocol requires.
        return client->sendProtocolVersion();
    });
    if (result < 0) {
        logMessage(kModule, this, kLogWarn, "error: sendProtocolVersionMessage() returns %s(%d)",
                   resultDescription(result), int(result));
        return result;
    }

    KSmartPtr<KMutableArray> types = KMutableArray::array();
    bool offered17 = false, offered18 = false, offered19 = false;
    result = unlocked([&] { return client->securityMessage(types, &offered17, &offered18, &offered19); });
    if (result < 0) {
        logMessage(kModule, this, kLogWarn, "exception in securityMessage(), %d", int(result));
        return result;
    }
    // In the old protocol the server dictates a single type and the client sends no selection.
    // That rules out the VeNCrypt and TLS branches, which both start by sending one, and also the
    // selection message further down.
    const bool serverChooses = client->isOldProtocol();
    KSmartPtr<KMutableDictionary> veNCryptOffer;
    if (offered19 && !serverChooses) {
        // VeNCrypt goes before the bare TLS type when a server offers both: its X.509 sub-types
        // authenticate the server, the bare TLS type never does.
        veNCryptOffer = KMutableDictionary::dictionary();
        result = handleVeNCrypt(veNCryptOffer);
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "exception in handleVeNCrypt %d", int(result));
            return result;
        }
        m_veNCryptUsed = true;
        // From here the list holds plain types only, in this fixed order rather than the server's.
        // The sub-types behind each of them stay in veNCryptOffer until handleVeNCryptAuth() picks
        // one. With 258 and 262 offered, the list becomes VncAuth, TLSPlain.
        types->removeAllObjects();
        for (int32_t type : {RFBSecurityNone, RFBSecurityVncAuth, RFBSecurityTLSPlain}) {
            if (veNCryptOffer->objectForKey(KNumber::numberWithInt(type)))
                types->addObject(KNumber::numberWithInt(type));
        }
    } else if (offered18 && !serverChooses) {
        logMessage(kModule, this, kLogInfo, "Vino server detected (rfbTLS) security type, turning on TLS");
        KSmartPtr<RFBNetworkDest> dest = m_dest;
        result = unlocked([&] { return dest->sendSecurity(RFBSecurityTLS); });
        if (result < 0)
            return result;
        // The bare TLS type has no certificate to check, hence the anonymous handshake. It must
        // finish before the next read, because the server then sends a second list of types inside
        // TLS.
        result = startTLS(true);
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "startTLS failed %d", int(result));
            return result;
        }
        m_tlsUsed = true;
        client = m_client;
        bool ultraOverTLS = false;
        // The null pointers leave out the two encryption types: TLS is already running and no
        // second layer is started.
        result = unlocked([&] { return client->securityMessage(types, &ultraOverTLS, nullptr, nullptr); });
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "exception in securityMessage() over TLS, %d", int(result));
            return result;
        }
        // The inner list replaces the outer one, so the Ultra flag has to come from it as well.
        offered17 = ultraOverTLS;
    }
    if (offered17) {
        settings->setServerType(KSTR("ultra"));
        settings->setHostOS(KSTR("windows"));
    }
    logMessage(kModule, this, kLogDebug, "available security types: %K", types.get());
    settings->setSupportedSecurityTypes(types);

    // ---- The choice.
    std::vector<int32_t> offered;
    for (uint64_t i = 0; i < types->count(); ++i) {
        KNumber* number = kQueryClass<KNumber>(types->objectPointerAtIndex(i));
        // An entry that is not a number becomes 0 instead of being skipped, which keeps both lists
        // the same length and in the same order.
        offered.push_back(number ? number->intValue() : 0);
    }
    const bool withCommonCredential = m_commonCredential != nullptr;
    RFBSecurityChooser::Choice choice;
    // A common credential takes the place of whatever the entry has stored: the chooser gets an
    // empty Stored, and the user name and password are written over the settings below.
    if (withCommonCredential) {
        KSmartPtr<KString> user = m_commonCredential->username();
        KSmartPtr<KString> password = m_commonCredential->password();
        logMessage(kModule, this, kLogDebug, "have common credential %K", user.get());
        RFBSecurityChooser::Common common;
        common.userPresent = isPresent(user);
        // Unlike the user name, an empty password counts as present here; only a missing one does
        // not.
        common.passwordPresent = password != nullptr;
        choice = RFBSecurityChooser::choose(offered, RFBSecurityChooser::Stored(), &common);
        if (choice.outcome == RFBSecurityChooser::noMatch) {
            logMessage(kModule, this, kLogWarn, "Cannot match credential to available auth types");
            reportAuthFailure(KResultRFBCredentialNoMatch);
            return KResultCancelled;
        }
        // The same credential is filed under every type the chooser matched. Each pass also sets
        // the security type, so the type of the last pass is the one read back from the settings
        // later.
        for (int32_t type : choice.commonCredentialTypes) {
            settings->setSecurityType(type);
            switch (type) {
            case RFBSecurityUltraMSLogonII:
                settings->setUltraUsername(user, password);
                break;
            case RFBSecurityTLSPlain:
                settings->setPlainCredentials(user, password);
                break;
            case RFBSecurityAppleDH:
                settings->setAppleUsername(user, password);
                break;
            default:
                settings->setVncPassword(password);
                break;
            }
            settings->setNeedStoreAuth(false);
        }
    } else {
        // Only the chosen type's credentials are read: each read may go to the keychain.
        RFBSecurityChooser::Stored stored;
        // -1 stands for "nothing stored", so offers() finds no match and no credentials are read.
        // A stored type that this server does not offer is skipped in the same way.
        stored.type = settings->hasSecurityType() ? settings->securityType() : -1;
        if (offers(types, stored.type)) {
            RFBSecurityChooser::Login* login = nullptr;
            KSmartPtr<KString> user, password;
            switch (stored.type) {
            case RFBSecurityVncAuth:
                stored.vncPassword = settings->vncPassword() != nullptr;
                break;
            case RFBSecurityAppleDH:
                login = &stored.apple;
                user = settings->appleUsername();
                password = settings->applePassword();
                break;
            case RFBSecurityUltraMSLogonII:
                login = &stored.ultra;
                user = settings->ultraUsername();
                password = settings->ultraPassword();
                break;
            case RFBSecurityTLSPlain:
                login = &stored.plain;
                user = settings->plainUsername();
                password = settings->plainPassword();
                break;
            default:
                break;
            }
            // login is set only for the types that take a user name. A missing password gives
            // present=false and empty=true, "" gives true and true, and "abc" gives true and
            // false, so the chooser can tell a missing password from one stored as empty.
            if (login) {
                login->userPresent = isPresent(user);
                login->passwordPresent = password != nullptr;
                login->passwordEmpty = !password || password->length() == 0;
                stored.needStoreAuth = settings->needStoreAuth();
            }
        }
        choice = RFBSecurityChooser::choose(offered, stored, nullptr);
        // The settings are written only when the choice differs from what they hold. Either way
        // they contain the chosen type afterwards, which the code below depends on.
        if (choice.outcome == RFBSecurityChooser::proceed && choice.type != stored.type)
            settings->setSecurityType(choice.type);
    }
    const bool needUser = choice.outcome == RFBSecurityChooser::askUser;
    logMessage(kModule, this, kLogDebug, "need ask user on auth: %d.", needUser ? 1 : 0);
    if (needUser) {
        // A reconnect runs without asking anybody, so a choice that needs the user ends it with a
        // code of its own.
        if (m_reconnect.isReconnecting()) {
            logMessage(kModule, this, kLogWarn, "we're in reconnect, but need to ask user on auth, failing");
            return KResultRFBAskDuringReconnect;
        }
        // Nobody to ask would leave the thread waiting for ever.
        if (m_authRequestObservers.count() == 0) {
            reportAuthFailure(KResultRFBSecurityTypeNotOffered);
            return KResultCancelled;
        }
        // Cleared before the observers are called, not after: one of them may call
        // setCredentials() from inside the notification, and clearing later would lose that answer
        // and leave the loop waiting.
        m_credentialsAnswered = false;
        performSelectorsWithTwoObjects(m_authRequestObservers, this, static_cast<KArray*>(types.get()));
        // The condition is shared with the certificate decision, so a wake-up alone proves nothing
        // and the flag is tested again each time. A negative result from waitForInit() ends the
        // wait.
        while (!m_credentialsAnswered) {
            if (waitForInit(-1) < 0)
                return KResultCancelled;
        }
        // The answer may name a type that is not on the server's list, or leave none set at all;
        // neither may reach the selection message.
        if (!settings->hasSecurityType() || !offers(types, settings->securityType())) {
            reportAuthFailure(KResultRFBSecurityTypeNotOffered);
            return KResultCancelled;
        }
    }
    // Common credential, stored login and user's answer all leave their type in the settings, so
    // this one read serves the three paths.
    const int32_t type = settings->securityType();

    // With VeNCrypt the selection byte has already gone out in handleVeNCrypt(), and an old server
    // expects none. After the bare TLS type, m_dest is the destination that finishTLS() installed,
    // so this inner selection travels encrypted.
    if (!m_veNCryptUsed && !serverChooses) {
        KSmartPtr<RFBNetworkDest> dest = m_dest;
        result = unlocked([&] { return dest->sendSecurity(uint8_t(type)); });
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "exception in sendSecurityMessage(%d)", int(type));
            return result;
        }
    }

    // ---- The exchange.
    client = m_client;
    // Here the sub-type still has to be agreed and TLS started before any credentials are sent, so
    // this path has its own handler.
    if (m_veNCryptUsed) {
        result = handleVeNCryptAuth(type, veNCryptOffer);
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "exception in handleVeNCryptAuth()");
            return result;
        }
    } else {
        KSmartPtr<KString> user;
        KSmartPtr<KString> password;
        switch (type) {
        case RFBSecurityVncAuth:
            password = settings->vncPassword();
            result = unlocked([&] { return client->performVncAuthentication(password); });
            if (result < 0)
                logMessage(kModule, this, kLogWarn, "exception in performVncAuthentication()");
            break;
        case RFBSecurityAppleDH:
            user = settings->appleUsername();
            password = settings->applePassword();
            result = unlocked([&] { return client->performAppleDHAuthentication(user, password); });
            if (result < 0)
                logMessage(kModule, this, kLogWarn, "exception in performAppleDHAuthentication():");
            break;
        // Both ask-user types go through the Apple DH exchange with fixed values; nothing is read
        // from the settings. The decision is made by a person at the other computer, which is why
        // a timeout gets special treatment below.
        case RFBSecurityAppleAskUser:
        case RFBSecurityAppleAskUserEncrypted:
            user = KSTR("Velmora");
            password = KSTR("");
            result = unlocked([&] { return client->performAppleDHAuthentication(user, password); });
            if (result < 0)
                logMessage(kModule, this, kLogWarn, "exception in performAppleAskAuthentication()");
            break;
        case RFBSecurityApplePreAuth:
            result = unlocked([&] { return client->performApplePreAuth(); });
            if (result < 0)
                logMessage(kModule, this, kLogWarn, "exception in performApplePreAuth()");
            break;
        case RFBSecurityUltraMSLogonII:
            user = settings->ultraUsername();
            password = settings->ultraPassword();
            result = unlocked([&] { return client->performMSLogonIIAuthentication(user, password); });
            if (result < 0)
                logMessage(kModule, this, kLogWarn, "exception in performMSLogonIIAuthentication():");
            break;
        // None and any type not listed need no exchange; what remains is the result message, if
        // one is due.
        default:
            result = KResultOK;
            break;
        }
        if (result < 0)
            return result;
    }

    // ---- The result, as the protocol version in use defines it: before 3.8 the None type has no
    // SecurityResult at all; from 3.8 on every type has one, None inside the anonymous TLS type
    // included (x11vnc sends it there).
    if (!client->securityResultExpected(type))
        return KResultOK;
    // Starts out as a failure, so success has to be stated by the server's message.
    int32_t code = KResultRFBAuthFailed;
    result = unlocked([&] { return client->securityResultMessage(&code); });
    // For these two types, silence means that the remote user did not respond, and it is reported
    // as such. For other types a timeout is passed on as an ordinary network error.
    if (result == KResultTimeout && (type == RFBSecurityAppleAskUser || type == RFBSecurityAppleAskUserEncrypted)) {
        reportAuthFailure(KResultRFBRemoteUserTimeout);
        return KResultCancelled;
    }
    if (result < 0) {
        logMessage(kModule, this, kLogWarn, "exception in securityResultMessage()");
        return result;
    }
    if (code == 0)
        return KResultOK;
    // A plain rejection gets a different code when the common credential was used, so that
    // observers can tell which login was refused.
    if (code == KResultRFBAuthFailed && withCommonCredential)
        code = KResultRFBCommonCredentialFailed;
    reportAuthFailure(code);
    return KResultCancelled;
}

// Agrees on VeNCrypt version 0.2 and sorts the server's sub-types into offer, keyed by plain type,
// each list in the server's order. If the server sends 256, 259, 262, 258, offer ends up as
// TLSPlain: 256, 259, 262 and VncAuth: 258. No sub-type is selected yet, since that depends on the
// choice of type made afterwards.
KResult RFBConnection::handleVeNCrypt(KMutableDictionary* offer) {
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    KSmartPtr<RFBNetworkSource> source = m_client->source();
    KResult result = unlocked([&] { return dest->sendSecurity(RFBSecurityVeNCrypt); });
    if (result < 0)
        return result;
    uint8_t version[2];
    result = unlocked([&] { return source->readFully(version, 2); });
    if (result < 0)
        return result;
    logMessage(kModule, this, kLogDebug, "vencrypt: version %d.%d", int(version[0]), int(version[1]));
    // 0.0 and 0.1 are turned down. 0.2 and anything higher pass, and the answer is 0.2 in each
    // case.
    if (version[0] == 0 && version[1] < 2) {
        logMessage(kModule, this, kLogWarn, "unsupported vencrypt version");
        return KResultRFBVeNCryptVersion;
    }
    const uint8_t answer[2] = {0, 2};
    uint8_t status = 0;
    result = unlocked([&] {
        KResult r = dest->writeBytes(answer, 2);
        return r < 0 ? r : source->readFully(&status, 1);
    });
    if (result < 0)
        return result;
    // Zero means agreement here, whereas the later answer to the selected sub-type uses 1 for it.
    if (status != 0) {
        logMessage(kModule, this, kLogWarn, "server refused vencrypt version");
        return KResultRFBVeNCryptVersion;
    }
    uint8_t count = 0;
    result = unlocked([&] { return source->readFully(&count, 1); });
    if (result < 0)
        return result;
    if (count == 0) {
        logMessage(kModule, this, kLogWarn, "vencrypt: zero security types");
        return KResultFail;
    }
    logMessage(kModule, this, kLogDebug, "vencrypt: %d security types", int(count));
    // The count is a single byte, so room for 255 four-byte words is enough for whatever the
    // server announces.
    uint8_t words[255 * 4];
    result = unlocked([&] { return source->readFully(words, uint64_t(count) * 4); });
    if (result < 0)
        return result;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t subtype = int32_t(KByteReader(words).u32beAt(4 * i));
        logMessage(kModule, this, kLogDebug, "vencrypt: read security type %d", int(subtype));
        // A sub-type unknown here is skipped without failing; the handshake fails only when none
        // of them is usable.
        const int32_t plain = plainTypeOfSubtype(subtype);
        if (!plain)
            continue;
        KSmartPtr<KNumber> key = KNumber::numberWithInt(plain);
        KSmartPtr<KMutableArray> list = kQueryClass<KMutableArray>(offer->objectForKey(key));
        if (!list) {
            list = KMutableArray::array();
            offer->setObjectForKey(list, key);
        }
        list->addObject(KNumber::numberWithInt(subtype));
    }
    if (offer->count() == 0) {
        logMessage(kModule, this, kLogWarn, "vencrypt: unknown authentication scheme");
        return KResultRFBVeNCryptNoSubtype;
    }
    return KResultOK;
}

// Second half of VeNCrypt, run once the plain type is known: selects a sub-type from the list
// handleVeNCrypt() built, starts TLS if the sub-type calls for it, then authenticates. The order
// matters, because the credentials must go out after finishTLS() has switched the streams.
KResult RFBConnection::handleVeNCryptAuth(int32_t securityType, KDictionary* offer) {
    KArray* subtypes = offer ? kQueryClass<KArray>(offer->objectForKey(KNumber::numberWithInt(securityType))) : nullptr;
    if (!subtypes || subtypes->count() == 0) {
        logMessage(kModule, this, kLogInfo, "no selected VeNCrypt security types");
        return KResultFail;
    }
    int32_t chosen = 0;
    // The X.509 range is searched before the anonymous one, and the first hit ends both loops.
    // Each range covers three consecutive numbers: 260 to 262, then 257 to 259. From 256, 259, 262
    // the pick is 262; from 256, 259 it is 259.
    for (int32_t low : {RFBSecurityX509None, RFBSecurityTLSNone}) {
        for (uint64_t i = 0; i < subtypes->count() && !chosen; ++i) {
            KNumber* number = kQueryClass<KNumber>(subtypes->objectPointerAtIndex(i));
            if (number && number->intValue() >= low && number->intValue() <= low + 2)
                chosen = number->intValue();
        }
    }
    // Reached only when the list holds nothing but 256, the one accepted number outside both
    // ranges.
    if (!chosen)
        chosen = kQueryClass<KNumber>(subtypes->objectPointerAtIndex(0))->intValue();
    if (chosen == RFBSecurityPlain) {
        KSmartPtr<RFBSettings> entry = rfbSettings();
        if (!entry || !entry->allowsUnencryptedPasswords()) {
            // The server, or anything on the path, offers only Plain without TLS: the password
            // would travel in clear. Nothing is sent.
            logMessage(kModule, this, kLogWarn,
                       "vencrypt: the server offers only Plain without TLS; the entry does not allow unencrypted "
                       "passwords, refused.");
            return KResultRFBUnencryptedPassword;
        }
    }
    logMessage(kModule, this, kLogDebug, "vencrypt: selecting security type %d", int(chosen));
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    KSmartPtr<RFBNetworkSource> source = m_client->source();
    // The sub-type goes out as four bytes, highest first: 262 becomes 0, 0, 1, 6.
    const uint8_t word[4] = {uint8_t(uint32_t(chosen) >> 24), uint8_t(chosen >> 16), uint8_t(chosen >> 8),
                             uint8_t(chosen)};
    // Plain without TLS has no acknowledgement: the credentials follow at once.
    uint8_t accepted = chosen == RFBSecurityPlain ? 1 : 0;
    KResult result = unlocked([&] {
        KResult r = dest->writeBytes(word, 4);
        return r < 0 || chosen == RFBSecurityPlain ? r : source->readFully(&accepted, 1);
    });
    if (result < 0)
        return result;
    // Only 1 counts as acceptance. For Plain without TLS the variable was preset to 1 and nothing
    // was read.
    if (accepted != 1) {
        logMessage(kModule, this, kLogWarn, "Server refused VeNCrypt authentication %d (%d).\n", int(chosen),
                   int(accepted));
        // A code of its own, so that the user is told that the server refused the type chosen.
        return KResultRFBVeNCryptSubtypeRefused;
    }
    // Plain without TLS (256) is what servers speak that offer nothing better; it is taken
    // only when no TLS sub-type provides the type.
    if (chosen != RFBSecurityPlain) {
        // 257 to 259 start an anonymous session; 260 to 262 pass false, which makes startTLS()
        // check the server's certificate.
        result = startTLS(chosen >= RFBSecurityTLSNone && chosen <= RFBSecurityTLSPlain);
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "TLS fail");
            return result;
        }
        m_tlsUsed = true;
    }
    KSmartPtr<RFBClient> client = m_client;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    // The client now writes to the TLS streams if TLS was started. The None types fall through
    // both tests and have nothing to send.
    if (securityType == RFBSecurityVncAuth) {
        KSmartPtr<KString> password = settings->vncPassword();
        return unlocked([&] { return client->performVncAuthentication(password); });
    }
    if (securityType == RFBSecurityTLSPlain) {
        KSmartPtr<KString> user = settings->plainUsername();
        KSmartPtr<KString> password = settings->plainPassword();
        return unlocked([&] { return client->sendVeNCryptPlainCredentials(user, password); });
    }
    return KResultOK;
}

// Performs the TLS handshake on the connection's current streams and, on success, replaces them
// through finishTLS(). With anonymous set there is no certificate and so no question of trust;
// otherwise an untrusted certificate can still be accepted, by an earlier decision or by the user.
KResult RFBConnection::startTLS(bool anonymous) {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KSSLStream_statics::typeNameVal, 0);
    KSmartPtr<KSSLStream> tls = kQueryClass<KSSLStream>(object);
    if (!tls) {
        logMessage(kModule, this, kLogWarn, "tls auth but no SSL stream, failing");
        return KResultFail;
    }
    // TLS reads the socket itself from here on: bytes the engine read ahead would be lost. A
    // server sends nothing before the client's first TLS record, so there are none.
    if (KSmartPtr<RFBNetworkSource> source = m_client ? m_client->source() : nullptr) {
        if (source->heldLength() > 0) {
            logMessage(kModule, this, kLogWarn, "the server sent %llu bytes before the TLS handshake, failing",
                       (unsigned long long)source->heldLength());
            return KResultRFBInvalidServerData;
        }
        source->resetLowWatermark();
    }
    // A certificate is checked against the name the user gave for the computer.
    KSmartPtr<KString> peerName = m_settings ? m_settings->address() : nullptr;
    if (!isPresent(peerName))
        peerName = KSTR("unknown");
    KResult result = tls->initialize(m_inputStream, m_outputStream, peerName,
                                     kTLSOptions | (anonymous ? uint32_t(KSSLStreamOptionAnonymous) : 0u));
    if (result < 0) {
        logMessage(kModule, this, kLogWarn, "failed to create ssl connection");
        return result;
    }
    // The entry's own anchors have to be in place before the handshake, which is where the
    // certificate gets judged.
    if (!anonymous) {
        for (uint64_t i = 0; i < m_trustedCertificates->count(); ++i) {
            if (KSSLCertificate* anchor = kQueryClass<KSSLCertificate>(m_trustedCertificates->objectPointerAtIndex(i)))
                tls->addTrustedCertificate(anchor);
        }
    }
    // Whatever the engine queued in clear goes out before the first TLS record.
    KSmartPtr<KDestStreamingBuffer> buffer = m_streamingBuffer;
    result = unlocked([&] {
        KResult r = buffer->flush();
        if (r < 0)
            return r;
        // The buffer is detached once it is empty, so that nothing queued during the handshake can
        // slip between the TLS records in clear. finishTLS() attaches it to the encrypted output.
        buffer->setOutputStream(nullptr);
        return tls->handshake();
    });
    // Only a certificate that is not trusted can be put to the user. A cancelled handshake or any
    // other TLS error keeps its code and goes to the common exit below.
    if (result < 0 && result != KResultCancelled && !anonymous && tls->trustResult() == KSSLTrustUntrusted) {
        KSmartPtr<KSSLCertificate> certificate = tls->peerCertificate();
        KSmartPtr<KString> reason = tls->trustFailureReason();
        logMessage(kModule, this, kLogWarn, "server certificate not trusted: %s", logSafeText(reason.get()).c_str());
        KSmartPtr<KString> fingerprint = certificateFingerprint(certificate.get());
        KSmartPtr<KString> server = acceptedCertificateKey();
        KSmartPtr<KDictionary> accepted =
            m_settings ? m_settings->dictionaryForKey(KSTR(RFBSettings::kAcceptedCertificatesKey)) : nullptr;
        KSmartPtr<KString> kept = accepted && server ? accepted->objectOfClassForKey<KString>(server) : nullptr;
        // The earlier acceptance holds for exactly this certificate at this address and port. If
        // the server presents another one, the fingerprints differ and the user is asked again.
        if (fingerprint && kept && kept->isEqual(fingerprint) && tls->acceptPeerCertificate() == KResultOK) {
            logMessage(kModule, this, kLogInfo, "server certificate accepted before for this server");
            return finishTLS(tls.get());
        }
        if (kept)
            logMessage(kModule, this, kLogInfo, "server certificate differs from the one accepted before");
        // Both flags are reset before the observers run, since one may answer from inside the
        // call. With no observers the question is skipped and the false left here leads to
        // refusal.
        m_certificateDecided = false;
        m_certificateAccepted = false;
        if (m_certificateObservers.count() > 0) {
            m_certificateObservers.perform(this, certificate.get(), reason.get());
            while (!m_certificateDecided) {
                if (waitForInit(-1) < 0)
                    return KResultCancelled;
            }
        }
        // The user's consent alone is not enough: the TLS stream has to take the certificate too
        // before the decision is stored and the error cleared.
        if (m_certificateAccepted && tls->acceptPeerCertificate() == KResultOK) {
            logMessage(kModule, this, kLogInfo, "server certificate accepted by the user");
            keepAcceptedCertificate(accepted.get(), server.get(), fingerprint.get());
            result = KResultOK;
        } else {
            logMessage(kModule, this, kLogWarn, "server certificate refused");
            m_endReason = KString::stringWithUTF8Format("the server's certificate is not trusted: %s",
                                                        reason ? reason->UTF8String() : "no reason given");
            result = KResultRFBCertificateRefused;
        }
    }
    if (result < 0) {
        if (result != KResultCancelled)
            logMessage(kModule, this, kLogWarn, "failed to handshake %d", int(result));
        return result;
    }
    return finishTLS(tls.get());
}

// Puts the encrypted streams in place of the clear ones. The streaming buffer object stays the
// same and only its output changes. The client must get its new streams before m_dest is fetched,
// because dest() is asked for the destination that belongs to them.
KResult RFBConnection::finishTLS(KSSLStream* tls) {
    m_inputStream = tls->sslInput();
    m_outputStream = tls->sslOutput();
    m_streamingBuffer->setOutputStream(m_outputStream);
    m_client->setStreams(m_inputStream, m_streamingBuffer.get());
    m_dest = m_client->dest();
    return KResultOK;
}

// Hex text of the SHA-256 digest of the encoded certificate. Null means there is nothing to
// identify it by; such a certificate never matches a stored acceptance and is never stored as one.
KSmartPtr<KString> RFBConnection::certificateFingerprint(KSSLCertificate* certificate) {
    KSmartPtr<KData> der = certificate ? certificate->certificateData() : nullptr;
    if (!der || der->length() == 0)
        return nullptr;
    KSmartPtr<KData> digest = sha256OfData(der.get());
    return digest ? digest->hexString() : nullptr;
}

// The server as the user named it: the same computer reached through a tunnel or another
// route keeps its acceptance.
KSmartPtr<KString> RFBConnection::acceptedCertificateKey() {
    KSmartPtr<KString> address = m_settings ? m_settings->address() : nullptr;
    if (!isPresent(address))
        return nullptr;
    // Lower case makes different spellings of a host name share one entry, and the port keeps
    // servers on the same computer apart: "Studio" with port 5900 gives "studio:5900".
    return KString::stringWithUTF8Format("%s:%lld", address->lowercaseString()->UTF8String(),
                                         static_cast<long long>(m_settings->port()));
}

// A fresh dictionary each time: the entry keeps what it is given, and a copy of the entry may
// share the old one.
void RFBConnection::keepAcceptedCertificate(KDictionary* accepted, KString* server, KString* fingerprint) {
    // Without a key or a fingerprint the acceptance lasts for this connection only, and the user
    // will be asked next time.
    if (!m_settings || !server || !fingerprint)
        return;
    KSmartPtr<KMutableDictionary> kept = KMutableDictionary::mutableDictionary();
    if (accepted)
        kept->addEntriesFromDictionary(accepted);
    // There is one fingerprint per server, so a newly accepted certificate replaces the previous
    // one, while other servers' entries are carried over.
    kept->setObjectForKey(fingerprint, server);
    m_settings->setValueForKey(kept.get(), KSTR(RFBSettings::kAcceptedCertificatesKey));
}
