#include "RDPDynVC.h"

#include "RDPChanMan.h"
#include "RDPZGFX.h"

#include "core/KLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kModule[] = "RDPDynVC";

// Bytes of a field with this size code; the server's 3 also means four bytes.
size_t fieldLength(uint8_t sizeCode) {
    switch (sizeCode & 0x03) {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 4;
    }
}

// False when the stream holds fewer bytes than the field.
bool readField(wStream* stream, uint8_t sizeCode, uint32_t* value) {
    const size_t length = fieldLength(sizeCode);
    if (!stream->checkRemaining(length))
        return false;
    if (length == 1)
        *value = stream->readU8();
    else if (length == 2)
        *value = stream->readU16();
    else
        *value = stream->readU32();
    return true;
}

void writeField(wStream* stream, uint8_t sizeCode, uint32_t value) {
    if (sizeCode == 0)
        stream->writeU8(uint8_t(value));
    else if (sizeCode == 1)
        stream->writeU16(uint16_t(value));
    else
        stream->writeU32(value);
}

}  // namespace

RDPDynVC::RDPDynVC(RDPSVCPlugin* plugin, rdpInstance* errorContext)
    : m_plugin(plugin),
      m_channels(plugin ? plugin->channelManager() : nullptr),
      m_errorContext(errorContext),
      m_version(0),
      m_priorityCharges{0, 0, 0, 0} {
    logMessage(kModule, this, kLogDebug, "created");
    m_manager = kNew<RDPDVCMan>(this);
}

RDPDynVC::~RDPDynVC() {
    logMessage(kModule, this, kLogDebug, "dtor");
    // Plugin threads that still write find no channel from here on.
    if (m_manager)
        m_manager->detachOwner();
    m_manager = nullptr;
    for (const auto& [id, history] : m_histories)
        zgfx_context_free(history);
}

void RDPDynVC::addPlugins(KArray* plugins) {
    if (!plugins)
        return;
    for (uint64_t i = 0; i < plugins->count(); ++i)
        if (VLWTSPlugin* plugin = kQueryClass<VLWTSPlugin>(plugins->objectAtIndex(i)))
            m_manager->addPlugin(plugin);
}

void RDPDynVC::channelConnect() {
    logMessage(kModule, this, kLogDebug, "connecting");
    m_manager->initPlugins();
}

void RDPDynVC::channelReceive(KSmartPtr<wStream> stream) {
    if (!stream)
        return;
    if (!stream->checkRemaining(1)) {
        logMessage(kModule, this, kLogInfo, "empty drdynvc PDU dropped");
        if (m_errorContext)
            m_errorContext->setLastErrorFromCode(kDynVCShortHeader);
        return;
    }
    const uint8_t header = stream->readU8();
    const uint8_t cmd = header >> 4;
    const uint8_t sp = (header >> 2) & 0x03;
    const uint8_t cbChId = header & 0x03;
    int32_t result = 0;
    switch (cmd) {
    case kDynVCCreate:
        result = processCreateRequest(stream.get(), cbChId);
        break;
    case kDynVCDataFirst:
        result = processDataFirst(stream.get(), sp, cbChId);
        break;
    case kDynVCData:
        result = processData(stream.get(), cbChId);
        break;
    case kDynVCClose:
        result = processCloseRequest(stream.get(), cbChId);
        break;
    case kDynVCCapabilities:
        result = processCapabilityRequest(stream.get());
        break;
    // Answering a version 3 capabilities request promises the server that compressed data is
    // understood, so a version 3 server may send it: dropping it would lose the channel's data.
    case kDynVCDataFirstCompressed:
        result = processCompressed(stream.get(), sp, cbChId, true);
        break;
    case kDynVCDataCompressed:
        result = processCompressed(stream.get(), sp, cbChId, false);
        break;
    default:
        logMessage(kModule, this, kLogWarn, "unknown drdynvc cmd 0x%x", unsigned(cmd));
        break;
    }
    if (result != 0 && m_errorContext)
        m_errorContext->setLastErrorFromCode(result);
}

