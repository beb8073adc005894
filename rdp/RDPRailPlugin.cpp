#include "RDPRailPlugin.h"

#include "RDPConnectionPDU.h"

#include "core/KLog.h"

namespace {

const char kOrdersModule[] = "RDPRailOrders";
const char kChannelModule[] = "RDPRailChannel";

void freeRailEvent(ChannelEvent* event) {
    rail_order_free(event->eventType, static_cast<RailEventRecord*>(event->userData));
    event->userData = nullptr;
}

void writeRect(wStream* s, const RailRect16& r) {
    s->writeU16(uint16_t(r.left));
    s->writeU16(uint16_t(r.top));
    s->writeU16(uint16_t(r.right));
    s->writeU16(uint16_t(r.bottom));
}

// The bytes a received PDU kind needs after its header.
size_t neededBytes(uint16_t orderType) {
    switch (orderType) {
    case kRailOrderHandshake:
        return 4;
    case kRailOrderHandshakeEx:
        return 8;
    case kRailOrderSysParam:
        return 5;
    case kRailOrderLocalMoveSize:
        return 12;
    case kRailOrderMinMaxInfo:
        return 20;
    case kRailOrderLangBarInfo:
        return 4;
    case kRailOrderGetAppIdResp:
        return 516;
    case kRailOrderExecResult:
        // Flags, the two results, the padding and the name's length: a shorter PDU has no
        // name length to read.
        return 12;
    default:
        return 0;
    }
}

}  // namespace

RailEventRecord* rail_order_new(uint16_t type, const RailEventRecord& record) {
    if (type < kRailEventGetSysParams || type > kRailEventClientLangBarInfo)
        return nullptr;
    return new RailEventRecord(record);
}

void rail_order_free(uint16_t, RailEventRecord* record) { delete record; }

RailEventRecord* rail_event_record(ChannelEvent* event) {
    if (!event || event->eventClass != kChannelEventClassRail)
        return nullptr;
    return static_cast<RailEventRecord*>(event->userData);
}

ChannelEvent* rail_event_new(uint16_t type, const RailEventRecord& record) {
    RailEventRecord* copy = rail_order_new(type, record);
    if (!copy)
        return nullptr;
    ChannelEvent* event = channel_event_new(kChannelEventClassRail, type, freeRailEvent, copy);
    if (!event)
        rail_order_free(type, copy);
    return event;
}

// ---- The orders.

rdpRailOrder::rdpRailOrder(const rdpSettings* settings, railPlugin* plugin) : m_settings(settings), m_plugin(plugin) {}

const char* rdpRailOrder::orderName(uint16_t orderType) {
    static const char* const kNames[] = {"",
                                         "Execute",
                                         "Activate",
                                         "System Parameters Update",
                                         "System Command",
                                         "Handshake",
                                         "Notify Event",
                                         "",
                                         "Window Move",
                                         "Local Move/Size",
                                         "Min Max Info",
                                         "Client Status",
                                         "System Menu",
                                         "Language Bar Info",
                                         "Get Application ID Request",
                                         "Get Application ID Response",
                                         "Execute Result"};
    const uint32_t index = (orderType & 0xF) + 2u * ((orderType >> 4) & 0xF);
    return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "";
}

uint16_t rdpRailOrder::execFlagsForProgram(const std::string& program) {
    uint16_t flags = 0x0008;  // TS_RAIL_EXEC_FLAG_EXPAND_ARGUMENTS
    // Its length in characters as the PDU carries them (UTF-16 units), not in UTF-8 bytes: a
    // program named by one accented letter is no file.
    const size_t characters = rdpUTF16LE(program).size() / 2;
    if (characters > 1 && program.compare(0, 2, "||") != 0)
        flags |= 0x0004;  // TS_RAIL_EXEC_FLAG_FILE
    return flags;
}

KSmartPtr<wStream> rdpRailOrder::newPdu(size_t bodyLength) {
    KSmartPtr<wStream> s = wStream::initWithCapacity(4 + bodyLength);
    s->setPosition(4);
    return s;
}

