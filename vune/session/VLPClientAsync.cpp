#include "session/VLPClientAsync.h"

#include "KSocketKUDP.h"
#include "VLHyperConnection.h"

#include "application/KDeviceInfo.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "crypto/KCryptInputStream.h"
#include "crypto/KCryptOutputStream.h"
#include "streams/KWriteByteBuffer.h"

#include <algorithm>

namespace {
const char kModule[] = "VLPClient";
// Pong, start and the session list request carry nothing.
const std::vector<uint8_t> kEmptyBody;

bool isAcceptedAuthType(int32_t type) {
    return type == 0 || type == 2 || type == 3 || type == 5 || type == 6 || type == 8 || type == 9;
}

bool contains(const std::vector<int64_t>& list, int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The platform and OS version the device information reports; without one, this system's
// platform and the version it reports ("0.0.0").
void devicePlatform(std::string* platform, std::string* version) {
    *platform = "linux";
    *version = "0.0.0";
    KSmartPtr<KDeviceInfo> info = KDeviceInfo::sharedInfo();
    if (!info)
        return;
    if (KSmartPtr<KString> tag = info->platformTag(); tag && tag->UTF8String())
        *platform = tag->UTF8String();
    if (KSmartPtr<KString> text = info->osVersionString(); text && text->UTF8String())
        *version = text->UTF8String();
}

}  // namespace

VLPClientAsyncImpl::VLPClientAsyncImpl()
    : m_state(stateCreated),
      m_closing(false),
      m_cancelled(false),
      m_serverMajor(0),
      m_serverMinor(0),
      m_serverPatch(0),
      m_roundTripTime(0),
      m_cipher(CipherNone),
      m_sessionKind(101),
      m_varintFraming(false) {}

VLPClientAsyncImpl::~VLPClientAsyncImpl() {
    cancelInternal();
    logMessage(kModule, nullptr, kLogDebug, "~VLPClientAsyncImpl %p", static_cast<void*>(this));
}

void VLPClientAsyncImpl::setState(int32_t state) { m_state = state; }

void VLPClientAsyncImpl::sendThenWait(uint32_t type, const VLPControlMessage& message, const char* failure,
                                      int32_t next) {
    if (writeMessage(type, message) < 0) {
        if (failure)
            logMessage(kModule, nullptr, kLogDebug, "%s", failure);
        setState(stateFailed);
        return;
    }
    setState(next);
}

void VLPClientAsyncImpl::setStreams(KInputStream* input, KOutputStream* output, VLHyperConnection* connection) {
    KSmartPtr<KObject> key = connection ? connection->cryptKey() : nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setStreams(input, output, kQueryClass<KData>(key));
    m_connection = connection;
}

void VLPClientAsyncImpl::setStreams(KInputStream* input, KOutputStream* output, KData* key) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_input = input;
    m_output = output;
    m_encryptionKey = key;
    m_connection = nullptr;
}

void VLPClientAsyncImpl::setStreams(KInputStream* input, KOutputStream* output, std::nullptr_t) {
    setStreams(input, output, static_cast<KData*>(nullptr));
}

KSmartPtr<VLHyperConnection> VLPClientAsyncImpl::connection() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_connection;
}

void VLPClientAsyncImpl::setClientCaps(const std::vector<int64_t>& caps) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_clientCapabilities = caps;
}

void VLPClientAsyncImpl::start(int32_t sessionKind, KString* configString, VLPTransportSrc* source,
                               VLPTransportDest* destination) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    logMessage(kModule, nullptr, kLogDebug, "sending client hello async");
    m_configString = configString;
    m_destination = destination;
    m_destination->setOutputStream(m_output.get());
    m_source = source;
    KSmartPtr<VLPClientAsyncImpl> self(this);
    // The source lets go of its listeners when it is cancelled, which ends this cycle.
    m_source->addMessageListener(
        [self](uint32_t type, const uint8_t* body, uint64_t length) { self->handleMessage(type, body, length); });
    m_source->setInputStream(m_input.get());
    // Anything but a hello (or a ping or an error, which every state takes) first is not a VUNE
    // server speaking.
    m_source->checkNextFrame({VLPMessageServerHello, VLPMessagePing, VLPMessageServerError}, KResultVLPNotVUNEServer);
    writeMessage(VLPMessageClientHello, VLPHelloMessage(kClientMajor, kClientMinor, kClientPatch));
    setState(stateWaitHello);
    m_sessionKind = sessionKind;
}

