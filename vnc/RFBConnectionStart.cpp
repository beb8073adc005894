/*
 * Brings a remote-desktop session from two open streams to the running state, and holds the
 * choices that depend on the user's settings. initSession builds the client, performs the
 * handshake unless it is to be skipped, then sends the encodings and the pixel format and sizes
 * the frame buffer to match. serverInitAndSessionSelect is its blocking middle part: it may wait
 * there for selectSession to be called from elsewhere. The two threads meet through
 * m_sessionChoice and m_initCondition. Helpers such as encodingsForSettings and
 * serverBppForSettings turn settings into protocol values without touching the session's state.
 */
#include "RFBConnection.h"

#include "RFBAppleFileTransferManager.h"
#include "RFBClient.h"
#include "RFBNetworkDest.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "streams/KDestStreamingBuffer.h"

namespace {

const char kModule[] = "RFBConn";

// A null string, or one without UTF-8 text, equals no literal, so callers pass optional settings
// straight in and fall through to their default case.
bool textIs(KString* text, const char* literal) {
    return text && text->UTF8String() && std::strcmp(text->UTF8String(), literal) == 0;
}

void addEncoding(KMutableArray* list, int32_t encoding) { list->addObject(KNumber::numberWithInt(encoding)); }

// A linear scan, which is enough for lists of a dozen or so entries. Elements that are not numbers
// are passed over.
bool listHolds(KArray* list, int32_t encoding) {
    for (uint64_t i = 0; i < list->count(); ++i) {
        KNumber* number = kQueryClass<KNumber>(list->objectPointerAtIndex(i));
        if (number && number->intValue() == encoding)
            return true;
    }
    return false;
}

// Hands the result back unchanged, so that a caller can log and return in one statement. A
// cancelled session is an ordinary end and leaves no warning.
KResult logFailure(RFBConnection* connection, KResult result, const char* line) {
    if (result < 0 && result != KResultCancelled)
        logMessage(kModule, connection, kLogWarn, "%s", line);
    return result;
}

}  // namespace

// ---- Encodings and depth.

bool RFBConnection::isEncodingDecodable(int32_t encoding) {
    // Pseudo-encodings such as the cursor, desktop size and clipboard ones belong here too:
    // encodingsForSettings drops whatever this switch does not name, so a new decoder stays unused
    // until its number is added.
    switch (encoding) {
    case RFBEncodingRaw:
    case RFBEncodingCopyRect:
    case RFBEncodingRRE:
    case RFBEncodingCoRRE:
    case RFBEncodingHextile:
    case RFBEncodingZlib:
    case RFBEncodingTight:
    case RFBEncodingZlibHex:
    case RFBEncodingZRLE:
    case RFBEncodingAppleZlibMonochrome:
    case RFBEncodingAppleZlibGray4:
    case RFBEncodingAppleZlibRGB555:
    case RFBEncodingAppleMVS:
    case RFBEncodingDesktopSize:
    case RFBEncodingLastRect:
    case RFBEncodingPointerPosition:
    case RFBEncodingRichCursor:
    case RFBEncodingAppleCursor:
    case RFBEncodingAppleCursorPosition:
    case RFBEncodingExtendedClipboard:
        return true;
    default:
        // Ultra and everything unknown: a server that took up an offer without a decoder would
        // end the session at its first rectangle.
        return false;
    }
}

