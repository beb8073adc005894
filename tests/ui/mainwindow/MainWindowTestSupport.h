// A server list over a temporary data folder for the main window's tests, and a controller whose
// alerts, live connections and entry editor the tests answer themselves.
#pragma once

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../TestServerList.h"
#include "../UITestEnvironment.h"
#include "ChildStop.h"
#include "KKeychainMemory.h"
#include "Sanitizers.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "mainwindow/MainWindowRegistry.h"
#include "mainwindow/VLMainWindow.h"
#include "mainwindow/VLMainWindowControllerQt.h"
#include "mainwindow/VLServerViewController.h"
#include "preferences/VLMasterPasswordGuard.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"
#include "shell/VLMainWindowController.h"
#include "system/KNotificationCenter.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

inline KSmartPtr<KString> kstr(const char* text) { return KString::stringWithUTF8String(text); }
inline std::string stdText(KString* text) { return text ? text->UTF8String() : std::string("(null)"); }

struct RecordedAlert {
    std::string title;
    std::string text;
    std::string first;
    std::string second;
    int32_t style;
};

K_CLASS_STATICS(TestMainWindowController);
class TestMainWindowController
    : public KInherits<VLMainWindowControllerQt, TestMainWindowController_statics::typeNameVal> {
public:
    explicit TestMainWindowController(VLServerList* list) : KInherits(list) {}

    std::vector<RecordedAlert> alerts;
    int32_t answer = 0;
    std::set<std::string> connected;
    std::vector<std::string> checkedForConnections;
    std::function<bool(VLCommonSettings*, bool)> editor;
    // The editor runs shown, in order.
    std::vector<KSmartPtr<VLServerSettingsController>> editorsShown;
    // The outcomes handed on for pending connections: (connection, accepted).
    std::vector<std::pair<VLConnection*, bool>> pendingOutcomes;
    const std::string& lastSignInFailure() const { return m_lastSignInFailure; }

protected:
    int32_t askUser(KString* title, KString* text, KString* first, KString* second, int32_t style) override {
        alerts.push_back({stdText(title), stdText(text), stdText(first), second ? stdText(second) : "", style});
        return answer;
    }
    bool isServerConnected(KString* uid) override {
        checkedForConnections.push_back(stdText(uid));
        return connected.count(stdText(uid)) > 0;
    }
    int runSettingsEditor(VLServerSettingsController* editorController) override {
        editorsShown.emplace_back(editorController);
        return editor && editor(editorController->settings().get(), editorController->isNew()) ? 1 : 0;
    }
    void finishPendingConnection(VLConnection* pending, bool accepted) override {
        pendingOutcomes.emplace_back(pending, accepted);
    }
};

