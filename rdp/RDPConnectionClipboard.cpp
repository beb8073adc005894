// The session clipboard of RDPConnection: the owner's clipboard operations are queued as events;
// the connection thread turns them into clipboard channel events and the channel's events back
// into observer calls.
#include "RDPClipboardEvent.h"
#include "RDPCliprdrPlugin.h"
#include "RDPConnection.h"

#include "core/KLog.h"

#include <cstring>

namespace {

// Tracks one clipboard exchange at a time in each direction through state guarded by m_mutex.
// Local content goes out as a format list, and m_pendingLocalClipboard with m_serverRequestPending
// ties a server's data request to the data that answers it. Remote content arrives as promises;
// the owner then asks for data, and m_outstandingRequests matches the responses to those requests
// by order alone. The process methods and the senders expect m_mutex to be held, and they let it
// go while an event is handed to the channel manager.
const char* const kModule = "RDPConnection";

// The clipboard as an RDPClipboard: itself, or a copy of its types and data.
KSmartPtr<RDPClipboard> asRDPClipboard(VLClipboard* clipboard) {
    if (!clipboard)
        return nullptr;
    // The caller's own object is shared here, not copied: a format set later through
    // m_pendingLocalClipboard is set on the owner's clipboard too.
    if (RDPClipboard* own = kQueryClass<RDPClipboard>(clipboard))
        return KSmartPtr<RDPClipboard>(own);
    KSmartPtr<RDPClipboard> copy = kNew<RDPClipboard>();
    KSmartPtr<KArray> types = clipboard->types();
    // A null type list gives an empty clipboard, and entries that are not strings are skipped.
    for (uint64_t i = 0; types && i < types->count(); ++i)
        if (KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i)))
            copy->setDataForType(type, clipboard->dataForType(type).get());
    return copy;
}

}  // namespace

KSmartPtr<VLClipboard> RDPConnection::newClipboard() {
    // Without the clipboard allowed the session has no clipboard channel.
    if (!(uint32_t(m_options) & VLRemoteConnectionOptionClipboardAllowed))
        return nullptr;
    return kNew<RDPClipboard>();
}

// Runs on the caller's thread and does no channel work: it checks the session state, queues the
// event and wakes the connection thread. KResultOK therefore means accepted, not delivered; the
// outcome of a data response comes through m_clipboardSentResultObservers.
KResult RDPConnection::queueClipboardEvent(VLClipboard* clipboard, bool request, const char* logLine) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "%s", logLine);
    if (clipboard)
        logMessage(kModule, this, kLogDebug, "%K", static_cast<KObject*>(clipboard));
    if (m_reconnecting)
        return KResultRFBReconnecting;
    // Auto-sync governs only what is sent. With it off, a send is dropped and still returns
    // KResultOK, even without a queue, while a request goes on to the queue check.
    if (!request) {
        RDPSettings* entry = entrySettings();
        if (!entry || !entry->isClipboardAutoSyncEnabled())
            return KResultOK;
    }
    // No connection thread yet (or any more): nothing would ever take the event.
    if (!m_eventQueue)
        return KResultNotReady;
    KSmartPtr<RDPEvent> event;
    if (request)
        event = kNew<RDPClipboardRequestEvent>(clipboard);
    else
        event = kNew<RDPClipboardSendEvent>(clipboard);
    m_eventQueue->addObject(event.get());
    if (m_waker)
        m_waker->signal();
    return KResultOK;
}

// Queues the same event as sendClipboardData; only the log line differs. Whether it carries
// promises or data is decided in processClipboardSendEvent from the clipboard's content.
KResult RDPConnection::sendClipboardPromises(VLClipboard* clipboard) {
    return queueClipboardEvent(clipboard, false, "clipboard: C->S: sending promises.");
}

KResult RDPConnection::sendClipboardData(VLClipboard* clipboard) {
    return queueClipboardEvent(clipboard, false, "clipboard: C->S: sending data.");
}

KResult RDPConnection::requestClipboardData(VLClipboard* wanted) {
    return queueClipboardEvent(wanted, true, "clipboard: S->C: sending data request.");
}

void RDPConnection::loadClipboardPlugin(rdpSettings* core) {
    if (!(uint32_t(m_options) & VLRemoteConnectionOptionClipboardAllowed) || !m_channels)
        return;
    m_channels->loadPlugin(kNew<cliprdrPlugin>().get(), core);
    // Everything stays unavailable until the server's monitor-ready event. That handler acts only
    // while auto-sync is marked unavailable, so clearing the flag here is also what lets a new
    // session announce it again.
    if (RDPSettings* entry = entrySettings()) {
        entry->setClipboardAutoSyncAvailable(false);
        entry->setClipboardCanSendPromises(false);
        entry->setClipboardCanUserRequest(false);
        entry->setClipboardCanUserSend(false);
    }
}

