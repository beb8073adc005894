/*
 * Carries out the client's side of the device redirection handshake and routes the server's I/O
 * requests to the devices. The plugin turns the settings into a drive and printers, registers them
 * with the channel's manager on connect and starts them; after that the received PDUs drive
 * everything through channelReceive. The server's announce is answered with a client id and name,
 * its capability request with our capabilities, and its confirm with the device list, which the
 * state flags hold back until then. An I/O request becomes an IRP queued on its device, whose
 * worker answers it without coming back through this channel.
 */
#include "RDPDeviceChannel.h"

#include "RDPChanMan.h"
#include "RDPDeviceDisk.h"
#include "RDPDevicePrinter.h"
#include "RDPUnicode.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "system/KSystemDirectories.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kModule[] = "RDPDRChannel";
const char kCapabilitiesModule[] = "rdpdr_capabilities";

constexpr uint32_t kExtendedPDU = 7;  // device remove, display name, user logged on
constexpr uint32_t ENABLE_ASYNCIO = 1;

// The capacity includes the 4 header bytes written here: the client id reply has a body of 8 bytes
// and asks for 12.
KSmartPtr<wStream> newPDU(uint16_t packetId, size_t capacity) {
    KSmartPtr<wStream> stream = wStream::initWithCapacity(capacity);
    stream->writeU16(RDPDR_CTYP_CORE);
    stream->writeU16(packetId);
    return stream;
}

// The length covers these 8 bytes as well as the set's own fields, so a set without fields has
// length 8.
void writeCapabilityHeader(wStream* stream, uint16_t type, uint16_t length, uint32_t version) {
    stream->writeU16(type);
    stream->writeU16(length);
    stream->writeU32(version);
}

}  // namespace

// ---- RDPDRChannel

RDPDRChannel::RDPDRChannel(RDPSVCPlugin* plugin, KString* clientName)
    : m_plugin(plugin), m_devices(kNew<RDPDeviceManager>(plugin)), m_clientName(clientName) {
    // A null name counts as empty, and an empty m_computerName makes sendClientName fall back to
    // the host name.
    const char* utf8 = clientName ? clientName->UTF8String() : "";
    // The array starts zeroed and at most 255 bytes are copied, so a longer name is cut but still
    // ends in NUL.
    std::strncpy(m_computerName, utf8, sizeof(m_computerName) - 1);
    logMessage(kModule, this, kLogDebug, "client name %s", utf8);
}

// The workers send through the manager, so they are joined while m_devices still holds it; the
// members are released only after this body.
RDPDRChannel::~RDPDRChannel() { m_devices->stopDevices(); }

// Starting a device also fills in its type and data (see RDPDeviceDisk::prepare), which
// announceDevices reads, so this has to run before the handshake.
void RDPDRChannel::channelConnect() { m_devices->startDevices(); }

void RDPDRChannel::send(const KSmartPtr<wStream>& stream) {
    if (m_plugin)
        m_plugin->svc_plugin_send(stream);
    else
        m_devices->send(stream);
}

