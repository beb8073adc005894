// The multitouch input channel (MS-RDPEI, "Microsoft::Windows::RDS::Input"): it answers the
// server's ready PDU, keeps the table of active contacts and sends touch frames from a thread
// of its own ("RDPEIPlugin") that every contact change wakes. A touch source drives it through
// MVLRDPExtendedInput (RDPEIClientContext).
//
// Threads: contact calls from the touch source's thread; frames on the plugin's thread; the
// server's PDUs on the session thread. The plugin's recursive mutex guards the table, the frame
// and the channel callback; the frame loop lets it go only while it waits. Lock order: the
// plugin's mutex before the channel's (Write) and the static channel manager's.
#pragma once

#include "MVLRDPExtendedInput.h"
#include "VLWTSInterfaces.h"

#include "core/KCondition.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "core/KThread.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// contactFlags of a contact (MS-RDPEI RDPINPUT_CONTACT_DATA).
enum : uint32_t {
    kContactFlagDown = 0x01,
    kContactFlagUpdate = 0x02,
    kContactFlagUp = 0x04,
    kContactFlagInRange = 0x08,
    kContactFlagInContact = 0x10,
    kContactFlagCanceled = 0x20,
};

// fieldsPresent bits.
enum : uint32_t {
    kContactDataContactRectPresent = 0x01,
    kContactDataOrientationPresent = 0x02,
    kContactDataPressurePresent = 0x04,
};

struct RDPEIContactData {
    uint32_t contactId;
    uint32_t fieldsPresent;
    int32_t x;
    int32_t y;
    uint32_t contactFlags;
    int32_t contactRectLeft;
    int32_t contactRectTop;
    int32_t contactRectRight;
    int32_t contactRectBottom;
    uint32_t orientation;
    uint32_t pressure;
};

struct RDPEIContactPoint {
    int32_t lastX;
    int32_t lastY;
    uint32_t dirty;
    uint32_t active;
    int32_t contactId;
    int32_t externalId;
    RDPEIContactData data;
};

class RDPEIPlugin;

K_CLASS_STATICS(RDPEIChannelCallback);

class RDPEIChannelCallback
    : public KInheritsImplements1<KObject, VLWTSVirtualChannelCallback, RDPEIChannelCallback_statics::typeNameVal> {
public:
    RDPEIChannelCallback(RDPEIPlugin* plugin, VLWTSVirtualChannel* channel);
    RDPEIChannelCallback(const RDPEIChannelCallback&) = delete;
    RDPEIChannelCallback& operator=(const RDPEIChannelCallback&) = delete;

    int32_t OnDataReceived(uint32_t size, const uint8_t* data) override;
    int32_t OnClose() override;

    VLWTSVirtualChannel* channel() const { return m_channel; }

private:
    RDPEIPlugin* m_plugin;           // not retained
    VLWTSVirtualChannel* m_channel;  // not retained: valid until OnClose
};

K_CLASS_STATICS(RDPEIListenerCallback);

class RDPEIListenerCallback
    : public KInheritsImplements1<KObject, VLWTSListenerCallback, RDPEIListenerCallback_statics::typeNameVal> {
public:
    explicit RDPEIListenerCallback(RDPEIPlugin* plugin);
    RDPEIListenerCallback(const RDPEIListenerCallback&) = delete;
    RDPEIListenerCallback& operator=(const RDPEIListenerCallback&) = delete;

    int32_t OnNewChannelConnection(VLWTSVirtualChannel* channel, const uint8_t* data, bool* accept,
                                   KSmartPtr<VLWTSVirtualChannelCallback>* callback) override;

private:
    RDPEIPlugin* m_plugin;  // not retained
};

K_CLASS_STATICS(RDPEIClientContext);

