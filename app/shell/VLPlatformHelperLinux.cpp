#include "shell/VLPlatformHelperLinux.h"

#include "application/KAppSettings.h"
#include "connection/RFBKeymapStrings.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageDecoder.h"
#include "shell/VLAboutDialog.h"
#include "shell/VLAppDirectories.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLQApplication.h"
#include "shell/VLWebPages.h"
#include "system/KDataWithQByteArray.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"
#include "updater/KUpdater.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <spawn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

extern char** environ;

namespace {

std::vector<std::string>& openerPaths() {
    static std::vector<std::string> paths = {"/usr/bin/xdg-open", "/bin/xdg-open"};
    return paths;
}

KSmartPtr<KString> appcast(const char* path) { return KString::stringWithUTF8Format("%s%s", kVLWebHost, path); }

QString qtext(KString* text) { return text ? qStringFromKString(text) : QString(); }

}  // namespace

VLPlatformHelperLinux::VLPlatformHelperLinux()
    : m_fileManager(KFileManager::defaultManager()),
      m_normalBitmaps(kNew<KMutableDictionary>()),
      m_highBitmaps(kNew<KMutableDictionary>()),
      m_activeBitmaps(m_normalBitmaps.get()) {
    configureUpdater();
}

VLPlatformHelperLinux::~VLPlatformHelperLinux() {
    bool isFolder = false;
    if (m_clipboardFolder && m_fileManager->fileExistsAtPath(m_clipboardFolder.get(), &isFolder)) {
        logMessage("PlatformHelperLinux", this, kLogDebug, "removing clipboard temp folder: %K",
                   m_clipboardFolder.get());
        m_fileManager->removeItemAtPath(m_clipboardFolder.get());
    }
}

KSmartPtr<KString> VLPlatformHelperLinux::applicationIdentifier() {
    return KString::constantString(kVLApplicationIdentifier);
}
KSmartPtr<KString> VLPlatformHelperLinux::productCode() { return KString::constantString("vl-l"); }
KSmartPtr<KString> VLPlatformHelperLinux::buildNumber() { return KString::stringWithUTF8Format("%d", kVLBuildNumber); }
KSmartPtr<KString> VLPlatformHelperLinux::versionString() { return KString::constantString(kVLVersionString); }
KSmartPtr<KString> VLPlatformHelperLinux::shortVersionString() { return KString::constantString(kVLVersionString); }
KSmartPtr<KString> VLPlatformHelperLinux::vendorName() { return KString::constantString("Torvane"); }

void VLPlatformHelperLinux::quitApplication(bool confirm) {
    if (confirm) {
        uint64_t count = 0;
        VLQApplication* application = VLQApplication::instance();
        if (application && application->countWindowsCancellingTermination(&count)) {
            logMessage("PlatformHelperLinux", this, kLogDebug, "windows wnat to cancel termination [%llu].",
                       (unsigned long long)count);
            const int32_t answer =
                showMessageBox(productName().get(),
                               klocalize("You have several connections in progress. Are you sure you want to quit?",
                                         "[qt] Quit - question")
                                   .get(),
                               klocalize("Yes", "[qt] Quit - button").get(),
                               klocalize("No", "[qt] Quit - button").get(), nullptr, VLMessageBoxIconWarning);
            if (answer != 0)
                return;
        }
    }
    QCoreApplication::quit();
}

void VLPlatformHelperLinux::showLogsFolder() {
    KSmartPtr<KString> folder = logsFolderPath();
    if (folder)
        logMessage("PlatformHelperLinux", this, kLogDebug, "showing logs folder.");
    revealInFileManager(logFilePath(), folder.get());
}

double VLPlatformHelperLinux::primaryScaleFactor() { return 1.0; }
double VLPlatformHelperLinux::displayScaleFactor() { return 1.0; }
double VLPlatformHelperLinux::interfaceScaleFactor() { return 1.0; }

void VLPlatformHelperLinux::screenSize(int64_t* width, int64_t* height) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect();
    if (width)
        *width = geometry.width();
    if (height)
        *height = geometry.height();
}