// Takes the 4-byte shared header off the PDU and leaves the rest to a handler, which checks the
// length of its own fields. A PDU that is too short or has an unknown component or packet id is
// logged and dropped without a reply.
void RDPDRChannel::channelReceive(KSmartPtr<wStream> stream) {
    if (!stream || !stream->checkRemaining(4)) {
        logMessage(kModule, this, kLogDebug, "ERROR_INVALID_DATA");
        return;
    }
    const uint16_t component = stream->readU16();
    const uint16_t packetId = stream->readU16();
    if (component == RDPDR_CTYP_CORE) {
        switch (packetId) {
        case PAKID_CORE_SERVER_ANNOUNCE:
            logMessage(kModule, this, kLogDebug, "RDPDR_CTYP_CORE / PAKID_CORE_SERVER_ANNOUNCE");
            serverAnnounce(stream.get());
            return;
        case PAKID_CORE_SERVER_CAPABILITY:
            logMessage(kModule, this, kLogDebug, "RDPDR_CTYP_CORE / PAKID_CORE_SERVER_CAPABILITY");
            serverCapability(stream.get());
            return;
        case PAKID_CORE_CLIENTID_CONFIRM:
            logMessage(kModule, this, kLogDebug, "RDPDR_CTYP_CORE / PAKID_CORE_CLIENTID_CONFIRM");
            clientIdConfirm(stream.get());
            return;
        case PAKID_CORE_USER_LOGGEDON:
            logMessage(kModule, this, kLogDebug, "RDPDR_CTYP_CORE / PAKID_CORE_USER_LOGGEDON");
            // Set before the call, which tests it. If the client id is not confirmed yet, the flag
            // is all that remains of this PDU, and clientIdConfirm sends the list later.
            m_loggedOn = true;
            announceDevices(false);
            return;
        case PAKID_CORE_DEVICE_IOREQUEST:
            logMessage(kModule, this, kLogDebug, "RDPDR_CTYP_CORE / PAKID_CORE_DEVICE_IOREQUEST");
            // The stream itself is handed over because the IRP keeps it as input for the device's
            // worker; the other handlers are done with it when they return.
            deviceIORequest(std::move(stream));
            return;
        case PAKID_CORE_DEVICE_REPLY:
            deviceReply(stream.get());
            return;
        default:
            logMessage(kModule, this, kLogWarn, "RDPDR_CTYP_CORE / unknown packetID: 0x%02X", unsigned(packetId));
            return;
        }
    }
    if (component == RDPDR_CTYP_PRN) {
        if (packetId == PAKID_PRN_CACHE_DATA) {
            if (!stream->checkRemaining(4)) {
                logMessage(kModule, this, kLogDebug, "ERROR_INVALID_DATA");
                return;
            }
            logMessage(kModule, this, kLogDebug, "Ignoring unhandled message PAKID_PRN_CACHE_DATA (EventID: 0x%04X)",
                       unsigned(stream->readU32()));
        } else if (packetId == PAKID_PRN_USING_XPS) {
            logMessage(kModule, this, kLogDebug, "Ignoring unhandled message PAKID_PRN_USING_XPS");
        } else {
            logMessage(kModule, this, kLogDebug, "Unknown printing component packetID: 0x%04X", unsigned(packetId));
        }
        return;
    }
    logMessage(kModule, this, kLogWarn, "RDPDR component: 0x%02X packetID: 0x%02X", unsigned(component),
               unsigned(packetId));
}

void RDPDRChannel::serverAnnounce(wStream* stream) {
    if (!stream->checkRemaining(8)) {
        logMessage(kModule, this, kLogDebug, "ERROR_INVALID_DATA");
        return;
    }
    // The minor version matters beyond the reply: when it is 5, announceDevices offers all devices
    // without waiting for a logon.
    m_versionMajor = stream->readU16();
    m_versionMinor = stream->readU16();
    m_clientId = uint16_t(stream->readU32());
    logMessage(kModule, this, kLogDebug, "version %d.%d clientID %d", int(m_versionMajor), int(m_versionMinor),
               int(m_clientId));
    KSmartPtr<wStream> reply = newPDU(PAKID_CORE_CLIENTID_CONFIRM, 12);
    reply->writeU16(m_versionMajor);
    reply->writeU16(m_versionMinor);
    reply->writeU32(m_clientId);
    send(reply);
    sendClientName();
}

void RDPDRChannel::sendClientName() {
    char host[256] = {};
    const char* name = m_computerName;
    if (!name[0]) {
        // One byte less than the zeroed buffer is offered, so the name ends in NUL even if it is
        // truncated. If the call fails, an empty name is sent.
        if (::gethostname(host, sizeof(host) - 1) != 0)
            host[0] = 0;
        name = host;
    }
    uint16_t* units = nullptr;
    int count = convert_to_unicode(RDP_CP_UTF8, 0, name, -1, &units);
    // A failed conversion still sends a name PDU, only with an empty name: the loop then does not
    // touch units.
    if (count <= 0)
        count = 0;
    // The 16 is the shared header plus three 32-bit fields, the last 2 the closing NUL. With count
    // 2 the capacity is 22 and the length field 6, since that field counts bytes and includes the
    // NUL.
    KSmartPtr<wStream> pdu = newPDU(PAKID_CORE_CLIENT_NAME, 16 + 2 * size_t(count) + 2);
    pdu->writeU32(1);  // UnicodeFlag
    pdu->writeU32(0);  // CodePage
    pdu->writeU32(uint32_t(2 * count + 2));
    for (int i = 0; i < count; ++i)
        pdu->writeU16(units[i]);
    pdu->writeU16(0);
    std::free(units);
    send(pdu);
}

