// The "rail" static channel of RemoteApp sessions: the handshake, the client status, the
// client's system parameters and the request to start the remote program, then the window
// requests of the session (activate, system menu and commands, notify-icon events, moves,
// application ids, the language bar). Server PDUs become RemoteApp channel events for the
// session; the session's RemoteApp events become PDUs. No worker thread: everything runs on
// the session thread.
#pragma once

#include "RDPSVCPlugin.h"
#include "rdpSettings.h"

#include <cstdint>
#include <string>
#include <vector>

// RemoteApp event types (class kChannelEventClassRail).
enum : uint16_t {
    kRailEventGetSysParams = 1,
    kRailEventExecResult = 2,
    kRailEventServerSysParam = 3,
    kRailEventMinMaxInfo = 4,
    kRailEventLocalMoveSize = 5,
    kRailEventAppIdResponse = 6,
    kRailEventLangBarInfo = 7,
    kRailEventClientSysParams = 8,
    kRailEventExecRemoteApp = 9,
    kRailEventActivate = 10,
    kRailEventSysMenu = 11,
    kRailEventSysCommand = 12,
    kRailEventNotifyEvent = 13,
    kRailEventWindowMove = 14,
    kRailEventAppIdRequest = 15,
    kRailEventClientLangBarInfo = 16,
};

// PDU order types.
enum : uint16_t {
    kRailOrderExec = 0x0001,
    kRailOrderActivate = 0x0002,
    kRailOrderSysParam = 0x0003,
    kRailOrderSysCommand = 0x0004,
    kRailOrderHandshake = 0x0005,
    kRailOrderNotifyEvent = 0x0006,
    kRailOrderWindowMove = 0x0008,
    kRailOrderLocalMoveSize = 0x0009,
    kRailOrderMinMaxInfo = 0x000A,
    kRailOrderClientStatus = 0x000B,
    kRailOrderSysMenu = 0x000C,
    kRailOrderLangBarInfo = 0x000D,
    kRailOrderGetAppIdReq = 0x000E,
    kRailOrderGetAppIdResp = 0x000F,
    kRailOrderHandshakeEx = 0x0013,
    kRailOrderExecResult = 0x0080,
};

// System parameters (SPI_* and RAIL_SPI_*).
enum : uint32_t {
    kSpiSetDragFullWindows = 0x0025,
    kSpiSetKeyboardCues = 0x100B,
    kSpiSetKeyboardPref = 0x0045,
    kSpiSetMouseButtonSwap = 0x0021,
    kSpiSetWorkArea = 0x002F,
    kSpiSetHighContrast = 0x0043,
    kSpiSetScreenSaveActive = 0x0011,
    kSpiSetScreenSaveSecure = 0x0077,
    kRailSpiTaskbarPos = 0xF000,
    kRailSpiDisplayChange = 0xF001,
};

// Which system parameters the client sends.
enum : uint32_t {
    kRailSysParamDragFullWindows = 0x01,
    kRailSysParamKeyboardCues = 0x02,
    kRailSysParamKeyboardPref = 0x04,
    kRailSysParamMouseButtonSwap = 0x08,
    kRailSysParamWorkArea = 0x10,
    kRailSysParamDisplayChange = 0x20,
    kRailSysParamTaskbarPos = 0x40,
    kRailSysParamHighContrast = 0x80,
};

// Window system commands.
enum : uint16_t {
    kRailSCMinimize = 0xF020,
    kRailSCMaximize = 0xF030,
    kRailSCClose = 0xF060,
    kRailSCRestore = 0xF120,
};

struct RailRect16 {
    int16_t left, top, right, bottom;
};

struct RailSystemParams {
    uint32_t param = 0;
    uint32_t mask = 0;
    bool dragFullWindows = false;
    bool keyboardCues = false;
    bool keyboardPref = false;
    bool mouseButtonSwap = false;
    RailRect16 workArea = {0, 0, 0, 0};
    RailRect16 displayChange = {0, 0, 0, 0};
    RailRect16 taskbarPos = {0, 0, 0, 0};
    uint32_t highContrastFlags = 0;
    std::vector<uint8_t> colorScheme;  // UTF-16LE, no NUL
    bool screenSaverActive = false;
    bool screenSaverSecure = false;
};

