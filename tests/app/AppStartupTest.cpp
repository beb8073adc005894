// The program itself: it starts under the tests' X server, shows its window, hands a second
// start's command line to the first, and shuts down in order when its window is closed.
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include <QFile>

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The main window: the program's name and "Computer list".
const char kWindowTitle[] = "Torvane Vantor Quellink - Computer list";

// The top-level window with that title on the display, or 0.
Window findWindow(Display* display, const char* title) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

Window waitForWindow(Display* display, const char* title, double seconds) {
    for (int tries = 0; tries < int(seconds * 20); ++tries) {
        if (Window window = findWindow(display, title))
            return window;
        usleep(50000);
    }
    return 0;
}

// What a window manager sends when the user closes the window.
void closeWindow(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Closes every shown top-level window with a name: the main window only hides when it closes,
// and the program ends when its last window is gone.
void closeAllWindows(Display* display) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            closeWindow(display, children[i]);
            XFree(name);
        }
    }
    if (children)
        XFree(children);
}

class AppStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
    }

    std::vector<std::string> environment(bool withDisplay) const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C"};
        if (withDisplay)
            entries.push_back("DISPLAY=" + testDisplay());
        // Sanitizer builds report leaks and errors through these.
        const char* lsan = getenv("LSAN_OPTIONS");
        entries.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : std::string()) +
                          "suppressions=" VELMORA_APP_LSAN_SUPPRESSIONS);
        for (const char* name : {"UBSAN_OPTIONS", "TSAN_OPTIONS"})
            if (const char* value = getenv(name))
                entries.push_back(std::string(name) + "=" + value);
        const char* asan = getenv("ASAN_OPTIONS");
        entries.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : std::string()) +
                          "fast_unwind_on_malloc=0:suppressions=" VELMORA_APP_ASAN_SUPPRESSIONS);
        return entries;
    }

    TemporaryDirectory m_folder;
};

// The positions of the lines in the log, in the order given; npos for a missing one.
std::vector<size_t> positions(const std::string& log, const std::vector<std::string>& lines) {
    // Each line is looked for after the one before it: a line may also come earlier (the first start
    // processes its own arguments too).
    std::vector<size_t> found;
    size_t from = 0;
    for (const std::string& line : lines) {
        const size_t at = log.find(line, from);
        found.push_back(at);
        if (at != std::string::npos)
            from = at + line.size();
    }
    return found;
}

