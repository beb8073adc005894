#include "RDPClipboardChannel.h"

#include "RDPChanMan.h"
#include "RDPSVCPlugin.h"
#include "RDPUnicode.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const kModule = "cliprdr";

const char* const kMessageNames[] = {"CB_MONITOR_READY",       "CB_FORMAT_LIST",          "CB_FORMAT_LIST_RESPONSE",
                                     "CB_FORMAT_DATA_REQUEST", "CB_FORMAT_DATA_RESPONSE", "CB_TEMP_DIRECTORY",
                                     "CB_CLIP_CAPS",           "CB_FILECONTENTS_REQUEST", "CB_FILECONTENTS_RESPONSE",
                                     "CB_LOCK_CLIPDATA"};

constexpr uint16_t kCapsTypeGeneral = 1;
constexpr uint32_t kCapsVersion2 = 2;
constexpr uint32_t kUseLongFormatNames = 0x02;
constexpr uint32_t kStreamFileClipEnabled = 0x04;
constexpr uint32_t kFileClipNoFilePaths = 0x08;
constexpr uint32_t kCanLockClipData = 0x10;
constexpr size_t kShortNameBytes = 32;
constexpr size_t kShortEntryBytes = 36;

struct NamedFormat {
    uint32_t localId;
    const char* name;
    const char* tag;
};

const NamedFormat kNamedFormats[] = {
    {kCBFormatRTF, "Rich Text Format", "[rtf]"},
    {kCBFormatHTML, "HTML Format", "[html]"},
    {kCBFormatPNG, "PNG", "[png]"},
    {kCBFormatJPEG, "JFIF", "[jpeg]"},
    {kCBFormatGIF, "GIF", "[gif]"},
};

const NamedFormat* namedFormatWithId(uint32_t localId) {
    for (const NamedFormat& format : kNamedFormats)
        if (format.localId == localId)
            return &format;
    return nullptr;
}

// The UTF-16LE units of a name.
std::vector<uint16_t> unitsOfName(const char* name) {
    std::vector<uint16_t> units;
    if (!name || !*name)
        return units;
    uint16_t* converted = nullptr;
    const int count = convert_to_unicode(RDP_CP_UTF8, 0, name, int(strlen(name)), &converted);
    if (converted && count > 0)
        units.assign(converted, converted + count);
    free(converted);
    return units;
}

std::string utf8OfUnits(const uint16_t* units, size_t count) {
    if (count == 0)
        return std::string();
    char* converted = nullptr;
    const int length = convert_from_unicode(RDP_CP_UTF8, 0, units, int(count), &converted);
    std::string text = converted && length > 0 ? std::string(converted, size_t(length)) : std::string();
    free(converted);
    return text;
}

// The PDU's next `length` bytes copied for an event to own, with their count; nothing is set
// when there are none or memory runs out.
void copyPayload(wStream* stream, uint32_t length, uint8_t** copy, uint32_t* size) {
    if (length == 0)
        return;
    *copy = static_cast<uint8_t*>(memoryAllocate(length));
    if (*copy) {
        memcpy(*copy, stream->pointer(), length);
        *size = length;
    }
}

}  // namespace

RDPClipboardChannel::RDPClipboardChannel(RDPSVCPlugin* plugin)
    : RDPClipboardChannel(
          [plugin](const KSmartPtr<wStream>& stream) {
              return plugin ? plugin->svc_plugin_send(stream) : int32_t(CHANNEL_RC_NOT_CONNECTED);
          },
          [plugin](ChannelEvent* event) {
              return plugin ? plugin->svc_plugin_send_event(event) : int32_t(CHANNEL_RC_NOT_CONNECTED);
          }) {}

RDPClipboardChannel::RDPClipboardChannel(PDUSender pduSender, EventSender eventSender)
    : m_pduSender(std::move(pduSender)), m_eventSender(std::move(eventSender)) {}

RDPClipboardChannel::~RDPClipboardChannel() = default;