// The record of a RemoteApp event; the fields its type uses are set.
struct RailEventRecord {
    RailSystemParams sysParams;  // 1, 3, 8
    // 2: execute result.
    uint16_t execFlags = 0;
    uint16_t execResult = 0;
    uint32_t rawResult = 0;
    std::vector<uint8_t> exeOrFile;
    uint32_t windowId = 0;
    // 4: maxWidth, maxHeight, maxPosX, maxPosY, minTrackWidth, minTrackHeight, maxTrackWidth,
    // maxTrackHeight.
    int16_t minMax[8] = {};
    // 5: local move/size.
    bool isMoveSizeStart = false;
    uint16_t moveSizeType = 0;
    int16_t posX = 0;
    int16_t posY = 0;
    std::vector<uint8_t> applicationId;  // 6: 512 bytes of UTF-16
    uint32_t languageBarStatus = 0;      // 7, 16
    bool enabled = false;                // 10
    RailRect16 rect = {0, 0, 0, 0};      // 11 (left, top), 14
    uint16_t command = 0;                // 12
    uint32_t notifyIconId = 0;           // 13
    uint32_t message = 0;                // 13
};

// A copy of the record for an event of `type` (1 to 16), null for another type; freed by
// rail_order_free.
RailEventRecord* rail_order_new(uint16_t type, const RailEventRecord& record);
void rail_order_free(uint16_t type, RailEventRecord* record);
// The record a RemoteApp event carries, or null.
RailEventRecord* rail_event_record(ChannelEvent* event);
// A RemoteApp event of `type` carrying a copy of `record`; null for an unknown type.
ChannelEvent* rail_event_new(uint16_t type, const RailEventRecord& record);

class railPlugin;

K_CLASS_STATICS(rdpRailOrder);

class rdpRailOrder : public KInherits<KObject, rdpRailOrder_statics::typeNameVal> {
public:
    static constexpr uint32_t kClientBuildNumber = 7600;
    static constexpr uint32_t kClientStatusFlags = 0x11;

    rdpRailOrder(const rdpSettings* settings, railPlugin* plugin);

    // One server PDU, position at its header.
    void rail_orders_receive(wStream* stream);
    // Writes the header at the start with the final length and sends the PDU.
    void rail_orders_send(wStream* stream, uint16_t orderType);
    // An event of the session.
    void processEvent(uint16_t type, const RailEventRecord* record);
    // Replaces the system parameters and sends their PDUs, without the execute request.
    void rail_orders_send_system_parameters(const RailSystemParams& params);

    uint32_t serverBuildNumber() const { return m_serverBuildNumber; }
    const RailSystemParams& systemParams() const { return m_sysParams; }
    // The EXEC flags for a program (TS_RAIL_EXEC_FLAG_EXPAND_ARGUMENTS, with _FILE for a path).
    static uint16_t execFlagsForProgram(const std::string& program);

    // The name of a PDU kind in the logs.
    static const char* orderName(uint16_t orderType);

private:
    void handshake();
    void sendSystemParams();
    void sendSysParam(uint32_t param);
    void sendExec();
    void pushEvent(uint16_t type, const RailEventRecord& record);
    KSmartPtr<wStream> newPdu(size_t bodyLength);

    const rdpSettings* m_settings;
    railPlugin* m_plugin;  // the owner
    uint32_t m_serverBuildNumber = 0;
    uint32_t m_clientStatusFlags = 0;
    RailSystemParams m_sysParams;
    // The last record of each kind sent or received.
    RailEventRecord m_last[17];
};

K_CLASS_STATICS(railPlugin);

class railPlugin : public KInherits<RDPSVCPlugin, railPlugin_statics::typeNameVal> {
public:
    // Initialised, encrypt RDP, compress RDP, show protocol.
    static constexpr uint32_t kChannelOptions = 0xC0A00000;

    // `settings` must outlive the plugin (the attempt's core settings).
    explicit railPlugin(const rdpSettings* settings);
    ~railPlugin() override;

    void pluginConnect() override;
    void pluginReceive(KSmartPtr<wStream> stream) override;
    void pluginEvent(ChannelEvent* event) override;
    void pluginTerminate() override;
    bool pluginRequireThread() override;
    KSmartPtr<KString> pluginChannelName() override;
    uint32_t pluginChannelOptions() override;

    bool handshakeEx() const { return m_handshakeEx; }
    void setHandshakeEx() { m_handshakeEx = true; }
    rdpRailOrder* orders() { return m_orders.get(); }
    // Copies the record into a RemoteApp event for the session.
    void rail_orders_push_event(uint16_t type, const RailEventRecord& record);

private:
    const rdpSettings* m_settings;
    KSmartPtr<rdpRailOrder> m_orders;
    bool m_handshakeEx = false;
};