// Walks the server's capability sets for the log only: nothing of them is kept, and our own sets
// go out even if the walk stops early.
void RDPDRChannel::serverCapability(wStream* stream) {
    if (!stream->checkRemaining(4)) {
        logMessage(kModule, this, kLogDebug, "ERROR_INVALID_DATA");
        return;
    }
    const uint16_t count = stream->readU16();
    stream->seek(2);
    for (uint16_t i = 0; i < count; ++i) {
        // A set's length counts from here, its header included, so the next set is found whatever
        // was read of this one: a set at 8 with length 44 puts the next at 52. A length of 0 would
        // lead back to the same set.
        const size_t start = stream->position();
        if (!stream->checkRemaining(4)) {
            logMessage(kCapabilitiesModule, this, kLogDebug, "capability set %d past the end of the PDU", int(i));
            break;
        }
        const uint16_t type = stream->readU16();
        const uint16_t length = stream->readU16();
        if (type < 1 || type > 5)
            logMessage(kCapabilitiesModule, this, kLogDebug, "Unknown capabilityType %d", int(type));
        // A length shorter than its header or past the PDU ends the parse inside the PDU.
        if (length < 4 || !stream->setPosition(start + length)) {
            logMessage(kCapabilitiesModule, this, kLogDebug, "capabilityLength %d of type %d out of range", int(length),
                       int(type));
            break;
        }
    }
    sendCapabilities();
}

// Once per session: a confirm that arrives before the capability request has sent them already.
void RDPDRChannel::sendCapabilities() {
    if (m_capabilitiesSent)
        return;
    m_capabilitiesSent = true;
    // The 8 is the shared header plus count and padding, the 44 the first set (8 bytes of header,
    // 36 of fields), and the rest four sets that are bare headers: 84 bytes in all. A field added
    // to the first set changes both its length and this capacity.
    KSmartPtr<wStream> pdu = newPDU(PAKID_CORE_CLIENT_CAPABILITY, 8 + 44 + 4 * 8);
    // The number of sets, which has to match the writeCapabilityHeader calls below.
    pdu->writeU16(5);
    pdu->writeU16(0);
    writeCapabilityHeader(pdu.get(), 1, 44, 2);
    pdu->writeU32(0);  // osType
    pdu->writeU32(0);  // osVersion
    pdu->writeU16(1);
    pdu->writeU16(0x000A);
    pdu->writeU32(0x0000FFFF);  // ioCode1
    pdu->writeU32(0);           // ioCode2
    pdu->writeU32(kExtendedPDU);
    pdu->writeU32(ENABLE_ASYNCIO);
    pdu->writeU32(0);  // extraFlags2
    pdu->writeU32(0);  // SpecialTypeDeviceCap
    writeCapabilityHeader(pdu.get(), 2, 8, 1);
    writeCapabilityHeader(pdu.get(), 3, 8, 1);
    writeCapabilityHeader(pdu.get(), 4, 8, 2);
    writeCapabilityHeader(pdu.get(), 5, 8, 1);
    send(pdu);
}

void RDPDRChannel::clientIdConfirm(wStream* stream) {
    if (!stream->checkRemaining(8)) {
        logMessage(kModule, this, kLogDebug, "ERROR_INVALID_DATA");
        return;
    }
    const uint16_t major = stream->readU16();
    const uint16_t minor = stream->readU16();
    const uint32_t clientId = stream->readU32();
    // The server has the last word: its values replace ours, and they must do so before
    // announceDevices tests the minor version.
    if (major != m_versionMajor || minor != m_versionMinor) {
        logMessage(kModule, this, kLogWarn, "unmatched version %d.%d", int(major), int(minor));
        m_versionMajor = major;
        m_versionMinor = minor;
    }
    if (clientId != m_clientId) {
        logMessage(kModule, this, kLogWarn, "unmatched clientID %d", int(clientId));
        m_clientId = uint16_t(clientId);
    }
    // A server that confirms without asking for capabilities still hears ours before any device.
    sendCapabilities();
    // announceDevices returns at once while this is false, so it has to be set before the call.
    // The list then goes out even with a count of 0.
    m_confirmed = true;
    announceDevices(true);
}

// The result is only logged. A device the server refused stays in m_announced and is not offered
// again.
void RDPDRChannel::deviceReply(wStream* stream) {
    if (!stream->checkRemaining(8)) {
        logMessage(kModule, this, kLogDebug, "ERROR_INVALID_DATA");
        return;
    }
    const uint32_t deviceId = stream->readU32();
    const uint32_t result = stream->readU32();
    logMessage(kModule, this, kLogDebug, "RDPDR_CTYP_CORE / PAKID_CORE_DEVICE_REPLY (deviceID=%d status=0x%08X)",
               int(deviceId), unsigned(result));
}

