// The dynamic channel "AUDIO_INPUT": the local microphone (KAudioIn) sent to the server, through
// a KAudioEncoder when the capture cannot deliver the format the server opened. Messages come
// on the session thread; captured blocks are written from the capture thread.
#pragma once

#include "RDPSoundChannel.h"
#include "VLWTSInterfaces.h"

#include "media/KAudioIn.h"
#include "media/KMediaTransform.h"

#include <functional>
#include <mutex>
#include <vector>

K_CLASS_STATICS(RDPAudinPlugin);
K_CLASS_STATICS(RDPAudinListenerCallback);
K_CLASS_STATICS(RDPAudinChannelCallback);

class RDPAudinPlugin;

class RDPAudinChannelCallback
    : public KInheritsImplements1<KObject, VLWTSVirtualChannelCallback, RDPAudinChannelCallback_statics::typeNameVal> {
public:
    enum : uint8_t {
        kMsgVersion = 0x01,
        kMsgFormats = 0x02,
        kMsgOpen = 0x03,
        kMsgOpenReply = 0x04,
        kMsgDataIncoming = 0x05,
        kMsgData = 0x06,
        kMsgFormatChange = 0x07,
    };
    static constexpr uint32_t kMaxFormats = 1000;
    static constexpr uint32_t kOpenFailed = 0x80004005;

    RDPAudinChannelCallback(RDPAudinPlugin* plugin, VLWTSVirtualChannelManager* manager, VLWTSVirtualChannel* channel);
    ~RDPAudinChannelCallback() override;

    int32_t OnDataReceived(uint32_t size, const uint8_t* data) override;
    int32_t OnClose() override;

    // The capture's observers (capture thread).
    void onAudioSample(KSmartPtr<KAudioIn> input, KSmartPtr<KMediaSample> sample);
    void onAudioError(KSmartPtr<KAudioIn> input, KResult result);

    const std::vector<AudioFormat>& acceptedFormats() const { return m_formats; }

    // The media type of a server format (as the sound channel gives it); null for a tag without one.
    static KSmartPtr<KMediaType> mediaTypeForFormat(const AudioFormat& format);

private:
    // The 32-bit body of a version or format change message, logged as `field`; false, with the
    // short `message` logged, when the body is cut short.
    bool readWord(wStream* s, const char* message, const char* field, uint32_t* value);
    int32_t processVersion(wStream* s);
    int32_t processFormats(wStream* s);
    int32_t processOpen(wStream* s);
    int32_t processFormatChange(wStream* s);
    // Sets the input up for accepted format `index` (directly or through an encoder), attaches
    // the observers and starts it. False when neither the input nor an encoder takes it.
    bool startCapture(KAudioIn* input, uint32_t index);
    void detachFrom(KAudioIn* input);
    int32_t write(const std::vector<uint8_t>& message);
    int32_t sendIncomingData();
    int32_t sendFormatChange(uint32_t format);
    int32_t sendOpenReply(uint32_t result);

    RDPAudinPlugin* m_plugin;            // not retained: the plugin outlives its channels
    KSmartPtr<KObject> m_channelObject;  // keeps the channel for the callback's life
    VLWTSVirtualChannel* m_channel;
    std::vector<AudioFormat> m_formats;
    KSmartPtr<KAudioInSampleObserver> m_sampleObserver;
    KSmartPtr<KAudioInErrorObserver> m_errorObserver;
};

class RDPAudinListenerCallback
    : public KInheritsImplements1<KObject, VLWTSListenerCallback, RDPAudinListenerCallback_statics::typeNameVal> {
public:
    RDPAudinListenerCallback(RDPAudinPlugin* plugin, VLWTSVirtualChannelManager* manager);

    int32_t OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t* data, bool* accept,
                                   KSmartPtr<VLWTSVirtualChannelCallback>* callback) override;

private:
    RDPAudinPlugin* m_plugin;
    VLWTSVirtualChannelManager* m_manager;
    KSmartPtr<RDPAudinChannelCallback> m_channelCallback;
};

class RDPAudinPlugin : public KInheritsImplements1<KObject, VLWTSPlugin, RDPAudinPlugin_statics::typeNameVal> {
public:
    // Makes a capture source; the default asks the class factory for "KAudioIn".
    using InputMaker = std::function<KSmartPtr<KAudioIn>()>;

    RDPAudinPlugin();
    explicit RDPAudinPlugin(InputMaker makeInput);
    ~RDPAudinPlugin() override;

    KSmartPtr<KString> pluginName() override;
    int32_t Initialize(VLWTSVirtualChannelManager* manager) override;
    int32_t Terminated() override;

    // The plugin's capture source and encoder, shared by its channel callback.
    KSmartPtr<KAudioIn> newInput();
    KSmartPtr<KAudioIn> input();
    void setInput(KAudioIn* input);
    KSmartPtr<KAudioEncoder> encoder();
    void setEncoder(KAudioEncoder* encoder);

private:
    InputMaker m_makeInput;
    KSmartPtr<RDPAudinListenerCallback> m_listenerCallback;
    // Guards the two below: the capture thread reads the encoder.
    std::mutex m_mutex;
    KSmartPtr<KAudioIn> m_input;
    KSmartPtr<KAudioEncoder> m_encoder;
};