void RDPClipboardChannel::channelConnect() { logMessage(kModule, this, kLogDebug, "connecting"); }

KSmartPtr<wStream> RDPClipboardChannel::newPDU(uint16_t msgType, uint16_t msgFlags, size_t bodySize) {
    KSmartPtr<wStream> stream = wStream::initWithCapacity(bodySize + 8);
    if (!stream)
        return nullptr;
    stream->writeU16(msgType);
    stream->writeU16(msgFlags);
    stream->writeU32(0);
    return stream;
}

int32_t RDPClipboardChannel::sendPDU(const KSmartPtr<wStream>& stream) {
    if (!stream || !stream->ok() || stream->position() < 8)
        return CHANNEL_RC_NULL_DATA;
    const size_t end = stream->position();
    stream->setPosition(4);
    stream->writeU32(uint32_t(end - 8));
    stream->setPosition(end);
    const int32_t result = m_pduSender ? m_pduSender(stream) : int32_t(CHANNEL_RC_NOT_CONNECTED);
    if (result != CHANNEL_RC_OK)
        logMessage(kModule, this, kLogInfo, "send failed: %d", int(result));
    return result;
}

void RDPClipboardChannel::pushEvent(ChannelEvent* event) {
    if (!event)
        return;
    if (!m_eventSender || m_eventSender(event) != CHANNEL_RC_OK) {
        logMessage(kModule, this, kLogInfo, "event push failed");
        channel_event_free(event);
    }
}

// ---- Inbound.

void RDPClipboardChannel::channelReceive(KSmartPtr<wStream> stream) {
    if (!stream)
        return;
    if (!stream->checkRemaining(8)) {
        logMessage(kModule, this, kLogInfo, "PDU of %d bytes is shorter than its header, dropped",
                   int(stream->remaining()));
        return;
    }
    const uint16_t msgType = stream->readU16();
    const uint16_t msgFlags = stream->readU16();
    const uint32_t dataLen = stream->readU32();
    if (msgType >= 1 && msgType <= 10)
        logMessage(kModule, this, kLogDebug, "msgType: %s (%d), msgFlags: %d dataLen: %d", kMessageNames[msgType - 1],
                   int(msgType), int(msgFlags), int(dataLen));
    else
        logMessage(kModule, this, kLogDebug, "msgType: %d, msgFlags: %d dataLen: %d", int(msgType), int(msgFlags),
                   int(dataLen));
    // Never read past the message: a body shorter than its announced length is dropped.
    if (!stream->checkRemaining(dataLen)) {
        logMessage(kModule, this, kLogInfo, "PDU type %d announces %u bytes but carries %d, dropped", int(msgType),
                   unsigned(dataLen), int(stream->remaining()));
        return;
    }
    stream->setLength(stream->position() + dataLen);
    switch (msgType) {
    case kCBClipCaps:
        processCapabilities(stream.get(), dataLen);
        break;
    case kCBMonitorReady:
        processMonitorReady();
        break;
    case kCBFormatList:
        processFormatList(stream.get(), dataLen, msgFlags);
        break;
    case kCBFormatListResponse:
        break;
    case kCBFormatDataRequest:
        processFormatDataRequest(stream.get(), dataLen);
        break;
    case kCBFormatDataResponse:
        processFormatDataResponse(stream.get(), dataLen);
        break;
    default:
        logMessage(kModule, this, kLogWarn, "unknown msgType %d", int(msgType));
        break;
    }
}