class RDPEIClientContext
    : public KInheritsImplements1<KObject, MVLRDPExtendedInput, RDPEIClientContext_statics::typeNameVal> {
public:
    explicit RDPEIClientContext(RDPEIPlugin* plugin) : m_plugin(plugin) {}
    RDPEIClientContext(const RDPEIClientContext&) = delete;
    RDPEIClientContext& operator=(const RDPEIClientContext&) = delete;

    int32_t touchBegin(int32_t externalId, int32_t x, int32_t y) override;
    int32_t touchUpdate(int32_t externalId, int32_t x, int32_t y) override;
    int32_t touchEnd(int32_t externalId, int32_t x, int32_t y) override;

    // The plugin is going away.
    void detach();

private:
    KRecursiveMutex m_mutex;
    RDPEIPlugin* m_plugin;  // not retained: the plugin owns the context
};

K_CLASS_STATICS(RDPEIPlugin);

class RDPEIPlugin : public KInheritsImplements1<KObject, VLWTSPlugin, RDPEIPlugin_statics::typeNameVal> {
public:
    static constexpr const char* kChannelName = "Microsoft::Windows::RDS::Input";
    static constexpr uint16_t kMaxTouchContacts = 10;
    static constexpr uint32_t kProtocolVersion = 0x00010000;
    enum : uint16_t {
        kEventSCReady = 1,
        kEventCSReady = 2,
        kEventTouch = 3,
        kEventSuspendTouch = 4,
        kEventResumeTouch = 5,
    };

    RDPEIPlugin();
    ~RDPEIPlugin() override;
    RDPEIPlugin(const RDPEIPlugin&) = delete;
    RDPEIPlugin& operator=(const RDPEIPlugin&) = delete;

    KSmartPtr<KString> pluginName() override;
    int32_t Initialize(VLWTSVirtualChannelManager* manager) override;
    // Stops and joins the frame thread.
    int32_t Terminated() override;

    MVLRDPExtendedInput* extendedInput();
    // Run after CS_READY has been sent, in the order added (session thread).
    void addReadyObserver(std::function<void()> observer);

    // ---- The contact operations behind RDPEIClientContext.
    int32_t touchBegin(int32_t externalId, int32_t x, int32_t y);
    int32_t touchUpdate(int32_t externalId, int32_t x, int32_t y);
    int32_t touchEnd(int32_t externalId, int32_t x, int32_t y);

    // ---- The callbacks' side.
    int32_t receivePDU(const uint8_t* data, size_t size);
    void setChannelCallback(RDPEIChannelCallback* callback);
    void channelClosed(RDPEIChannelCallback* callback);

    // The TOUCH_EVENT PDU of the current frame (frameOffset in milliseconds); exposed for the
    // tests. Empty when a value does not fit its encoding.
    std::vector<uint8_t> touchEventPDU(uint64_t frameOffset);

    // Replaces GetTickCount64 (tests).
    void setClock(std::function<uint64_t()> clock);

private:
    void frameLoop();
    // Under the lock: the frame from the table; true when it holds a contact.
    bool buildFrame();
    void sendFrame();
    void storeContact(RDPEIContactPoint& point, int32_t x, int32_t y, uint32_t flags);
    // The active contact of the touch source's `externalId`, or null.
    RDPEIContactPoint* activeContact(int32_t externalId);
    // Stores the contact at (x, y) with `flags` as its last position; its contact id.
    int32_t moveContact(RDPEIContactPoint& point, int32_t x, int32_t y, uint32_t flags);
    int32_t send(const std::vector<uint8_t>& pdu);

    KRecursiveMutex m_mutex;
    KCondition m_wake;
    bool m_changed;  // a contact changed since the last frame was built
    RDPDVCManListener* m_listener;
    KSmartPtr<RDPEIListenerCallback> m_listenerCallback;
    KSmartPtr<RDPEIChannelCallback> m_channelCallback;
    KSmartPtr<RDPEIClientContext> m_clientContext;
    uint64_t m_currentFrameTime;
    uint64_t m_previousFrameTime;
    uint32_t m_frameContactCount;
    std::vector<RDPEIContactData> m_frameContacts;
    std::vector<RDPEIContactPoint> m_contacts;
    KSmartPtr<KThread> m_thread;
    bool m_running;
    std::vector<std::function<void()>> m_readyObservers;
    std::function<uint64_t()> m_clock;
};