// Collects wishes first and filters them at the end. The order matters, since RFB servers take the
// list as an order of preference. An Apple server at the high level with cursor bitmaps and
// clipboard allowed gets AppleMVS, AppleZlibRGB555, Zlib, ZRLE, CopyRect, AppleCursor, RichCursor,
// ExtendedClipboard. Null settings give an empty list.
KSmartPtr<KMutableArray> RFBConnection::encodingsForSettings(RFBSettings* settings, bool clipboardAllowed) {
    KSmartPtr<KMutableArray> wanted = KMutableArray::array();
    if (!settings)
        return wanted;
    // The user's own encoding list is not consulted for an Apple server; the quality level stands
    // in for it. A level that matches none of these names adds no pixel encoding but the CopyRect
    // below.
    if (settings->isAppleServer()) {
        KSmartPtr<KString> level = settings->appleQualityLevel();
        if (textIs(level, "apple.qualityLevelBlackAndWhite")) {
            addEncoding(wanted, RFBEncodingAppleZlibMonochrome);
            addEncoding(wanted, RFBEncodingZlib);
        } else if (textIs(level, "apple.qualityLevelGrayscale")) {
            addEncoding(wanted, RFBEncodingAppleZlibGray4);
            addEncoding(wanted, RFBEncodingZlib);
        } else if (textIs(level, "apple.qualityLevelMedium")) {
            addEncoding(wanted, RFBEncodingZlib);
            addEncoding(wanted, RFBEncodingZRLE);
        } else if (textIs(level, "apple.qualityLevelHigh")) {
            addEncoding(wanted, RFBEncodingAppleMVS);
            addEncoding(wanted, RFBEncodingAppleZlibRGB555);
            addEncoding(wanted, RFBEncodingZlib);
            addEncoding(wanted, RFBEncodingZRLE);
        } else if (textIs(level, "apple.qualityLevelHighest")) {
            addEncoding(wanted, RFBEncodingZlib);
            addEncoding(wanted, RFBEncodingZRLE);
            addEncoding(wanted, RFBEncodingAppleMVS);
        }
        // Every RFB server knows CopyRect; moved windows then cost a few bytes here too.
        addEncoding(wanted, RFBEncodingCopyRect);
        if (settings->wantsCursorBitmap())
            addEncoding(wanted, RFBEncodingAppleCursor);
        if (settings->wantsCursorPosition())
            addEncoding(wanted, RFBEncodingAppleCursorPosition);
    } else {
        KSmartPtr<KArray> preferred = settings->preferredEncodings();
        for (uint64_t i = 0; preferred && i < preferred->count(); ++i) {
            // Each entry is a pair of name and enabled flag. Entries that are too short, of
            // another type or switched off are skipped without failing the rest.
            KArray* pair = kQueryClass<KArray>(preferred->objectPointerAtIndex(i));
            if (!pair || pair->count() < 2)
                continue;
            KNumber* enabled = kQueryClass<KNumber>(pair->objectPointerAtIndex(1));
            if (!enabled || !enabled->boolValue())
                continue;
            addEncoding(wanted, RFBSettings::encodingName(kQueryClass<KString>(pair->objectPointerAtIndex(0))));
        }
        // Moved windows and scrolled areas then cost a few bytes instead of their pixels.
        addEncoding(wanted, RFBEncodingCopyRect);
        if (settings->wantsCursorPosition())
            addEncoding(wanted, RFBEncodingPointerPosition);
        addEncoding(wanted, RFBEncodingLastRect);
        addEncoding(wanted, RFBEncodingDesktopSize);
    }
    if (settings->wantsCursorBitmap())
        addEncoding(wanted, RFBEncodingRichCursor);
    if (clipboardAllowed)
        addEncoding(wanted, RFBEncodingExtendedClipboard);

    // Only what a decoder reads is offered, and each encoding once (a user list may name one twice).
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (uint64_t i = 0; i < wanted->count(); ++i) {
        KNumber* number = kQueryClass<KNumber>(wanted->objectPointerAtIndex(i));
        // The first mention wins, so a user's ranking survives the fixed additions: with CopyRect,
        // Zlib in the user's list, CopyRect stays in front and the one appended later is dropped.
        if (number && isEncodingDecodable(number->intValue()) && !listHolds(list, number->intValue()))
            list->addObject(number);
    }
    return list;
}

// The depth asked of the server, in bits per pixel. For Apple servers the quality level decides; a
// missing or unknown level falls through to the user's preferred value, as it does for other
// servers.
int32_t RFBConnection::serverBppForSettings(RFBSettings* settings) {
    if (!settings)
        return 32;
    if (settings->isAppleServer()) {
        KSmartPtr<KString> level = settings->appleQualityLevel();
        if (textIs(level, "apple.qualityLevelHigh") || textIs(level, "apple.qualityLevelHighest"))
            return 32;
        if (textIs(level, "apple.qualityLevelGrayscale") || textIs(level, "apple.qualityLevelBlackAndWhite") ||
            textIs(level, "apple.qualityLevelMedium"))
            return 16;
    }
    return settings->preferredBppValue();
}

// The local depth, which may differ from the one on the wire. A non-Apple server with a preference
// of 8 sends 8-bit pixels into a 32-bit buffer, while a preference of 16 gives 16 on both sides.
// For Apple servers the two are the same.
int32_t RFBConnection::framebufferBppForSettings(RFBSettings* settings) {
    if (settings && settings->isAppleServer())
        return serverBppForSettings(settings);
    // 8-bit pixels are kept in the 32-bit frame buffer, where their colours stay exact; only a
    // 16-bit session keeps 16-bit pixels.
    return settings && settings->preferredBppValue() == 16 ? 16 : 32;
}

