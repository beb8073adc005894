// The dynamic channel manager of one session: the dynamic plugins, their listeners and the
// open dynamic channels. RDPDynVC (the "drdynvc" static channel) owns it and drives it from
// the server's PDUs on the session thread; plugins reach it through VLWTSVirtualChannelManager
// and their channels through VLWTSVirtualChannel.
//
// Threads: the arrays change only on the session thread. A channel's Write may come from any
// thread; the channel's own mutex guards its link to the manager, which is cut when the
// channel closes, so a late write from a plugin thread fails instead of reaching a manager
// that is gone. Lock order: a channel's mutex before the static channel manager's.
#pragma once

#include "VLWTSInterfaces.h"
#include "wStream.h"

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RDPDVCMan;
class RDPDynVC;

struct RDPDVCManListener {
    RDPDVCManListener(RDPDVCMan* owner, const char* name, uint32_t listenerFlags, VLWTSListenerCallback* listener);
    virtual ~RDPDVCManListener() = default;
    RDPDVCManListener(const RDPDVCManListener&) = delete;
    RDPDVCManListener& operator=(const RDPDVCManListener&) = delete;

    // No listener of ours carries a configuration. 1.
    virtual int32_t getConfiguration();

    RDPDVCMan* manager;  // not retained: the manager owns the record
    std::string channelName;
    uint32_t flags;                   // stored only
    VLWTSListenerCallback* callback;  // not retained: the plugin keeps it
};

K_CLASS_STATICS(RDPDVCManChannel);

class RDPDVCManChannel
    : public KInheritsImplements1<KObject, VLWTSVirtualChannel, RDPDVCManChannel_statics::typeNameVal> {
public:
    RDPDVCManChannel(RDPDVCMan* manager, uint32_t channelId);
    // Finishes the channel when the manager has not.
    ~RDPDVCManChannel() override;
    RDPDVCManChannel(const RDPDVCManChannel&) = delete;
    RDPDVCManChannel& operator=(const RDPDVCManChannel&) = delete;

    int32_t Write(uint32_t size, const uint8_t* data) override;
    int32_t Close() override;
    uint32_t channelId() override { return m_channelId; }

    // ---- The manager's side (session thread).
    void setCallback(VLWTSVirtualChannelCallback* callback) { m_callback = callback; }
    VLWTSVirtualChannelCallback* callback() const { return m_callback.get(); }
    // The manager is done with the channel: later writes fail.
    void detach();
    // The channel is closed: detached, its callback's OnClose run (once) and the callback let go.
    void finish();
    // Reassembly of a DATA_FIRST message: the announced length and what arrived so far.
    void startMessage(uint32_t totalLength);
    void dropMessage();
    wStream* message() const { return m_message.get(); }
    uint32_t messageTotal() const { return m_messageTotal; }

private:
    KSmartPtr<wStream> m_message;
    uint32_t m_messageTotal;
    KRecursiveMutex m_linkMutex;
    RDPDVCMan* m_manager;  // not retained; null once detached
    uint32_t m_channelId;
    KSmartPtr<VLWTSVirtualChannelCallback> m_callback;
};

K_CLASS_STATICS(RDPDVCMan);

class RDPDVCMan : public KInheritsImplements1<KObject, VLWTSVirtualChannelManager, RDPDVCMan_statics::typeNameVal> {
public:
    // The largest dynamic message reassembled; a DATA_FIRST announcing more is refused.
    static constexpr uint32_t kMaxMessageLength = 64u * 1024u * 1024u;

    explicit RDPDVCMan(RDPDynVC* owner);
    // Closes the open channels, drops the listeners, then terminates every plugin in order.
    ~RDPDVCMan() override;
    RDPDVCMan(const RDPDVCMan&) = delete;
    RDPDVCMan& operator=(const RDPDVCMan&) = delete;

    int32_t CreateListener(const char* channelName, uint32_t flags, VLWTSListenerCallback* callback,
                           RDPDVCManListener** listener) override;
    int32_t PushEvent(ChannelEvent* event) override;
    KSmartPtr<VLWTSVirtualChannel> FindChannelById(uint32_t channelId) override;

    // ---- RDPDynVC's calls (session thread). Results 0 or 1 unless said.
    void addPlugin(VLWTSPlugin* plugin);
    void initPlugins();
    int32_t createChannel(uint32_t channelId, const char* channelName);
    int32_t openChannel(uint32_t channelId);
    int32_t closeChannel(uint32_t channelId);
    int32_t receiveDataFirst(uint32_t channelId, uint32_t length);
    int32_t receiveData(uint32_t channelId, const uint8_t* data, size_t length);
    RDPDVCManChannel* findChannel(uint32_t channelId);

    // The channel's writes, from any thread.
    int32_t writeData(uint32_t channelId, const uint8_t* data, uint32_t size);
    // RDPDynVC is going away: nothing is sent from here on.
    void detachOwner();

    size_t pluginCount() const { return m_plugins.size(); }
    size_t listenerCount() const { return m_listeners.size(); }
    size_t channelCount() const { return m_channels.size(); }

private:
    KRecursiveMutex m_ownerMutex;  // guards m_owner for the plugin threads' writes and events
    RDPDynVC* m_owner;             // not retained
    std::vector<KSmartPtr<KString>> m_pluginNames;
    std::vector<KSmartPtr<VLWTSPlugin>> m_plugins;
    std::vector<RDPDVCManListener*> m_listeners;  // owned
    std::vector<KSmartPtr<RDPDVCManChannel>> m_channels;
};