int32_t RDPDynVC::processCapabilityRequest(wStream* stream) {
    if (!stream->checkRemaining(3)) {
        logMessage(kModule, this, kLogInfo, "short capabilities request dropped (%d bytes)", int(stream->remaining()));
        return kDynVCShortHeader;
    }
    stream->seek(1);
    const uint16_t version = stream->readU16();
    if (version == 2 || version == 3) {
        if (!stream->checkRemaining(8)) {
            logMessage(kModule, this, kLogInfo, "capabilities request without its priority charges dropped");
            return kDynVCShortHeader;
        }
        for (uint16_t& charge : m_priorityCharges)
            charge = stream->readU16();
    }
    m_version = version;
    logMessage(kModule, this, kLogDebug, "capabilities version %d", int(version));
    KSmartPtr<wStream> response = wStream::initWithCapacity(4);
    response->writeU8(0x50);
    response->writeU8(0);
    response->writeU16(version);
    if (send(response) != 0) {
        std::fprintf(stderr, "Warning %s (%d): VirtualChannelWrite failed %d\n", "processCapabilityRequest", 149, 1);
        return 1;
    }
    return 0;
}

int32_t RDPDynVC::processCreateRequest(wStream* stream, uint8_t cbChId) {
    const size_t idStart = stream->position();
    uint32_t channelId = 0;
    if (!readField(stream, cbChId, &channelId)) {
        logMessage(kModule, this, kLogInfo, "short create request dropped");
        return kDynVCShortHeader;
    }
    const size_t idLength = stream->position() - idStart;
    const auto* name = reinterpret_cast<const char*>(stream->pointer());
    if (!std::memchr(name, 0, stream->remaining())) {
        logMessage(kModule, this, kLogInfo, "create request for channel %d without a terminated name dropped",
                   int(channelId));
        return kDynVCInvalidData;
    }
    // A channel id used again starts with an empty history.
    forgetHistory(channelId);
    const bool created = m_manager->createChannel(channelId, name) == 0;
    KSmartPtr<wStream> response = wStream::initWithCapacity(1 + idLength + 4);
    response->writeU8(uint8_t(0x10 | cbChId));
    response->write(stream->buffer() + idStart, idLength);
    if (created) {
        logMessage(kModule, this, kLogDebug, "channel created");
        response->writeU32(0);
    } else {
        logMessage(kModule, this, kLogDebug, "no listener");
        response->writeU32(0xFFFFFFFFu);
    }
    if (send(response) != 0) {
        std::fprintf(stderr, "Warning %s (%d): VirtualChannelWrite failed %d\n", "processCreateRequest", 205, 1);
        return 1;
    }
    return created ? m_manager->openChannel(channelId) : 0;
}

int32_t RDPDynVC::processDataFirst(wStream* stream, uint8_t sp, uint8_t cbChId) {
    uint32_t channelId = 0;
    uint32_t length = 0;
    if (!readField(stream, cbChId, &channelId) || !readField(stream, sp, &length)) {
        logMessage(kModule, this, kLogInfo, "short DATA_FIRST dropped");
        return kDynVCShortHeader;
    }
    const int32_t result = m_manager->receiveDataFirst(channelId, length);
    if (result != 0)
        return result;
    return m_manager->receiveData(channelId, stream->pointer(), stream->remaining());
}

int32_t RDPDynVC::processData(wStream* stream, uint8_t cbChId) {
    uint32_t channelId = 0;
    if (!readField(stream, cbChId, &channelId)) {
        logMessage(kModule, this, kLogInfo, "short DATA dropped");
        return kDynVCShortHeader;
    }
    const int32_t result = m_manager->receiveData(channelId, stream->pointer(), stream->remaining());
    if (result != 0)
        logMessage(kModule, this, kLogDebug, "channel %d fail %d", int(channelId), int(result));
    return result;
}

int32_t RDPDynVC::processCompressed(wStream* stream, uint8_t sp, uint8_t cbChId, bool first) {
    uint32_t channelId = 0;
    uint32_t length = 0;
    if (!readField(stream, cbChId, &channelId) || (first && !readField(stream, sp, &length))) {
        logMessage(kModule, this, kLogInfo, "short %s dropped", first ? "DATA_FIRST_COMPRESSED" : "DATA_COMPRESSED");
        return kDynVCShortHeader;
    }
    std::vector<uint8_t> data;
    if (!decompress(channelId, stream->pointer(), stream->remaining(), &data)) {
        logMessage(kModule, this, kLogInfo, "compressed data of channel %d does not decompress, dropped",
                   int(channelId));
        return kDynVCInvalidData;
    }
    if (first) {
        const int32_t result = m_manager->receiveDataFirst(channelId, length);
        if (result != 0)
            return result;
    }
    const int32_t result = m_manager->receiveData(channelId, data.data(), data.size());
    if (result != 0)
        logMessage(kModule, this, kLogDebug, "channel %d fail %d", int(channelId), int(result));
    return result;
}