void RDPClipboardChannel::processCapabilities(wStream* stream, uint32_t) {
    if (!stream->checkRemaining(4)) {
        logMessage(kModule, this, kLogInfo, "short CB_CLIP_CAPS, dropped");
        return;
    }
    const uint16_t setCount = stream->readU16();
    stream->seek(2);
    logMessage(kModule, this, kLogDebug, "cCapabilitiesSets %d", int(setCount));
    for (uint16_t i = 0; i < setCount; ++i) {
        if (!stream->checkRemaining(4)) {
            logMessage(kModule, this, kLogInfo, "short capability set, dropped");
            return;
        }
        const size_t start = stream->position();
        const uint16_t type = stream->readU16();
        const uint16_t length = stream->readU16();
        if (type == kCapsTypeGeneral) {
            if (!stream->checkRemaining(8)) {
                logMessage(kModule, this, kLogInfo, "short general capability set, dropped");
                return;
            }
            const uint32_t version = stream->readU32();
            logMessage(kModule, this, kLogDebug, "Version: %d", int(version));
            const uint32_t flags = stream->readU32();
            m_useLongFormatNames = (flags & kUseLongFormatNames) != 0;
            m_streamFileClipEnabled = (flags & kStreamFileClipEnabled) != 0;
            m_fileClipNoFilePaths = (flags & kFileClipNoFilePaths) != 0;
            m_canLockClipData = (flags & kCanLockClipData) != 0;
            m_capabilitiesReceived = true;
        } else {
            logMessage(kModule, this, kLogWarn, "unknown cliprdr capability set: %d", int(type));
        }
        // Sets are skipped by their own length (at least their header).
        if (length < 4 || !stream->setPosition(start + length))
            return;
    }
}

void RDPClipboardChannel::processMonitorReady() {
    if (m_capabilitiesReceived) {
        logMessage(kModule, this, kLogDebug, "Sending Capabilities");
        KSmartPtr<wStream> caps = newPDU(kCBClipCaps, 0, 16);
        if (caps) {
            caps->writeU16(1);
            caps->writeU16(0);
            caps->writeU16(kCapsTypeGeneral);
            caps->writeU16(12);
            caps->writeU32(kCapsVersion2);
            caps->writeU32(kUseLongFormatNames);
            sendPDU(caps);
        }
    }
    pushEvent(channel_event_new(kChannelEventClassCliprdr, kCliprdrEventMonitorReady, nullptr, nullptr));
}

void RDPClipboardChannel::readLongFormatNames(wStream* stream, uint32_t) {
    while (stream->remaining() >= 6) {
        ClipboardFormatMapEntry entry{0, stream->readU32(), std::string(), 0};
        // UTF-16LE units up to the NUL or the body's end.
        KByteReader units(stream->pointer(), stream->remaining());
        const size_t available = stream->remaining() / 2;
        std::vector<uint16_t> name;
        while (name.size() < available) {
            const uint16_t unit = units.u16le();
            if (unit == 0)
                break;
            name.push_back(unit);
        }
        const size_t count = name.size();
        entry.name = utf8OfUnits(name.data(), count);
        entry.nameLength = int32_t(count);
        // The name and its NUL; an unterminated last name ends the body.
        if (!stream->seek(count < available ? (count + 1) * 2 : stream->remaining()))
            stream->seek(stream->remaining());
        m_formatMap.push_back(std::move(entry));
    }
}

void RDPClipboardChannel::readShortFormatNames(wStream* stream, uint32_t dataLen, uint16_t msgFlags) {
    const uint32_t count = dataLen / kShortEntryBytes;
    if (dataLen % kShortEntryBytes != 0)
        logMessage(kModule, this, kLogWarn, "dataLen %d not divided by 36!", int(dataLen));
    for (uint32_t i = 0; i < count; ++i) {
        ClipboardFormatMapEntry entry{0, stream->readU32(), std::string(), 0};
        uint8_t field[kShortNameBytes];
        stream->read(field, sizeof field);
        if (msgFlags & kCBASCIINames) {
            const size_t length = strnlen(reinterpret_cast<const char*>(field), sizeof field);
            entry.name.assign(reinterpret_cast<const char*>(field), length);
            entry.nameLength = int32_t(length);
        } else {
            const KByteReader fieldUnits(field);
            uint16_t units[kShortNameBytes / 2];
            for (size_t u = 0; u < kShortNameBytes / 2; ++u)
                units[u] = fieldUnits.u16leAt(2 * u);
            // The name text ends at its NUL or at the field's end; its length counts the whole
            // field, padding included, so that an unnamed short-form entry is still announced.
            size_t length = 0;
            while (length < kShortNameBytes / 2 && units[length] != 0)
                ++length;
            entry.name = utf8OfUnits(units, length);
            entry.nameLength = int32_t(kShortNameBytes / 2);
        }
        m_formatMap.push_back(std::move(entry));
    }
}