// x11vnc can append a pixel cache below the real screen, which makes the frame buffer unusually
// tall. An explicit server type is believed at once; with an automatic or missing type the shape
// decides, so 1280 by 12288 counts as a cache and 1280 by 2560, exactly twice the width, does not.
bool RFBConnection::showsX11vncCache(RFBSettings* settings, int64_t width, int64_t height) {
    if (!settings)
        return false;
    KSmartPtr<KString> type = settings->serverType();
    if (textIs(type, "x11vnc"))
        return true;
    return (!type || textIs(type, "serverType.auto")) && height > 2 * width;
}

// Guesses the visible screen from the width alone. 1280 by 12288 first gives 1280 * 3 / 4 = 960,
// which the table then replaces by 1024; a width of 1366 is not in the table and keeps 1024 from
// the division. A frame buffer that is not tall keeps its full height, which covers an x11vnc
// server running without the cache.
KIntRect RFBConnection::x11vncDesktopRect(int64_t width, int64_t height) {
    if (height > 2 * width) {
        static const int64_t table[][2] = {{320, 240},   {400, 300},   {640, 480},   {800, 600},
                                           {1024, 768},  {1152, 864},  {1280, 1024}, {1440, 900},
                                           {1600, 1200}, {1680, 1050}, {1920, 1200}};
        height = width * 3 / 4;
        for (const auto& row : table) {
            if (row[0] == width) {
                height = row[1];
                break;
            }
        }
    }
    return KIntRect{0, 0, width, height};
}

void RFBConnection::requestFullUpdate() {
    // Nothing is sent here. The flag is a note for whoever issues the next update request, and the
    // lock lets any thread leave it.
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_fullUpdateWanted = true;
}

// Sends the encoding list and leaves a full update wanted. initSession runs it before
// applyPixelFormat. It can block for as long as the server takes to describe its displays.
KResult RFBConnection::applyEncodingsChange() {
    KSmartPtr<RFBSettings> settings = rfbSettings();
    KSmartPtr<KMutableArray> list = encodingsForSettings(settings, isClipboardAllowed());
    logMessage(kModule, this, kLogDebug, "applyEncodingsChange(): encodings changed to %K.", list.get());
    // The local reference keeps the client alive through the unlocked calls, even if m_client is
    // replaced in the meantime.
    KSmartPtr<RFBClient> client = m_client;
    if (!client)
        return KResultFail;
    const bool apple = settings && settings->isAppleServer();
    KResult result = unlocked([&] { return client->sendSetEncodingsMessage(list, apple); });
    if (result < 0)
        return result;
    if (apple && !settings->isAppleServer10_4()) {
        // The display information has to be known before the first update request.
        bool seen = false;
        // Messages are handled one by one, whatever their kind, until one sets seen. The loop has
        // no count or time limit of its own, so a failing read or a cancelled session is the other
        // way out. The update flag is ignored, because a full update is requested afterwards
        // anyway.
        while (!seen) {
            bool update = false;
            result = unlocked([&] { return client->processServerMessage(&update, &seen); });
            if (result < 0)
                return result;
        }
    }
    requestFullUpdate();
    return KResultOK;
}

// Asks the server for the depth that serverBppForSettings picks. Pixels already received say
// nothing about the new format, so success ends with a full update wanted.
KResult RFBConnection::applyPixelFormat() {
    KSmartPtr<RFBSettings> settings = rfbSettings();
    const int32_t bpp = serverBppForSettings(settings);
    logMessage(kModule, this, kLogDebug, "applySettingsInternal(): serverbpp changed to %d.", int(bpp));
    KSmartPtr<RFBClient> client = m_client;
    KSmartPtr<RFBNetworkDest> dest = m_dest;
    if (!client || !dest)
        return KResultFail;
    // Automatic updates are stopped before the format message goes out, as the server could
    // otherwise go on pushing rectangles on its own while the format changes. The flag is cleared
    // only once the message was sent, so after a failure it still tells what the server was last
    // told.
    if (m_autoUpdatesOn) {
        const KIntRect full = fullFramebufferRect();
        KResult result = unlocked([&] { return dest->sendAutoFramebufferUpdate(false, full); });
        if (result < 0)
            return result;
        m_autoUpdatesOn = false;
    }
    KResult result = unlocked([&] { return client->sendPixelFormatForBpp(bpp); });
    if (result < 0)
        return result;
    requestFullUpdate();
    return KResultOK;
}

// ---- Session start.