KResult VLPClientAsyncImpl::writeMessage(uint32_t type, const std::vector<uint8_t>& body) {
    // The destination's own result is passed on rather than taken for success: a handshake whose
    // request never left must fail instead of waiting for an answer that cannot come.
    if (KSmartPtr<VLPTransportDest> destination = m_destination)
        return destination->writeMessage(type, body);
    // Before start there is no destination: the message is framed here, in the current form.
    KSmartPtr<KOutputStream> output = m_output;
    if (!output)
        return KResultFail;
    std::vector<uint8_t> frame;
    const KResult r = vlpEncodeFrame(m_varintFraming, type, body.data(), body.size(), &frame);
    if (r < 0)
        return r;
    // The stream may wait on the peer: other callers are not kept waiting on the lock meanwhile.
    m_mutex.unlock();
    const KResult written = output->write(frame.data(), frame.size());
    m_mutex.lock();
    return written;
}

KResult VLPClientAsyncImpl::writeMessage(uint32_t type, const VLPControlMessage& message) {
    KWriteByteBuffer body;
    const KResult r = message.encode(&body);
    if (r < 0)
        return r;
    return writeMessage(type, std::vector<uint8_t>(body.bytes(), body.bytes() + body.length()));
}

void VLPClientAsyncImpl::cancelInternal() {
    logMessage(kModule, nullptr, kLogDebug, "cancelInternal");
    if (m_input)
        m_input->cancel();
    if (m_output)
        m_output->cancel();
}

void VLPClientAsyncImpl::cancel() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_cancelled || m_closing)
        return;
    m_cancelled = true;
    cancelInternal();
}

void VLPClientAsyncImpl::failWithError(KResult code, KString* text) {
    if (m_cancelled || m_closing)
        return;
    cancel();
    m_errorText = text;
    if (onError)
        onError(code);
}

void VLPClientAsyncImpl::reportServerError(KResult code, KString* text) {
    if (m_cancelled || m_closing)
        return;
    m_errorText = text;
    if (onError)
        onError(code);
}

void VLPClientAsyncImpl::handleMessage(uint32_t type, const uint8_t* body, uint64_t length) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    KSmartPtr<VLPClientAsyncImpl> held(this);
    if (type == VLPMessagePing) {
        writeMessage(VLPMessagePong, kEmptyBody);
        return;
    }
    if (type == VLPMessageServerError) {
        VLPServerErrorMessage error;
        const KResult r = error.decode(body, length);
        if (r < 0) {
            failWithError(r, nullptr);
            return;
        }
        logMessage(kModule, nullptr, kLogDebug, "got server error msg: %d [%s].", int(error.code),
                   error.text ? logSafeText(error.text.get()).c_str() : "");
        reportServerError(KResult(error.code), error.text.get());
        return;
    }
    const auto expect = [&](uint32_t wanted) {
        if (type == wanted)
            return true;
        logMessage(kModule, nullptr, kLogDebug, "unexpected message %d", int(type));
        failWithError(KResultVLPUnexpectedMessage, nullptr);
        return false;
    };
    switch (m_state) {
    case stateWaitHello:
        if (expect(VLPMessageServerHello))
            handleServerHello(body, length);
        return;
    case stateWaitAuthTypes:
        if (expect(VLPMessageAuthTypes))
            handleAuthTypes(body, length);
        return;
    case stateAuthenticating:
        if (type == VLPMessageAuthDHParams)
            handleDHParams(body, length);
        else if (expect(VLPMessageAuthResult))
            handleAuthResult(body, length);
        return;
    case stateWaitEncryption:
        if (type == VLPMessageEncryptionReply)
            handleEncryptionReply(body, length);
        return;
    case stateWaitServerInfo:
        if (expect(VLPMessageServerInfo))
            handleServerInfo(body, length);
        return;
    case stateWaitSessionList:
        if (expect(VLPMessageSessionList))
            handleSessionList(body, length);
        return;
    case stateWaitSelectResult:
        if (expect(VLPMessageSessionSelectResult)) {
            VLPReader reader(body, length);
            int64_t result = 0;
            reader.readVarint(&result);
            logMessage(kModule, nullptr, kLogDebug, "got session select result %d", int(result));
            startSession();
        }
        return;
    case stateStarted:
        handleStarted(type, body, length);
        return;
    case stateFailed:
        return;
    default:
        logMessage(kModule, nullptr, kLogDebug, "unknown state %d, failing", int(m_state));
        failWithError(KResultFail, nullptr);
        return;
    }
}