void RDPClipboardChannel::processFormatList(wStream* stream, uint32_t dataLen, uint16_t msgFlags) {
    auto* event = static_cast<CliprdrFormatListEvent*>(
        channel_event_new(kChannelEventClassCliprdr, kCliprdrEventFormatList, nullptr, nullptr));
    if (!event)
        return;
    copyPayload(stream, dataLen, &event->rawFormatData, &event->rawFormatDataSize);
    m_formatMap.clear();
    if (m_useLongFormatNames)
        readLongFormatNames(stream, dataLen);
    else
        readShortFormatNames(stream, dataLen, msgFlags);

    logMessage(kModule, this, kLogDebug, "process format list: %d formats", int(m_formatMap.size()));
    std::vector<uint32_t> announced;
    std::vector<ClipboardFormatMapEntry> kept;
    for (ClipboardFormatMapEntry& entry : m_formatMap) {
        if (entry.serverId == kCBFormatDIB || entry.serverId == kCBFormatUnicodeText ||
            entry.serverId == kCBFormatText) {
            logMessage(kModule, this, kLogDebug, "%s",
                       entry.serverId == kCBFormatDIB           ? "format: CB_FORMAT_DIB"
                       : entry.serverId == kCBFormatUnicodeText ? "format: CB_FORMAT_UNICODETEXT"
                                                                : "format: CB_FORMAT_TEXT");
            entry.localId = entry.serverId;
        } else if (entry.nameLength == 0) {
            logMessage(kModule, this, kLogDebug, "unknown format %d", int(entry.serverId));
            continue;
        } else {
            logMessage(kModule, this, kLogDebug, "format: %s id %x", entry.name.c_str(), unsigned(entry.serverId));
            entry.localId = entry.serverId;
            bool known = false;
            for (const NamedFormat& format : kNamedFormats) {
                if (entry.name == format.name) {
                    entry.localId = format.localId;
                    known = true;
                    break;
                }
            }
            if (!known)
                logMessage(kModule, this, kLogDebug, "unknown format %s", entry.name.c_str());
        }
        announced.push_back(entry.localId);
        entry.name.clear();
        kept.push_back(entry);
    }
    m_formatMap = std::move(kept);
    // The event counts its formats in 16 bits.
    if (announced.size() > 0xFFFF)
        announced.resize(0xFFFF);
    if (!announced.empty()) {
        event->formats = static_cast<uint32_t*>(memoryAllocate(announced.size() * sizeof(uint32_t)));
        if (event->formats) {
            memcpy(event->formats, announced.data(), announced.size() * sizeof(uint32_t));
            event->numFormats = uint16_t(announced.size());
        }
    }
    pushEvent(event);
    logMessage(kModule, this, kLogDebug, "Sending Clipboard Format List Response");
    if (KSmartPtr<wStream> response = newPDU(kCBFormatListResponse, kCBResponseOK, 0))
        sendPDU(response);
}

void RDPClipboardChannel::processFormatDataRequest(wStream* stream, uint32_t) {
    if (!stream->checkRemaining(4)) {
        logMessage(kModule, this, kLogInfo, "short CB_FORMAT_DATA_REQUEST, dropped");
        return;
    }
    auto* event = static_cast<CliprdrDataRequestEvent*>(
        channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataRequest, nullptr, nullptr));
    if (!event)
        return;
    event->format = stream->readU32();
    pushEvent(event);
}

