// The clipboard exchange of a VNC session, in the four forms servers speak: Apple pasteboard
// messages, the rich-clipboard messages, UltraVNC's extended clipboard inside the cut-text
// messages, and plain ClientCutText / ServerCutText. Clipboard contents never reach the log.
#include "RFBConnection.h"

#include "RFBClient.h"
#include "RFBClipboard.h"
#include "RFBNetworkDest.h"
#include "RFBNetworkSource.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KMutableData.h"
#include "crypto/KRandomStream.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "streams/KDataInputStream.h"

namespace {

const char kModule[] = "RFBConn";

KSmartPtr<RFBClipboard> asClipboard(KObject* object) {
    return KSmartPtr<RFBClipboard>(object ? kQueryClass<RFBClipboard>(static_cast<MObject*>(object)) : nullptr);
}

// Plain ClientCutText is Latin-1 by the protocol, and servers read it so. A character outside
// Latin-1 becomes one "?" (a surrogate pair included), so the text keeps its length in
// characters. Null only when memory runs out.
KSmartPtr<KData> latin1Bytes(KString* text) {
    const uint64_t length = text->length();
    const uint16_t* units = text->characters();
    KSmartPtr<KMutableData> bytes = KMutableData::dataWithLength(length);
    if (!units || !bytes || (length > 0 && !bytes->mutableBytes()))
        return nullptr;
    uint8_t* out = static_cast<uint8_t*>(bytes->mutableBytes());
    uint64_t written = 0;
    for (uint64_t i = 0; i < length; ++i) {
        const uint16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            ++i;
        out[written++] = unit <= 0xFF ? uint8_t(unit) : uint8_t('?');
    }
    bytes->setLength(written);
    return KSmartPtr<KData>(bytes.get());
}

}  // namespace

// ---- The viewer's and the dispatcher's operations.

KSmartPtr<VLClipboard> RFBConnection::newClipboard() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!isClipboardAllowed())
        return nullptr;
    KSmartPtr<RFBClipboard> clipboard = m_clipboardExchange.newClipboard(isAppleServer());
    return KSmartPtr<VLClipboard>(clipboard.get());
}

KResult RFBConnection::queueClipboard(KObject* clipboard, bool needsAutoSync) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!isClipboardAllowed() || isObserveOnly())
        return KResultNoPermission;
    if (needsAutoSync && !(m_settings && m_settings->isClipboardAutoSyncEnabled()))
        return KResultNoPermission;
    KSmartPtr<RFBClipboard> queued = asClipboard(clipboard);
    m_pendingClipboard = KSmartPtr<KObject>(queued.get());
    wakeLoop();
    return KResultOK;
}

KResult RFBConnection::sendClipboardPromises(VLClipboard* clipboard) {
    KSmartPtr<RFBServerSettings> live = settings();
    if (isObserveOnly() || !live || !live->isClipboardAutoSyncEnabled())
        return KResultNoPermission;
    queueClipboard(clipboard, true);
    return KResultOK;
}

KResult RFBConnection::sendClipboardData(VLClipboard* clipboard) {
    if (isObserveOnly())
        return KResultNoPermission;
    queueClipboard(clipboard, false);
    return KResultOK;
}

KResult RFBConnection::requestClipboardData(VLClipboard* object) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<RFBNetworkDest> dest;
    if (const KResult r = connectedDest(dest); r < 0)
        return r;
    KSmartPtr<RFBClipboard> clipboard = asClipboard(object);
    if (isAppleServer()) {
        return dest->sendClipboardRequest(false, m_clipboardExchange.takeDataRequestId());
    }
    switch (m_clipboardExchange.route(false)) {
    case RFBClipboardExchange::routePlainText:
        return KResultFail;
    case RFBClipboardExchange::routeExtended:
        return dest->sendUltraExtendedClientCutText(RFBClipboardExchange::extendedRequestFlags(clipboard.get()),
                                                    nullptr);
    default:
        break;
    }
    if (m_clipboardExchange.richFormatsKnown()) {
        KSmartPtr<KArray> types = clipboard ? clipboard->types() : nullptr;
        KSmartPtr<KString> type(types && types->count() > 0 ? kQueryClass<KString>(types->objectPointerAtIndex(0))
                                                            : nullptr);
        logMessage(kModule, this, kLogDebug, "Requesting RichPasteboard with type: [%s].",
                   type ? logSafeText(type.get()).c_str() : "NULL");
        return dest->sendRichClipboardRequest(0xFFFFFFFFu, m_clipboardExchange.offeredName().get(), type.get());
    }
    return dest->sendRichClipboardRequest(0xFFFFFFFFu, nullptr, nullptr);
}

