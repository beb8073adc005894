// Everything that differs between desktop platforms, behind one class-factory singleton: the
// program's names and version, folders and log files, message boxes and quitting, screen
// geometry, opening URLs and folders, the local clipboard, shortcut texts, high-density
// pictures and the updater's set-up. VLPlatformHelperLinux is the one implementation.
//
// Main thread for everything that touches widgets, the clipboard or the picture caches; the
// text and folder operations read fields that are set before the event loop starts.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <cstdint>

class KBitmap;
class KLoggerOutputStream;
class KString;
class VLClipboard;

K_CLASS_STATICS(VLPlatformHelper);

// The one who hears a message box's choice.
K_CLASS_STATICS(MVLAlertCompletion);
class MVLAlertCompletion : public MObject {
    K_INTERFACE(MVLAlertCompletion, MObject)

public:
    virtual void alertFinished(int32_t choice, void* context) = 0;
};

// A key-mapper shortcut entry: two key combinations, each a modifier mask (shift 1, alt 2,
// ctrl 4, cmd 8, win 16) and an X keysym.
struct VLShortcutKeys {
    uint16_t modifiers;
    uint16_t keysym;
    uint16_t secondModifiers;
    uint16_t secondKeysym;
};

// Icon kinds of the message boxes.
enum VLMessageBoxIcon : int32_t {
    VLMessageBoxIconNone = 0,
    VLMessageBoxIconQuestion = 1,
    VLMessageBoxIconInformation = 2,
    VLMessageBoxIconWarning = 3,
    VLMessageBoxIconCritical = 4,
};

class VLPlatformHelper : public KInherits<KObject, VLPlatformHelper_statics::typeNameVal> {
public:
    VLPlatformHelper();
    ~VLPlatformHelper() override;

    // The class factory's shared helper, or null.
    static KSmartPtr<VLPlatformHelper> sharedHelper();

    virtual KSmartPtr<KString> applicationIdentifier() = 0;
    virtual KSmartPtr<KString> productCode() = 0;
    virtual KSmartPtr<KString> buildNumber() = 0;
    virtual KSmartPtr<KString> versionString() = 0;
    virtual KSmartPtr<KString> shortVersionString() = 0;
    virtual KSmartPtr<KString> applicationName();
    virtual KSmartPtr<KString> cloudServiceName();
    virtual KSmartPtr<KString> productName();
    // The display name of the agent that runs on the computers the program reaches.
    KSmartPtr<KString> agentProductName();
    virtual KSmartPtr<KString> twitterAccountName();
    virtual KSmartPtr<KString> facebookPageName();
    virtual KSmartPtr<KString> agentName();
    virtual KSmartPtr<KString> vendorName() = 0;
    // With `confirm`, windows with work in progress are asked about first.
    virtual void quitApplication(bool confirm) = 0;
    virtual void showLogsFolder() = 0;
    virtual double primaryScaleFactor() = 0;
    virtual double displayScaleFactor() = 0;
    virtual double interfaceScaleFactor();
    virtual void screenSize(int64_t* width, int64_t* height) = 0;
    virtual void availableScreenRect(int64_t* x, int64_t* y, int64_t* width, int64_t* height) = 0;
    virtual void beep() = 0;
    // Three titles: the Qt value of the button (Yes 16384, No 65536, Cancel 4194304); two: 0 for
    // the first, 1 otherwise; one: 0.
    virtual int32_t showMessageBox(KString* title, KString* text, KString* first, KString* second, KString* third,
                                   int32_t icon) = 0;
    virtual void showMessageBoxWithCompletion(MVLAlertCompletion* target, KString* title, KString* text, KString* first,
                                              KString* second, KString* third, void* context, int32_t icon) = 0;
    virtual KSmartPtr<KString> dataFolderName() = 0;
    virtual KSmartPtr<KString> dataFolderPath();
    virtual int64_t processIdentifier() = 0;
    virtual KSmartPtr<KString> logsFolderPath() = 0;
    virtual KSmartPtr<KString> operatingSystemVersionString() = 0;
    virtual KResult setLocalClipboard(VLClipboard* clipboard) = 0;
    virtual KResult readLocalClipboard(VLClipboard* clipboard) = 0;
    virtual KResult readLocalClipboardType(KString* type, VLClipboard* clipboard) = 0;
    virtual KResult readLocalClipboardPromises(VLClipboard* clipboard) = 0;
    virtual KSmartPtr<VLClipboard> clipboardFilterPromises(VLClipboard* clipboard);
    virtual void setClipboardString(KString* text) = 0;
    virtual void reservedOperation() = 0;
    // -5 for null; otherwise -1 (nobody looks at the answer).
    virtual KResult openURL(KString* url, bool flag) = 0;
    virtual void showAboutPanel() = 0;
    virtual void checkForUpdates() = 0;
    virtual KResult revealInFileManager(KString* filePath, KString* folderPath) = 0;
    virtual KSmartPtr<KString> modifierKeyName(KString* name);
    virtual KSmartPtr<KString> keyDisplayName(KString* name) = 0;
    virtual KSmartPtr<KString> shortcutText(const VLShortcutKeys& shortcut, bool flag) = 0;
    virtual KSmartPtr<KString> secondaryShortcutText(const VLShortcutKeys& shortcut, bool flag) = 0;
    virtual KResult loadBitmapNamed(KString* name) = 0;
    virtual void setUsesHighResolutionBitmaps(bool high) = 0;
    virtual KSmartPtr<KBitmap> bitmapNamed(KString* name) = 0;
    virtual void initializeUpdater() = 0;
    virtual void applyAppcastChannel() = 0;
    virtual void* nativeObject();

    // Start-up: the data folder's name and path and the clipboard's temporary folder (null when
    // it could not be made).
    void setFolders(KString* name, KString* path, KString* clipboardFolder);
    // Once per process: the rotating log file in the logs folder.
    void setUpLogFile();
    // 2 or 3: the log file's level; at 3 the lines also carry thread, module and object.
    void setFileLoggerLevel(int32_t level);
    void setAppcastURLOverride(KString* url) { m_appcastURLOverride = url; }
    KString* appcastURLOverride() const { return m_appcastURLOverride.get(); }
    KString* logFilePath() const { return m_logFilePath.get(); }
    KLoggerOutputStream* logFileOutput() const { return m_logOutput.get(); }
    // The updater's delegate: a downloaded and verified package.
    void updaterDidPrepareUpdate(KString* packagePath);

    // The program's web pages, opened with openURL.
    void openHelpPage();
    void openFeedbackPage();
    void openSupportPage();
    void openTwitterPage();
    void openFacebookPage();
    KSmartPtr<KString> productPageURL();
    KSmartPtr<KString> supportURL();
    KSmartPtr<KString> downloadPageURL();
    KSmartPtr<KString> remoteComputersHelpURL();
    KSmartPtr<KString> apiHelpURL();

protected:
    KSmartPtr<KString> m_folderName;
    KSmartPtr<KString> m_folderPath;
    KSmartPtr<KString> m_clipboardFolder;

private:
    KSmartPtr<KLoggerOutputStream> m_logOutput;
    KSmartPtr<KString> m_logsFolder;
    KSmartPtr<KString> m_logFilePath;
    bool m_logFileSetUp;
    KSmartPtr<KString> m_appcastURLOverride;
};