TEST_F(AppStartupTest, StartsHandsOverASecondStartAndShutsDownInOrder) {
    Display* display = XOpenDisplay(testDisplay().c_str());
    ASSERT_NE(display, nullptr);

    ProgramRun first(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(true),
                     m_folder.path("first.log"));
    ASSERT_TRUE(first.waitForOutput("event loop running.", 30)) << first.output();
    const Window window = waitForWindow(display, kWindowTitle, 15);
    ASSERT_NE(window, 0u) << first.output();

    // A second start with an argument hands it over and ends at once.
    ProgramRun second(testpaths::velmoraExecutable(), {"vnc://user:secret@example.invalid"}, environment(true),
                      m_folder.path("second.log"));
    EXPECT_EQ(second.wait(30), 0);
    EXPECT_NE(second.output().find("Velmora already running"), std::string::npos) << second.output();
    EXPECT_TRUE(first.waitForOutput("processing 1 argument(s).", 10)) << first.output();
    // A start without arguments brings the window forward.
    ProgramRun third(testpaths::velmoraExecutable(), {}, environment(true), m_folder.path("third.log"));
    EXPECT_EQ(third.wait(30), 0);

    closeWindow(display, window);
    // The failed connection of the second start may still show its message.
    for (int tries = 0; tries < 50 && first.running(); ++tries) {
        closeAllWindows(display);
        first.wait(0.2);
    }
    EXPECT_EQ(first.wait(60), 0) << first.output();
    XCloseDisplay(display);

    const std::string log = first.output();
    const std::vector<std::string> order = {"Unixsocket connect to: ",
                                            "******** STARTING 1.2.3 (24903) ********",
                                            "initializing.",
                                            "start continued.",
                                            "activating.",
                                            "event loop running.",
                                            "processing 1 argument(s).",
                                            "******** SHUTTING DOWN ********",
                                            "terminating.",
                                            "try cleaning class factory",
                                            "Main thread terminated"};
    const std::vector<size_t> found = positions(log, order);
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_NE(found[i], std::string::npos) << "missing \"" << order[i] << "\" in\n" << log;
        if (i > 0) {
            EXPECT_LT(found[i - 1], found[i]) << "\"" << order[i - 1] << "\" comes after \"" << order[i] << "\"";
        }
    }
    // The class factory emptied without waiting rounds; nothing of the handed-over URL's secret
    // reached the log.
    EXPECT_EQ(log.find("postponing delayed event cleaning ClassFactory"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
}

TEST_F(AppStartupTest, KeepsTheKeychainKeyPrivateAndTheSameAcrossStarts) {
    std::string keys[2];
    for (std::string& key : keys) {
        ProgramRun run(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(true),
                       m_folder.path("run.log"));
        ASSERT_TRUE(run.waitForOutput("event loop running.", 30)) << run.output();
        Display* display = XOpenDisplay(testDisplay().c_str());
        ASSERT_NE(display, nullptr);
        const Window window = waitForWindow(display, kWindowTitle, 15);
        ASSERT_NE(window, 0u);
        closeWindow(display, window);
        XCloseDisplay(display);
        ASSERT_EQ(run.wait(60), 0) << run.output();
        const std::string path = m_folder.path("home/.config/Torvane Vantor Quellink/keychain.key");
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, 16);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        key = file.readAll().toHex().toStdString();
        EXPECT_EQ(run.output().find(key), std::string::npos) << "the key reached the log";
    }
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_NE(keys[0], std::string(32, '0'));
}

TEST_F(AppStartupTest, WithoutADisplaySaysSoAndEnds) {
    ProgramRun run(testpaths::velmoraExecutable(), {}, environment(false), m_folder.path("run.log"));
    EXPECT_EQ(run.wait(30), 0);
    EXPECT_NE(run.output().find("no display"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("Main thread terminated"), std::string::npos) << run.output();
}

// A keychain file that cannot be opened is told in a notice in the user's language, and the
// program starts all the same.
TEST_F(AppStartupTest, TellsInTheUsersLanguageThatTheKeychainFileCannotBeOpened) {
    const std::string data = m_folder.path("home/.config/Torvane Vantor Quellink");
    ASSERT_EQ(system(("mkdir -p '" + data + "'").c_str()), 0);
    {
        std::ofstream corrupted(data + "/keychain.plist", std::ios::binary);
        corrupted << "not a keychain";
    }
    std::vector<std::string> entries = environment(true);
    for (std::string& entry : entries)
        if (entry == "LANG=C")
            entry = "LANG=de_DE.UTF-8";
    ProgramRun run(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, entries, m_folder.path("run.log"));
    ASSERT_TRUE(run.waitForOutput("event loop running.", 30)) << run.output();
    EXPECT_NE(run.output().find("setKeychainFilePath failed."), std::string::npos) << run.output();
    Display* display = XOpenDisplay(testDisplay().c_str());
    ASSERT_NE(display, nullptr);
    EXPECT_NE(waitForWindow(display, "Schl\xc3\xbcsselbund", 15), 0u) << run.output();
    for (int tries = 0; tries < 50 && run.running(); ++tries) {
        closeAllWindows(display);
        run.wait(0.2);
    }
    EXPECT_EQ(run.wait(60), 0) << run.output();
    XCloseDisplay(display);
}

}  // namespace

