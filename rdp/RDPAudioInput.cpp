#include "RDPAudioInput.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "media/KMediaSample.h"
#include "streams/KByteWriter.h"

#include <algorithm>
#include <utility>

namespace {
const char kModule[] = "audin";

KSmartPtr<KAudioIn> factoryInput() { return KAudioIn::audioIn(); }

bool acceptsDirectly(KAudioIn* input, KMediaType* type) {
    KSmartPtr<KArray> supported = input->supportedMediaTypes();
    const uint64_t count = supported ? supported->count() : 0;
    for (uint64_t i = 0; i < count; i++) {
        KMediaType* candidate = kQueryClass<KMediaType>(supported->objectAtIndex(i));
        if (candidate && type->isEqualToMediaType(candidate))
            return true;
    }
    return false;
}

// Removes the observers whose target is `target`.
template <class Observer>
void removeObserversOf(std::vector<KSmartPtr<Observer>>& observers, const KObject* target) {
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [&](const KSmartPtr<Observer>& o) { return o && o->targetIsEqual(target); }),
                    observers.end());
}
}  // namespace

// ---- RDPAudinPlugin

RDPAudinPlugin::RDPAudinPlugin() : m_makeInput(factoryInput) {}

RDPAudinPlugin::RDPAudinPlugin(InputMaker makeInput) : m_makeInput(std::move(makeInput)) {
    if (!m_makeInput)
        m_makeInput = factoryInput;
}

RDPAudinPlugin::~RDPAudinPlugin() {
    KSmartPtr<KAudioIn> input = this->input();
    if (input)
        input->setState(kKAudioStateStopped);
}

KSmartPtr<KString> RDPAudinPlugin::pluginName() { return KString::stringWithUTF8String("audin"); }

int32_t RDPAudinPlugin::Initialize(VLWTSVirtualChannelManager* manager) {
    logMessage(kModule, this, kLogDebug, "Initialize");
    if (!manager)
        return kDynVCInternalError;
    m_listenerCallback = kNew<RDPAudinListenerCallback>(this, manager);
    return manager->CreateListener("AUDIO_INPUT", 0, m_listenerCallback.get(), nullptr);
}

int32_t RDPAudinPlugin::Terminated() {
    logMessage(kModule, this, kLogDebug, "Terminated");
    m_listenerCallback = nullptr;
    return kDynVCOk;
}

KSmartPtr<KAudioIn> RDPAudinPlugin::newInput() { return m_makeInput(); }

KSmartPtr<KAudioIn> RDPAudinPlugin::input() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_input;
}

void RDPAudinPlugin::setInput(KAudioIn* input) {
    KSmartPtr<KAudioIn> old;
    std::lock_guard<std::mutex> lock(m_mutex);
    old = std::move(m_input);
    m_input = input;
}

KSmartPtr<KAudioEncoder> RDPAudinPlugin::encoder() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_encoder;
}

void RDPAudinPlugin::setEncoder(KAudioEncoder* encoder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_encoder = encoder;
}

// ---- RDPAudinListenerCallback

RDPAudinListenerCallback::RDPAudinListenerCallback(RDPAudinPlugin* plugin, VLWTSVirtualChannelManager* manager)
    : m_plugin(plugin), m_manager(manager) {}

int32_t RDPAudinListenerCallback::OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t*, bool*,
                                                         KSmartPtr<VLWTSVirtualChannelCallback>* callback) {
    logMessage(kModule, this, kLogDebug, "OnNewChannelConnection");
    m_channelCallback = kNew<RDPAudinChannelCallback>(m_plugin, m_manager, channel);
    if (callback)
        *callback = KSmartPtr<VLWTSVirtualChannelCallback>(m_channelCallback.get());
    return kDynVCOk;
}

// ---- RDPAudinChannelCallback