void RFBConnection::selectSession(bool virtualSession) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // 2 stands for a virtual session and 1 for the ordinary one; a negative value means that no
    // choice was made yet. The value is stored before the broadcast, under the same lock, so that
    // the waiting loop in serverInitAndSessionSelect finds it when it wakes.
    m_sessionChoice = virtualSession ? 2 : 1;
    logMessage(kModule, this, kLogDebug, "ss command %d", int(m_sessionChoice));
    m_initCondition->broadcast();
}

// Runs on the buffer's writer thread, which cancelling the buffer joins before the session lets
// it go.
void RFBConnection::destStreamingFailed(KObject*, KResult) {
    logMessage(kModule, this, kLogDebug, "dest streaming fail");
}

// Runs the whole start in protocol order and returns the first failure, leaving the members set so
// far in place. With m_skipHandshake the security, ClientInit and ServerInit steps and the feature
// setup that depends on them are left out, but encodings, pixel format and frame buffer depth are
// still applied.
KResult RFBConnection::initSession(KInputStream* input, KOutputStream* output) {
    m_inputStream = input;
    m_outputStream = output;
    m_streamingBuffer = KDestStreamingBuffer::initWithOutputStream(output, 32768);
    if (m_streamingBuffer)
        m_streamingBuffer->addErrorObserver(kSelector(this, &RFBConnection::destStreamingFailed).get());
    // The layer has to exist before the client is built, since its constructor is given the layer.
    ensureFramebufferLayer();

    KSmartPtr<RFBSettings> settings = rfbSettings();
    m_client =
        kNew<RFBClient>(m_bitmapFormat16, m_bitmapFormat32, m_framebufferLayer.get(), m_renderer.get(), settings.get());
    // Input is read directly, whereas output goes through the streaming buffer.
    m_client->setStreams(input, m_streamingBuffer.get());
    m_dest = m_client->dest();
    m_client->setDelegate(static_cast<MRFBClientDelegate*>(this));
    // Cut text the session would drop is not even read into memory.
    m_client->setCutTextAccepted(isClipboardAllowed());
    KSmartPtr<RFBClient> client = m_client;
    const bool apple = settings && settings->isAppleServer();
    KResult result;

    if (!m_skipHandshake) {
        result = negotiateSecurity();
        if (result < 0)
            return result;
        KSmartPtr<RFBNetworkDest> dest = m_dest;
        result = unlocked([&] { return dest->sendClientInit(apple ? RFBClientInitAppleShared : RFBClientInitShared); });
        if (result < 0)
            return logFailure(this, result, "exception in sendClientInitMessage()");
        logMessage(kModule, this, kLogDebug, "\n******** client init done. ********\n");
        bool selectNeeded = false;
        result = serverInitAndSessionSelect(&selectNeeded);
        if (result < 0)
            return result;
        logMessage(kModule, this, kLogDebug, "\n******** server init done. ********\n");
        dest = m_dest;

        // The flag is true only when settings exist, which is why this block uses settings without
        // testing it again.
        if (apple) {
            if (client->isCommandSupported(RFBClientAppleViewerInfo)) {
                // The list names the server messages this viewer will take. The optional ones
                // follow the permissions, so a server is not told of clipboard, drag or file
                // support that the session would refuse.
                KSmartPtr<KMutableArray> features = KMutableArray::array();
                for (int32_t feature : {RFBServerFramebufferUpdate, RFBServerSetColourMapEntries, RFBServerBell,
                                        RFBServerCutText, RFBServerAppleMiscStatus})
                    addEncoding(features, feature);
                if (isClipboardAllowed())
                    addEncoding(features, RFBServerAppleClipboardResponse);
                if (isDragAndDropAllowed())
                    addEncoding(features, RFBServerAppleDragEvent);
                if (isFileTransferAllowed()) {
                    addEncoding(features, RFBServerAppleFileRequest);
                    addEncoding(features, RFBServerAppleFileCopy);
                }
                const uint32_t values[7] = {2, 1, 3, 0, 10, 9, 2};
                result = unlocked([&] { return dest->sendViewerInfo(1, values, features); });
                if (result < 0)
                    return logFailure(this, result, "exception in sendAppleViewerInfoMessage()");
            }
            if (textIs(settings->appleEncryptionMode(), "apple.encryptionMode.allData")) {
                logMessage(kModule, this, kLogDebug, "setting encryption mode to ENCRYPT_ALL");
                result = unlocked([&] { return dest->sendSetEncryption(1, 1); });
                if (result < 0)
                    return result;
            }
            if (client->isCommandSupported(RFBClientAppleSetMode)) {
                const uint16_t mode = (m_options & VLRemoteConnectionOptionAppleSetMode2) ? 2 : 1;
                result = unlocked([&] { return dest->sendSetMode(mode); });
                if (result < 0)
                    return logFailure(this, result, "exception in sendAppleSetModeMessage()");
            }
            // Dragging needs both directions of the exchange, so one supported command without the
            // other leaves the setting untouched.
            if (isDragAndDropAllowed() && client->isCommandSupported(RFBClientAppleDragEvent) &&
                client->isCommandSupported(RFBClientAppleDropEvent)) {
                logMessage(kModule, this, kLogDebug, "setting DnD to enabled.");
                settings->setDraggingAvailable(true);
            }
            m_lockStateKnown = false;
        }
        if (isClipboardAllowed() && settings) {
            if (isClipboardAutoSyncEnabled())
                settings->setClipboardAutoSyncAvailable(true);
            settings->setClipboardCanSendPromises(false);
            settings->setClipboardCanUserRequest(false);
            settings->setClipboardCanUserSend(true);
            applyClipboardMode(false);
        }
        if (isFileTransferAllowed()) {
            if (apple && client->isCommandSupported(RFBServerAppleFileCopy)) {
                // The transfer list names the computer as the user named it; an entry without a
                // name goes by its address.
                KSmartPtr<KString> name = m_settings ? m_settings->name() : nullptr;
                if (!name || name->length() == 0)
                    name = m_settings ? m_settings->address() : nullptr;
                // The last resort is the fixed word: a name of "Studio" is used as it is, an empty
                // name gives the address, and with neither the list shows "server".
                const char* text = name ? name->UTF8String() : nullptr;
                m_fileTransferManager =
                    kNew<RFBAppleFileTransferManager>(dest.get(), std::string(text && *text ? text : "server"));
            }
            // Availability follows the manager object, not the permission alone: a server without
            // a manager is shown as unable to transfer files even where the user allows it.
            if (settings)
                settings->setFileTransferAvailable(m_fileTransferManager != nullptr);
        }
    }

    // From here on the steps also apply to a session that skipped the handshake. Encodings come
    // first, then the pixel format, then the local buffer, all before the state turns to running.
    result = applyEncodingsChange();
    if (result < 0)
        return logFailure(this, result, "exception in sendSetEncodingsMessage()");
    logMessage(kModule, this, kLogDebug, "setting bpp");
    result = applyPixelFormat();
    if (result < 0)
        return logFailure(this, result, "exception in sendSetPixelFormat()");
    // Local depth and wire depth are worked out by separate functions, so a change in one of them
    // has to be checked against the other.
    const int32_t framebufferBpp = framebufferBppForSettings(settings);
    result = unlocked([&] { return client->setFramebufferBpp(framebufferBpp); });
    if (result < 0)
        return logFailure(this, result, "exception in setFramebufferBpp()");

    if (m_renderer && m_framebuffer) {
        // The renderer learns the desktop from ServerInit; x11vnc's very tall frame buffers
        // (screens side by side in one column) get a desktop of one screen.
        const KIntSize size = m_framebuffer->size();
        if (showsX11vncCache(settings, size.width, size.height))
            m_renderer->setDesktopRect(x11vncDesktopRect(size.width, size.height));
        else
            m_renderer->setDesktopRect(KIntRect{0, 0, size.width, size.height});
    }

    // The state is set before the event is reported, so an observer that looks at the connection
    // during the call already finds it running.
    m_state = stateRunning;
    reportConnectionEvent(0, nullptr);

    // Observers are consulted on a first connection only; a reconnect goes on without them, and
    // without observers there is nobody to wait for.
    if (!m_skipHandshake && !m_reconnect.isReconnecting() && authObservers.count() > 0) {
        // Cleared before the observers are called. One that answers from inside its callback would
        // otherwise have its answer wiped, and the wait below could miss it.
        m_initContinued = false;
        performSelectorsWithObjectAndCode(authObservers, this, 0);
        result = waitForContinue();
        if (result < 0)
            return result;
    }
    // The layer joins the renderer only after the wait above, so no remote picture shows before
    // the observers agree. The flag keeps a further run of this method from adding the same layer
    // twice.
    if (!m_layerAdded && m_renderer && m_framebufferLayer) {
        m_renderer->addLayer(m_framebufferLayer.get());
        m_layerAdded = true;
    }
    logMessage(kModule, this, kLogDebug, "\n******** initialization done. ********\n");
    return KResultOK;
}

