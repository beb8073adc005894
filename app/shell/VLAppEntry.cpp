#include "shell/VLAppEntry.h"

#include "CrashReporterLinux/KCrashReporterLinux.h"
#include "KKeychain.h"
#include "MKeychainGeneric.h"
#include "VLKeychainKeyFile.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KLogger.h"
#include "core/KLoggerOutput.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "crypto/KCryptoAlgorithms.h"
#include "shell/VLAppDirectories.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLAppSettingsController.h"
#include "shell/VLAppSettingsDefaults.h"
#include "shell/VLAppTranslators.h"
#include "shell/VLDispatcher.h"
#include "shell/VLInstanceManager.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLMasterPasswordController.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLQApplication.h"
#include "shell/VLQtClipboardObserver.h"
#include "system/KCommandLine.h"
#include "system/KDLL.h"
#include "system/KFileManager.h"
#include "system/KLocale.h"
#include "system/KLocalize.h"
#include "system/KQtRunLoop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

// After Qt: Xlib defines macros that Qt's headers use as names.
#include <EGL/egl.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <sys/time.h>
#include <system_error>
#include <thread>

// Outside any namespace, as Qt's resource macro requires.
static void initialiseResources() { Q_INIT_RESOURCE(velmora); }

void registerAppResources() { initialiseResources(); }

namespace {

// Fontconfig's configuration and font caches and the crypto library's algorithms are each read
// once per process, by whatever needs them first: the first widget's text and the keychain's key,
// a few milliseconds on the main thread between the Qt application and the first window. A
// thread of their own reads them while the main thread makes the Qt application, so that those
// first users find them ready. Both libraries let a first use race another: the first set-up to
// finish is kept (fontconfig) or the other waits for it (the algorithms), so a main thread that
// comes early only does what it did before.
class StartUpWarmer {
public:
    StartUpWarmer() {
        try {
            m_thread = std::thread([] {
                FcInit();
                kDigestAlgorithm(KDigestAlgorithm::SHA256);
            });
        } catch (const std::system_error&) {
            // No thread: the first users read them as they always could.
        }
    }
    ~StartUpWarmer() {
        if (m_thread.joinable())
            m_thread.join();
    }
    StartUpWarmer(const StartUpWarmer&) = delete;
    StartUpWarmer& operator=(const StartUpWarmer&) = delete;

private:
    std::thread m_thread;
};

// Ends the program once the user has closed its last window while it shows no tray icon: with
// no window and no icon left nothing of it could be reached again. While the icon is shown (the
// preference, on a desktop with a tray), a closed window only hides, and the icon brings it back.
// Windows that go away on their own (a progress panel, the master password's dialog) end nothing;
// a window closed by the user is given a moment to take its session with it.
class LastWindowWatcher : public QObject {
public:
    LastWindowWatcher() {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            if (window->isTopLevel() && !window->transientParent()) {
                m_checks = 0;
                m_timer.start();
            }
        }
        return false;
    }

private:
    void check() {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->type() != Qt::ToolTip && window->type() != Qt::Popup) {
                // Still shown: the close was refused or is under way.
                if (++m_checks >= 30)
                    m_timer.stop();
                return;
            }
        m_timer.stop();
        if (trayIconShown()) {
            logMessage("App", nullptr, kLogDebug, "the last window was closed: the tray icon stays.");
            return;
        }
        logMessage("App", nullptr, kLogDebug, "the last window was closed: quitting.");
        QCoreApplication::quit();
    }

    static bool trayIconShown() {
        return QSystemTrayIcon::isSystemTrayAvailable() &&
               KAppSettings::boolForKey(KAppSettings::defaultSettings().get(),
                                        KString::constantString("isShowingIconInMenubar").get());
    }

    QTimer m_timer;
    int m_checks = 0;
};

