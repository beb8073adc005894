// What a VNC session knows about the clipboard exchange with its server: which of the three
// ways it speaks (Apple's pasteboard messages, the rich clipboard, UltraVNC's extended
// clipboard, else plain cut text), what the server last offered and asked for, the extended
// clipboard's capabilities and the Apple promise request in flight. It decides; the connection
// sends and keeps it under its mutex. A reconnect starts it afresh.
#pragma once

#include "RFBClipboard.h"

#include <cstdint>

class RFBClipboardExchange {
public:
    enum Route {
        routeApple,
        routeRich,
        routeExtended,
        routePlainText,
    };

    RFBClipboardExchange();

    void reset();
    // How a clipboard goes to the server, and how one is asked for.
    Route route(bool appleServer) const;
    // A clipboard for the local side, set up for what the server speaks.
    KSmartPtr<RFBClipboard> newClipboard(bool appleServer) const;
    // The server's extended-clipboard caps as known now, on a clipboard that may have been made
    // before they arrived; nothing while the extended clipboard is off.
    void takeExtendedCapsInto(RFBClipboard* clipboard) const;

    // ---- Rich clipboard.
    bool isRichSupported() const { return m_richSupported; }
    void setRichSupported(bool supported) { m_richSupported = supported; }
    bool richFormatsKnown() const { return m_richFormatsKnown; }
    void setRichFormatsKnown(bool known) { m_richFormatsKnown = known; }
    // The server offered a clipboard whose types the client takes.
    void richOffered(KString* name, KArray* types, int32_t token);
    KSmartPtr<KString> offeredName() const { return m_offeredName; }
    // The server asked for the local clipboard in `format`.
    void richRequested(KString* name, KString* format);
    // The request the next data message answers; false when none is pending.
    bool takeRichRequest(KSmartPtr<KString>& name, KSmartPtr<KString>& format, uint32_t& counter);
    // The counter of the next announced clipboard.
    uint32_t nextAnnouncementCounter() { return uint32_t(++m_outgoingCounter); }

    // ---- UltraVNC extended clipboard.
    bool isExtendedEnabled() const { return m_extendedEnabled; }
    void enableExtended(uint32_t caps);
    void disableExtended();
    // The server's caps message: its flags and the limits that follow them, one u32 per format
    // flag set. True when the extended clipboard starts with it.
    bool takeExtendedCaps(uint32_t flags, const uint8_t* limits, uint64_t length);
    uint32_t extendedCaps() const { return m_extendedCaps; }
    uint32_t extendedLimit(int format) const { return format >= 0 && format < 4 ? m_extendedLimits[format] : 0; }
    // The flags of a request for the formats `wanted` holds, text without one.
    static uint32_t extendedRequestFlags(RFBClipboard* wanted);

    // ---- Apple pasteboard.
    void setPromiseRequestId(uint32_t id) { m_promiseRequestId = id; }
    // Does the answer to `requestId` carry promises only?
    bool answersPromiseRequest(uint32_t requestId) const { return requestId == m_promiseRequestId; }
    // The id of a request for data: 0 after a promise request, which it replaces.
    uint32_t takeDataRequestId();

private:
    bool m_richSupported;
    bool m_richFormatsKnown;
    KSmartPtr<KString> m_offeredName;
    KSmartPtr<KArray> m_offeredFormats;
    int32_t m_offeredId;
    bool m_requestPending;
    KSmartPtr<KString> m_requestedName;
    KSmartPtr<KString> m_requestedFormat;
    int32_t m_outgoingCounter;
    bool m_extendedEnabled;
    uint32_t m_extendedCaps;
    uint32_t m_extendedLimits[4];
    uint32_t m_promiseRequestId;
};
