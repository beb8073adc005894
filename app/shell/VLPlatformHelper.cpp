#include "shell/VLPlatformHelper.h"

#include "application/KAppSettings.h"
#include "connection/VLClipboard.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KLogger.h"
#include "core/KLoggerOutputStream.h"
#include "core/KString.h"
#include "shell/VLAppDirectories.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLWebPages.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"
#include "system/KOutputStreamFileRotate.h"
#include "system/KSystemDirectories.h"
#include "updater/KUpdater.h"

namespace {

constexpr int64_t kLogFileSize = 2097152;
constexpr int64_t kLogFilesKept = 5;

KSmartPtr<KString> page(const char* path) { return KString::stringWithUTF8Format("%s%s", kVLWebHost, path); }

}  // namespace

VLPlatformHelper::VLPlatformHelper() : m_logFileSetUp(false) {}

VLPlatformHelper::~VLPlatformHelper() = default;

KSmartPtr<VLPlatformHelper> VLPlatformHelper::sharedHelper() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLPlatformHelper_statics::typeNameVal);
    return kQueryClass<VLPlatformHelper>(object.get());
}

KSmartPtr<KString> VLPlatformHelper::applicationName() { return productName(); }
KSmartPtr<KString> VLPlatformHelper::cloudServiceName() { return KString::constantString("Torvane Cloud"); }
KSmartPtr<KString> VLPlatformHelper::productName() { return KString::constantString(kVLProductName); }

KSmartPtr<KString> VLPlatformHelper::agentProductName() { return KString::constantString(kVLAgentProductName); }
KSmartPtr<KString> VLPlatformHelper::twitterAccountName() { return KString::constantString("Torvane"); }
KSmartPtr<KString> VLPlatformHelper::facebookPageName() { return KString::constantString("Torvane"); }
KSmartPtr<KString> VLPlatformHelper::agentName() { return KString::constantString("Torvane Vantor Quellink Agent"); }
double VLPlatformHelper::interfaceScaleFactor() { return primaryScaleFactor(); }

KSmartPtr<KString> VLPlatformHelper::dataFolderPath() {
    return VLAppDirectories::applicationSupportDirectory(KString::UTF8String(m_folderName.get()), false);
}

KSmartPtr<VLClipboard> VLPlatformHelper::clipboardFilterPromises(VLClipboard* clipboard) {
    return KSmartPtr<VLClipboard>(clipboard);
}

KSmartPtr<KString> VLPlatformHelper::modifierKeyName(KString* name) {
    static const struct {
        const char* name;
        const char* text;
    } kNames[] = {{"modifier_shift", "Shift"},
                  {"modifier_alt", "Alt"},
                  {"modifier_ctrl", "Ctrl"},
                  {"modifier_cmd", "Cmd"},
                  {"modifier_win", "Win"}};
    for (const auto& entry : kNames)
        if (KString::stringsEqual(name, KString::constantString(entry.name).get()))
            return klocalize(entry.text, "[qt] Shortcuts - modifier");
    return KSmartPtr<KString>(name);
}

void* VLPlatformHelper::nativeObject() { return nullptr; }

void VLPlatformHelper::setFolders(KString* name, KString* path, KString* clipboardFolder) {
    m_folderName = name;
    m_folderPath = path;
    m_clipboardFolder = clipboardFolder;
}