// Ends the program the way its Quit does when the desktop or a terminal asks it to end (SIGTERM
// at logout, SIGINT, SIGHUP): the event loop returns and the shut-down saves what the user left,
// where the signal's default action would end the process on the spot. The handler only writes a
// byte to a pipe that the event loop watches; a second signal of the same kind, while the
// shut-down still runs, ends the process as before.
class TerminationSignalQuitter {
public:
    TerminationSignalQuitter() {
        if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            s_pipe[0] = s_pipe[1] = -1;
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [](int) {
            char bytes[16];
            while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {}
            logMessage("App", nullptr, kLogInfo, "asked to end by a signal: quitting.");
            QCoreApplication::quit();
        });
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = &TerminationSignalQuitter::handle;
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
    }

    ~TerminationSignalQuitter() {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (const int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
        m_notifier.reset();
        for (int& end : s_pipe)
            if (end >= 0) {
                ::close(end);
                end = -1;
            }
    }

    TerminationSignalQuitter(const TerminationSignalQuitter&) = delete;
    TerminationSignalQuitter& operator=(const TerminationSignalQuitter&) = delete;

private:
    static void handle(int) {
        const int saved = errno;
        const char byte = 1;
        if (s_pipe[1] >= 0)
            (void)!::write(s_pipe[1], &byte, 1);
        errno = saved;
    }

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    static int s_pipe[2];
    std::unique_ptr<QSocketNotifier> m_notifier;
};

int TerminationSignalQuitter::s_pipe[2] = {-1, -1};

// Set by the entry before the logger is ready, logged once it is.
bool gWebEngineSandboxOff = false;

void printTimeStamped(const char* text) {
    timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    fprintf(stderr, "%02d:%02d:%02d.%03d %s\n", local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_usec / 1000),
            text);
}

bool debugLogging() {
    KSmartPtr<KArray> outputs = KLogger::sharedLogger()->outputs();
    for (uint64_t i = 0; outputs && i < outputs->count(); ++i)
        if (KLoggerOutput* output = kQueryClass<KLoggerOutput>(outputs->objectAtIndex(i)))
            if (output->level >= kLogDebug)
                return true;
    return false;
}

// A display to show windows on: an X display, a Wayland display or a platform chosen by hand.
bool hasDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "-platform") == 0)
            return true;
    const char* display = getenv("DISPLAY");
    return display && display[0];
}

// The GL driver that the probe's EGL display loaded (with its compiler, the largest libraries
// the program maps) would be unloaded by eglTerminate and loaded and relocated again by Qt a
// moment later: the probe holds one more reference to each of them until Qt has its own.
std::vector<void*>& eglProbeDriverReferences() {
    static std::vector<void*> references;
    return references;
}

void holdSharedObjectsLoadedSince(const std::set<std::string>& before) {
    for (const std::string& path : loadedSharedObjectPaths())
        if (!before.count(path))
            if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD))
                eglProbeDriverReferences().push_back(handle);
}

// While the probe's display exists, Mesa's software rasteriser starts no thread pools and no
// shader-cache thread for it: the probe draws nothing, and those threads would only be started
// and joined again before Qt opens the display it draws with. The user's values come back after.
class ProbeOnlyEnvironment {
public:
    ProbeOnlyEnvironment() {
        for (Variable& each : m_variables) {
            const char* value = getenv(each.name);
            each.wasSet = value != nullptr;
            if (value)
                each.saved = value;
            setenv(each.name, each.probeValue, 1);
        }
    }

    ~ProbeOnlyEnvironment() {
        for (const Variable& each : m_variables) {
            if (each.wasSet)
                setenv(each.name, each.saved.c_str(), 1);
            else
                unsetenv(each.name);
        }
    }

    ProbeOnlyEnvironment(const ProbeOnlyEnvironment&) = delete;
    ProbeOnlyEnvironment& operator=(const ProbeOnlyEnvironment&) = delete;

private:
    struct Variable {
        const char* name;
        const char* probeValue;
        bool wasSet = false;
        std::string saved;
    };
    Variable m_variables[2] = {{"LP_NUM_THREADS", "0", false, {}}, {"MESA_SHADER_CACHE_DISABLE", "true", false, {}}};
};

}  // namespace

std::set<std::string> loadedSharedObjectPaths() {
    std::set<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &paths);
    return paths;
}

void releaseEGLProbeDriver() {
    for (void* handle : eglProbeDriverReferences())
        dlclose(handle);
    eglProbeDriverReferences().clear();
}

const char* webEngineFlagsForUser(bool isRoot) { return isRoot ? "--disable-gpu --no-sandbox" : "--disable-gpu"; }