void RDPDRChannel::announceDevices(bool evenIfEmpty) {
    // xrdp says the user is logged on before it confirms the client id: a list sent then would
    // reach a server that has not taken our capabilities yet, so the logon is remembered and the
    // list waits for the confirm. A device already announced is left out of later lists, so that
    // a logon after the confirm (or a second logon) does not offer the server the same device twice.
    if (!m_confirmed)
        return;
    KSmartPtr<wStream> pdu = newPDU(PAKID_CORE_DEVICELIST_ANNOUNCE, 256);
    // The number of devices is known only after the loop, so a 0 holds its place until then.
    const size_t countAt = pdu->position();
    pdu->writeU32(0);
    uint32_t announced = 0;
    KSmartPtr<KArray> devices = m_devices->devices();
    for (uint64_t i = 0; i < devices->count(); ++i) {
        auto* device = static_cast<RDPDevice*>(devices->objectPointerAtIndex(i));
        // A device held back here is not entered in m_announced, so a later call can still pick it
        // up: a drive skipped at the confirm goes out on the logon.
        if (m_announced.count(device->id) ||
            !(m_versionMinor == 5 || device->type == RDPDR_DTYP_SMARTCARD || m_loggedOn))
            continue;
        m_announced.insert(device->id);
        char dosName[8] = {};
        // The field is exactly 8 bytes and a full one has no NUL: "Documents" goes out as
        // "Document", while "Home" is padded with four zeros.
        std::strncpy(dosName, device->deviceName ? device->deviceName->UTF8String() : "", sizeof(dosName));
        // Works on bytes, so a two-byte UTF-8 character becomes two underscores.
        for (char& c : dosName)
            if (uint8_t(c) >= 0x80)
                c = '_';
        // The length is the write position, so a device must leave deviceData standing behind its
        // last byte. A disk named "Home" leaves 5, the name and its NUL, and its whole entry takes
        // 20 + 5 bytes.
        const size_t dataLength = device->deviceData ? device->deviceData->position() : 0;
        pdu->writeU32(device->type);
        pdu->writeU32(device->id);
        pdu->write(dosName, sizeof(dosName));
        pdu->writeU32(uint32_t(dataLength));
        if (dataLength)
            pdu->write(device->deviceData->buffer(), dataLength);
        ++announced;
        logMessage(kModule, this, kLogDebug, "registered device #%d: %s (type=%d id=%d)\n", int(announced),
                   device->deviceName ? device->deviceName->UTF8String() : "", int(device->type), int(device->id));
    }
    // A logon that releases no further device sends nothing.
    if (!announced && !evenIfEmpty)
        return;
    const size_t end = pdu->position();
    // After the count is filled in, the position goes back to the end, because it marks how much
    // of the PDU is sent.
    pdu->setPosition(countAt);
    pdu->writeU32(announced);
    pdu->setPosition(end);
    send(pdu);
}

// Only queues the request, so a slow device does not hold up the channel. An unknown device id or
// a request too short for its header gets no reply.
void RDPDRChannel::deviceIORequest(KSmartPtr<wStream> stream) {
    if (!stream->checkRemaining(4)) {
        logMessage(kModule, this, kLogDebug, "ERROR_INVALID_DATA");
        return;
    }
    const uint32_t deviceId = stream->readU32();
    KSmartPtr<RDPDevice> device = m_devices->deviceWithId(deviceId);
    if (!device) {
        logMessage(kModule, this, kLogInfo, "unknown DeviceId %d", int(deviceId));
        return;
    }
    KSmartPtr<RDPIRP> irp = RDPIRP::fromRequest(m_devices.get(), device.get(), std::move(stream));
    if (irp)
        device->irpRequest(irp.get());
}

// ---- rdpdrPlugin

rdpdrPlugin::rdpdrPlugin(KString* clientName, KString* driveName, KString* drivePath, bool printers)
    : m_clientName(clientName), m_driveName(driveName), m_drivePath(drivePath), m_printers(printers) {}

rdpdrPlugin::~rdpdrPlugin() = default;