void VLPlatformHelperLinux::availableScreenRect(int64_t* x, int64_t* y, int64_t* width, int64_t* height) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (x)
        *x = area.x();
    if (y)
        *y = area.y();
    if (width)
        *width = area.width();
    if (height)
        *height = area.height();
}

void VLPlatformHelperLinux::beep() { QApplication::beep(); }

int32_t VLPlatformHelperLinux::showMessageBox(KString* title, KString* text, KString* first, KString* second,
                                              KString* third, int32_t icon) {
    QMessageBox box;
    box.setWindowTitle(qtext(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(qtext(text));
    switch (icon) {
    case VLMessageBoxIconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case VLMessageBoxIconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case VLMessageBoxIconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case VLMessageBoxIconCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if (first && second && third) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(qtext(first));
        box.button(QMessageBox::No)->setText(qtext(second));
        box.button(QMessageBox::Cancel)->setText(qtext(third));
        return box.exec();
    }
    if (first && second) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(qtext(first));
        box.button(QMessageBox::No)->setText(qtext(second));
        return box.exec() == QMessageBox::Yes ? 0 : 1;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(qtext(first));
    box.exec();
    return 0;
}

void VLPlatformHelperLinux::showMessageBoxWithCompletion(MVLAlertCompletion* target, KString* title, KString* text,
                                                         KString* first, KString* second, KString* third, void* context,
                                                         int32_t icon) {
    const int32_t choice = showMessageBox(title, text, first, second, third, icon);
    if (target)
        target->alertFinished(choice, context);
}

KSmartPtr<KString> VLPlatformHelperLinux::dataFolderName() { return m_folderName; }
KSmartPtr<KString> VLPlatformHelperLinux::dataFolderPath() { return m_folderPath; }
int64_t VLPlatformHelperLinux::processIdentifier() { return int64_t(getpid()); }

KSmartPtr<KString> VLPlatformHelperLinux::logsFolderPath() {
    KSmartPtr<KString> folder = dataFolderPath();
    return folder ? folder->stringByAppendingPathComponent(KString::constantString("logs").get()) : nullptr;
}

KSmartPtr<KString> VLPlatformHelperLinux::operatingSystemVersionString() {
    const VLAppDirectories::OSVersion os = VLAppDirectories::operatingSystemVersion();
    return KString::stringWithUTF8Format("Linux %s (%d.%d.%d)", os.name.c_str(), os.major, os.minor, os.patch);
}

void VLPlatformHelperLinux::reservedOperation() {}

// ---- URLs and folders.

// Only an executable in R/usr/bin has a bundle root R. Taking the grandparent of any executable's
// folder would make a root of /home or /usr for an ordinary build or install, and cutting that out
// of the environment would corrupt HOME, PATH and the rest for the opened program.
std::string VLPlatformHelperLinux::bundleRootForExecutable(const std::string& executable) {
    const size_t slash = executable.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string folder = executable.substr(0, slash);
    static const std::string kBin = "/usr/bin";
    if (folder.size() <= kBin.size() || folder.compare(folder.size() - kBin.size(), kBin.size(), kBin) != 0)
        return std::string();
    return folder.substr(0, folder.size() - kBin.size());
}

// Paths inside the bundle lose the root, one colon-separated element at a time and only where the
// root is a whole leading path (so /opt/xy survives a root of /opt/x); an element that is the root
// itself goes, and a variable left with no element at all is not passed, as an empty search path
// would mean the current folder to many programs. Text that merely mentions the root stays.
std::vector<std::string> VLPlatformHelperLinux::childEnvironment(const std::string& root,
                                                                 const char* const* environment) {
    std::vector<std::string> result;
    for (const char* const* entry = environment; entry && *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (root.empty() || equals == std::string::npos) {
            result.push_back(text);
            continue;
        }
        const std::string value = text.substr(equals + 1);
        if (value.find(root) == std::string::npos) {
            result.push_back(text);
            continue;
        }
        std::string rewritten;
        bool any = false;
        size_t start = 0;
        for (;;) {
            const size_t colon = value.find(':', start);
            std::string element = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            bool keep = true;
            if (element == root)
                keep = false;
            else if (element.size() > root.size() && element.compare(0, root.size(), root) == 0 &&
                     element[root.size()] == '/')
                element = element.substr(root.size());
            if (keep) {
                if (any)
                    rewritten += ':';
                rewritten += element;
                any = true;
            }
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
        if (any)
            result.push_back(text.substr(0, equals + 1) + rewritten);
    }
    return result;
}

void VLPlatformHelperLinux::setOpenerPaths(const std::vector<std::string>& paths) { openerPaths() = paths; }

KResult VLPlatformHelperLinux::openURL(KString* url, bool flag) {
    if (!url)
        return KResultInvalidArguments;
    char resolved[PATH_MAX];
    const std::string root = realpath("/proc/self/exe", resolved) ? bundleRootForExecutable(resolved) : std::string();
    std::vector<std::string> environment = childEnvironment(root, environ);
    std::vector<char*> environmentPointers;
    environmentPointers.reserve(environment.size() + 1);
    for (std::string& entry : environment)
        environmentPointers.push_back(&entry[0]);
    environmentPointers.push_back(nullptr);
    std::string target = url->UTF8String();
    for (std::string program : openerPaths()) {
        char* arguments[] = {&program[0], &target[0], nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environmentPointers.data()) == 0)
            break;
    }
    return KResultFail;
}

KResult VLPlatformHelperLinux::revealInFileManager(KString* filePath, KString* folderPath) {
    if (!filePath)
        return KResultInvalidArguments;
    bool isFolder = false;
    KSmartPtr<KString> chosen;
    if (folderPath && m_fileManager->fileExistsAtPath(folderPath, &isFolder))
        chosen = folderPath;
    else if (m_fileManager->fileExistsAtPath(filePath, &isFolder))
        // The folder that holds it: the file's bare name would be opened relative to wherever the
        // program was started.
        chosen = filePath->stringByDeletingLastPathComponent();
    if (!chosen || chosen->length() == 0)
        return KResultFail;
    return openURL(chosen.get(), false);
}

void VLPlatformHelperLinux::showAboutPanel() {
    logMessage("PlatformHelperLinux", this, kLogDebug, "showing about panel.");
    VLAboutDialog* dialog = VLAboutDialog::sharedDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// ---- Shortcut texts and pictures.

KSmartPtr<KString> VLPlatformHelperLinux::keyDisplayName(KString* name) { return modifierKeyName(name); }

KSmartPtr<KString> VLPlatformHelperLinux::shortcutTextFor(uint16_t modifiers, uint16_t keysym) {
    KSmartPtr<RFBKeymapStrings> names = RFBKeymapStrings::sharedInstance();
    KSmartPtr<KString> key =
        names ? names->nameForKeysym(keysym) : KString::stringWithUTF8Format("Unknown (%d)", int(keysym));
    std::string text;
    static const struct {
        uint16_t bit;
        const char* prefix;
    } kPrefixes[] = {{4, "Ctrl+"}, {1, "Shift+"}, {2, "Alt+"}, {16, "Win+"}, {8, "Cmd+"}};
    for (const auto& prefix : kPrefixes)
        if (modifiers & prefix.bit)
            text += prefix.prefix;
    text += KString::UTF8String(key.get()) ? KString::UTF8String(key.get()) : "";
    return KString::stringWithUTF8String(text.c_str());
}

KSmartPtr<KString> VLPlatformHelperLinux::shortcutText(const VLShortcutKeys& shortcut, bool flag) {
    return shortcutTextFor(shortcut.modifiers, shortcut.keysym);
}

KSmartPtr<KString> VLPlatformHelperLinux::secondaryShortcutText(const VLShortcutKeys& shortcut, bool flag) {
    return shortcutTextFor(shortcut.secondModifiers, shortcut.secondKeysym);
}

KSmartPtr<KBitmap> VLPlatformHelperLinux::loadResourceBitmap(KString* name) {
    const QString path = QStringLiteral(":/") + qStringFromKString(name);
    if (!QFile::exists(path))
        return nullptr;
    KSmartPtr<KData> data = dataWithContentsOfQFile(path);
    if (!data)
        return nullptr;
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    if (!bitmap || KImageDecoder::decodeImageData(data.get(), bitmap.get()) != 0)
        return nullptr;
    return bitmap;
}

KResult VLPlatformHelperLinux::loadBitmapNamed(KString* name) {
    if (!name)
        return KResultInvalidArguments;
    if (bitmapNamed(name))
        return 0;
    KSmartPtr<KBitmap> normal = loadResourceBitmap(name);
    if (!normal)
        return KResultFail;
    m_normalBitmaps->setObjectForKey(normal.get(), name);
    KSmartPtr<KString> extension = name->pathExtension();
    KSmartPtr<KString> stem = name->stringByDeletingPathExtension();
    for (const char* suffix : {"@2x", "_2x"}) {
        KSmartPtr<KString> high = extension && extension->length() > 0
                                      ? KString::stringWithUTF8Format("%K%s.%K", stem.get(), suffix, extension.get())
                                      : KString::stringWithUTF8Format("%K%s", stem.get(), suffix);
        if (KSmartPtr<KBitmap> bitmap = loadResourceBitmap(high.get())) {
            m_highBitmaps->setObjectForKey(bitmap.get(), name);
            return 0;
        }
    }
    logMessage("PlatformHelperLinux", this, kLogDebug, "failed to load high resolution bitmap for [%s].",
               name->UTF8String());
    m_highBitmaps->setObjectForKey(normal.get(), name);
    return 0;
}

void VLPlatformHelperLinux::setUsesHighResolutionBitmaps(bool high) {
    m_activeBitmaps = high ? m_highBitmaps.get() : m_normalBitmaps.get();
}

KSmartPtr<KBitmap> VLPlatformHelperLinux::bitmapNamed(KString* name) {
    return name ? kQueryClass<KBitmap>(m_activeBitmaps->objectForKey(name)) : nullptr;
}

// ---- The updater.

void VLPlatformHelperLinux::configureUpdater() {
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    if (!updater)
        return;
    updater->setAppcastURL(appcast(kVLReleaseAppcastPath).get());
    updater->setManualUpdateURLs(downloadPageURL().get(), nullptr);
    updater->setApplicationInfo(KString::constantString(kVLApplicationIdentifier).get(),
                                KString::constantString(kVLVersionString).get(), kVLBuildNumber);
    updater->setModal(false);
    updater->setSiParameter(operatingSystemVersionString().get());
    updater->firstCheckDelay = 5;
    updater->setCheckInterval(21600);
    updater->notifyOnly = true;
    updater->setAutoCheck(true);
    updater->addDelegate(
        kSelector(static_cast<VLPlatformHelper*>(this), &VLPlatformHelper::updaterDidPrepareUpdate).get());
    applyAppcastChannel();
}

void VLPlatformHelperLinux::initializeUpdater() {
    logMessage("PlatformHelperLinux", this, kLogDebug, "initializing updater.");
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    if (!updater)
        return;
    updater->setApplicationInfo(applicationIdentifier().get(), versionString().get(), kVLBuildNumber);
    updater->setModal(false);
    updater->setSiParameter(operatingSystemVersionString().get());
    // The constructor registered the delegate already; a second entry would apply a package twice.
    applyAppcastChannel();
}

void VLPlatformHelperLinux::applyAppcastChannel() {
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    if (!updater)
        return;
    KSmartPtr<KString> channel = KAppSettings::stringForKey(KAppSettings::defaultSettings().get(),
                                                            KString::constantString("appcastChannel").get());
    if (KString::stringsEqual(channel.get(), KString::constantString("testing").get())) {
        updater->setCheckInterval(1800);
        updater->setAppcastURL(appcast(kVLTestingAppcastPath).get());
        return;
    }
    updater->setCheckInterval(86400);
    updater->setAppcastURL(appcastURLOverride() ? appcastURLOverride() : appcast(kVLReleaseAppcastPath).get());
}

void VLPlatformHelperLinux::checkForUpdates() {
    if (KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater())
        updater->checkForUpdates(false);
}
