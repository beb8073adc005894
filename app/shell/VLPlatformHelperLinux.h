// The Linux platform helper: Qt widgets for dialogs and the clipboard, xdg-open for URLs and
// folders.
#pragma once

#include "shell/VLPlatformHelper.h"

#include <string>
#include <vector>

class KArray;
class KFileManager;
class KMutableDictionary;
class QMimeData;

K_CLASS_STATICS(VLPlatformHelperLinux);

class VLPlatformHelperLinux : public KInherits<VLPlatformHelper, VLPlatformHelperLinux_statics::typeNameVal> {
public:
    VLPlatformHelperLinux();
    ~VLPlatformHelperLinux() override;

    KSmartPtr<KString> applicationIdentifier() override;
    KSmartPtr<KString> productCode() override;
    KSmartPtr<KString> buildNumber() override;
    KSmartPtr<KString> versionString() override;
    KSmartPtr<KString> shortVersionString() override;
    KSmartPtr<KString> vendorName() override;
    void quitApplication(bool confirm) override;
    void showLogsFolder() override;
    double primaryScaleFactor() override;
    double displayScaleFactor() override;
    double interfaceScaleFactor() override;
    void screenSize(int64_t* width, int64_t* height) override;
    void availableScreenRect(int64_t* x, int64_t* y, int64_t* width, int64_t* height) override;
    void beep() override;
    int32_t showMessageBox(KString* title, KString* text, KString* first, KString* second, KString* third,
                           int32_t icon) override;
    void showMessageBoxWithCompletion(MVLAlertCompletion* target, KString* title, KString* text, KString* first,
                                      KString* second, KString* third, void* context, int32_t icon) override;
    KSmartPtr<KString> dataFolderName() override;
    KSmartPtr<KString> dataFolderPath() override;
    int64_t processIdentifier() override;
    KSmartPtr<KString> logsFolderPath() override;
    KSmartPtr<KString> operatingSystemVersionString() override;
    KResult setLocalClipboard(VLClipboard* clipboard) override;
    KResult readLocalClipboard(VLClipboard* clipboard) override;
    KResult readLocalClipboardType(KString* type, VLClipboard* clipboard) override;
    KResult readLocalClipboardPromises(VLClipboard* clipboard) override;
    void setClipboardString(KString* text) override;
    void reservedOperation() override;
    KResult openURL(KString* url, bool flag) override;
    void showAboutPanel() override;
    void checkForUpdates() override;
    KResult revealInFileManager(KString* filePath, KString* folderPath) override;
    KSmartPtr<KString> keyDisplayName(KString* name) override;
    KSmartPtr<KString> shortcutText(const VLShortcutKeys& shortcut, bool flag) override;
    KSmartPtr<KString> secondaryShortcutText(const VLShortcutKeys& shortcut, bool flag) override;
    KResult loadBitmapNamed(KString* name) override;
    void setUsesHighResolutionBitmaps(bool high) override;
    KSmartPtr<KBitmap> bitmapNamed(KString* name) override;
    void initializeUpdater() override;
    void applyAppcastChannel() override;

    // ---- The pieces of openURL and of the clipboard, open to tests.

    // The root of the self-contained bundle the executable runs from ("R" for R/usr/bin/app),
    // or empty when it does not run from one (a normal install in /usr/bin, /usr/local/bin or a
    // build folder). Only a folder ending in usr/bin counts: two folders cut off any other
    // executable's folder would name a system folder (/ or /home) as the bundle.
    static std::string bundleRootForExecutable(const std::string& executable);
    // The environment for programs started from a bundle: in every ':'-separated value, the
    // elements inside the bundle point at the system's own folders instead (R/usr/lib becomes
    // /usr/lib, R itself is dropped); a variable left without elements is dropped. Outside a
    // bundle (empty root) the environment is passed unchanged. Whole elements are rewritten
    // rather than the root's text cut out wherever it stands, which would mangle values that
    // merely contain it (a root of /opt/x also turns /opt/xtra into tra), and a variable left
    // empty is not passed on empty (a shell reads an empty PATH as the current folder).
    static std::vector<std::string> childEnvironment(const std::string& root, const char* const* environment);
    // The programs openURL tries, in order ("/usr/bin/xdg-open", "/bin/xdg-open").
    static void setOpenerPaths(const std::vector<std::string>& paths);
    // A received file's name as it may be written into the clipboard folder: the last path
    // element, refusing (empty result) "", ".", "..", and names holding a NUL.
    static std::string safeClipboardFileName(KString* name);
    // The temporary folder the last received files were placed in, or null.
    KString* lastClipboardFilesFolder() const { return m_lastFilesFolder.get(); }

private:
    KResult readFiles(VLClipboard* clipboard, const QMimeData* data);
    KResult readRTF(VLClipboard* clipboard, const QMimeData* data);
    KResult readHTML(VLClipboard* clipboard, const QMimeData* data);
    KResult readText(VLClipboard* clipboard, const QMimeData* data);
    KResult readImage(VLClipboard* clipboard, const QMimeData* data);
    KResult readAll(VLClipboard* clipboard);
    KResult writeFormats(VLClipboard* clipboard);
    void placeFiles(KArray* files);
    KSmartPtr<KBitmap> loadResourceBitmap(KString* name);
    KSmartPtr<KString> shortcutTextFor(uint16_t modifiers, uint16_t keysym);
    void configureUpdater();

    KSmartPtr<KFileManager> m_fileManager;
    KSmartPtr<KMutableDictionary> m_normalBitmaps;
    KSmartPtr<KMutableDictionary> m_highBitmaps;
    KMutableDictionary* m_activeBitmaps;  // one of the two above
    KSmartPtr<KString> m_lastFilesFolder;
};
