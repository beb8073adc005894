// The static channel plugin of "drdynvc": it has no worker, so the dynamic channels run on the
// session thread. It makes the RDPDynVC when the channel connects and hands it the session's
// dynamic plugins.
#pragma once

#include "RDPDynVC.h"
#include "RDPSVCPlugin.h"
#include "rdpInstance.h"

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>

K_CLASS_STATICS(RDPDRDynVCPlugin);

class RDPDRDynVCPlugin : public KInherits<RDPSVCPlugin, RDPDRDynVCPlugin_statics::typeNameVal> {
public:
    // `plugins`: the session's dynamic plugins (retained); `instance` (not retained) records
    // the channel's failures as the session's last error.
    RDPDRDynVCPlugin(KArray* plugins, rdpInstance* instance);
    ~RDPDRDynVCPlugin() override;
    RDPDRDynVCPlugin(const RDPDRDynVCPlugin&) = delete;
    RDPDRDynVCPlugin& operator=(const RDPDRDynVCPlugin&) = delete;

    void pluginConnect() override;
    void pluginReceive(KSmartPtr<wStream> stream) override;
    void pluginEvent(ChannelEvent* event) override;
    void pluginTerminate() override;
    bool pluginRequireThread() override { return false; }
    KSmartPtr<KString> pluginChannelName() override;
    uint32_t pluginChannelOptions() override;

    // The channel while it is connected, else null (session thread).
    RDPDynVC* channel() const { return m_channel.get(); }

private:
    KSmartPtr<KArray> m_plugins;
    rdpInstance* m_instance;
    KSmartPtr<RDPDynVC> m_channel;
};
