// Around the recording and playback that a protocol connection does itself: the offered file
// names, the save dialogs, the extension rule, opening the streams, the player connection and
// its speed; and screenshots of any session. Main thread only.
#include "dispatcher/VLServerConnection.h"

#include "connection/MVLPRenderer.h"
#include "connection/MVLRecordingControl.h"
#include "connection/VLRemoteConnection.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLViewerWithActions.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"
#include "system/KSystemDirectories.h"
#include "widgets/KOpenSavePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include <ctime>

namespace {

const char* kModule = "ServerConnection";

// Local time as text for a file name, with dots between hours and minutes because a colon is not
// allowed in names on some file systems. The fields need adjusting: tm_year counts from 1900 and
// tm_mon from 0, so 124 and 2 on the 5th at 14:07:09 give "2024-03-05 14.07.09", or "2024-03-05
// 14.07" without seconds.
std::string localTime(bool withSeconds) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[80];
    if (withSeconds)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d.%02d.%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d.%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min);
    return text;
}

// Null text, or text without UTF-8 bytes, becomes an empty string. Building a std::string from a
// null pointer is undefined, so the names and paths below are joined through this helper.
std::string utf8(KString* text) { return text && text->UTF8String() ? text->UTF8String() : ""; }

// Shows the panel and blocks until the user closes it. Null comes back when no panel can be made,
// and the callers treat a null path as a cancel.
KSmartPtr<KString> runSavePanel(const char* title, KString* directory, KString* name, KString* description,
                                const char* extension, uint64_t ownerWindow = 0) {
    KSmartPtr<KSavePanel> panel = KSavePanel::savePanel();
    if (!panel)
        return nullptr;
    // A handle of 0 skips the lookup, and QWidget::find gives null for a handle that is no widget
    // of this process. In both cases the panel opens without an owner.
    if (QWidget* owner = ownerWindow ? QWidget::find(WId(ownerWindow)) : nullptr)
        panel->setOwnerWindow(owner);
    panel->setTitle(title ? KString::stringWithUTF8String(title) : nullptr);
    panel->setDirectory(directory);
    panel->setFileName(name, KSTR(extension));
    // The two arrays run in parallel: the description in the first is the label for the extension
    // at the same position in the second.
    panel->setAllowedFileTypes(KArray::arrayWithObject(description), KArray::arrayWithObject(KSTR(extension)));
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    options->setObjectForKey(KNumber::numberWithBool(true), KSTR("showAsSheet"));
    panel->setOptions(options);
    // Sheets do not exist here: the panel runs modally.
    return panel->runModal();
}

// Where the screenshot dialog opens: the user's pictures folder (the XDG user directory) when it
// exists, else the home folder of $HOME. Not the desktop: a picture saved there now and then would
// fill it, and the pictures folder is where the desktop's image viewers look first.
KSmartPtr<KString> screenshotDirectory() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString folder = !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    return KString::stringWithUTF8String(folder.toUtf8().constData());
}

}  // namespace

// Appends the extension unless the path already ends in it, and does not replace another one. That
// matters because the offered names contain dots: "Office 2024-03-05 14.07" would lose its minutes
// if "07" were taken for an extension and replaced. It becomes "Office 2024-03-05 14.07.vrec",
// while "a.vrec" is returned as it is.
KSmartPtr<KString> VLServerConnection::pathWithExtension(KString* path, const char* extension) {
    if (!path)
        return nullptr;
    KSmartPtr<KString> current = path->pathExtension();
    if (current && KString::stringsEqual(current, KSTR(extension)))
        return KSmartPtr<KString>(path);
    return KString::stringWithUTF8String((utf8(path) + "." + extension).c_str());
}