void RDPClipboardChannel::processFormatDataResponse(wStream* stream, uint32_t dataLen) {
    auto* event = static_cast<CliprdrDataResponseEvent*>(
        channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataResponse, nullptr, nullptr));
    if (!event)
        return;
    copyPayload(stream, dataLen, &event->data, &event->size);
    pushEvent(event);
}

// ---- Outbound.

void RDPClipboardChannel::processEvent(ChannelEvent* event) {
    if (!event)
        return;
    switch (event->eventType) {
    case kCliprdrEventFormatList:
        sendFormatList(static_cast<CliprdrFormatListEvent*>(event));
        break;
    case kCliprdrEventDataRequest:
        sendFormatDataRequest(static_cast<CliprdrDataRequestEvent*>(event));
        break;
    case kCliprdrEventDataResponse:
        sendFormatDataResponse(static_cast<CliprdrDataResponseEvent*>(event));
        break;
    default:
        logMessage(kModule, this, kLogWarn, "unknown event type %d", int(event->eventType));
        break;
    }
    channel_event_free(event);
}

void RDPClipboardChannel::sendFormatList(CliprdrFormatListEvent* event) {
    logMessage(kModule, this, kLogDebug, "Sending Clipboard Format List");
    if (event->rawFormatData && event->rawFormatDataSize > 0) {
        KSmartPtr<wStream> stream = newPDU(kCBFormatList, 0, event->rawFormatDataSize);
        if (!stream)
            return;
        stream->write(event->rawFormatData, event->rawFormatDataSize);
        sendPDU(stream);
        return;
    }
    KSmartPtr<wStream> stream = newPDU(kCBFormatList, 0, size_t(event->numFormats) * kShortEntryBytes);
    if (!stream)
        return;
    for (uint16_t i = 0; event->formats && i < event->numFormats; ++i) {
        const uint32_t id = event->formats[i];
        const NamedFormat* named = namedFormatWithId(id);
        if (named)
            logMessage(kModule, this, kLogDebug, "%s", named->tag);
        else
            logMessage(kModule, this, kLogDebug, "[unknwn %d]", int(id));
        const std::vector<uint16_t> units = unitsOfName(named ? named->name : nullptr);
        stream->writeU32(id);
        if (m_useLongFormatNames) {
            for (uint16_t unit : units)
                stream->writeU16(unit);
            stream->writeU16(0);
        } else {
            size_t written = 0;
            for (size_t u = 0; u < units.size() && written + 2 <= kShortNameBytes; ++u, written += 2)
                stream->writeU16(units[u]);
            stream->writeZero(kShortNameBytes - written);
        }
    }
    sendPDU(stream);
}

void RDPClipboardChannel::sendFormatDataRequest(CliprdrDataRequestEvent* event) {
    uint32_t format = event->format;
    logMessage(kModule, this, kLogDebug, "Sending Format Data Request with client format 0x%x", unsigned(format));
    for (const ClipboardFormatMapEntry& entry : m_formatMap) {
        if (entry.localId == format) {
            format = entry.serverId;
            logMessage(kModule, this, kLogDebug, "changed to server format 0x%x", unsigned(format));
            break;
        }
    }
    KSmartPtr<wStream> stream = newPDU(kCBFormatDataRequest, 0, 4);
    if (!stream)
        return;
    stream->writeU32(format);
    sendPDU(stream);
}

void RDPClipboardChannel::sendFormatDataResponse(CliprdrDataResponseEvent* event) {
    logMessage(kModule, this, kLogDebug, "Sending Format Data Response");
    const bool hasData = event->data && event->size > 0;
    KSmartPtr<wStream> stream =
        newPDU(kCBFormatDataResponse, hasData ? kCBResponseOK : kCBResponseFail, hasData ? event->size : 0);
    if (!stream)
        return;
    if (hasData)
        stream->write(event->data, event->size);
    sendPDU(stream);
}