void rdpRailOrder::rail_orders_send(wStream* stream, uint16_t orderType) {
    const size_t length = stream->position();
    stream->setPosition(0);
    stream->writeU16(orderType);
    stream->writeU16(uint16_t(length));
    stream->setPosition(length);
    logMessage(kOrdersModule, this, kLogDebug, "Sending %s PDU, length:%d", orderName(orderType), int(length));
    KSmartPtr<wStream> copy = wStream::initWithCapacity(length);
    copy->write(stream->buffer(), length);
    if (m_plugin)
        m_plugin->svc_plugin_send(copy);
}

void rdpRailOrder::pushEvent(uint16_t type, const RailEventRecord& record) {
    m_last[type] = record;
    if (m_plugin)
        m_plugin->rail_orders_push_event(type, record);
}

void rdpRailOrder::rail_orders_receive(wStream* stream) {
    const size_t start = stream->position();
    if (stream->remaining() < 4)
        return;
    const uint16_t orderType = stream->readU16();
    const uint16_t orderLength = stream->readU16();
    logMessage(kOrdersModule, this, kLogDebug, "Received %s PDU, length:%d", orderName(orderType), int(orderLength));
    // The PDU ends at its orderLength, or at the message's end when that is shorter.
    const size_t available = stream->remaining();
    size_t body = orderLength >= 4 ? size_t(orderLength) - 4 : 0;
    if (body > available)
        body = available;
    const size_t needed = neededBytes(orderType);
    if (needed == 0) {
        logMessage(kOrdersModule, this, kLogDebug, "Unknown RAIL PDU order reveived.");
        return;
    }
    if (body < needed)
        return;
    (void)start;
    RailEventRecord record;
    switch (orderType) {
    case kRailOrderHandshakeEx:
        m_serverBuildNumber = stream->readU32();
        stream->readU32();  // railHandshakeFlags
        if (m_plugin)
            m_plugin->setHandshakeEx();
        handshake();
        return;
    case kRailOrderHandshake:
        m_serverBuildNumber = stream->readU32();
        handshake();
        return;
    case kRailOrderSysParam: {
        const uint32_t param = stream->readU32();
        const bool value = stream->readU8() != 0;
        if (param == kSpiSetScreenSaveActive)
            m_sysParams.screenSaverActive = value;
        else if (param == kSpiSetScreenSaveSecure)
            m_sysParams.screenSaverSecure = value;
        m_sysParams.param = param;
        record.sysParams = m_sysParams;
        pushEvent(kRailEventServerSysParam, record);
        return;
    }
    case kRailOrderLocalMoveSize:
        record.windowId = stream->readU32();
        record.isMoveSizeStart = stream->readU16() != 0;
        record.moveSizeType = stream->readU16();
        record.posX = stream->readS16();
        record.posY = stream->readS16();
        pushEvent(kRailEventLocalMoveSize, record);
        return;
    case kRailOrderMinMaxInfo:
        record.windowId = stream->readU32();
        for (int16_t& value : record.minMax)
            value = stream->readS16();
        pushEvent(kRailEventMinMaxInfo, record);
        return;
    case kRailOrderLangBarInfo:
        record.languageBarStatus = stream->readU32();
        pushEvent(kRailEventLangBarInfo, record);
        return;
    case kRailOrderGetAppIdResp:
        record.windowId = stream->readU32();
        record.applicationId.resize(512);
        stream->read(record.applicationId.data(), 512);
        pushEvent(kRailEventAppIdResponse, record);
        return;
    case kRailOrderExecResult: {
        record.execFlags = stream->readU16();
        record.execResult = stream->readU16();
        record.rawResult = stream->readU32();
        stream->readU16();  // padding
        const uint16_t nameLength = stream->readU16();
        // The name must lie inside the PDU.
        if (nameLength > body - 12)
            return;
        record.exeOrFile.resize(nameLength);
        if (nameLength)
            stream->read(record.exeOrFile.data(), nameLength);
        pushEvent(kRailEventExecResult, record);
        return;
    }
    default:
        return;
    }
}