// Reads ServerInit and, if the server offers a choice of session, repeats choosing, sending and
// reading the answer until one is accepted. The value sent is 2 for a virtual session, 1 for the
// ordinary one, and 0 in place of 1 when the server reported consoleOnly. The out parameter may be
// null.
KResult RFBConnection::serverInitAndSessionSelect(bool* sessionSelectNeeded) {
    KSmartPtr<RFBClient> client = m_client;
    bool selectNeeded = false;
    bool consoleOnly = false;
    KSmartPtr<KString> consoleUser;
    KResult result = unlocked([&] { return client->serverInitMessage(&selectNeeded, consoleUser, &consoleOnly); });
    if (result < 0)
        return logFailure(this, result, "exception in serverInitMessage()");
    if (sessionSelectNeeded)
        *sessionSelectNeeded = selectNeeded;
    if (!selectNeeded)
        return KResultOK;
    KSmartPtr<RFBSettings> settings = rfbSettings();
    for (;;) {
        int32_t choice;
        if (m_reconnect.isReconnecting()) {
            // A reconnect must not ask the user again, so it depends on the choice remembered from
            // the earlier connection and fails if there is none.
            if (m_sessionChoice < 0) {
                logMessage(kModule, this, kLogWarn, "we're in reconnect, session select missing");
                return KResultRFBAskDuringReconnect;
            }
            // m_sessionChoice keeps the user's 1 and only the value sent becomes 0, since
            // consoleOnly is reported afresh by each ServerInit. A virtual choice of 2 passes
            // unchanged.
            choice = m_sessionChoice == 1 && consoleOnly ? 0 : m_sessionChoice;
        } else if (m_options & VLRemoteConnectionOptionAppleVirtualSession) {
            logMessage(kModule, this, kLogDebug, "SessionSelect: virtual session forced.");
            choice = 2;
        } else if (m_sessionSelectObservers.count() > 0) {
            // Reset before the observers run: one may call selectSession directly from its
            // callback, and a later reset would lose that answer and leave the loop below waiting.
            m_sessionChoice = -1;
            const bool type2 = settings && settings->securityType() == RFBSecurityVncAuth;
            m_sessionSelectObservers.perform(this, consoleUser.get(), consoleOnly, type2);
            // The condition is tested again after each wake-up, because a wake-up alone does not
            // prove that a choice was made. A failed wait is reported as cancellation, whatever
            // its own result was.
            while (m_sessionChoice < 0) {
                result = waitForInit(-1);
                if (result < 0)
                    return KResultCancelled;
            }
            choice = m_sessionChoice == 1 && consoleOnly ? 0 : m_sessionChoice;
        } else {
            choice = consoleOnly ? 0 : 1;
        }
        // Forced and default choices did not come through selectSession, so they are recorded here
        // for a later reconnect.
        if (m_sessionChoice < 0)
            m_sessionChoice = choice;
        KSmartPtr<RFBNetworkDest> dest = m_dest;
        result = unlocked([&] { return dest->sendSessionSelect(uint8_t(choice)); });
        if (result < 0)
            return result;
        // The observers are told before the answer is read, since that read can block until
        // someone at the other computer accepts.
        if (choice == 0 && consoleOnly && m_waitingForAcceptanceObservers.count() > 0) {
            if (m_reconnect.isReconnecting())
                logMessage(kModule, this, kLogWarn, "warning: waiting for accept in reconnect");
            else
                performSelectorsWithObject(m_waitingForAcceptanceObservers, this);
        }
        int32_t status = 0;
        result = unlocked([&] { return client->processSessionSelectAckMessage(&status); });
        if (result < 0)
            return logFailure(this, result, "exception in processSessionSelectAckMessage()");
        if (status == 0)
            return KResultOK;
        // Nobody is there to choose differently during a reconnect, so a refusal ends it instead
        // of starting another round.
        if (m_reconnect.isReconnecting()) {
            logMessage(kModule, this, kLogWarn, "reconnect: session select error, failing");
            return KResultRFBRequestDeclined;
        }
        performSelectorsWithObject(m_sessionSelectFailedObservers, this);
        // The refused choice is forgotten, and the next round starts once waitForInit returns.
        // Selection observers are then asked again, whereas a forced virtual session sends 2 once
        // more.
        m_sessionChoice = -1;
        result = waitForInit(-1);
        if (result < 0)
            return KResultCancelled;
    }
}