// The first start in a fresh home: the web engine hears of each URL scheme once, and the default
// keyboard profiles, made when the first connection asks for them, reach the settings file without
// the sessions told of them asking for the key mapper while it is being made. The next start in
// the same home reads them back: nothing is filled in again, and a mode changed in the file is the
// one the connection's profile takes.
TEST_F(AppStartupTest, AFreshHomesFirstStartRegistersTheWebSchemeOnceAndWritesTheKeyMappingsTheNextStartReads) {
    OwnVNCPeers peers("freshhome");
    startVNCSessionPeers(peers, "freshhome", "none");
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    const std::string url = "vnc://127.0.0.1:" + std::to_string(peers.port("TIGERVNC_NONE_PORT"));
    // One start that connects, waits for the keyboard profile and ends when its windows close.
    auto runSession = [&](const std::string& logName, const std::string& profileLine) {
        ProgramRun run(testpaths::velmoraExecutable(), {"--klog:stderr=debug", url}, environment(true),
                       m_folder.path(logName));
        EXPECT_TRUE(run.waitForOutput("event loop running.", 30)) << run.output();
        EXPECT_TRUE(run.waitForOutput(profileLine, 30)) << run.output();
        Display* display = XOpenDisplay(testDisplay().c_str());
        EXPECT_NE(display, nullptr);
        for (int tries = 0; display && tries < 100 && run.running(); ++tries) {
            closeAllWindows(display);
            run.wait(0.2);
        }
        if (display)
            XCloseDisplay(display);
        EXPECT_EQ(run.wait(60), 0) << run.output();
        return run.output();
    };
    const std::string settingsPath = m_folder.path("home/.config/Torvane Vantor Quellink/appsettings.plist");

    const std::string log = runSession("run.log", "updating keyboard profile: [other], mode: 0.");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(log.find("already registered"), std::string::npos) << log;
    EXPECT_EQ(log.find("can not write the key mappings"), std::string::npos) << log;
    EXPECT_EQ(log.find("requested while it is being created"), std::string::npos) << log;
    QFile settings(QString::fromStdString(settingsPath));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    settings.close();
    EXPECT_TRUE(stored.contains("keyMappings")) << stored.constData();
    EXPECT_TRUE(stored.contains("modifier_ctrl_right")) << "the profiles' modifier maps were not written";

    // The "other" profile's mode, as the viewer's menu sets it, changed in the file between starts.
    KSmartPtr<KAppSettingsGeneric> file = kNew<KAppSettingsGeneric>();
    file->loadFromFile(KString::stringWithUTF8String(settingsPath.c_str()));
    KSmartPtr<KDictionary> profiles = kQueryClass<KDictionary>(file->objectForKey(KSTR("keyMappings")));
    ASSERT_TRUE(profiles);
    KSmartPtr<KObject> copy = profiles->mutableCopy();
    KSmartPtr<KMutableDictionary> changed = kQueryClass<KMutableDictionary>(copy);
    KSmartPtr<KDictionary> other = changed->objectOfClassForKey<KDictionary>(KSTR("other"));
    ASSERT_TRUE(other);
    KSmartPtr<KObject> otherCopy = other->mutableCopy();
    KSmartPtr<KMutableDictionary> otherChanged = kQueryClass<KMutableDictionary>(otherCopy);
    KSmartPtr<KMutableDictionary> params = KMutableDictionary::mutableDictionary();
    params->setObjectForKey(KNumber::numberWithInt(2), KSTR("mode"));
    otherChanged->setObjectForKey(params, KSTR("params"));
    changed->setObjectForKey(otherChanged, KSTR("other"));
    file->setObjectForKey(changed, KSTR("keyMappings"));
    ASSERT_EQ(file->save(), 0);

    const std::string again = runSession("run2.log", "updating keyboard profile: [other], mode: 2.");
    EXPECT_NE(again.find("loading profiles."), std::string::npos) << again;
    EXPECT_EQ(again.find("setting default"), std::string::npos) << again;
    EXPECT_EQ(again.find("can not write the key mappings"), std::string::npos) << again;
}