void rdpRailOrder::handshake() {
    KSmartPtr<wStream> s = newPdu(4);
    s->writeU32(kClientBuildNumber);
    rail_orders_send(s.get(), kRailOrderHandshake);
    m_clientStatusFlags = kClientStatusFlags;
    s = newPdu(4);
    s->writeU32(m_clientStatusFlags);
    rail_orders_send(s.get(), kRailOrderClientStatus);

    m_sysParams = RailSystemParams();
    m_sysParams.mask = kRailSysParamHighContrast | kRailSysParamWorkArea | kRailSysParamMouseButtonSwap |
                       kRailSysParamKeyboardPref | kRailSysParamKeyboardCues | kRailSysParamDragFullWindows;
    m_sysParams.workArea = {0, 0, 1024, 768};
    m_sysParams.highContrastFlags = 0x7E;
    RailEventRecord record;
    record.sysParams = m_sysParams;
    pushEvent(kRailEventGetSysParams, record);
}

void rdpRailOrder::sendSysParam(uint32_t param) {
    m_sysParams.param = param;
    KSmartPtr<wStream> s = newPdu(16 + m_sysParams.colorScheme.size());
    s->writeU32(param);
    switch (param) {
    case kSpiSetHighContrast: {
        const size_t length = m_sysParams.colorScheme.size();
        s->writeU32(m_sysParams.highContrastFlags);
        s->writeU32(uint32_t(length + 2));
        s->writeU16(uint16_t(length));
        s->write(m_sysParams.colorScheme.data(), length);
        break;
    }
    case kRailSpiTaskbarPos:
        writeRect(s.get(), m_sysParams.taskbarPos);
        break;
    case kSpiSetMouseButtonSwap:
        s->writeU8(m_sysParams.mouseButtonSwap ? 1 : 0);
        break;
    case kSpiSetKeyboardPref:
        s->writeU8(m_sysParams.keyboardPref ? 1 : 0);
        break;
    case kSpiSetDragFullWindows:
        s->writeU8(m_sysParams.dragFullWindows ? 1 : 0);
        break;
    case kSpiSetKeyboardCues:
        s->writeU8(m_sysParams.keyboardCues ? 1 : 0);
        break;
    case kSpiSetWorkArea:
        writeRect(s.get(), m_sysParams.workArea);
        break;
    case kRailSpiDisplayChange:
        writeRect(s.get(), m_sysParams.displayChange);
        break;
    default:
        break;
    }
    rail_orders_send(s.get(), kRailOrderSysParam);
}

void rdpRailOrder::sendSystemParams() {
    static const struct {
        uint32_t bit;
        uint32_t param;
    } kOrder[] = {{kRailSysParamHighContrast, kSpiSetHighContrast},
                  {kRailSysParamTaskbarPos, kRailSpiTaskbarPos},
                  {kRailSysParamMouseButtonSwap, kSpiSetMouseButtonSwap},
                  {kRailSysParamKeyboardPref, kSpiSetKeyboardPref},
                  {kRailSysParamDragFullWindows, kSpiSetDragFullWindows},
                  {kRailSysParamKeyboardCues, kSpiSetKeyboardCues},
                  {kRailSysParamWorkArea, kSpiSetWorkArea}};
    for (const auto& entry : kOrder) {
        if (m_sysParams.mask & entry.bit)
            sendSysParam(entry.param);
    }
}

void rdpRailOrder::rail_orders_send_system_parameters(const RailSystemParams& params) {
    m_sysParams = params;
    sendSystemParams();
}

void rdpRailOrder::sendExec() {
    const std::string program = m_settings ? m_settings->remoteApplicationProgram : std::string();
    const std::string directory = m_settings ? m_settings->shellWorkingDirectory : std::string();
    const std::string arguments = m_settings ? m_settings->remoteApplicationCmdLine : std::string();
    // Each string in UTF-16LE with its NUL; an empty one has no bytes at all.
    auto wire = [](const std::string& text) {
        std::vector<uint8_t> bytes;
        if (!text.empty()) {
            bytes = rdpUTF16LE(text);
            bytes.push_back(0);
            bytes.push_back(0);
        }
        return bytes;
    };
    const std::vector<uint8_t> exe = wire(program);
    const std::vector<uint8_t> dir = wire(directory);
    const std::vector<uint8_t> args = wire(arguments);
    if (exe.size() > 0xFFFF || dir.size() > 0xFFFF || args.size() > 0xFFFF) {
        logMessage(kOrdersModule, this, kLogWarn, "the remote program's strings are too long to send");
        return;
    }
    KSmartPtr<wStream> s = newPdu(8 + exe.size() + dir.size() + args.size());
    s->writeU16(execFlagsForProgram(program));
    s->writeU16(uint16_t(exe.size()));
    s->writeU16(uint16_t(dir.size()));
    s->writeU16(uint16_t(args.size()));
    s->write(exe.data(), exe.size());
    s->write(dir.data(), dir.size());
    s->write(args.data(), args.size());
    rail_orders_send(s.get(), kRailOrderExec);
}

