// The "rdpdr" static channel (MS-RDPEFS): the plugin the session loads, and the channel that
// announces the client and its devices, answers the capability exchange and hands each device
// I/O request to the device it names. Everything here runs on the plugin's worker thread.
#pragma once

#include "RDPChannel.h"
#include "RDPDevice.h"
#include "RDPSVCPlugin.h"

#include "core/KString.h"
#include "entries/RDPSettings.h"

#include <cstdint>
#include <set>

class rdpdrPlugin;

K_CLASS_STATICS(RDPDRChannel);

class RDPDRChannel : public KInherits<RDPChannel, RDPDRChannel_statics::typeNameVal> {
public:
    // The plugin is borrowed: it owns the channel.
    RDPDRChannel(RDPSVCPlugin* plugin, KString* clientName);
    ~RDPDRChannel() override;
    RDPDRChannel(const RDPDRChannel&) = delete;
    RDPDRChannel& operator=(const RDPDRChannel&) = delete;

    void channelConnect() override;
    void channelReceive(KSmartPtr<wStream> stream) override;

    RDPDeviceManager* deviceManager() { return m_devices.get(); }
    uint16_t versionMinor() const { return m_versionMinor; }

private:
    void serverAnnounce(wStream* stream);
    void serverCapability(wStream* stream);
    void clientIdConfirm(wStream* stream);
    void deviceReply(wStream* stream);
    void deviceIORequest(KSmartPtr<wStream> stream);
    void sendClientName();
    void sendCapabilities();
    // Sends the devices not yet announced that may go now; an empty list only when `evenIfEmpty`.
    void announceDevices(bool evenIfEmpty);
    void send(const KSmartPtr<wStream>& stream);

    RDPSVCPlugin* m_plugin;
    KSmartPtr<RDPDeviceManager> m_devices;
    KSmartPtr<KString> m_clientName;
    uint16_t m_versionMajor = 0;
    uint16_t m_versionMinor = 0;
    uint16_t m_clientId = 0;
    char m_computerName[256] = {};
    // The exchange so far: the device list goes out once the client id is confirmed, after our
    // capabilities; all devices but smart cards only once the user is logged on as well (a server
    // may say so before it confirms), and each device once.
    bool m_capabilitiesSent = false;
    bool m_confirmed = false;
    bool m_loggedOn = false;
    std::set<uint32_t> m_announced;
};

K_CLASS_STATICS(rdpdrPlugin);

class rdpdrPlugin : public KInherits<RDPSVCPlugin, rdpdrPlugin_statics::typeNameVal> {
public:
    // The drive name and path are both set or both null.
    rdpdrPlugin(KString* clientName, KString* driveName, KString* drivePath, bool printers);
    ~rdpdrPlugin() override;

    // The plugin an entry's "rdp.redirectFilesMode", "rdp.redirectDisksCustomFolder" and
    // "rdp.redirectPrinters" ask for, or null when they ask for no device redirection (or name
    // a folder that is unknown or empty).
    static KSmartPtr<rdpdrPlugin> pluginForSettings(RDPSettings* entry);

    void setPrinterDriverParameter(intptr_t value);

    void pluginConnect() override;
    void pluginReceive(KSmartPtr<wStream> stream) override;
    void pluginEvent(ChannelEvent* event) override;
    void pluginTerminate() override;
    KSmartPtr<KString> pluginChannelName() override;
    uint32_t pluginChannelOptions() override;

    KString* clientName() { return m_clientName.get(); }
    KString* driveName() { return m_driveName.get(); }
    KString* drivePath() { return m_drivePath.get(); }
    bool printers() const { return m_printers; }
    // The channel while the plugin is connected (tests look at its devices).
    KSmartPtr<RDPDRChannel> channel();

private:
    KSmartPtr<KString> m_clientName;
    KSmartPtr<KString> m_driveName;
    KSmartPtr<KString> m_drivePath;
    bool m_printers;
    intptr_t m_printerDriverParameter = 0;
    KSmartPtr<RDPDRChannel> m_channel;
};