void RDPConnection::resetClipboardState() {
    m_clipboardReady = false;
    m_serverRequestPending = false;
    m_pendingLocalClipboard = nullptr;
    // A fresh array drops requests still unanswered; left in place, they would be paired with the
    // next session's responses. It also provides the array that processClipboardRequestEvent adds
    // to.
    m_outstandingRequests = KMutableArray::array();
}

void RDPConnection::sendClipboardEvent(ChannelEvent* event) {
    // The local reference keeps the channel manager alive while the mutex is released and
    // m_channels may change.
    KSmartPtr<RDPChanMan> channels = m_channels;
    if (!channels) {
        channel_event_free(event);
        return;
    }
    // The caller must hold the recursive mutex exactly once, or this unlock does not release it.
    // Other threads may change the session's state before it is locked again, so callers must not
    // rely on values read earlier.
    m_mutex.unlock();
    channels->sendEvent(event);
    m_mutex.lock();
}

void RDPConnection::processClipboardSendEvent(VLClipboard* contents) {
    logMessage(kModule, this, kLogDebug, "processing cbSendEvent.");
    KSmartPtr<RDPClipboard> clipboard = asRDPClipboard(contents);
    if (!clipboard)
        return;
    // An empty clipboard is the owner's way of saying it has nothing for the request; the server
    // still gets a response, without data.
    if (clipboard->isEmpty() && m_serverRequestPending) {
        logMessage(kModule, this, kLogDebug, "no cb data for cb request.");
        sendDataResponse(clipboard.get());
        return;
    }
    // A format list goes out for promises, or for data nobody has asked for yet. Data that arrives
    // while a request is pending falls through to the response below.
    if (clipboard->hasNoData() || !m_serverRequestPending) {
        // Unrequested data is kept so that the next data request is answered at once. With three
        // formats, 12 bytes of ids are announced, and a later request for one of them is served
        // from here without asking the owner.
        if (!clipboard->hasNoData())
            m_pendingLocalClipboard = clipboard;
        uint32_t count = 0;
        const uint32_t* ids = clipboard->formatIds(&count);
        auto* event = static_cast<CliprdrFormatListEvent*>(
            channel_event_new(kChannelEventClassCliprdr, kCliprdrEventFormatList, nullptr, nullptr));
        if (!event)
            return;
        if (count > 0) {
            event->formats = static_cast<uint32_t*>(memoryAllocate(count * sizeof(uint32_t)));
            if (event->formats) {
                memcpy(event->formats, ids, count * sizeof(uint32_t));
                // Set only after the copy, so a failed allocation never leaves a count without ids
                // behind it.
                event->numFormats = uint16_t(count);
            }
        }
        sendClipboardEvent(event);
        return;
    }
    sendDataResponse(clipboard.get());
}

void RDPConnection::processClipboardRequestEvent(VLClipboard* wanted) {
    logMessage(kModule, this, kLogDebug, "processing cbRequestEvent.");
    KSmartPtr<RDPClipboard> clipboard = asRDPClipboard(wanted);
    if (!clipboard)
        return;
    // Queued before the send, which releases the mutex, so that the response finds its request.
    m_outstandingRequests->addObject(clipboard.get());
    auto* event = static_cast<CliprdrDataRequestEvent*>(
        channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataRequest, nullptr, nullptr));
    if (!event)
        return;
    event->format = clipboard->format();
    sendClipboardEvent(event);
    m_clipboardReceivingObservers.perform(static_cast<VLRemoteConnection*>(this));
}

void RDPConnection::sendDataResponse(RDPClipboard* clipboard) {
    // The pending clipboard carries the format the server asked for; the owner's answer may be a
    // different object with another format set.
    const uint32_t format = m_pendingLocalClipboard ? m_pendingLocalClipboard->format() : clipboard->format();
    KSmartPtr<KData> bytes = clipboard->dataForFormat(format);
    auto* event = static_cast<CliprdrDataResponseEvent*>(
        channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataResponse, nullptr, nullptr));
    if (event && bytes && bytes->length() > 0) {
        event->data = static_cast<uint8_t*>(memoryAllocate(bytes->length()));
        if (event->data) {
            memcpy(event->data, bytes->bytes(), bytes->length());
            event->size = uint32_t(bytes->length());
        }
    }
    // Starts as a failure, so a missing event or channel manager is reported as -1. Observers see
    // only 0 or -1, whatever nonzero value sendEvent returns.
    int32_t result = 1;
    if (event) {
        KSmartPtr<RDPChanMan> channels = m_channels;
        m_mutex.unlock();
        result = channels ? channels->sendEvent(event) : 1;
        m_mutex.lock();
        if (!channels)
            channel_event_free(event);
    }
    if (m_clipboardSentResultObservers.count() > 0)
        m_clipboardSentResultObservers.perform(static_cast<VLRemoteConnection*>(this), static_cast<KObject*>(clipboard),
                                               int32_t(result == 0 ? 0 : -1));
    // Each kept clipboard answers one request; the following one goes to the owner again.
    m_pendingLocalClipboard = nullptr;
    m_serverRequestPending = false;
}