// The binary's shared main-window controller takes no sign-in tokens. It is made by the first
// session or viewer of the run (they tell the main window of their windows) and listens, as the
// program's does, to the notification center that the tests' own controllers and observers
// listen to: the tokens of a test's sign-in, issued by the test's controller, are then foreign to
// it, and it would say so in a modal alert that nobody answers. Made here if no test made it
// yet, as the program makes it; once out of the center it stays out.
inline void keepTheSharedControllerFromTokens() {
    if (auto* shared = kQueryClass<VLMainWindowControllerQt>(VLMainWindowController::sharedController().get()))
        KNotificationCenter::defaultCenter()->removeObserver(shared, kstr("gsauthTokens").get(), nullptr);
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerMainWindowClasses();
        keepTheSharedControllerFromTokens();
#if VELMORA_TSAN
        // Chromium's threads inside the web engine are not instrumented for the thread checker.
        VLServerViewController::setCloudPageAllowed(false);
#endif
        ASSERT_TRUE(dir.valid());
        keychain = kNew<KKeychainMemory>();
        list = kNew<VLServerList>(keychain);
        uitest::startServerList(list, dir.kpath("data"));
        settings = KAppSettings::defaultSettings();
        for (const char* name :
             {"mac.mainWindowWidth", "mac.mainWindowHeight", "mac.scannerPanelWidth", "mac.mainWindowWasMaximized",
              "lastScannerUID", "mac.serverListMode", "mac.serversSortType", "mac.showScannerList",
              "isShowingIconInMenubar", "isShowingOSColumn", "isShowingUsernameColumn", "isShowingProtocolsColumn"})
            settings->removeObjectForKey(kstr(name).get());
    }
    void TearDown() override {
        if (controller)
            controller->destroy();
        controller = nullptr;
        // The window actions a test triggers reach the binary's shared controller as well (the
        // actions controller forwards to it), which may then show its window: hidden again (the
        // shared controller lives as long as the program, and a destroyed one opens no window
        // again), so that no later test finds a computer list it did not open.
        if (auto* shared = kQueryClass<VLMainWindowControllerQt>(VLMainWindowController::sharedController().get()))
            if (VLMainWindow* window = shared->mainWindow())
                window->hide();
        if (list && sharedList) {
            // The shared list outlives the test: what it saved there goes again.
            KSmartPtr<KMutableArray> saved = KMutableArray::array();
            for (const std::string& uid : savedUIDs)
                saved->addObject(kstr(uid.c_str()).get());
            list->removeServersWithUIDs(saved.get());
            for (const std::string& uid : addedGroups)
                if (KSmartPtr<VLNetScanner> group = list->scannerWithUID(kstr(uid.c_str()).get()))
                    list->removeScanner(group.get());
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        } else if (list) {
            list->stop();
        }
        // A test whose master password made the shared controller show its requester: the dialog
        // is modal, and left open it keeps every later window of the binary from becoming active.
        // Deleted, not closed: closing it would be the user's "Quit".
        KSmartPtr<VLMasterPasswordController> masterPassword = VLMasterPasswordController::sharedController();
        if (auto* guard = kQueryClass<VLMasterPasswordGuard>(masterPassword.get()))
            delete guard->requesterWindow();
    }

    // The fixture's server list replaced by one of the test's own kind, set up and started over a
    // folder of its own.
    template <class List>
    KSmartPtr<List> replaceServerList(const char* folder) {
        list->stop();
        KSmartPtr<List> replacement = kNew<List>(keychain.get());
        replacement->setUp(dir.kpath(folder), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                           kstr("com.kestal.velmoralinux"), kstr("vl-l"), kstr("1.0"));
        replacement->setGSURL(kstr("http://127.0.0.1:9/"));
        replacement->start();
        list = replacement;
        return replacement;
    }

    // The fixture's server list replaced by the program's shared one, which the server actions
    // read (they find the selected entries there); called before anything is saved.
    void useSharedServerList() {
        list->stop();
        list = uitest::startedSharedServerList(dir.kpath("shared"));
        sharedList = list != nullptr;
    }

    TestMainWindowController* makeController() {
        controller = kNew<TestMainWindowController>(list.get());
        return controller.get();
    }

    // A saved entry, in the groups given.
    KSmartPtr<VLCommonSettings> save(const char* name, const char* address, std::vector<std::string> groups = {}) {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            kstr("connectionTypeVNC").get(), kstr(name).get(), kstr(address).get(),
            sharedList ? list->keychain().get() : keychain.get());
        entry->generateServerUid();
        if (sharedList)
            savedUIDs.push_back(stdText(entry->serverUid().get()));
        if (!groups.empty()) {
            KSmartPtr<KMutableArray> uids = KMutableArray::array();
            for (const std::string& group : groups)
                uids->addObject(kstr(group.c_str()).get());
            entry->setCategories(uids.get());
        }
        list->saveServerSettings(entry.get());
        return list->storedServerWithUID(entry->serverUid().get());
    }

    // A new stored group; its UID.
    std::string addGroup(const char* name) {
        KSmartPtr<VLNetScanner> group = VLNetScannerStored::create(nullptr, kstr(name).get(), list.get());
        list->addScanners(KArray::arrayWithObject(group.get()).get());
        list->saveGroups();
        if (sharedList)
            addedGroups.push_back(stdText(group->uid().get()));
        return stdText(group->uid().get());
    }

    // A modal box that something else opened ends the test with its text, not in ctest's time-out.
    UnansweredMessageBoxGuard unansweredBoxes;
    TemporaryDirectory dir;
    KSmartPtr<KKeychainMemory> keychain;
    KSmartPtr<VLServerList> list;
    KSmartPtr<KAppSettings> settings;
    KSmartPtr<TestMainWindowController> controller;
    bool sharedList = false;
    std::vector<std::string> savedUIDs;
    std::vector<std::string> addedGroups;
};

// trayer as the desktop's tray on the tests' display, stopped with the test (and ended with the
// test process when that is killed before its stop).
struct TrayHost {
    TrayHost() {
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            endWithParent(parent);
            setenv("DISPLAY", testDisplay().c_str(), 1);
            execlp("trayer", "trayer", "--edge", "top", "--align", "right", "--widthtype", "request", nullptr);
            _exit(127);
        }
    }
    ~TrayHost() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;
    pid_t pid = -1;
};