bool RDPDynVC::decompress(uint32_t channelId, const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    ZGFX_CONTEXT*& history = m_histories[channelId];
    if (!history)
        history = zgfx_context_new(false);
    if (!history || size > UINT32_MAX)
        return false;
    uint8_t* decoded = nullptr;
    uint32_t decodedSize = 0;
    if (zgfx_decompress(history, data, uint32_t(size), &decoded, &decodedSize) < 0 || !decoded)
        return false;
    out->assign(decoded, decoded + decodedSize);
    zgfx_buffer_free(decoded);
    return true;
}

void RDPDynVC::forgetHistory(uint32_t channelId) {
    const auto found = m_histories.find(channelId);
    if (found == m_histories.end())
        return;
    zgfx_context_free(found->second);
    m_histories.erase(found);
}

int32_t RDPDynVC::processCloseRequest(wStream* stream, uint8_t cbChId) {
    uint32_t channelId = 0;
    if (!readField(stream, cbChId, &channelId)) {
        logMessage(kModule, this, kLogInfo, "short CLOSE_REQUEST dropped");
        return kDynVCShortHeader;
    }
    forgetHistory(channelId);
    return m_manager->closeChannel(channelId);
}

uint8_t RDPDynVC::sizeCodeOf(uint32_t value) {
    if (value <= 0xFF)
        return 0;
    if (value <= 0xFFFF)
        return 1;
    return 2;
}

// Straight to the static channel manager, whose lock is the only one taken: the plugin's lock
// is held by the session thread while it terminates the channel, and that thread waits for the
// plugin threads that may be writing here.
int32_t RDPDynVC::send(const KSmartPtr<wStream>& pdu) {
    if (!m_channels || !m_plugin || !pdu)
        return 1;
    const int32_t result =
        m_channels->VirtualChannelWrite(m_plugin->openHandle(), pdu->buffer(), uint32_t(pdu->position()), pdu.get());
    if (result != CHANNEL_RC_OK)
        logMessage(kModule, this, kLogWarn, "VirtualChannelWrite failed %d", int(result));
    return result == CHANNEL_RC_OK ? 0 : 1;
}

int32_t RDPDynVC::writeData(uint32_t channelId, const uint8_t* data, uint32_t size) {
    if (size > 0 && !data)
        return 1;
    const uint8_t cbChId = sizeCodeOf(channelId);
    const size_t idLength = fieldLength(cbChId);
    if (size <= kMaxPDULength) {
        KSmartPtr<wStream> pdu = wStream::initWithCapacity(1 + idLength + size);
        pdu->writeU8(uint8_t((kDynVCData << 4) | cbChId));
        writeField(pdu.get(), cbChId, channelId);
        pdu->write(data, size);
        if (send(pdu) != 0) {
            std::fprintf(stderr, "Warning %s (%d): VirtualChannelWrite failed %d\n", "writeData", 107, 1);
            return 1;
        }
        return 0;
    }
    const uint8_t sp = sizeCodeOf(size);
    KSmartPtr<wStream> first = wStream::initWithCapacity(kMaxPDULength);
    first->writeU8(uint8_t((kDynVCDataFirst << 4) | (sp << 2) | cbChId));
    writeField(first.get(), cbChId, channelId);
    writeField(first.get(), sp, size);
    size_t offset = kMaxPDULength - first->position();
    first->write(data, offset);
    if (send(first) != 0) {
        std::fprintf(stderr, "Warning %s (%d): VirtualChannelWrite failed %d\n", "writeData", 107, 1);
        return 1;
    }
    const size_t chunkRoom = kMaxPDULength - 1 - idLength;
    while (offset < size) {
        const size_t chunk = std::min<size_t>(chunkRoom, size - offset);
        KSmartPtr<wStream> pdu = wStream::initWithCapacity(1 + idLength + chunk);
        pdu->writeU8(uint8_t((kDynVCData << 4) | cbChId));
        writeField(pdu.get(), cbChId, channelId);
        pdu->write(data + offset, chunk);
        offset += chunk;
        if (send(pdu) != 0) {
            std::fprintf(stderr, "Warning %s (%d): VirtualChannelWrite failed %d\n", "writeData", 107, 1);
            return 1;
        }
    }
    return 0;
}

int32_t RDPDynVC::pushEvent(ChannelEvent* event) {
    if (!m_channels || !m_plugin ||
        m_channels->VirtualChannelEventPush(m_plugin->openHandle(), event) != CHANNEL_RC_OK) {
        std::fprintf(stderr, "Warning %s (%d): pVirtualChannelEventPush failed %d\n", "pushEvent", 120, 1);
        return 1;
    }
    return 0;
}