// ---- Loop steps; each runs with the mutex held once and lets go of it around its writes.

KResult RFBConnection::sendClipboard(KObject* object) {
    KSmartPtr<RFBClipboard> clipboard = asClipboard(object);
    if (!clipboard || clipboard->isEmpty()) {
        logMessage(kModule, this, kLogWarn, "empty clipboard in sendClipboard.");
        return KResultFail;
    }
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (!dest)
        return KResultNotConnected;
    const bool carriesData = !clipboard->hasNoData();
    KResult result = KResultOK;
    if (isAppleServer()) {
        KSmartPtr<KData> scrap = clipboard->appleScrapFlavors();
        if (!scrap)
            return KResultNotImplemented;
        const bool onlyPromises = !carriesData;
        result = unlocked([&] { return dest->sendClipboardSend(scrap.get(), onlyPromises); });
    } else if (m_clipboardExchange.route(false) != RFBClipboardExchange::routeRich) {
        if (m_clipboardExchange.isExtendedEnabled()) {
            // The user may have copied before the server's caps came: the formats it takes are
            // the ones it announced by now, not none.
            m_clipboardExchange.takeExtendedCapsInto(clipboard.get());
            uint32_t flags = 0;
            KSmartPtr<KMutableData> data;
            result = clipboard->writeUltraProvide(&flags, data);
            // Servers take provided data only from the client that last announced a clipboard
            // (TigerVNC drops it otherwise), so the formats are announced first.
            const uint32_t formats = flags & (RFBExtendedClipboardText | RFBExtendedClipboardRTF |
                                              RFBExtendedClipboardHTML | RFBExtendedClipboardDIB);
            // A provide of no format is an empty zlib stream, which TigerVNC cannot inflate and
            // drops the client for: nothing goes out then.
            if (result >= 0 && !formats) {
                logMessage(kModule, this, kLogInfo, "the clipboard holds no format the server takes, not sent.");
                result = KResultFail;
            }
            if (result >= 0)
                result = unlocked([&] {
                    return dest->sendUltraExtendedClientCutText(RFBExtendedClipboardNotify | formats, nullptr);
                });
            if (result >= 0)
                result = unlocked([&] { return dest->sendUltraExtendedClientCutText(flags, data.get()); });
        } else {
            logMessage(kModule, this, kLogDebug, "sending ClientCutText.");
            KSmartPtr<KString> text = clipboard->string();
            KSmartPtr<KData> bytes = text && text->length() > 0 ? latin1Bytes(text.get()) : nullptr;
            if (!bytes || bytes->length() == 0)
                return KResultFail;
            result = unlocked([&] { return dest->sendClientCutText(bytes->bytes(), bytes->length()); });
        }
    } else if (!carriesData) {
        const uint32_t counter = m_clipboardExchange.nextAnnouncementCounter();
        KSmartPtr<KArray> types = clipboard->types();
        result = unlocked([&] {
            return dest->sendRichClipboardAvailable(counter, KSTR("Apple CFPasteboard general").get(), types.get());
        });
    } else {
        KSmartPtr<KString> name, format;
        uint32_t counter = 0;
        KSmartPtr<KData> data;
        if (m_clipboardExchange.takeRichRequest(name, format, counter))
            data = clipboard->dataForType(format.get());
        if (data)
            result =
                unlocked([&] { return dest->sendRichClipboardData(counter, name.get(), format.get(), data.get()); });
    }
    if (carriesData && m_clipboardSentResultObservers.count() > 0)
        m_clipboardSentResultObservers.perform(this, static_cast<KObject*>(clipboard.get()), int32_t(result));
    return result;
}