void VLPClientAsyncImpl::handleServerHello(const uint8_t* body, uint64_t length) {
    VLPHelloMessage hello;
    const KResult r = hello.decode(body, length);
    if (r < 0) {
        failWithError(r, nullptr);
        return;
    }
    const int32_t major = hello.major;
    const int32_t minor = hello.minor;
    const int32_t patch = hello.patch;
    m_serverMajor = major;
    m_serverMinor = minor;
    m_serverPatch = patch;
    logMessage(kModule, nullptr, kLogDebug, "Got server hello %d.%d.%d", int(major), int(minor), int(patch));
    if (vlpVersionUsesVarintFrames(major, minor)) {
        logMessage(kModule, nullptr, kLogDebug, "Switching to VLP1.3 mode");
        m_varintFraming = true;
        m_source->enableVarintFraming();
        m_destination->enableVarintFraming();
    }
    sendThenWait(VLPMessageAuthTypesRequest, VLPAuthTypesRequestMessage(uint8_t(m_sessionKind)),
                 "failed to write auth types message", stateWaitAuthTypes);
}

void VLPClientAsyncImpl::handleAuthTypes(const uint8_t* body, uint64_t length) {
    VLPAuthTypesMessage offered;
    const KResult r = offered.decode(body, length);
    if (r < 0) {
        failWithError(r, nullptr);
        return;
    }
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    for (uint8_t type : offered.types)
        types->addObject(KNumber::numberWithInt(type));
    m_authTypes = types;
    if (onAuthTypes)
        onAuthTypes(types.get());
}

void VLPClientAsyncImpl::setCredentials(VLPClientAuthCredentials* credentials) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!credentials)
        return;
    KSmartPtr<KObject> copy = credentials->copy();
    m_credentials = kQueryClass<VLPClientAuthCredentials>(copy.get());
    const int32_t type = credentials->authType();
    if (!isAcceptedAuthType(type)) {
        logMessage(kModule, nullptr, kLogDebug, "Unknown auth type %d, moving to error state", int(type));
        setState(stateFailed);
        return;
    }
    sendThenWait(VLPMessageAuthRequest, VLPAuthRequestMessage(uint8_t(type)), "failed to write req auth message",
                 stateAuthenticating);
}

