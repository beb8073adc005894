/*
 * Sets up the protocol engine, attaches it to its streams and guards the state that the connection
 * thread shares with others. setStreams wraps the raw streams in a source and a writer and points
 * the decoders at the new source; it comes before any reading or sending and again when the
 * transport is replaced. Most accessors copy a member under the engine's lock, so that callers can
 * work on the copy after the lock is released.
 */
#include "RFBClient.h"

#include "RFBDecoder.h"
#include "RFBNetworkDest.h"
#include "RFBNetworkSource.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPRenderer.h"
#include "connection/RFBFramebuffer.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KAESCryptorECB.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"

#include <cstring>

static const char* const kModule = "RFBClient";

// m_renderer holds a reference to the renderer's object, which keeps the plain m_rendererInterface
// pointer usable. The size limits start at the defaults, which stay when `settings` is null or not
// an RFBSettings.
RFBClient::RFBClient(int32_t format16, int32_t format32, KObject* layer, MVLPRenderer* renderer, KObject* settings)
    : m_settings(settings),
      m_layer(layer),
      m_renderer(renderer ? renderer->object() : nullptr),
      m_rendererInterface(renderer),
      m_delegate(nullptr),
      m_initialUpdateDone(false),
      m_major(0),
      m_minor(0),
      m_answeredMajor(0),
      m_answeredMinor(0),
      m_width(0),
      m_height(0),
      m_reasonInSecurityResult(false),
      m_observeOnly(false),
      m_mayControl(true),
      m_format16(format16 == formatRGB555 ? formatRGB555 : formatRGB565),
      m_format32(format32 == formatRGBA32 ? formatRGBA32 : formatBGRA32),
      m_internalFormat(formatNone),
      m_displayInfoSeen(false),
      m_screenLockBit(false),
      m_localUserClosed(false),
      m_appleAuthenticated(false),
      m_transportEncrypted(false),
      m_maximumMessageLength(RFBNetworkSource::defaultMaximumBufferSize),
      m_maximumFramebufferSide(RFBSettings::kDefaultMaximumFramebufferSide),
      m_maximumFramebufferPixels(RFBSettings::kDefaultMaximumFramebufferPixels),
      m_cutTextAccepted(true),
      m_maximumCutTextLength(defaultMaximumCutTextLength),
      m_encodingsSent(false),
      m_applePreAuthAddend(1) {
    std::memset(m_supportedCommands, 0, sizeof m_supportedCommands);
    std::memset(m_applePreAuthKey, 0, sizeof m_applePreAuthKey);
    // A null layer, or one that does not answer MVLPFrameBufferLayer, leaves m_framebuffer null.
    if (MVLPFrameBufferLayer* fbLayer =
            layer ? kQueryClass<MVLPFrameBufferLayer>(static_cast<MObject*>(layer)) : nullptr) {
        m_framebuffer = fbLayer->frameBuffer();
    }
    if (RFBSettings* rfb = settings ? kQueryClass<RFBSettings>(settings) : nullptr) {
        m_maximumFramebufferSide = rfb->maximumFramebufferSide();
        m_maximumFramebufferPixels = rfb->maximumFramebufferPixels();
    }
}

// Both limits change under one lock, so checkFramebufferSize never compares against one old and
// one new value.
void RFBClient::setMaximumFramebufferSize(int64_t side, int64_t pixels) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_maximumFramebufferSide = side;
    m_maximumFramebufferPixels = pixels;
}

void RFBClient::setCutTextAccepted(bool accepted) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_cutTextAccepted = accepted;
}

void RFBClient::setMaximumCutTextLength(uint64_t length) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_maximumCutTextLength = length;
}

KResult RFBClient::checkFramebufferSize(int64_t width, int64_t height) {
    int64_t side, pixels;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        side = m_maximumFramebufferSide;
        pixels = m_maximumFramebufferPixels;
    }
    // Both bounds are inclusive, and the area is computed only once each side has passed. With
    // limits of 8000 a side and 32,000,000 pixels, 8000 x 4000 just passes, while 8000 x 4001
    // fails on its area although each side fits.
    if (width <= side && height <= side && width * height <= pixels)
        return KResultOK;
    logMessage(kModule, this, kLogWarn, "frame buffer %lld x %lld is beyond the limit of %lld a side and %lld pixels.",
               (long long)width, (long long)height, (long long)side, (long long)pixels);
    return KResultRFBFramebufferTooLarge;
}