KResult RFBConnection::sendEmptyPromises() {
    if (!isAppleServer() || !m_client || !m_client->isCommandSupported(RFBClientAppleAutoPasteboard))
        return KResultOK;
    KSmartPtr<RFBClipboard> clipboard = asClipboard(newClipboard().get());
    KSmartPtr<KData> scrap = clipboard ? clipboard->appleScrapFlavors() : nullptr;
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (!scrap || !dest)
        return KResultNotImplemented;
    return unlocked([&] { return dest->sendClipboardSend(scrap.get(), true); });
}

KResult RFBConnection::applyClipboardMode(bool notify) {
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!settings)
        return KResultFail;
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    const bool autoSyncAllowed = isClipboardAutoSyncEnabled();
    const bool autoSync = settings->isClipboardAutoSyncEnabled();
    const bool sendClipboardMode = settings->appleKeyboardModeSendClipboard();
    KResult result = KResultOK;
    if (settings->isAppleServer()) {
        if (m_client && m_client->isCommandSupported(RFBClientAppleAutoPasteboard) && autoSyncAllowed) {
            uint16_t command;
            if (sendClipboardMode) {
                settings->setClipboardAutoSyncAvailable(false);
                settings->setClipboardCanUserRequest(false);
                settings->setClipboardCanUserSend(false);
                command = 2;
            } else {
                settings->setClipboardAutoSyncAvailable(true);
                settings->setClipboardCanUserRequest(!autoSync);
                settings->setClipboardCanUserSend(!autoSync);
                settings->setClipboardCanSendPromises(true);
                command = autoSync ? 1 : 2;
            }
            result = dest ? unlocked([&] { return dest->sendAutoPasteboard(command); }) : KResultNotConnected;
            if (result == KResultCancelled)
                return result;
            if (result < 0) {
                logMessage(kModule, this, kLogWarn, "exception in sendAppleAutoPasteboardMessage()");
                return result;
            }
        } else {
            settings->setClipboardAutoSyncAvailable(false);
            settings->setClipboardCanSendPromises(false);
            settings->setClipboardCanUserRequest(!sendClipboardMode);
            settings->setClipboardCanUserSend(!sendClipboardMode);
        }
    } else if (m_clipboardExchange.isExtendedEnabled()) {
        settings->setClipboardCanSendPromises(false);
        settings->setClipboardAutoSyncAvailable(autoSyncAllowed);
        settings->setClipboardCanUserRequest(autoSyncAllowed ? !autoSync : true);
        settings->setClipboardCanUserSend(autoSyncAllowed ? !autoSync : true);
        KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, false);
        KSmartPtr<KMutableData> data;
        const uint32_t flags = clipboard->ultraCapsData(data, autoSync);
        result = dest ? unlocked([&] { return dest->sendUltraExtendedClientCutText(flags, data.get()); })
                      : KResultNotConnected;
        if (result == KResultCancelled)
            return result;
        if (result < 0) {
            logMessage(kModule, this, kLogWarn, "exception in sendUltraExtendedClipboardMessage()");
            return result;
        }
    } else if (m_clipboardExchange.isRichSupported()) {
        settings->setClipboardAutoSyncAvailable(autoSyncAllowed);
        settings->setClipboardCanSendPromises(autoSyncAllowed);
        settings->setClipboardCanUserRequest(autoSyncAllowed ? !autoSync : true);
        settings->setClipboardCanUserSend(autoSyncAllowed ? !autoSync : true);
    }
    if (notify)
        settingsObservers.perform(this);
    return result;
}

// ---- Server reports.