void VLPlatformHelper::setUpLogFile() {
    if (m_logFileSetUp)
        return;
    KSmartPtr<KString> folder = logsFolderPath();
    if (!folder) {
        logMessage("PHelper", this, kLogWarn, "no system logs dir.");
        m_logFileSetUp = true;
        return;
    }
    m_logsFolder = folder;
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KSmartPtr<KString> rotateKey = KString::constantString("isUsingLogRotate");
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    if (!KAppSettings::boolForKey(settings.get(), rotateKey.get())) {
        // Log files of the older, non-rotating kind go. A folder that is not there has nothing
        // to clear, so rotation counts as enabled rather than failing on every first start.
        bool isFolder = false;
        KResult removed = files->fileExistsAtPath(folder.get(), &isFolder) ? files->removeItemAtPath(folder.get()) : 0;
        if (removed != 0) {
            logMessage("PHelper", this, kLogDebug, "failed to enable log rotate.");
        } else {
            logMessage("PHelper", this, kLogDebug, "removed old logs, enabled log rotate.");
            KAppSettings::setBoolForKey(settings.get(), true, rotateKey.get());
            if (settings)
                settings->synchronize();
        }
    }
    bool isFolder = false;
    if (!files->fileExistsAtPath(folder.get(), &isFolder)) {
        KResult made = files->createDirectoryAtPath(folder.get(), true, nullptr);
        if (made != 0) {
            logMessage("PHelper", this, kLogWarn, "logs dir creation failed: %s.", resultDescription(made));
            logMessage("PHelper", this, kLogWarn, "no logs dir.");
            m_logFileSetUp = true;
            return;
        }
    } else if (!isFolder) {
        logMessage("PHelper", this, kLogWarn, "logs dir is file.");
        logMessage("PHelper", this, kLogWarn, "no logs dir.");
        m_logFileSetUp = true;
        return;
    }
    const int32_t level =
        KAppSettings::boolForKey(settings.get(), KString::constantString("verboseLogs").get()) ? kLogDebug : kLogInfo;
    KSmartPtr<KString> name = KString::stringWithUTF8Format("%K.log", productName().get());
    m_logFilePath = folder->stringByAppendingPathComponent(name.get());
    KSmartPtr<KOutputStreamFileRotate> stream = KOutputStreamFileRotate::init();
    KResult opened = stream->openWithPath(m_logFilePath.get(), kLogFileSize, kLogFilesKept);
    logMessage("PHelper", this, kLogDebug, "using log file: [%K], level: %d.", m_logFilePath.get(), level);
    KSmartPtr<KLogger> logger = KLogger::sharedLogger();
    // A rotating stream that could not open its file tries again, and reports failing, at every
    // message written to it: this run goes without a log file and says so once.
    m_logOutput = opened == KResultOK ? KLogger::outputToStream(level, stream.get()) : nullptr;
    if (m_logOutput) {
        setFileLoggerLevel(level);
        logger->addOutput(m_logOutput.get());
    } else {
        logMessage("PHelper", this, kLogWarn, "logger init failed.");
    }
    m_logFileSetUp = true;
}

void VLPlatformHelper::setFileLoggerLevel(int32_t level) {
    if (!m_logOutput)
        return;
    logMessage("PHelper", this, kLogDebug, "setting file logger log level to %d.", level);
    m_logOutput->level = level;
    m_logOutput->showDate = true;
    m_logOutput->showTime = true;
    m_logOutput->showThread = level == kLogDebug;
    m_logOutput->showModule = level == kLogDebug;
    m_logOutput->showObject = level == kLogDebug;
}

void VLPlatformHelper::updaterDidPrepareUpdate(KString* packagePath) {
    // The package takes the running executable's place, and the program quits so that the next
    // start runs it. The Linux file manager does not carry out that replacement, so here a
    // prepared package ends in the updater's error 2007.
    KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
    KSmartPtr<KString> executable = directories ? directories->executablePath() : nullptr;
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    if (executable && files && files->copyItemAtPath(packagePath, executable.get()) == KResultOK) {
        quitApplication(false);
        return;
    }
    if (KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater())
        updater->installFailed();
}

void VLPlatformHelper::openHelpPage() { openURL(page(kVLHelpPagePath).get(), false); }
void VLPlatformHelper::openFeedbackPage() { openURL(page(kVLForumPagePath).get(), false); }
void VLPlatformHelper::openSupportPage() { openURL(page(kVLSupportPagePath).get(), false); }
void VLPlatformHelper::openTwitterPage() { openURL(KString::constantString(kVLTwitterPage).get(), false); }
void VLPlatformHelper::openFacebookPage() { openURL(KString::constantString(kVLFacebookPage).get(), false); }
KSmartPtr<KString> VLPlatformHelper::productPageURL() { return page(kVLProductPagePath); }
KSmartPtr<KString> VLPlatformHelper::supportURL() { return page(kVLSupportPagePath); }
KSmartPtr<KString> VLPlatformHelper::downloadPageURL() { return page(kVLDownloadPagePath); }
KSmartPtr<KString> VLPlatformHelper::remoteComputersHelpURL() { return page(kVLRemoteComputersHelpPath); }
KSmartPtr<KString> VLPlatformHelper::apiHelpURL() { return page(kVLAPIHelpPath); }