RDPAudinChannelCallback::RDPAudinChannelCallback(RDPAudinPlugin* plugin, VLWTSVirtualChannelManager* manager,
                                                 VLWTSVirtualChannel* channel)
    : m_plugin(plugin), m_channelObject(channel ? kdetail::fullObject(channel) : nullptr), m_channel(channel) {
    m_sampleObserver = kSelector(this, &RDPAudinChannelCallback::onAudioSample);
    m_errorObserver = kSelector(this, &RDPAudinChannelCallback::onAudioError);
}

RDPAudinChannelCallback::~RDPAudinChannelCallback() {
    logMessage(kModule, this, kLogDebug, "~RDPAudinChannelCallback");
}

int32_t RDPAudinChannelCallback::write(const std::vector<uint8_t>& message) {
    if (!m_channel)
        return kDynVCInternalError;
    return m_channel->Write(uint32_t(message.size()), message.data());
}

int32_t RDPAudinChannelCallback::sendIncomingData() { return write({kMsgDataIncoming}); }

int32_t RDPAudinChannelCallback::sendFormatChange(uint32_t format) {
    std::vector<uint8_t> message{kMsgFormatChange};
    KByteWriter(message).u32le(format);
    return write(message);
}

int32_t RDPAudinChannelCallback::sendOpenReply(uint32_t result) {
    std::vector<uint8_t> message{kMsgOpenReply};
    KByteWriter(message).u32le(result);
    return write(message);
}

int32_t RDPAudinChannelCallback::OnDataReceived(uint32_t size, const uint8_t* data) {
    if (!data || size < 1) {
        logMessage(kModule, this, kLogDebug, "empty message dropped");
        return kDynVCShortHeader;
    }
    KSmartPtr<wStream> s = wStream::readerOver(data, size);
    const uint8_t messageId = s->readU8();
    logMessage(kModule, this, kLogDebug, "MessageId=0x%x", unsigned(messageId));
    switch (messageId) {
    case kMsgVersion:
        return processVersion(s.get());
    case kMsgFormats:
        return processFormats(s.get());
    case kMsgOpen:
        return processOpen(s.get());
    case kMsgFormatChange:
        return processFormatChange(s.get());
    default:
        logMessage(kModule, this, kLogDebug, "unknown MessageId=0x%x", unsigned(messageId));
        return 1;
    }
}

bool RDPAudinChannelCallback::readWord(wStream* s, const char* message, const char* field, uint32_t* value) {
    if (!s->checkRemaining(4)) {
        logMessage(kModule, this, kLogDebug, "short %s message dropped", message);
        return false;
    }
    *value = s->readU32();
    logMessage(kModule, this, kLogDebug, "%s=%d", field, int(*value));
    return true;
}

int32_t RDPAudinChannelCallback::processVersion(wStream* s) {
    uint32_t version = 0;
    if (!readWord(s, "version", "Version", &version))
        return kDynVCShortHeader;
    std::vector<uint8_t> reply{kMsgVersion};
    KByteWriter(reply).u32le(version);
    return write(reply);
}

KSmartPtr<KMediaType> RDPAudinChannelCallback::mediaTypeForFormat(const AudioFormat& format) {
    return RDPSoundChannel::mediaTypeForFormat(format);
}