void VLPClientAsyncImpl::handleDHParams(const uint8_t* body, uint64_t length) {
    VLPAuthDHParamsMessage params;
    if (const KResult r = params.decode(body, length); r < 0) {
        failWithError(r, nullptr);
        return;
    }
    m_authenticator = kNew<VLPClientAuthDH2>();
    std::string user;
    std::string secret;
    if (m_credentials && m_credentials->authType() == kVLPClientAuthTypeSessionToken) {
        KData* token = kQueryClass<KData>(m_credentials->sessionToken());
        if (token && token->length() > 0)
            secret.assign(static_cast<const char*>(token->bytes()), token->length());
    } else if (m_credentials) {
        if (m_credentials->username() && m_credentials->username()->UTF8String())
            user = m_credentials->username()->UTF8String();
        if (m_credentials->password() && m_credentials->password()->UTF8String())
            secret = m_credentials->password()->UTF8String();
    }
    VLPAuthResponseMessage response;
    const KResult r = m_authenticator->computeResponse(
        body, length, user.empty() ? nullptr : reinterpret_cast<const uint8_t*>(user.data()), user.size(),
        secret.empty() ? nullptr : reinterpret_cast<const uint8_t*>(secret.data()), secret.size(), &response.response);
    std::fill(secret.begin(), secret.end(), '\0');
    if (r == KResultVLPBadDHParameters) {
        // Answering would hand the credentials to a group that does not protect them.
        failWithError(r, nullptr);
        return;
    }
    writeMessage(VLPMessageAuthResponse, response);
}

void VLPClientAsyncImpl::handleAuthResult(const uint8_t* body, uint64_t length) {
    VLPAuthResultMessage message;
    if (const KResult r = message.decode(body, length); r < 0) {
        failWithError(r, nullptr);
        return;
    }
    const int32_t result = message.result;
    KSmartPtr<KString> text = message.text;
    if (result != 0) {
        logMessage(kModule, nullptr, kLogDebug, "auth error %d", int(result));
        setState(stateFailed);
        if (onAuthFailed)
            onAuthFailed(result, text.get());
        else if (!m_cancelled && !m_closing && onError)
            onError(KResultRFBAuthFailed);
        return;
    }
    logMessage(kModule, nullptr, kLogDebug, "we've authenticated");
    if (message.token)
        m_sessionToken = message.token;
    if (!m_encryptionKey) {
        if (m_authenticator && !m_authenticator->key().empty()) {
            logMessage(kModule, nullptr, kLogDebug, "reusing DH encryption key");
            m_encryptionKey = KData::dataWithBytes(m_authenticator->key().data(), m_authenticator->key().size());
        } else {
            // Going on would run the whole session, input and clipboard included, in the clear.
            logMessage(kModule, nullptr, kLogDebug, "no key in non-auth2");
            failWithError(KResultVLPNoSessionKey, nullptr);
            return;
        }
    }
    logMessage(kModule, nullptr, kLogDebug, "requesting encryption");
    sendThenWait(VLPMessageEncryptionRequest, VLPEncryptionRequestMessage(), nullptr, stateWaitEncryption);
}

void VLPClientAsyncImpl::handleEncryptionReply(const uint8_t* body, uint64_t length) {
    logMessage(kModule, nullptr, kLogDebug, "server replied on encryption, starting");
    if (VLPEncryptionReplyMessage reply; reply.decode(body, length) < 0) {
        logMessage(kModule, nullptr, kLogDebug, "broken message");
        failWithError(KResultVLPBrokenMessage, nullptr);
        return;
    }
    if (KSmartPtr<MMultichannelDest> channels = m_destination->multichannelDest()) {
        // A KUDP socket encrypts its packets itself; the streams stay as they are.
        KSocketKUDP* socket = kQueryClass<KSocketKUDP>(static_cast<MObject*>(channels.get()));
        KData* key = m_encryptionKey.get();
        if (!socket || !key || key->length() < 16) {
            failWithError(KResultVLPNoSessionKey, nullptr);
            return;
        }
        socket->enableReadEncryption(key);
        socket->enableWriteEncryption(key);
        m_cipher = CipherKUDPPackets;
        sendClientInfo();
        return;
    }
    KSmartPtr<KCryptInputStream> input = kNew<KCryptInputStream>(m_input.get());
    KSmartPtr<KCryptOutputStream> output = kNew<KCryptOutputStream>(m_output.get());
    if (input->setKey(m_encryptionKey.get()) < 0 || output->setKey(m_encryptionKey.get()) < 0) {
        failWithError(KResultVLPNoSessionKey, nullptr);
        return;
    }
    m_input = input;
    m_output = output;
    m_cipher = CipherStream;
    m_destination->setOutputStream(output.get());
    m_source->setInputStream(input.get());
    // The cipher has no check of its own: bytes that do not decipher under the key become a
    // frame that no server sends here.
    m_source->checkNextFrame({VLPMessageServerInfo, VLPMessagePing, VLPMessageServerError}, KResultVLPUndecipherable);
    sendClientInfo();
}

