/*
 * Opens an input channel, waits for the server's capabilities, then turns each input event into
 * one encoded message on that channel. channelOpened sends the client's capabilities; the server's
 * own reach handleMessage, which fills m_serverCaps and sets m_started, and from then until stop
 * the send methods get past sendIfStarted. They build a message object, which sendMessage encodes
 * to bytes. After construction, m_started and m_serverCaps are touched under m_moduleMutex, a
 * recursive mutex because these methods call one another with it held.
 */
#include "input/VLPInputClient.h"

#include "MStreamPriority.h"

#include "core/KLog.h"
#include "serialization/KBinaryDecoder.h"

namespace {
const char kModule[] = "VLPInputClient";
}  // namespace

VLPInputClient::VLPInputClient() : m_serverCaps(kNew<VLPInputMessageServerCaps>()) {}

KResult VLPInputClient::startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination) {
    logMessage(kModule, this, kLogDebug, "starting input");
    KSmartPtr<KData> name = KData::dataWithBytes("INPUT", 5);
    int64_t channel = -1;
    return VLPClientModule::startWithTransport(source, destination, name.get(), &channel);
}

void VLPInputClient::stop() {
    Lock lock(m_moduleMutex);
    // Cleared before the channel is stopped and under the lock the sends take, so a send that
    // comes in afterwards is turned away by sendIfStarted. A negative m_channel means there is no
    // channel to stop.
    m_started = false;
    if (m_channel >= 0)
        stopChannel(m_channel);
}

void VLPInputClient::channelClosed() {
    Lock lock(m_moduleMutex);
    reportError(KResultEndOfStream, nullptr);
}

void VLPInputClient::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    Lock lock(m_moduleMutex);
    // A channel that did not open has no output worth keeping: nothing is ever sent on it.
    if (result < 0) {
        logMessage(kModule, this, kLogDebug, "input open failed");
        reportError(result, "open channel fail");
        return;
    }
    // The base handles the opened channel before m_channelStream is looked at. With no stream, or
    // one without MStreamPriority, the priority step is skipped and the handshake still goes on.
    VLPClientModule::channelOpened(destination, channel, result);
    if (MStreamPriority* priority =
            m_channelStream ? kQueryClass<MStreamPriority>(static_cast<KObject*>(m_channelStream.get())) : nullptr)
        priority->setPriority(9);
    logMessage(kModule, this, kLogDebug, "input opened");
    // Sent through sendMessage directly: m_started is set when the server's capabilities arrive,
    // so on a first open sendIfStarted would refuse this message.
    KSmartPtr<VLPInputMessageClientCaps> caps = kNew<VLPInputMessageClientCaps>();
    sendMessage(caps.get());
}

KResult VLPInputClient::handleMessage(const uint8_t* bytes, uint64_t length) {
    Lock lock(m_moduleMutex);
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    KResult r = decoder->parseBuffer(bytes, length);
    uint8_t type = 0;
    // Field 0 holds the message type and is read only if the buffer parsed; r keeps whichever
    // failure came first.
    if (r < 0 || (r = decoder->decodeUInt8ForField(&type, 0, 0)) < 0)
        return r;
    if (type == kVLPInputServerCaps) {
        // Each capability message is read into the capabilities held: one without shortcut
        // names keeps the names of the one before.
        if ((r = m_serverCaps->decodeWithCoder(decoder.get())) < 0)
            return r;
        logMessage(kModule, this, kLogDebug, "got server caps, inform we've started");
        // Set after the whole message has decoded, so a first capability message that fails leaves
        // the sends closed.
        m_started = true;
        // Holds a reference during the loop, so an observer that drops its own does not end the
        // object while startedObservers is being walked. Observers run with the mutex held and may
        // call back into this client on the same thread.
        KSmartPtr<VLPInputClient> self(this);
        for (const auto& observer : startedObservers)
            observer(this);
        return KResultOK;
    }
    if (type == kVLPInputError) {
        logMessage(kModule, this, kLogDebug, "error from server");
        KSmartPtr<VLPInputMessageError> error = kNew<VLPInputMessageError>();
        // An error that arrives before the start is decoded but not reported. The code travels
        // unsigned and is turned back into a signed result: 4294967290 becomes -6. What is
        // returned is the outcome of decoding, not the server's error.
        if ((r = error->decodeWithCoder(decoder.get())) >= 0 && m_started)
            reportError(KResult(int32_t(error->code)),
                        error->text && error->text->UTF8String() ? error->text->UTF8String() : nullptr);
        return r;
    }
    // Anything else from the server is not an input message it may send; it is not read.
    return KResultFail;
}