// Builds the offered name from the server name, the agent machine's uid in brackets if the server
// list knows one, and the time to the minute, as in "Office (A1) 2024-03-05 14.07". An empty or
// absent server name is replaced by a translated word, so the name does not start with a blank.
KSmartPtr<KString> VLServerConnection::defaultRecordingName() {
    KSmartPtr<RFBServerSettings> live = currentSettings();
    if (!live)
        live = m_settings;
    KSmartPtr<KString> name = live ? live->name() : nullptr;
    KSmartPtr<KString> uid = live ? live->serverUid() : nullptr;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    // The agent uid is looked up in the stored entry, not in the live settings. If the list, the
    // uid or the entry is absent, the bracketed part is simply left out.
    KSmartPtr<VLCommonSettings> stored = list && uid ? list->cloudSettingsForAddress(uid) : nullptr;
    KSmartPtr<KString> agent = stored ? stored->agentMachineUID() : nullptr;
    std::string text = name && name->length() > 0
                           ? utf8(name)
                           : utf8(klocalize("Record", "[Desktop] Recording save panel - default filename"));
    if (agent && agent->length() > 0)
        text += " (" + utf8(agent) + ")";
    text += " " + localTime(false);
    return KString::stringWithUTF8String(text.c_str());
}

KSmartPtr<KString> VLServerConnection::defaultScreenshotName() {
    KSmartPtr<RFBServerSettings> live = currentSettings();
    if (!live)
        live = m_settings;
    KSmartPtr<KString> name = live ? live->name() : nullptr;
    std::string text = name && name->length() > 0
                           ? utf8(name)
                           : utf8(klocalize("Screenshot", "[Desktop] Screenshot - default filename"));
    // Seconds are included, unlike in a recording's name, so that two pictures of one session
    // taken within the same minute are offered different names.
    text += " " + localTime(true);
    return KString::stringWithUTF8String(text.c_str());
}

// The dialog is modal, so this returns only after the user has chosen and the recording has been
// started or refused.
void VLServerConnection::startRecording() {
    logMessage(kModule, this, kLogDebug, "starting recording.");
    KSmartPtr<KString> name = defaultRecordingName();
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> product = helper ? helper->productName() : nullptr;
    KSmartPtr<KString> description = KString::stringWithFormat(
        klocalize("%K recording", "[Desktop] Recording save panel - file filter; product name"),
        static_cast<KObject*>(product.get()));
    KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
    KSmartPtr<KString> title = klocalize("Save recording", "[Desktop] Recording save panel - title");
    // The recording belongs to the session's window, which owns its dialog.
    KSmartPtr<KString> path =
        runSavePanel(utf8(title).c_str(), directories ? directories->documentsDirectory() : nullptr, name, description,
                     "vrec", m_viewer ? m_viewer->windowHandle() : 0);
    // A cancel takes this way too: the null path is logged there and ends the attempt without a
    // message to the user.
    recordingPathChosen(path);
}

// Success returns from the innermost branch. The failures after a path was chosen set message and
// fall through to the one message box at the end, so a new failure case must set message as well.
void VLServerConnection::recordingPathChosen(KString* path) {
    if (!path) {
        logMessage(kModule, this, kLogDebug, "recording: canceled.");
        return;
    }
    logMessage(kModule, this, kLogDebug, "recording: selected path: [%K].", static_cast<KObject*>(path));
    KSmartPtr<KString> cooked = pathWithExtension(path, "vrec");
    logMessage(kModule, this, kLogDebug, "recording: cookedPath: %K.", static_cast<KObject*>(cooked.get()));
    KSmartPtr<KString> message;
    // Tested before the stream is opened, so that no output file is opened when there is nothing
    // that could write to it.
    if (!m_recordingControl) {
        logMessage(kModule, this, kLogWarn, "no recording control.");
        message = KSTR("Internal error");
    } else {
        KSmartPtr<KOutputStream> stream;
        const KResult opened = KOutputStream::openOutputStreamToFileAtPath(cooked, stream);
        // A success code without a stream counts as a failure too, since the recording needs the
        // stream itself.
        if (opened < 0 || !stream) {
            logMessage(kModule, this, kLogWarn, "can't open output stream: [%K], %s.",
                       static_cast<KObject*>(cooked.get()), resultDescription(opened));
            message = klocalize("Failed to open the output file", "[Desktop] Recording error -  message");
        } else {
            const KResult begun = m_recordingControl->startRecording(stream);
            if (begun >= 0) {
                // Set only once the connection has accepted the stream. stopRecording puts it back
                // to 0, so a refused recording must not leave a time here.
                m_recordingStartTime = KDate::timeIntervalSinceReferenceDate();
                return;
            }
            // A recording the connection refused is no recording: the user is told, as for a file
            // that does not open, rather than shown a recording that writes nothing.
            logMessage(kModule, this, kLogWarn, "recording did not start: %s (%d).", resultDescription(begun), begun);
            message = klocalize("Failed to open the output file", "[Desktop] Recording error -  message");
        }
    }
    // Without a platform helper no box is shown, and the warnings logged above are the only trace
    // of the failure.
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->showMessageBoxWithCompletion(nullptr,
                                             klocalize("Save recording", "[Desktop] Recording error - panel title"),
                                             message, klocalize("OK", ""), nullptr, nullptr, nullptr, 0);
}