void RDPConnection::processCliprdrEvent(ChannelEvent* event) {
    logMessage(kModule, this, kLogDebug, "rdpProcessCliprdrEvent %d", int(event->eventType));
    RDPSettings* entry = entrySettings();
    switch (event->eventType) {
    case kCliprdrEventMonitorReady: {
        logMessage(kModule, this, kLogDebug, "cbMonitorReadyEvent");
        if (ChannelEvent* list =
                channel_event_new(kChannelEventClassCliprdr, kCliprdrEventFormatList, nullptr, nullptr))
            sendClipboardEvent(list);
        m_clipboardReady = true;
        if (entry && !entry->isClipboardAutoSyncAvailable()) {
            entry->setClipboardAutoSyncAvailable(true);
            entry->setClipboardCanSendPromises(true);
            entry->setClipboardCanUserRequest(false);
            entry->setClipboardCanUserSend(false);
            performSelectorsWithObject(settingsObservers, this);
        }
        break;
    }
    case kCliprdrEventFormatList: {
        logMessage(kModule, this, kLogDebug, "cbFormatListEvent");
        if (!entry || !entry->isClipboardAutoSyncEnabled())
            break;
        KSmartPtr<RDPClipboard> clipboard = kNew<RDPClipboard>();
        // A list that cannot be read or yields no types is not reported to the observers.
        if (clipboard->setFromFormatList(static_cast<CliprdrFormatListEvent*>(event)) == 0 && !clipboard->isEmpty()) {
            logMessage(kModule, this, kLogDebug, "clipboard: S->C: got promises.");
            m_clipboardPromiseObservers.perform(static_cast<VLRemoteConnection*>(this),
                                                static_cast<KObject*>(clipboard.get()));
        }
        break;
    }
    case kCliprdrEventDataRequest: {
        const uint32_t format = static_cast<CliprdrDataRequestEvent*>(event)->format;
        logMessage(kModule, this, kLogDebug, "cbDataRequestEvent format %d", int(format));
        m_serverRequestPending = true;
        if (KSmartPtr<RDPClipboard> pending = m_pendingLocalClipboard) {
            pending->setFormat(format);
            sendDataResponse(pending.get());
            break;
        }
        KSmartPtr<RDPClipboard> request = kNew<RDPClipboard>();
        request->initWithRequestedFormat(format);
        // The request always becomes pending, so that the owner's answer (or its absence, an
        // empty clipboard) is matched to it.
        request->setFormat(format);
        m_pendingLocalClipboard = request;
        logMessage(kModule, this, kLogDebug, "clipboard: C->S: got data request.");
        m_clipboardRequestObservers.perform(static_cast<VLRemoteConnection*>(this),
                                            static_cast<KObject*>(request.get()));
        break;
    }
    case kCliprdrEventDataResponse: {
        logMessage(kModule, this, kLogDebug, "cbDataResponseEvent");
        if (!m_outstandingRequests || m_outstandingRequests->count() == 0) {
            logMessage(kModule, this, kLogDebug, "-- we get cb response, but no client request --");
            m_clipboardReceivedObservers.perform(static_cast<VLRemoteConnection*>(this), static_cast<KObject*>(nullptr),
                                                 int32_t(-1));
            break;
        }
        KSmartPtr<RDPClipboard> request(kQueryClass<RDPClipboard>(m_outstandingRequests->objectPointerAtIndex(0)));
        // Removed before decoding, so a failed response uses up its request as well. With A and B
        // outstanding, the first response goes to A and the second to B, even if A's fails.
        m_outstandingRequests->removeObjectAtIndex(0);
        const int32_t result =
            request ? request->setFromDataResponse(static_cast<CliprdrDataResponseEvent*>(event)) : -1;
        if (result == 0) {
            logMessage(kModule, this, kLogDebug, "clipboard: S->C: got data.");
            m_clipboardReceivedObservers.perform(static_cast<VLRemoteConnection*>(this),
                                                 static_cast<KObject*>(request.get()), int32_t(0));
        } else {
            m_clipboardReceivedObservers.perform(static_cast<VLRemoteConnection*>(this), static_cast<KObject*>(nullptr),
                                                 result);
        }
        break;
    }
    default:
        logMessage(kModule, this, kLogDebug, "unknown clipboard event type %d", int(event->eventType));
        break;
    }
}
