// The "cliprdr" static channel: the clipboard virtual channel protocol with the server, turned
// into clipboard channel events for the session (and the session's events into PDUs). Formats
// are known by id and name only; the contents are the format bridge's (RDPClipboard). File
// lists, file contents and clip-data locking are not supported.
//
// The standard formats keep their ids; the named formats the session knows get local ids of
// their own (RTF 0xC0B1, HTML 0xD010, PNG 0xD011, JPEG 0xD012, GIF 0xD013), mapped to and from
// the server's ids through the server's last format list.
//
// Threads: everything runs on the plugin's worker thread; the format map takes no lock.
#pragma once

#include "RDPChannel.h"
#include "RDPChannelEvent.h"
#include "wStream.h"

#include "core/KObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RDPSVCPlugin;

// Clipboard PDU types and flags.
enum : uint16_t {
    kCBMonitorReady = 1,
    kCBFormatList = 2,
    kCBFormatListResponse = 3,
    kCBFormatDataRequest = 4,
    kCBFormatDataResponse = 5,
    kCBTempDirectory = 6,
    kCBClipCaps = 7,
    kCBFileContentsRequest = 8,
    kCBFileContentsResponse = 9,
    kCBLockClipdata = 10,
    kCBUnlockClipdata = 11,
};

enum : uint16_t {
    kCBResponseOK = 0x0001,
    kCBResponseFail = 0x0002,
    kCBASCIINames = 0x0004,
};

// The local ids of the formats the session knows.
enum : uint32_t {
    kCBFormatRaw = 0,
    kCBFormatText = 1,
    kCBFormatDIB = 8,
    kCBFormatUnicodeText = 13,
    kCBFormatDIBV5 = 17,
    kCBFormatRTF = 0xC0B1,
    kCBFormatHTML = 0xD010,
    kCBFormatPNG = 0xD011,
    kCBFormatJPEG = 0xD012,
    kCBFormatGIF = 0xD013,
};

struct ClipboardFormatMapEntry {
    uint32_t localId;
    uint32_t serverId;
    std::string name;  // UTF-8, emptied once the list is processed
    int32_t nameLength;
};

K_CLASS_STATICS(RDPClipboardChannel);

class RDPClipboardChannel : public KInherits<RDPChannel, RDPClipboardChannel_statics::typeNameVal> {
public:
    // How PDUs and events leave the channel: by default through the plugin (svc_plugin_send,
    // svc_plugin_send_event). A CHANNEL_RC_* code; on failure the event stays the caller's.
    using PDUSender = std::function<int32_t(const KSmartPtr<wStream>& stream)>;
    using EventSender = std::function<int32_t(ChannelEvent* event)>;

    explicit RDPClipboardChannel(RDPSVCPlugin* plugin);
    RDPClipboardChannel(PDUSender pduSender, EventSender eventSender);
    ~RDPClipboardChannel() override;

    void channelConnect() override;
    // One complete PDU; one shorter than its header or its fields is dropped with a log line.
    void channelReceive(KSmartPtr<wStream> stream) override;
    // A clipboard event of the session (format list, data request, data response); freed here.
    void processEvent(ChannelEvent* event);

    // A stream of `bodySize` + 8 bytes with the header written and dataLen left open.
    static KSmartPtr<wStream> newPDU(uint16_t msgType, uint16_t msgFlags, size_t bodySize);
    // Writes dataLen (what follows the header) and sends the PDU.
    int32_t sendPDU(const KSmartPtr<wStream>& stream);

    void sendFormatList(CliprdrFormatListEvent* event);
    void sendFormatDataRequest(CliprdrDataRequestEvent* event);
    void sendFormatDataResponse(CliprdrDataResponseEvent* event);

    bool useLongFormatNames() const { return m_useLongFormatNames; }
    const std::vector<ClipboardFormatMapEntry>& formatMap() const { return m_formatMap; }

private:
    void processCapabilities(wStream* stream, uint32_t dataLen);
    void processMonitorReady();
    void processFormatList(wStream* stream, uint32_t dataLen, uint16_t msgFlags);
    void processFormatDataRequest(wStream* stream, uint32_t dataLen);
    void processFormatDataResponse(wStream* stream, uint32_t dataLen);
    void readLongFormatNames(wStream* stream, uint32_t dataLen);
    void readShortFormatNames(wStream* stream, uint32_t dataLen, uint16_t msgFlags);
    void pushEvent(ChannelEvent* event);

    PDUSender m_pduSender;
    EventSender m_eventSender;
    bool m_capabilitiesReceived = false;
    bool m_useLongFormatNames = false;
    bool m_streamFileClipEnabled = false;
    bool m_fileClipNoFilePaths = false;
    bool m_canLockClipData = false;
    std::vector<ClipboardFormatMapEntry> m_formatMap;
};