void VLServerConnection::stopRecording() {
    if (m_recordingControl)
        m_recordingControl->finishRecording();
    // No recording runs any more: the viewer's indicator goes.
    m_recordingStartTime = 0;
}

// Asks for the path first; the picture is taken in screenshotPathChosen after the dialog has
// closed. It therefore shows the session as it is then, not as it was when the command was given.
void VLServerConnection::takeScreenshot() {
    logMessage(kModule, this, kLogDebug, "taking screenshot.");
    KSmartPtr<KString> title = klocalize("Save screenshot", "[Desktop] Viewer Toolbar - screenshot save dialog");
    KSmartPtr<KString> path = runSavePanel(utf8(title).c_str(), screenshotDirectory(), defaultScreenshotName(),
                                           klocalize("PNG images", "[Desktop] Screenshot - PNG filter"), "png");
    screenshotPathChosen(path);
}

void VLServerConnection::screenshotPathChosen(KString* path) {
    if (!path) {
        logMessage(kModule, this, kLogDebug, "screenshot: canceled.");
        return;
    }
    logMessage(kModule, this, kLogDebug, "screenshot: selected path: [%K].", static_cast<KObject*>(path));
    KSmartPtr<KString> cooked = pathWithExtension(path, "png");
    logMessage(kModule, this, kLogDebug, "screenshot: cookedPath: %K.", static_cast<KObject*>(cooked.get()));
    // A missing viewer and a viewer that returns no picture end the same way, before
    // createFileAtPath, so no empty file is written.
    KSmartPtr<KData> data = m_viewer ? m_viewer->screenshotData(0, 0) : nullptr;
    if (!data) {
        logMessage(kModule, this, kLogDebug, "screenshot: screenshotData() == NULL.");
        return;
    }
    const KResult written = KFileManager::defaultManager()->createFileAtPath(cooked, data);
    // The user is not told of a failed write, so the log keeps it as a warning.
    if (written != 0)
        logMessage(kModule, this, kLogWarn, "screenshot: %s (%d).", resultDescription(written), written);
    else
        logMessage(kModule, this, kLogDebug, "screenshot: done.");
}

// Replaces the present connection with one that plays a file. The order matters: the old
// connection is dropped, the new one is bound, the stream is given to the playback control, the
// renderer is set, and only then does the connection start.
void VLServerConnection::playRecording(KString* path) {
    logMessage(kModule, this, kLogDebug, "******** PLAY RECORDING ********");
    // Set before anything else, so that drop() and bindConnectionCallbacks() below already run
    // with the playback flag on.
    m_isPlayback = true;
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = m_settings;
    // The old connection must be dropped while m_connection still points to it; the assignment
    // below replaces that pointer.
    if (m_connection)
        drop();
    m_connection = VLRemoteConnection::connectionWithInitArgs(args);
    if (m_connection) {
        m_connectionInfo = kNew<VLRemoteConnectionInfo>(m_connection.get());
        bindConnectionCallbacks();
    }
    if (!m_playbackControl) {
        logMessage(kModule, this, kLogWarn, "no playback control.");
        // The state is changed before the delegate is called, so a delegate that looks at the
        // state from its callback already finds the failure.
        m_state = kVLServerConnectionFailed;
        if (m_delegate)
            m_delegate->connectionError(this, KResultNotImplemented);
        return;
    }
    KSmartPtr<KInputStream> stream;
    // A null path becomes an error code without any attempt to open it, and so shares the failure
    // branch below.
    const KResult opened = path ? KInputStream::openInputStreamWithFileAtPath(path, stream) : KResultInvalidArguments;
    if (opened < 0 || !stream) {
        logMessage(kModule, this, kLogWarn, "can't open input stream: [%s], %s.", path ? utf8(path).c_str() : "(null)",
                   resultDescription(opened));
        m_state = kVLServerConnectionFailed;
        // The open may report success and still give no stream. A general failure is passed on
        // then, so the delegate does not receive a success code as its error.
        if (m_delegate)
            m_delegate->connectionError(this, opened < 0 ? opened : KResultFail);
        return;
    }
    m_playbackEnded = false;
    m_playbackControl->restartPlayback(stream);
    // Kept so that openInputStream can open the same file again and play it from a fresh stream.
    m_recordingPath = path;
    // The renderer is created by its type name through the class factory and handed over before
    // start(), so the connection has it from the beginning.
    KSmartPtr<KObject> renderer = KClassFactory::shared()->createInstance(true, MVLPRenderer_statics::typeNameVal, 0);
    m_connection->setRenderer(kQueryClass<MVLPRenderer>(renderer));
    m_connection->start();
}