void VLPClientAsyncImpl::sendClientInfo() {
    logMessage(kModule, nullptr, kLogDebug, "writing client info");
    VLPClientInfoMessage info;
    devicePlatform(&info.platformName, &info.osVersion);
    info.capabilities = m_clientCapabilities;
    const char* config = m_configString ? m_configString->UTF8String() : nullptr;
    info.configString = config ? config : "";
    info.handledMessages = {VLPMessagePing};
    setState(writeMessage(VLPMessageClientInfo, info) < 0 ? stateFailed : stateWaitServerInfo);
}

void VLPClientAsyncImpl::handleServerInfo(const uint8_t* body, uint64_t length) {
    if (m_serverInfo.decode(body, length) < 0) {
        logMessage(kModule, nullptr, kLogDebug, "broken message");
        failWithError(KResultVLPBrokenMessage, nullptr);
        return;
    }
    if (contains(m_serverInfo.capabilities, VLPMessageSessionListRequest) &&
        contains(m_serverInfo.capabilities, VLPMessageSessionSelect)) {
        logMessage(kModule, nullptr, kLogDebug, "performing session select");
        writeMessage(VLPMessageSessionListRequest, kEmptyBody);
        setState(stateWaitSessionList);
        return;
    }
    logMessage(kModule, nullptr, kLogDebug, "server does not support session select");
    startSession();
}

void VLPClientAsyncImpl::handleSessionList(const uint8_t* body, uint64_t length) {
    if (m_sessionList.decode(body, length) < 0) {
        logMessage(kModule, nullptr, kLogDebug, "broken message");
        failWithError(KResultVLPBrokenMessage, nullptr);
        return;
    }
    KSmartPtr<KArray> sessions = m_sessionList.sessions;
    if (!sessions || sessions->count() == 0) {
        logMessage(kModule, nullptr, kLogDebug, "no sessions, doing auto select");
        sessionSelect(nullptr);
        return;
    }
    if (sessions->count() == 1) {
        logMessage(kModule, nullptr, kLogDebug, "single session, doing auto select");
        logObjectDescription(kModule, nullptr, kLogDebug, sessions.get());
        KSmartPtr<KObject> first = sessions->objectAtIndex(0);
        KSmartPtr<KString> identifier;
        if (KDictionary* session = kQueryClass<KDictionary>(first.get())) {
            KSmartPtr<KObject> value = session->objectForKey(KSTR("sessionID"));
            identifier = kQueryClass<KString>(value.get());
        }
        sessionSelect(identifier.get());
        return;
    }
    logMessage(kModule, nullptr, kLogDebug, "asking for one of %d sessions", int(sessions->count()));
    logObjectDescription(kModule, nullptr, kLogDebug, sessions.get());
    m_source->pause();
    if (onSessionList)
        onSessionList(sessions.get());
}

void VLPClientAsyncImpl::selectSession(KString* sessionID) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    sessionSelect(sessionID);
    if (m_source)
        m_source->resume();
}

void VLPClientAsyncImpl::sessionSelect(KString* sessionID) {
    // One answer per list: a late or repeated choice must not start the session a second time.
    if (m_state != stateWaitSessionList)
        return;
    if (!sessionID) {
        startSession();
        return;
    }
    writeMessage(VLPMessageSessionSelect, VLPSessionSelectMessage(sessionID));
    setState(stateWaitSelectResult);
}

void VLPClientAsyncImpl::startSession() {
    writeMessage(VLPMessageStart, kEmptyBody);
    m_source->enableTransportPackets();
    m_destination->startMultichannel();
    setState(stateStarted);
    if (onStarted)
        onStarted();
}