// Defined here because the header only forward-declares the classes its smart pointers hold, while
// releasing them can need the full definitions.
RFBClient::~RFBClient() = default;

// A null input is refused before anything changes. A null output is accepted and leaves no writer,
// so dest() can return null.
KResult RFBClient::setStreams(KInputStream* input, KOutputStream* output) {
    if (!input)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> locker(m_lock);
    m_source = RFBNetworkSource::sourceWithStream(input);
    // The new source knows nothing of a limit set earlier, so it is handed over again on every
    // switch.
    m_source->setMaximumBufferSize(m_maximumMessageLength);
    m_dest = output ? RFBNetworkDest::destWithStream(output) : nullptr;
    // Decoders made for an earlier source move to the new one; the two cursor decoders are made
    // here, the others on first use.
    for (KSmartPtr<RFBDecoder>& decoder : m_decoders) {
        if (decoder)
            decoder->setSourceAndLayer(m_source.get(), m_layer.get());
    }
    decoderForEncoding(RFBEncodingRichCursor);
    decoderForEncoding(RFBEncodingAppleCursor);
    return KResultOK;
}

// The caller gets its own reference, so the source stays alive for it even if setStreams installs
// another one meanwhile.
KSmartPtr<RFBNetworkSource> RFBClient::source() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_source;
}

// One lock covers all three values, so they belong to the same moment. The source is retained by
// the copy, the delegate is not.
RFBClient::ReaderState RFBClient::readerState() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return ReaderState{m_source, m_delegate, m_maximumMessageLength};
}

KSmartPtr<RFBNetworkDest> RFBClient::dest() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_dest;
}

KSmartPtr<RFBFramebuffer> RFBClient::framebuffer() { return m_framebuffer; }

// The delegate is not retained. A reader that already holds a ReaderState goes on calling the
// delegate it took; the new one counts from the next readerState call.
void RFBClient::setDelegate(MRFBClientDelegate* delegate) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_delegate = delegate;
}

// The length is stored for sources made later and also applied to the current one, if there is
// one.
void RFBClient::setMaximumMessageLength(uint64_t length) {
    KLocker<KRecursiveMutex> locker(m_lock);
    m_maximumMessageLength = length;
    if (m_source)
        m_source->setMaximumBufferSize(length);
}

uint64_t RFBClient::maximumMessageLength() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_maximumMessageLength;
}

RFBPixelFormat RFBClient::pixelFormat() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_pixelFormat;
}

KSmartPtr<KString> RFBClient::errorText() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_errorText;
}

KSmartPtr<KString> RFBClient::desktopName() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_desktopName;
}

KSmartPtr<KAESCryptorECB> RFBClient::cipher() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_cipher;
}

KSmartPtr<KAESCryptorCBC> RFBClient::cbcCipher() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_cbcCipher;
}

void RFBClient::setApplePreAuthKey(const uint8_t key[16], uint8_t addend) {
    KLocker<KRecursiveMutex> locker(m_lock);
    std::memcpy(m_applePreAuthKey, key, 16);
    m_applePreAuthAddend = addend;
}

KSmartPtr<RFBSettings> RFBClient::rfbSettings() {
    return KSmartPtr<RFBSettings>(m_settings ? kQueryClass<RFBSettings>(m_settings) : nullptr);
}

// The references are taken under the lock but cancelled outside it, so other threads can use the
// engine while a cancel runs, and neither object can go away in the middle of it. Either is null
// if setStreams has not supplied it.
void RFBClient::cancelStreams() {
    KSmartPtr<RFBNetworkSource> source;
    KSmartPtr<RFBNetworkDest> dest;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        source = m_source;
        dest = m_dest;
    }
    if (source)
        source->cancel();
    if (dest)
        dest->cancel();
}

bool RFBClient::localUserClosed() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_localUserClosed;
}

// The leading :: picks the global function; without it the name would find this member and the
// call would recurse without end.
const char* RFBClient::rfbClientMessageName(int32_t type) { return ::rfbClientMessageName(type); }

const char* RFBClient::rfbServerMessageName(int32_t type) { return ::rfbServerMessageName(type); }