int32_t RDPAudinChannelCallback::processFormats(wStream* s) {
    if (!s->checkRemaining(8)) {
        logMessage(kModule, this, kLogDebug, "short formats message dropped");
        return kDynVCShortHeader;
    }
    const uint32_t count = s->readU32();
    logMessage(kModule, this, kLogDebug, "NumFormats %d", int(count));
    if (count == 0 || count > kMaxFormats) {
        logMessage(kModule, this, kLogDebug, "bad NumFormats %d", int(count));
        return 1;
    }
    s->readU32();  // cbSizeFormatsPacket
    KSmartPtr<KAudioIn> input = m_plugin ? m_plugin->newInput() : nullptr;
    // A capture still running from an earlier open would go on sending samples of a format the
    // server is renegotiating: it is stopped and loses our callbacks before it is let go.
    if (KSmartPtr<KAudioIn> old = m_plugin ? m_plugin->input() : nullptr) {
        old->setState(kKAudioStateStopped);
        detachFrom(old.get());
    }
    if (m_plugin) {
        m_plugin->setInput(input.get());
        m_plugin->setEncoder(nullptr);
    }
    m_formats.clear();
    std::vector<uint8_t> reply{kMsgFormats};
    KByteWriter replyWriter(reply);
    replyWriter.u32le(0);  // NumFormats, set below
    replyWriter.u32le(0);  // cbSizeFormatsPacket, set below
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* const before = s->pointer();
        AudioFormat format;
        if (!format.read(s)) {
            logMessage(kModule, this, kLogDebug, "formats message ends inside format %d of %d", int(i), int(count));
            break;
        }
        logMessage(
            kModule, this, kLogDebug,
            "wFormatTag=%d nChannels=%d nSamplesPerSec=%d avgBytes=%d nBlockAlign=%d wBitsPerSample=%d cbSize=%d",
            int(format.wFormatTag), int(format.nChannels), int(format.nSamplesPerSec), int(format.nAvgBytesPerSec),
            int(format.nBlockAlign), int(format.wBitsPerSample), int(format.cbSize));
        KSmartPtr<KMediaType> type = mediaTypeForFormat(format);
        if (!input || !type || !acceptsDirectly(input.get(), type.get()))
            continue;
        logMessage(kModule, this, kLogDebug, "format ok");
        const uint8_t* const after = s->pointer();
        replyWriter.bytes(before, uint64_t(after - before));
        m_formats.push_back(std::move(format));
    }
    replyWriter.u32leAt(1, uint32_t(m_formats.size()));
    replyWriter.u32leAt(5, uint32_t(reply.size()));
    sendIncomingData();
    return write(reply);
}

void RDPAudinChannelCallback::detachFrom(KAudioIn* input) {
    if (!input)
        return;
    removeObserversOf(input->sampleObservers(), this);
    removeObserversOf(input->errorObservers(), this);
}

bool RDPAudinChannelCallback::startCapture(KAudioIn* input, uint32_t index) {
    KSmartPtr<KMediaType> type = mediaTypeForFormat(m_formats[index]);
    if (!type)
        return false;
    bool configured = input->setMediaType(type.get()) >= 0;
    if (configured) {
        logMessage(kModule, this, kLogDebug, "Audio device accepted direct type");
    } else {
        logMessage(kModule, this, kLogDebug, "audio device does not accept the format, trying encoder");
        KClassFactory* factory = KClassFactory::shared().get();
        const int32_t encoders = factory->implementationCount(true, KAudioEncoder_statics::typeNameVal);
        for (int32_t i = 0; i < encoders && !configured; i++) {
            KSmartPtr<KObject> made = factory->createInstance(true, KAudioEncoder_statics::typeNameVal, i);
            KAudioEncoder* encoder = kQueryClass<KAudioEncoder>(made);
            if (!encoder || encoder->setOutputType(type.get()) != 0)
                continue;
            logMessage(kModule, this, kLogDebug, "encoder found - %s", made->className());
            KSmartPtr<KArray> inputs = input->supportedMediaTypes();
            const uint64_t count = inputs ? inputs->count() : 0;
            for (uint64_t t = 0; t < count && !configured; t++) {
                KMediaType* candidate = kQueryClass<KMediaType>(inputs->objectAtIndex(t));
                if (candidate && encoder->setInputType(candidate) == 0 && input->setMediaType(candidate) >= 0) {
                    if (m_plugin)
                        m_plugin->setEncoder(encoder);
                    logMessage(kModule, this, kLogDebug, "media type set");
                    configured = true;
                }
            }
        }
    }
    if (!configured)
        return false;
    detachFrom(input);
    input->sampleObservers().push_back(m_sampleObserver);
    input->errorObservers().push_back(m_errorObserver);
    return true;
}