KResult VLPInputClient::sendMessage(KObject* message) {
    Lock lock(m_moduleMutex);
    std::vector<uint8_t> bytes;
    // The message is encoded in full before any byte is handed on, so a failed encode sends
    // nothing.
    const KResult r = VLPInputMessages::encode(message, &bytes);
    if (r < 0)
        return r;
    sendMessageData(bytes.data(), bytes.size());
    return KResultOK;
}

KResult VLPInputClient::sendIfStarted(KObject* message, int64_t neededType) {
    Lock lock(m_moduleMutex);
    // The default neededType of -1 skips the capability test. The lock is held from this test
    // through the send, so stop cannot come in between.
    if (!m_started || (neededType >= 0 && !m_serverCaps->supports(neededType)))
        return KResultNotReady;
    return sendMessage(message);
}

KResult VLPInputClient::sendMouseEvent(uint32_t buttons, bool moveFlag, double timestamp, double x, double y,
                                       double deltaX, double deltaY) {
    KSmartPtr<VLPInputMessageMouse> m = kNew<VLPInputMessageMouse>();
    m->buttons = buttons;
    m->moveFlag = moveFlag;
    m->timestamp = timestamp;
    m->x = x;
    m->y = y;
    m->deltaX = deltaX;
    m->deltaY = deltaY;
    return sendIfStarted(m.get());
}

KResult VLPInputClient::sendWheelEvent(bool wheelFlag, double timestamp, double x, double y, double deltaX,
                                       double deltaY) {
    KSmartPtr<VLPInputMessageWheel> m = kNew<VLPInputMessageWheel>();
    m->wheelFlag = wheelFlag;
    m->timestamp = timestamp;
    m->x = x;
    m->y = y;
    // The wheel message keeps its deltas as floats, so they are narrowed here; a mouse message
    // keeps doubles and narrows them when encoded.
    m->deltaX = float(deltaX);
    m->deltaY = float(deltaY);
    return sendIfStarted(m.get());
}

KResult VLPInputClient::sendKeyEvent(int32_t keysym, bool down, double timestamp) {
    KSmartPtr<VLPInputMessageKeyboard> m = kNew<VLPInputMessageKeyboard>();
    m->keysym = keysym;
    m->down = down;
    m->timestamp = timestamp;
    return sendIfStarted(m.get());
}

KResult VLPInputClient::sendUnicodeText(KString* text, double timestamp) {
    // Refused here because the encoder writes the text without a null test; the same holds for the
    // name in sendShortcut.
    if (!text)
        return KResultInvalidArguments;
    KSmartPtr<VLPInputMessageUnicode> m = kNew<VLPInputMessageUnicode>();
    m->text = text;
    m->timestamp = timestamp;
    return sendIfStarted(m.get());
}

KResult VLPInputClient::sendSetDisplay(uint32_t displayId) {
    KSmartPtr<VLPInputMessageSetDisplay> m = kNew<VLPInputMessageSetDisplay>();
    m->displayId = displayId;
    return sendIfStarted(m.get());
}

KResult VLPInputClient::sendShortcut(KString* name) {
    if (!name)
        return KResultInvalidArguments;
    KSmartPtr<VLPInputMessageShortcut> m = kNew<VLPInputMessageShortcut>();
    m->name = name;
    return sendIfStarted(m.get());
}

KResult VLPInputClient::sendTabletPoint(const VLPTabletPoint& point) {
    KSmartPtr<VLPInputMessageTabletPoint> m = kNew<VLPInputMessageTabletPoint>();
    m->point = point;
    return sendIfStarted(m.get(), kVLPInputTabletPoint);
}

KResult VLPInputClient::sendTabletProximity(const VLPTabletProximity& proximity) {
    KSmartPtr<VLPInputMessageTabletProximity> m = kNew<VLPInputMessageTabletProximity>();
    m->proximity = proximity;
    return sendIfStarted(m.get(), kVLPInputTabletProximity);
}

bool VLPInputClient::isStarted() {
    Lock lock(m_moduleMutex);
    return m_started;
}

KSmartPtr<KArray> VLPInputClient::serverCaps() {
    Lock lock(m_moduleMutex);
    // Also null after the start if no capability message has named a shortcut. A later message
    // with names builds a new array, so one already returned is not refilled.
    return m_started ? KSmartPtr<KArray>(m_serverCaps->supportedShortcuts.get()) : nullptr;
}

bool VLPInputClient::supportsTabletPoint() {
    Lock lock(m_moduleMutex);
    return m_started && m_serverCaps->supports(kVLPInputTabletPoint);
}

bool VLPInputClient::supportsMessage14() {
    Lock lock(m_moduleMutex);
    // sendWheelEvent does not consult this; it passes on the deltas it is given, so the caller
    // picks their unit.
    return m_started && m_serverCaps->supports(kVLPInputFineWheelDeltas);
}

bool VLPInputClient::serverCapsFlag() {
    Lock lock(m_moduleMutex);
    return m_started && m_serverCaps->inputAllowed;
}