void VLPClientAsyncImpl::handleStarted(uint32_t type, const uint8_t* body, uint64_t length) {
    if (type == VLPMessageChannelOpenConfirm) {
        VLPChannelOpenConfirmMessage confirm;
        if (confirm.decode(body, length) < 0) {
            failWithError(KResultVLPBrokenMessage, nullptr);
            return;
        }
        const int64_t channel = confirm.channel;
        const int64_t result = confirm.result;
        KSmartPtr<VLPTransportChannelInfo> info = m_source->channelInfoForChannel(uint64_t(channel));
        MVLPChannelCallback* callback =
            info && info->owner ? kQueryClass<MVLPChannelCallback>(static_cast<MObject*>(info->owner.get())) : nullptr;
        if (!callback) {
            logMessage(kModule, nullptr, kLogDebug, "ignoring OpenConfirm on unknown channel %d", int(channel));
            return;
        }
        KSmartPtr<KObject> owner = info->owner;
        callback->channelOpened(m_destination.get(), uint64_t(channel), KResult(result));
        return;
    }
    if (type == VLPMessageRoundTripTime) {
        VLPRoundTripTimeMessage rtt;
        if (rtt.decode(body, length) < 0) {
            m_roundTripTime = 0;
            failWithError(KResultVLPBrokenMessage, nullptr);
            return;
        }
        m_roundTripTime = rtt.roundTripTime;
        return;
    }
    logMessage(kModule, nullptr, kLogDebug, "unknown message %d, failing", int(type));
    failWithError(KResultFail, nullptr);
}

void VLPClientAsyncImpl::notifyObserveMode(bool flag) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!contains(m_serverInfo.capabilities, VLPMessageObserveMode)) {
        logMessage(kModule, nullptr, kLogDebug, "ignoring notify observe %d since server does not support it",
                   int(flag));
        return;
    }
    writeMessage(VLPMessageObserveMode, VLPBooleanMessage(flag));
}

void VLPClientAsyncImpl::sendBooleanOption(bool flag) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    writeMessage(VLPMessageBoolean, VLPBooleanMessage(flag));
}

void VLPClientAsyncImpl::close(int32_t code) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    writeMessage(VLPMessageClose, VLPCloseMessage(code));
    m_closing = true;
    KClassFactory::shared()->keepObjectAlive(this, 5.0);
}

int32_t VLPClientAsyncImpl::state() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_state;
}

bool VLPClientAsyncImpl::isCancelled() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cancelled;
}

void VLPClientAsyncImpl::serverVersion(int32_t* major, int32_t* minor, int32_t* patch) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *major = m_serverMajor;
    *minor = m_serverMinor;
    *patch = m_serverPatch;
}

KSmartPtr<KData> VLPClientAsyncImpl::authData() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sessionToken;
}

KSmartPtr<KString> VLPClientAsyncImpl::serverOSName() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_serverInfo.platformName;
}

KSmartPtr<KString> VLPClientAsyncImpl::serverOSVersion() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_serverInfo.osVersion;
}

std::vector<int64_t> VLPClientAsyncImpl::serverFeatures() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_serverInfo.features;
}

std::vector<int64_t> VLPClientAsyncImpl::serverCapabilities() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_serverInfo.capabilities;
}

int64_t VLPClientAsyncImpl::roundTripTime() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_roundTripTime;
}

VLPClientAsyncImpl::Cipher VLPClientAsyncImpl::cipher() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cipher;
}

KSmartPtr<KString> VLPClientAsyncImpl::errorText() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_errorText ? m_errorText : KSTR("N/A");
}

KSmartPtr<VLPTransportSrc> VLPClientAsyncImpl::transportSource() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_source;
}

KSmartPtr<VLPTransportDest> VLPClientAsyncImpl::transportDestination() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_destination;
}

KSmartPtr<KInputStream> VLPClientAsyncImpl::inputStream() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_input;
}

KSmartPtr<KOutputStream> VLPClientAsyncImpl::outputStream() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_output;
}
