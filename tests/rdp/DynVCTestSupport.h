// Fixtures of the dynamic channel tests: a dynamic plugin that records what reaches its
// channels, and the "drdynvc" channel over a static channel manager whose sends are captured.
#pragma once

#include "ChannelTestSupport.h"
#include "RDPDRDynVCPlugin.h"
#include "RDPDynVC.h"
#include "VLWTSInterfaces.h"

#include "core/KArray.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dynvctest {

class RecordingDynPlugin;

K_CLASS_STATICS(RecordingDynCallback);

class RecordingDynCallback
    : public KInheritsImplements1<KObject, VLWTSVirtualChannelCallback, RecordingDynCallback_statics::typeNameVal> {
public:
    RecordingDynCallback(std::vector<std::string>* events, VLWTSVirtualChannel* channel, int32_t openResult)
        : m_events(events), m_channel(channel), m_openResult(openResult) {}
    int32_t OnDataReceived(uint32_t size, const uint8_t* data) override {
        m_events->push_back("data:" + std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    int32_t OnOpen() override {
        m_events->push_back("open:" + std::to_string(m_channel->channelId()));
        return m_openResult;
    }
    int32_t OnClose() override {
        m_events->push_back("close");
        return 0;
    }

private:
    std::vector<std::string>* m_events;
    VLWTSVirtualChannel* m_channel;
    int32_t m_openResult;
};

K_CLASS_STATICS(RecordingDynPlugin);

// Listens for one channel name; accepts unless told not to; keeps the last channel it got.
class RecordingDynPlugin : public KInheritsImplements2<KObject, VLWTSPlugin, VLWTSListenerCallback,
                                                       RecordingDynPlugin_statics::typeNameVal> {
public:
    explicit RecordingDynPlugin(const char* name) : m_name(name) {}

    KSmartPtr<KString> pluginName() override { return KString::stringWithUTF8String(m_name.c_str()); }
    int32_t Initialize(VLWTSVirtualChannelManager* manager) override {
        events.push_back("initialize");
        return manager->CreateListener(m_name.c_str(), 0, this, &listener);
    }
    int32_t Terminated() override {
        events.push_back("terminated");
        return 0;
    }
    int32_t OnNewChannelConnection(VLWTSVirtualChannel* newChannel, const uint8_t*, bool* accept,
                                   KSmartPtr<VLWTSVirtualChannelCallback>* callback) override {
        events.push_back("new");
        if (!accepting) {
            *accept = false;
            return 0;
        }
        channel = newChannel;
        *callback = kNew<RecordingDynCallback>(&events, newChannel, openResult).get();
        return 0;
    }

    std::vector<std::string> events;
    bool accepting = true;
    int32_t openResult = 0;
    VLWTSVirtualChannel* channel = nullptr;
    RDPDVCManListener* listener = nullptr;

private:
    std::string m_name;
};

// "drdynvc" loaded and connected over a captured manager, with the given dynamic plugins.
class DynVCFixture {
public:
    explicit DynVCFixture(std::vector<KObject*> dynamicPlugins) : plugins(kNew<KMutableArray>()) {
        for (KObject* plugin : dynamicPlugins)
            plugins->addObject(plugin);
        drdynvc = kNew<RDPDRDynVCPlugin>(plugins.get(), f.instance.get());
        f.manager->loadPlugin(drdynvc.get(), f.instance->settings());
        f.connect();
    }

    // One complete drdynvc PDU from the server.
    void receive(const std::vector<uint8_t>& pdu) {
        f.chunk("drdynvc", std::string(pdu.begin(), pdu.end()), 0x03, pdu.size());
    }
    // The drdynvc PDUs the client sent since the last call.
    std::vector<std::vector<uint8_t>> sent() {
        f.manager->check(f.instance.get());
        std::vector<std::vector<uint8_t>> out;
        const std::vector<channeltest::SentMessage> all = f.sent();
        for (size_t i = m_seen; i < all.size(); ++i)
            out.emplace_back(all[i].bytes.begin(), all[i].bytes.end());
        m_seen = all.size();
        return out;
    }
    RDPDynVC* channel() { return drdynvc->channel(); }

    channeltest::ManagerFixture f;
    KSmartPtr<KMutableArray> plugins;
    KSmartPtr<RDPDRDynVCPlugin> drdynvc;

private:
    size_t m_seen = 0;
};

inline std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A CREATE_REQUEST with a one-byte id.
inline std::vector<uint8_t> createRequest(uint8_t id, const std::string& name) {
    std::vector<uint8_t> pdu{0x10, id};
    pdu.insert(pdu.end(), name.begin(), name.end());
    pdu.push_back(0);
    return pdu;
}

// A DATA PDU with a one-byte id.
inline std::vector<uint8_t> dataPDU(uint8_t id, const std::string& data) {
    std::vector<uint8_t> pdu{0x30, id};
    pdu.insert(pdu.end(), data.begin(), data.end());
    return pdu;
}

}  // namespace dynvctest
