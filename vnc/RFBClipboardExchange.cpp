/*
 * Keeps the clipboard state of one session and decides from it which way a clipboard travels; it
 * sends nothing and takes no lock itself. Offers, requests and capabilities from the server are
 * recorded as they arrive, and later calls read them to pick a route, set up a clipboard or answer
 * a request. A pending rich request and the promise request id are used up by the call that takes
 * them.
 */
#include "RFBClipboardExchange.h"

#include "core/KArray.h"
#include "entries/RFBProtocol.h"
#include "streams/KByteReader.h"

namespace {

// The order is the index order of m_extendedLimits and of the size arguments of setUltraCaps():
// text, RTF, HTML, DIB. Reordering it alone would give limits to the wrong formats.
const uint32_t kFormats[] = {RFBExtendedClipboardText, RFBExtendedClipboardRTF, RFBExtendedClipboardHTML,
                             RFBExtendedClipboardDIB};

// Apple servers answer a data request with this id whatever it is; only a promise request
// needs an id of its own.
const uint32_t kDataRequestId = 0x12345678u;

}  // namespace

RFBClipboardExchange::RFBClipboardExchange() { reset(); }

void RFBClipboardExchange::reset() {
    m_richSupported = false;
    m_richFormatsKnown = false;
    m_offeredName = nullptr;
    m_offeredFormats = nullptr;
    m_offeredId = -1;
    m_requestPending = false;
    m_requestedName = nullptr;
    m_requestedFormat = nullptr;
    m_outgoingCounter = 0;
    m_extendedEnabled = false;
    m_extendedCaps = 0;
    for (uint32_t& limit : m_extendedLimits)
        limit = 0;
    m_promiseRequestId = 0;
}

// The first match wins: an Apple server outranks the rest, and either sign of the rich clipboard
// outranks the extended one even when both are on.
RFBClipboardExchange::Route RFBClipboardExchange::route(bool appleServer) const {
    if (appleServer)
        return routeApple;
    if (m_richSupported || m_richFormatsKnown)
        return routeRich;
    return m_extendedEnabled ? routeExtended : routePlainText;
}

KSmartPtr<RFBClipboard> RFBClipboardExchange::newClipboard(bool appleServer) const {
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(appleServer, m_richSupported);
    if (m_richFormatsKnown) {
        KSmartPtr<KArray> types = m_requestedFormat ? KArray::arrayWithObject(m_requestedFormat.get()) : nullptr;
        clipboard->setRichPasteboard(m_requestedName.get(), types.get());
    } else {
        takeExtendedCapsInto(clipboard.get());
    }
    return clipboard;
}

void RFBClipboardExchange::takeExtendedCapsInto(RFBClipboard* clipboard) const {
    if (clipboard && m_extendedEnabled)
        clipboard->setUltraCaps(m_extendedCaps, m_extendedLimits[0], m_extendedLimits[1], m_extendedLimits[2],
                                m_extendedLimits[3]);
}

void RFBClipboardExchange::richOffered(KString* name, KArray* types, int32_t token) {
    m_richFormatsKnown = true;
    m_offeredName = name;
    m_offeredFormats = types;
    m_offeredId = token;
}

void RFBClipboardExchange::richRequested(KString* name, KString* format) {
    m_requestPending = true;
    m_requestedName = name;
    m_requestedFormat = format;
}

// Only the pending flag is cleared, so a second call returns false, while the name and format stay
// for newClipboard().
bool RFBClipboardExchange::takeRichRequest(KSmartPtr<KString>& name, KSmartPtr<KString>& format, uint32_t& counter) {
    if (!m_requestPending)
        return false;
    m_requestPending = false;
    name = m_requestedName;
    format = m_requestedFormat;
    counter = uint32_t(m_outgoingCounter);
    return true;
}

void RFBClipboardExchange::enableExtended(uint32_t caps) {
    m_extendedEnabled = true;
    m_extendedCaps = caps;
}

void RFBClipboardExchange::disableExtended() {
    m_extendedEnabled = false;
    m_extendedCaps = 0;
}

bool RFBClipboardExchange::takeExtendedCaps(uint32_t flags, const uint8_t* limits, uint64_t length) {
    m_extendedCaps = flags;
    KByteReader in(limits, length);
    // A format without its flag takes no bytes. With text and HTML set and 8 bytes given, the
    // first word goes to index 0 and the second to index 2.
    for (int i = 0; i < 4; ++i) {
        if (!(flags & kFormats[i]))
            continue;
        if (in.remaining() < 4)
            break;
        m_extendedLimits[i] = in.u32be();
    }
    if (m_extendedEnabled)
        return false;
    m_extendedEnabled = true;
    return true;
}

uint32_t RFBClipboardExchange::extendedRequestFlags(RFBClipboard* wanted) {
    uint32_t flags = RFBExtendedClipboardRequest;
    if (!wanted)
        return flags | RFBExtendedClipboardText;
    if (wanted->hasString())
        flags |= RFBExtendedClipboardText;
    if (wanted->hasRTF())
        flags |= RFBExtendedClipboardRTF;
    if (wanted->hasHTML())
        flags |= RFBExtendedClipboardHTML;
    if (wanted->hasDIB())
        flags |= RFBExtendedClipboardDIB;
    return flags;
}

// Reading the id uses up the promise request: with one in flight the first call gives 0 and the
// next gives kDataRequestId.
uint32_t RFBClipboardExchange::takeDataRequestId() {
    const uint32_t id = m_promiseRequestId ? 0 : kDataRequestId;
    m_promiseRequestId = 0;
    return id;
}