KResult RFBConnection::rfbClientWillReceiveClipboard(RFBClient*) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultOK;
    m_clipboardReceivingObservers.perform(this);
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveClipboard(RFBClient*, uint32_t requestId, KData* pasteboardData) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultCancelled;
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(isAppleServer(), m_clipboardExchange.isRichSupported());
    KResult r = clipboard->fillWithAppleScrapData(pasteboardData);
    if (r < 0)
        return r;
    const bool onlyPromises = m_clipboardExchange.answersPromiseRequest(requestId);
    logMessage(kModule, this, kLogDebug, "got CB, isOnlyPromises: %d, %K", int(onlyPromises),
               static_cast<KObject*>(clipboard.get()));
    if (onlyPromises)
        m_clipboardPromiseObservers.perform(this, static_cast<KObject*>(clipboard.get()));
    else
        m_clipboardReceivedObservers.perform(this, static_cast<KObject*>(clipboard.get()), int32_t(0));
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveCutText(RFBClient*, KString* text) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "rfbClientDidReceiveCutText");
    if (!text || !isClipboardAllowed() || !(m_settings && m_settings->isClipboardAutoSyncEnabled()))
        return KResultOK;
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(isAppleServer(), m_clipboardExchange.isRichSupported());
    clipboard->setString(text);
    if (!clipboard->hasString())
        return KResultFail;
    m_clipboardReceivedObservers.perform(this, static_cast<KObject*>(clipboard.get()), int32_t(0));
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveUltraClipboard(RFBClient*, uint32_t flags, RFBNetworkSource* source,
                                                         int64_t bytesLeft) {
    return readUltraClipboard(flags, source, bytesLeft);
}

KResult RFBConnection::readUltraClipboard(uint32_t flags, RFBNetworkSource* source, int64_t bytesLeft) {
    if (!source || bytesLeft < 0)
        return KResultInvalidArguments;
    // The whole rest of the message is read before anything is made of it, so whatever its
    // content, the stream goes on at the next message.
    if (uint64_t(bytesLeft) > RFBClipboard::maximumUltraRecordLength) {
        logMessage(kModule, this, kLogWarn, "extended clipboard of %lld bytes is beyond the limit, dropped.",
                   (long long)bytesLeft);
        return source->skipBytes(uint64_t(bytesLeft));
    }
    KSmartPtr<KMutableData> content = KMutableData::dataWithLength(uint64_t(bytesLeft));
    if (!content || (bytesLeft > 0 && !content->mutableBytes()))
        return source->skipBytes(uint64_t(bytesLeft));
    if (bytesLeft > 0) {
        KResult r = source->readFully(content->mutableBytes(), uint64_t(bytesLeft));
        if (r < 0)
            return r;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(content->bytes());
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Without the clipboard allowed the extended clipboard is never asked for; a server that
    // sends it anyway gets neither our caps nor the local clipboard filled.
    if (isCancelled() || !isClipboardAllowed())
        return KResultOK;
    if (flags & RFBExtendedClipboardCaps) {
        if (m_clipboardExchange.takeExtendedCaps(flags, bytes, uint64_t(bytesLeft)))
            return applyClipboardMode(true);
        return KResultOK;
    }
    if (flags & RFBExtendedClipboardRequest) {
        logMessage(kModule, this, kLogDebug, "Ultra: cliprequest");
        return KResultOK;
    }
    if (flags & RFBExtendedClipboardNotify) {
        logMessage(kModule, this, kLogDebug, "Ultra: clipnotify");
        if (!(m_settings && m_settings->isClipboardAutoSyncEnabled()))
            return KResultOK;
        KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(isAppleServer(), m_clipboardExchange.isRichSupported());
        if (flags & RFBExtendedClipboardText)
            clipboard->setString(nullptr);
        if (flags & RFBExtendedClipboardRTF)
            clipboard->setRTFString(nullptr);
        if (flags & RFBExtendedClipboardHTML)
            clipboard->setHTMLData(nullptr);
        if (flags & RFBExtendedClipboardDIB)
            clipboard->setDIBData(nullptr);
        m_clipboardPromiseObservers.perform(this, static_cast<KObject*>(clipboard.get()));
        return KResultOK;
    }
    if (flags & RFBExtendedClipboardProvide) {
        logMessage(kModule, this, kLogDebug, "Ultra: clipProvide");
        m_clipboardReceivingObservers.perform(this);
        KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(isAppleServer(), m_clipboardExchange.isRichSupported());
        KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithData(content.get());
        const KResult r = clipboard->readUltraProvide(flags, stream.get(), bytesLeft);
        if (r < 0) {
            // A broken clipboard is the server's mistake, not a reason to end the session: the
            // message has been read whole.
            logMessage(kModule, this, kLogWarn, "extended clipboard content unreadable: %s(%d)", resultDescription(r),
                       int(r));
            return KResultOK;
        }
        m_clipboardReceivedObservers.perform(this, static_cast<KObject*>(clipboard.get()), int32_t(0));
    }
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveRichClipboardAvailable(RFBClient*, uint32_t token, KString* name,
                                                                 KArray* types) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled())
        return KResultOK;
    // The pasteboard name is the server's text: it reaches the log with its control characters
    // made visible, so that it cannot forge or hide log lines.
    logMessage(kModule, this, kLogDebug, "receiving RichClipboardAvailable message %d pb [%s]", int(token),
               logSafeText(name).c_str());
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (settings) {
        settings->setServerType(KSTR("serverType.vine").get());
        settings->setHostOS(KSTR("macosx").get());
    }
    if (!isClipboardAllowed())
        return KResultOK;
    if (name && types) {
        KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, true);
        if (clipboard->setRichTypes(types) == KResultOK)
            m_clipboardExchange.richOffered(name, types, int32_t(token));
        m_clipboardPromiseObservers.perform(this, static_cast<KObject*>(clipboard.get()));
    } else {
        m_clipboardExchange.setRichSupported(true);
        return applyClipboardMode(true);
    }
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveRichClipboardRequest(RFBClient*, uint32_t, KString* firstText,
                                                               KString* secondText) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled() || m_clipboardRequestObservers.count() == 0)
        return KResultOK;
    m_clipboardExchange.richRequested(firstText, secondText);
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, true);
    KSmartPtr<KArray> types = secondText ? KArray::arrayWithObject(secondText) : nullptr;
    if (clipboard->setRichTypes(types.get()) == KResultOK)
        m_clipboardRequestObservers.perform(this, static_cast<KObject*>(clipboard.get()));
    return KResultOK;
}