VLEGLProbe probeEGLIntegration() {
    VLEGLProbe probe;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return probe;
    const std::set<std::string> loadedBefore = loadedSharedObjectPaths();
    const ProbeOnlyEnvironment environment;
    EGLDisplay egl = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display));
    if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr)) {
        XCloseDisplay(display);
        return probe;
    }
    const char* vendor = eglQueryString(egl, EGL_VENDOR);
    probe.vendorIsNVIDIA = vendor && strcmp(vendor, "NVIDIA") == 0;
    const EGLint attributes[] = {EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_BLUE_SIZE, 1, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (eglChooseConfig(egl, attributes, &config, 1, &found) && found > 0) {
        EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, nullptr);
        if (context != EGL_NO_CONTEXT) {
            eglDestroyContext(egl, context);
            probe.canMakeContext = true;
        }
    }
    holdSharedObjectsLoadedSince(loadedBefore);
    eglTerminate(egl);
    XCloseDisplay(display);
    probe.status = 0;
    return probe;
}

void limitSoftwareRasterizerThreads() {
    const char* chosen = getenv("LP_NUM_THREADS");
    if (!chosen || !chosen[0])
        setenv("LP_NUM_THREADS", "2", 1);
}

void registerWebEngineSchemeFrom(const std::vector<const char*>& libraries, const char* scheme) {
    // QWebEngineUrlScheme(const QByteArray&), ~QWebEngineUrlScheme(), registerScheme(const&).
    typedef void (*Constructor)(void* self, const QByteArray& name);
    typedef void (*Destructor)(void* self);
    typedef void (*Register)(const void* scheme);
    for (const char* name : libraries) {
        KSmartPtr<KDLL> library = KDLL::create();
        if (!library || library->load(KString::constantString(name).get()) != 0)
            continue;
        // The first library that opens decides: a web engine without the scheme's class (before
        // Qt 5.12) has it in none of its libraries, and the program runs on without the scheme.
        auto construct = reinterpret_cast<Constructor>(
            library->symbol(KString::constantString("_ZN19QWebEngineUrlSchemeC2ERK10QByteArray").get()));
        auto destroy = reinterpret_cast<Destructor>(
            library->symbol(KString::constantString("_ZN19QWebEngineUrlSchemeD2Ev").get()));
        auto registerScheme = reinterpret_cast<Register>(
            library->symbol(KString::constantString("_ZN19QWebEngineUrlScheme14registerSchemeERKS_").get()));
        if (!construct || !destroy || !registerScheme)
            return;
        // The object is one d-pointer; room to spare.
        alignas(16) unsigned char storage[64];
        construct(storage, QByteArray(scheme));
        registerScheme(storage);
        destroy(storage);
        return;
    }
    logMessage("App", nullptr, kLogDebug, "failed to install web scheme.");
}

void registerWebEngineScheme(const char* scheme) {
    // The scheme's class lives in the web engine's core, which the program has loaded already;
    // the QML module's names come after it only for a build whose core goes by another name, as
    // loading that module maps a dozen more libraries before the first window.
    registerWebEngineSchemeFrom({"libQt5WebEngineCore.so.5", "libQt5WebEngine.so", "libQt5WebEngine.so.5",
                                 "libQt5WebEngine.so.5.12", "libQt5WebEngine.so.5.11"},
                                scheme);
}

KSmartPtr<KString> appcastLocationFromArguments(KArray* arguments) {
    KSmartPtr<KString> found;
    const uint64_t count = arguments ? arguments->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KString* argument = kQueryClass<KString>(arguments->objectAtIndex(i));
        if (!argument || argument->length() <= 9)
            continue;
        if (!KString::stringsEqual(argument->substringToIndex(9).get(), KString::constantString("--appcast").get()))
            continue;
        found = argument->substringFromIndex(10);
    }
    return found;
}

void setApplicationWindowIcons() {
    QIcon icon;
    for (int i = 1; i <= 7; ++i)
        icon.addFile(QStringLiteral(":/Icon/icon-%1.png").arg(i), QSize(), QIcon::Normal, QIcon::Off);
    QApplication::setWindowIcon(icon);
}

std::string currentUserName() {
    struct passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_name ? entry->pw_name : std::string();
}