void rdpRailOrder::processEvent(uint16_t type, const RailEventRecord* record) {
    if (!record)
        return;
    if (type >= 1 && type <= 16)
        m_last[type] = *record;
    KSmartPtr<wStream> s;
    switch (type) {
    case kRailEventClientSysParams:
        m_sysParams = record->sysParams;
        sendSystemParams();
        sendExec();
        return;
    case kRailEventExecRemoteApp:
        logMessage(kChannelModule, this, kLogDebug, "rail_recv_exec_remote_app_event");
        return;
    case kRailEventActivate:
        s = newPdu(5);
        s->writeU32(record->windowId);
        s->writeU8(record->enabled ? 1 : 0);
        rail_orders_send(s.get(), kRailOrderActivate);
        return;
    case kRailEventSysMenu:
        s = newPdu(8);
        s->writeU32(record->windowId);
        s->writeU16(uint16_t(record->rect.left));
        s->writeU16(uint16_t(record->rect.top));
        rail_orders_send(s.get(), kRailOrderSysMenu);
        return;
    case kRailEventSysCommand:
        s = newPdu(6);
        s->writeU32(record->windowId);
        s->writeU16(record->command);
        rail_orders_send(s.get(), kRailOrderSysCommand);
        return;
    case kRailEventNotifyEvent:
        s = newPdu(12);
        s->writeU32(record->windowId);
        s->writeU32(record->notifyIconId);
        s->writeU32(record->message);
        rail_orders_send(s.get(), kRailOrderNotifyEvent);
        return;
    case kRailEventWindowMove:
        s = newPdu(12);
        s->writeU32(record->windowId);
        writeRect(s.get(), record->rect);
        rail_orders_send(s.get(), kRailOrderWindowMove);
        return;
    case kRailEventAppIdRequest:
        s = newPdu(4);
        s->writeU32(record->windowId);
        rail_orders_send(s.get(), kRailOrderGetAppIdReq);
        return;
    case kRailEventClientLangBarInfo:
        s = newPdu(4);
        s->writeU32(record->languageBarStatus);
        rail_orders_send(s.get(), kRailOrderLangBarInfo);
        return;
    default:
        return;
    }
}

// ---- The plugin.

railPlugin::railPlugin(const rdpSettings* settings) : m_settings(settings) {}

railPlugin::~railPlugin() = default;

void railPlugin::pluginConnect() { m_orders = kNew<rdpRailOrder>(m_settings, this); }

void railPlugin::pluginReceive(KSmartPtr<wStream> stream) {
    if (m_orders && stream)
        m_orders->rail_orders_receive(stream.get());
}

void railPlugin::pluginEvent(ChannelEvent* event) {
    if (m_orders && event && event->eventClass == kChannelEventClassRail)
        m_orders->processEvent(event->eventType, rail_event_record(event));
    channel_event_free(event);
}

void railPlugin::pluginTerminate() {}

bool railPlugin::pluginRequireThread() { return false; }

KSmartPtr<KString> railPlugin::pluginChannelName() { return KString::stringWithUTF8String("rail"); }

uint32_t railPlugin::pluginChannelOptions() { return kChannelOptions; }

void railPlugin::rail_orders_push_event(uint16_t type, const RailEventRecord& record) {
    ChannelEvent* event = rail_event_new(type, record);
    if (event && svc_plugin_send_event(event) != 0)
        channel_event_free(event);
}