// Opens the recording again and restarts the playback with the new stream. Without a playback
// control or a remembered path there is nothing to open, and the result is still true. False means
// that the failure has already been reported to the delegate, if there is one, so the caller need
// not report it again.
bool VLServerConnection::openInputStream() {
    if (m_playbackControl && m_recordingPath) {
        KSmartPtr<KInputStream> stream;
        const KResult opened = KInputStream::openInputStreamWithFileAtPath(m_recordingPath, stream);
        if (opened < 0 || !stream) {
            const KResult code = opened < 0 ? opened : KResultFail;
            logMessage(kModule, this, kLogWarn, "can't open input stream: [%s], %s.", utf8(m_recordingPath).c_str(),
                       resultDescription(code));
            pause();
            // Written after pause(), so that the failed state is the one in place when the
            // delegate is told.
            m_state = kVLServerConnectionFailed;
            if (m_delegate)
                m_delegate->connectionError(this, code);
            return false;
        }
        m_playbackControl->restartPlayback(stream);
    }
    m_playbackEnded = false;
    return true;
}

// Sends the speed at the current index to the playback control. An index outside the list, an
// incomplete entry or a missing control leaves the speed as it was.
void VLServerConnection::applyPlaybackSpeed() {
    // The index is signed and the count unsigned, so a negative index is ruled out before the
    // cast. With an empty list every index is out of range.
    if (m_playbackSpeedIndex < 0 || uint64_t(m_playbackSpeedIndex) >= m_playbackSpeeds->count())
        return;
    KDictionary* speed =
        kQueryClass<KDictionary>(m_playbackSpeeds->objectPointerAtIndex(uint64_t(m_playbackSpeedIndex)));
    // A speed is stored as a fraction in two whole numbers: an entry with numer 3 and denom 2 is
    // passed on as 3 and 2, for one and a half times the speed, with no rounding on the way.
    KNumber* numerator = speed ? kQueryClass<KNumber>(speed->objectForKey(KSTR("numer"))) : nullptr;
    KNumber* denominator = speed ? kQueryClass<KNumber>(speed->objectForKey(KSTR("denom"))) : nullptr;
    if (!numerator || !denominator || !m_playbackControl)
        return;
    logMessage(kModule, this, kLogDebug, "setting playback speed: %d/%d.", numerator->intValue(),
               denominator->intValue());
    m_playbackControl->setPlaybackSpeed(numerator->intValue(), denominator->intValue());
}

// At the first entry the index stays at 0, but the speed is still sent again.
void VLServerConnection::slowerPlaybackSpeed() {
    if (m_playbackSpeedIndex > 0)
        --m_playbackSpeedIndex;
    applyPlaybackSpeed();
}

void VLServerConnection::fasterPlaybackSpeed() {
    // The count is made signed before 1 is taken off. For an empty list that gives -1, so index 0
    // does not move; in unsigned arithmetic it would wrap to a huge number and let the index run
    // on. With four entries, index 2 moves to 3 and stays there on further calls.
    if (m_playbackSpeedIndex < int64_t(m_playbackSpeeds->count()) - 1)
        ++m_playbackSpeedIndex;
    applyPlaybackSpeed();
}