KResult RFBConnection::rfbClientDidReceiveRichClipboardData(RFBClient*, KString* firstText, KString* secondText,
                                                            KData* data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Data the server sends while the entry does not allow the clipboard never reaches the
    // local clipboard, as with every other way in.
    if (isCancelled() || !isClipboardAllowed())
        return KResultOK;
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, true);
    clipboard->setRichPasteboard(firstText, secondText ? KArray::arrayWithObject(secondText).get() : nullptr);
    if (secondText)
        clipboard->setRichData(secondText, data);
    m_clipboardReceivedObservers.perform(this, static_cast<KObject*>(clipboard.get()), int32_t(0));
    return KResultOK;
}

KResult RFBConnection::rfbClientPasteboardDidChange(RFBClient*) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled() || !isClipboardAllowed())
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "requesting promises.");
    uint32_t id = 0;
    KSmartPtr<KRandomStream> random = KRandomStream::defaultStream();
    for (int attempt = 0; id == 0 && random && attempt < 16; ++attempt)
        if (random->readFully(&id, sizeof id, nullptr) < 0)
            break;
    if (id == 0)
        id = 1;
    m_clipboardExchange.setPromiseRequestId(id);
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    const KResult r = dest ? dest->sendClipboardRequest(true, id) : KResultNotConnected;
    if (r < 0)
        logMessage(kModule, this, kLogWarn, "sendAppleClipboardRequestMessage() failed: %s (%d).", resultDescription(r),
                   int(r));
    return KResultOK;
}

KResult RFBConnection::rfbClientPasteboardDataNeeded(RFBClient*) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled() || !isClipboardAllowed())
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "requesting clipboard with data.");
    m_clipboardRequestObservers.perform(this, static_cast<KObject*>(nullptr));
    return KResultOK;
}