std::vector<std::string> qtArgumentVector(int argc, char** argv) {
    // Qt takes the first argument for the program's name (the windows' class among others).
    std::vector<std::string> vector;
    if (argc > 0)
        vector.push_back(argv[0]);
    vector.push_back("-nocrashhandler");
    bool platformGiven = false;
    for (int i = 1; i < argc; ++i) {
        vector.push_back(argv[i]);
        if (strcmp(argv[i], "-platform") == 0) {
            platformGiven = true;
            if (i + 1 < argc)
                logMessage("App", nullptr, kLogDebug, "selected qt-qpa: %s", argv[i + 1]);
        }
    }
    if (!platformGiven) {
        vector.push_back("-platform");
        vector.push_back("xcb");
    }
    return vector;
}

KSmartPtr<KString> instanceSocketPath() {
    // Not the shared temporary folder: there another user could take the name first and be
    // handed this user's command lines, or keep the program from starting.
    KSmartPtr<KString> folder = VLAppDirectories::runtimeDirectory();
    if (!folder)
        return nullptr;
    KSmartPtr<KString> name =
        KString::stringWithUTF8Format("%s.socket.%s", kVLApplicationIdentifier, currentUserName().c_str());
    return folder->stringByAppendingPathComponent(name.get());
}

int runApplication(int argc, char** argv, KSmartPtr<VLQApplication>& application, KCommandLine* commandLine) {
    registerAppResources();
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();

    // The data folder: the legacy one when it exists, else the current one, made when missing.
    KSmartPtr<KString> folderName = KString::constantString(kVLLegacyDataFolderName);
    KSmartPtr<KString> dataFolder = VLAppDirectories::applicationSupportDirectory(kVLLegacyDataFolderName, false);
    bool isFolder = false;
    if (!dataFolder || !files->fileExistsAtPath(dataFolder.get(), &isFolder) || !isFolder) {
        folderName = KString::constantString(kVLProductName);
        dataFolder = VLAppDirectories::applicationSupportDirectory(kVLProductName, true);
    }

    KSmartPtr<KString> clipboardFolder;
    if (dataFolder) {
        clipboardFolder = dataFolder->stringByAppendingPathComponent(KString::constantString("clipboard").get());
        if (files->fileExistsAtPath(clipboardFolder.get(), &isFolder))
            files->removeItemAtPath(clipboardFolder.get());
        if (files->createDirectoryAtPath(clipboardFolder.get(), true, nullptr) != 0)
            logMessage("App", nullptr, kLogDebug, "error of create temporary dir: %K", clipboardFolder.get());
        if (!files->fileExistsAtPath(clipboardFolder.get(), &isFolder) || !isFolder)
            clipboardFolder = nullptr;
    }
    KSmartPtr<KString> settingsPath, keychainPath, keychainInfoPath, keyPath;
    if (dataFolder) {
        settingsPath = dataFolder->stringByAppendingPathComponent(KString::constantString(kKAppSettingsFileName).get());
        keychainPath = dataFolder->stringByAppendingPathComponent(KString::constantString("keychain.plist").get());
        keychainInfoPath =
            dataFolder->stringByAppendingPathComponent(KString::constantString("keychaininfo.plist").get());
        keyPath =
            dataFolder->stringByAppendingPathComponent(KString::constantString(VLKeychainKeyFile::kFileName).get());
    }
    KSmartPtr<KString> socketPath = instanceSocketPath();

    KSmartPtr<VLInstanceManager> instances = kNew<VLInstanceManager>(socketPath.get(), argv, argc);
    if (!instances->isPrimaryInstance()) {
        printTimeStamped("Velmora already running");
        return 0;
    }
    if (!hasDisplay(argc, argv)) {
        // Without a display there is nothing to show; a start from a terminal says so and ends.
        printTimeStamped("Velmora: no display (DISPLAY is not set and no -platform was given); nothing to show.");
        instances->stopListener();
        return 0;
    }

    const StartUpWarmer warmer;

    if (KSmartPtr<KString> summary = VLAppDirectories::deviceSummary())
        logMessage("App", nullptr, kLogDebug, "%s", summary->UTF8String());
    if (const char* integration = getenv("QT_XCB_GL_INTEGRATION"))
        logMessage("App", nullptr, kLogDebug, "qt opengl integration: %s", integration);
    if (gWebEngineSandboxOff)
        logMessage("App", nullptr, kLogInfo, "running as root: the web engine's sandbox is off.");

    if (dataFolder)
        KAppSettings::loadDefaultSettingsFromDirectory(dataFolder.get());
    // The crash reports' upload host, when the settings name one; the reporter is handed it.
    if (KSmartPtr<KString> host = KAppSettings::stringForKey(KAppSettings::defaultSettings().get(),
                                                             KString::constantString("crashReportHost")))
        setCrashReportHost(host.get());
    // The reporter keeps every report there, sent or not.
    if (dataFolder && !getenv("VELMORA_CRASH_REPORT_DIR"))
        setCrashReportFolder(
            dataFolder->stringByAppendingPathComponent(KString::constantString("crash-reports").get()).get());

    // The scheme goes to the web engine before any Qt application exists; later it is ignored.
    registerWebEngineScheme(kVLWebScheme);

    // Qt keeps references to the count and the vector: both live until the process ends.
    static std::vector<std::string> qtArguments;
    static std::vector<char*> qtPointers;
    static int qtCount = 0;
    qtArguments = qtArgumentVector(argc, argv);
    qtPointers.clear();
    for (std::string& argument : qtArguments)
        qtPointers.push_back(&argument[0]);
    qtPointers.push_back(nullptr);
    qtCount = int(qtArguments.size());
    application = kNew<VLQApplicationLinux>(qtCount, qtPointers.data());
    // Qt's EGL display holds the GL driver from here on.
    releaseEGLProbeDriver();
    QCoreApplication::setApplicationName(QString::fromUtf8(kVLProductName));
    installQtRunLoopHooks();

    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (helper) {
        helper->setFolders(folderName.get(), dataFolder.get(), clipboardFolder.get());
        helper->setUpLogFile();
        if (KSmartPtr<KString> appcast =
                appcastLocationFromArguments(commandLine ? commandLine->arguments().get() : nullptr))
            helper->setAppcastURLOverride(appcast.get());
        logMessage("App", nullptr, kLogInfo, "******** STARTING %K (%K) ********", helper->shortVersionString().get(),
                   helper->buildNumber().get());
    }

    // The keychain file's key: random, made once, kept readable by this user only. A key worked
    // out from the machine's identifier could be worked out by anyone who can read that
    // identifier, and would protect nothing.
    KResult keyResult = KResultFail;
    KSmartPtr<KData> key = keyPath ? VLKeychainKeyFile::keyAtPath(keyPath.get(), &keyResult) : nullptr;
    KSmartPtr<KKeychain> keychain =
        kQueryClass<KKeychain>(KClassFactory::shared()->sharedInstance(true, KKeychain_statics::typeNameVal));
    MKeychainGeneric* fileStore = keychain ? kQueryClass<MKeychainGeneric>(keychain) : nullptr;
    // Without its key the file is still named, so that the keychain refuses writes instead of
    // keeping secrets it would lose at exit.
    const bool keychainOpen =
        fileStore && fileStore->setKeychainFilePath(keychainPath.get(), key.get(), keychainInfoPath.get()) == 0;
    if (!keychainOpen)
        logMessage("App", nullptr, kLogInfo, "setKeychainFilePath failed.");

    QApplication::setQuitOnLastWindowClosed(false);
    LastWindowWatcher lastWindowWatcher;
    QCoreApplication::instance()->installEventFilter(&lastWindowWatcher);
    setApplicationWindowIcons();

    // The language is the one of the program's locale ($LANG), not Qt's idea of the system locale,
    // which prefers LC_ALL and LC_MESSAGES: an extended name first where the locale gives one, else
    // (or when that has no translation) the language code. Qt's own texts follow the same language.
    VLAppTranslators translators;
    KSmartPtr<KLocale> locale = KLocale::currentLocale();
    KSmartPtr<KString> extended = locale ? locale->getExtendedLanguageName() : nullptr;
    KSmartPtr<KString> code = locale ? locale->languageCode() : nullptr;
    const char* extendedName = extended ? extended->UTF8String() : "(null)";
    const char* codeName = code ? code->UTF8String() : "(null)";
    const bool loaded = translators.load(extended ? QString::fromUtf8(extendedName) : QString(),
                                         code ? QString::fromUtf8(codeName) : QString());
    if (debugLogging()) {
        printTimeStamped((std::string("extended locale is ") + extendedName).c_str());
        printTimeStamped((std::string("Locale is ") + codeName).c_str());
        printTimeStamped(("translation load result " + std::to_string(loaded ? 1 : 0)).c_str());
        if (loaded)
            printTimeStamped(("Qt translation load result " + std::to_string(translators.qtLoaded() ? 1 : 0)).c_str());
    }
    translators.install();
    // Told once the translations are in, so that the notice speaks the user's language.
    if (!keychainOpen) {
        auto* notice =
            new QMessageBox(QMessageBox::Warning, klocalizeQString("Keychain", "[qt] Keychain - title"),
                            klocalizeQString("The keychain file could not be opened. Saved passwords cannot be read, "
                                             "and new passwords will not be saved until the keychain opens again.",
                                             "[qt] Keychain - message"));
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setModal(false);
        notice->show();
    }

    registerAppSettingsDefaults();

    KSmartPtr<VLAppSettingsController> settingsController = VLAppSettingsController::sharedController();
    KSmartPtr<VLDispatcher> dispatcher = VLDispatcher::sharedDispatcher();
    if (dispatcher)
        dispatcher->start();
    KSmartPtr<VLMainWindowController> mainWindow = VLMainWindowController::sharedController();
    instances->setDelegate(mainWindow.get());
    KSmartPtr<VLMasterPasswordController> masterPassword = VLMasterPasswordController::sharedController();
    if (masterPassword && masterPassword->isMasterPasswordSet())
        masterPassword->showRequester();
    else if (dispatcher)
        dispatcher->continueStart();

    if (helper)
        helper->initializeUpdater();

    VLQtClipboardObserver* clipboardObserver = new VLQtClipboardObserver();
    TerminationSignalQuitter signalQuitter;
    logMessage("App", nullptr, kLogInfo, "event loop running.");
    const int result = QCoreApplication::exec();

    delete clipboardObserver;
    QCoreApplication::instance()->removeEventFilter(&lastWindowWatcher);
    logMessage("App", nullptr, kLogDebug, "******** SHUTTING DOWN ********");
    if (dispatcher)
        dispatcher->terminate();
    if (mainWindow)
        mainWindow->destroy();
    instances->setDelegate(nullptr);
    mainWindow = nullptr;

    instances->stopListener();
    return result;
}