int32_t RDPAudinChannelCallback::processOpen(wStream* s) {
    if (!s->checkRemaining(8)) {
        logMessage(kModule, this, kLogDebug, "short open message dropped");
        return kDynVCShortHeader;
    }
    const uint32_t framesPerPacket = s->readU32();
    const uint32_t initialFormat = s->readU32();
    logMessage(kModule, this, kLogDebug, "processOpen: FramesPerPacket=%d initialFormat=%d", int(framesPerPacket),
               int(initialFormat));
    if (initialFormat >= m_formats.size()) {
        logMessage(kModule, this, kLogDebug, "invalid format index %d (total %d)", int(initialFormat),
                   int(m_formats.size()));
        return 1;
    }
    if (m_plugin)
        m_plugin->setEncoder(nullptr);
    KSmartPtr<KAudioIn> input = m_plugin ? m_plugin->input() : nullptr;
    if (!input || !startCapture(input.get(), initialFormat)) {
        sendFormatChange(initialFormat);
        sendOpenReply(kOpenFailed);
        return 0;
    }
    sendFormatChange(initialFormat);
    sendOpenReply(0);
    if (input->setState(kKAudioStateRunning) < 0)
        logMessage(kModule, this, kLogDebug, "Failed to start recording");
    else
        logMessage(kModule, this, kLogDebug, "Recording started normally");
    return 0;
}

int32_t RDPAudinChannelCallback::processFormatChange(wStream* s) {
    uint32_t newFormat = 0;
    if (!readWord(s, "format change", "NewFormat", &newFormat))
        return kDynVCShortHeader;
    if (newFormat >= m_formats.size()) {
        logMessage(kModule, this, kLogDebug, "invalid format index %d (total %d)", int(newFormat),
                   int(m_formats.size()));
        return 1;
    }
    if (KSmartPtr<KAudioIn> old = m_plugin ? m_plugin->input() : nullptr) {
        old->setState(kKAudioStateStopped);
        detachFrom(old.get());
        // Capture goes on in the new format, on a new source.
        KSmartPtr<KAudioIn> input = m_plugin->newInput();
        m_plugin->setInput(input.get());
        m_plugin->setEncoder(nullptr);
        if (!input || !startCapture(input.get(), newFormat))
            logMessage(kModule, this, kLogDebug, "Failed to set media type to audin");
        else if (input->setState(kKAudioStateRunning) < 0)
            logMessage(kModule, this, kLogDebug, "Failed to start recording after format change");
    }
    sendFormatChange(newFormat);
    return 0;
}

// The observers' signature takes its arguments by value.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void RDPAudinChannelCallback::onAudioSample(KSmartPtr<KAudioIn>, KSmartPtr<KMediaSample> sample) {
    if (!sample || !sample->buffer())
        return;
    if (sendIncomingData() != 0) {
        logMessage(kModule, this, kLogDebug, "epic fail");
        return;
    }
    KSmartPtr<KMediaSample> out = sample;
    if (KSmartPtr<KAudioEncoder> encoder = m_plugin ? m_plugin->encoder() : nullptr) {
        if (encoder->pushSample(sample.get()) < 0)
            return;
        out = encoder->pullSample();
        if (!out || !out->buffer())
            return;
        logMessage(kModule, this, kLogDebug, "encoded sample %d", int(out->buffer()->length()));
    }
    KMediaSampleBuffer* buffer = out->buffer();
    const auto* bytes = static_cast<const uint8_t*>(buffer->bytes());
    std::vector<uint8_t> message;
    message.reserve(size_t(buffer->length()) + 1);
    message.push_back(kMsgData);
    message.insert(message.end(), bytes, bytes + buffer->length());
    write(message);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
void RDPAudinChannelCallback::onAudioError(KSmartPtr<KAudioIn>, KResult result) {
    logMessage(kModule, this, kLogDebug, "audioin failed %d", int(result));
}

int32_t RDPAudinChannelCallback::OnClose() {
    logMessage(kModule, this, kLogDebug, "OnClose");
    if (KSmartPtr<KAudioIn> input = m_plugin ? m_plugin->input() : nullptr) {
        input->setState(kKAudioStateStopped);
        detachFrom(input.get());
        m_plugin->setInput(nullptr);
        m_plugin->setEncoder(nullptr);
    }
    m_formats.clear();
    return kDynVCOk;
}