KSmartPtr<rdpdrPlugin> rdpdrPlugin::pluginForSettings(RDPSettings* entry) {
    if (!entry)
        return nullptr;
    const bool printers = entry->boolForKey(KString::constantString("rdp.redirectPrinters").get());
    KSmartPtr<KString> modeValue = entry->stringForKey(KString::constantString("rdp.redirectFilesMode").get());
    // A missing mode reads as empty and matches none of the branches, which leaves the printer
    // setting alone to decide.
    const std::string mode = modeValue ? modeValue->UTF8String() : "";
    const auto named = [](const char* text) { return KString::stringWithUTF8String(text); };
    const auto usable = [](const KSmartPtr<KString>& path) { return path && path->UTF8String()[0] != 0; };
    KSmartPtr<KString> driveName;
    KSmartPtr<KString> drivePath;
    const char* clientName = "Torvane Connect";
    if (mode == "rdp.redirectDisksMode.allDisks") {
        clientName = "Torvane Vantor Quellink";
        driveName = named("Files");
        drivePath = named("/");
    } else if (mode == "rdp.redirectDisksMode.home" || mode == "rdp.redirectDisksMode.documents") {
        KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
        if (directories)
            drivePath =
                mode == "rdp.redirectDisksMode.home" ? directories->homeDirectory() : directories->documentsDirectory();
        // An unusable folder means no plugin at all, even when printers are asked for; the custom
        // folder below is treated alike.
        if (!usable(drivePath))
            return nullptr;
        driveName = named(mode == "rdp.redirectDisksMode.home" ? "Home" : "Documents");
    } else if (mode == "rdp.redirectDisksMode.customFolder") {
        drivePath = entry->stringForKey(KString::constantString("rdp.redirectDisksCustomFolder").get());
        if (!usable(drivePath))
            return nullptr;
        driveName = named("Files");
    } else if (!printers) {
        // With printers on, the code goes on with drive name and path both null, and pluginConnect
        // then registers no disk.
        return nullptr;
    }
    return kNew<rdpdrPlugin>(named(clientName).get(), driveName.get(), drivePath.get(), printers);
}

// The value is handed to the printer driver in pluginConnect, so it has to be set before the
// plugin connects.
void rdpdrPlugin::setPrinterDriverParameter(intptr_t value) {
    lock();
    m_printerDriverParameter = value;
    unlock();
}

// The caller gets a reference of its own, so the channel it looks at outlives a pluginTerminate.
KSmartPtr<RDPDRChannel> rdpdrPlugin::channel() {
    lock();
    KSmartPtr<RDPDRChannel> channel = m_channel;
    unlock();
    return channel;
}

// Builds the channel and its devices in a fixed order: channel manager, registration, start.
void rdpdrPlugin::pluginConnect() {
    KSmartPtr<RDPDRChannel> channel = kNew<RDPDRChannel>(this, m_clientName.get());
    m_channel = channel;
    RDPDeviceManager* devices = channel->deviceManager();
    // Workers send through the channel manager, so it has to be in place before channelConnect
    // starts them.
    devices->setChannelManager(channelManager());
    if (m_driveName && m_drivePath) {
        logMessage(kModule, this, kLogDebug, "enabling disk '%s' path '%s'", m_driveName->UTF8String(),
                   m_drivePath->UTF8String());
        KSmartPtr<RDPDeviceDisk> disk = kNew<RDPDeviceDisk>();
        disk->setNameAndPath(m_driveName.get(), m_drivePath.get());
        devices->registerDevice(disk.get());
    }
    if (m_printers) {
        // The driver is looked up by class name; if the factory returns none, the plugin goes on
        // without printers.
        KSmartPtr<KObject> object =
            KClassFactory::shared()->createInstance(true, RDPPrinterDriver_statics::typeNameVal, 0);
        if (RDPPrinterDriver* driver = object ? kQueryClass<RDPPrinterDriver>(object) : nullptr) {
            driver->parameter = m_printerDriverParameter;
            KSmartPtr<KArray> printers = driver->printers();
            // A null list ends the loop at once, and elements of another class are passed over.
            for (uint64_t i = 0; printers && i < printers->count(); ++i) {
                KSmartPtr<KObject> element = printers->objectAtIndex(i);
                RDPPrinter* printer = kQueryClass<RDPPrinter>(element);
                if (!printer)
                    continue;
                KSmartPtr<RDPDevicePrinter> device = kNew<RDPDevicePrinter>();
                device->setPrinter(printer);
                devices->registerDevice(device.get());
            }
        }
    }
    channel->channelConnect();
}

// The local reference keeps the channel alive through the call. After pluginTerminate there is no
// channel and the PDU is dropped.
void rdpdrPlugin::pluginReceive(KSmartPtr<wStream> stream) {
    KSmartPtr<RDPDRChannel> channel = m_channel;
    if (channel)
        channel->channelReceive(std::move(stream));
}

// Events are not acted on, but they still have to be freed here.
void rdpdrPlugin::pluginEvent(ChannelEvent* event) { channel_event_free(event); }

// If this was the last reference, the channel's destructor runs here and joins the device workers,
// so the call may wait for them.
void rdpdrPlugin::pluginTerminate() { m_channel = nullptr; }

KSmartPtr<KString> rdpdrPlugin::pluginChannelName() { return KString::stringWithUTF8String("rdpdr"); }

uint32_t rdpdrPlugin::pluginChannelOptions() {
    return CHANNEL_OPTION_INITIALIZED | CHANNEL_OPTION_ENCRYPT_RDP | CHANNEL_OPTION_COMPRESS_RDP;
}