int velmoraMain(int argc, char** argv) {
    limitSoftwareRasterizerThreads();
    const char* integration = getenv("QT_XCB_GL_INTEGRATION");
    if (!integration || !integration[0]) {
        const VLEGLProbe probe = probeEGLIntegration();
        if (probe.status == 0 && !probe.vendorIsNVIDIA && probe.canMakeContext)
            setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 1);
        else
            releaseEGLProbeDriver();
    }
    setenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1", 1);
    gWebEngineSandboxOff = geteuid() == 0;
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", webEngineFlagsForUser(gWebEngineSandboxOff), 1);

    KSmartPtr<KCommandLine> commandLine = KCommandLine::sharedCommandLine();
    if (commandLine)
        commandLine->setArguments(argc, argv);
    if (!crashReportMain(commandLine.get(), KString::constantString(kVLApplicationIdentifier).get(), kVLVersionString,
                         kVLBuildNumber))
        return -1;
    KSmartPtr<KLogger> logger = KLogger::sharedLogger();
    if (commandLine)
        commandLine->applyLoggerOptions(logger.get(), nullptr);
    logger->setMemoryOutput(100);

    KSmartPtr<VLQApplication> application;
    const int result = runApplication(argc, argv, application, commandLine.get());
    commandLine = nullptr;
    logMessage("MAIN", nullptr, kLogInfo, "try cleaning class factory");
    if (application) {
        QObject::disconnect(application.get(), nullptr, nullptr, nullptr);
        waitForClassFactoryCleanup(application.get());
        application = nullptr;
    } else {
        if (KClassFactory::shared()->hasObjects())
            KThread::sleepForTimeInterval(0.5);
        KClassFactory::releaseShared();
    }
    logMessage("MAIN", nullptr, kLogInfo, "Main thread terminated");
    return result;
}
