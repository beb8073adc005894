// The Linux platform helper: bundle-safe environments for xdg-open, message boxes, shortcut
// texts, pictures, the log file, the updater's set-up and the clipboard exchange.
#include "AppTestEnvironment.h"
#include "application/KAppSettings.h"
#include "connection/RFBKeymapStrings.h"
#include "connection/VLClipboard.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLoggerOutputStream.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "shell/AppMainWnd.h"
#include "shell/VLClipboardItems.h"
#include "shell/VLPlatformHelperLinux.h"
#include "shell/VLQApplication.h"
#include "updater/KUpdater.h"
#include "updater/KUpdaterUIController.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestLogCapture.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds a new helper per call, so folders, picture density and the log file don't carry over
// between tests. The updater, the default settings and the desktop clipboard are shared by the
// whole process, and a test that changes them has to put them back or set them afresh.
KSmartPtr<VLPlatformHelperLinux> makeHelper() { return kNew<VLPlatformHelperLinux>(); }

// The returned smart pointer is usually a temporary, so ks(...).get() is valid only until the end
// of the full expression. Pass it straight into a call; keep the KSmartPtr itself if the string is
// needed later.
KSmartPtr<KString> ks(const char* text) { return KString::stringWithUTF8String(text); }

// A file that can't be opened reads as an empty string, the same as an empty file. The polling
// loops below rely on this to wait for a file that does not exist yet.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(PlatformHelperURLs, TheBundleRootIsFoundOnlyForABundledExecutable) {
    // The root is whatever stands before a trailing /usr/bin/<name>: "/opt/x/usr/bin/app" gives
    // "/opt/x". For "/usr/bin/velmora" nothing is left in front, and the local, build-tree and
    // bare-name cases lack that tail, so they give an empty root, which means no bundle.
    const struct {
        const char* executable;
        const char* root;
    } cases[] = {{"/opt/x/usr/bin/app", "/opt/x"},
                 {"/tmp/.mount_Vel/usr/bin/velmora", "/tmp/.mount_Vel"},
                 {"/usr/bin/velmora", ""},
                 {"/usr/local/bin/velmora", ""},
                 {"/home/u/velmora/build/app/velmora", ""},
                 {"velmora", ""}};
    for (const auto& entry : cases)
        EXPECT_EQ(VLPlatformHelperLinux::bundleRootForExecutable(entry.executable), entry.root) << entry.executable;
}

TEST(PlatformHelperURLs, OnlyWholeElementsInsideTheBundleChange) {
    // The array ends with nullptr like the process environment, and the entries cover a single
    // path, a list, the bare root, an untouched variable, the root in the middle of a text and the
    // root at the end of a list.
    const char* environment[] = {"LD_LIBRARY_PATH=/opt/x/usr/lib",
                                 "PATH=/opt/x/usr/bin:/usr/bin:/opt/xy/bin",
                                 "QT_PLUGIN_PATH=/opt/x",
                                 "HOME=/home/u",
                                 "NOTE=see /opt/x/usr/lib for more",
                                 "XDG_DATA_DIRS=/usr/share:/opt/x/usr/share",
                                 nullptr};
    // The root is cut from the front of a colon-separated element: /opt/x/usr/lib becomes
    // /usr/lib. /opt/xy/bin stays because it only shares leading characters with the root, and
    // NOTE stays because its element doesn't start with it. QT_PLUGIN_PATH, which was the root
    // alone, has nothing left and is dropped entirely. Repeated elements such as /usr/bin:/usr/bin
    // are not merged.
    EXPECT_EQ(
        VLPlatformHelperLinux::childEnvironment("/opt/x", environment),
        (std::vector<std::string>{"LD_LIBRARY_PATH=/usr/lib", "PATH=/usr/bin:/usr/bin:/opt/xy/bin", "HOME=/home/u",
                                  "NOTE=see /opt/x/usr/lib for more", "XDG_DATA_DIRS=/usr/share:/usr/share"}));
    // A normal install passes the environment on untouched.
    const char* normal[] = {"PATH=/home/u/bin:/usr/bin", "LD_LIBRARY_PATH=/home/u/lib", nullptr};
    EXPECT_EQ(VLPlatformHelperLinux::childEnvironment("", normal),
              (std::vector<std::string>{"PATH=/home/u/bin:/usr/bin", "LD_LIBRARY_PATH=/home/u/lib"}));
}

TEST(PlatformHelperURLs, OpensWithTheFirstOpenerThatStartsAndRefusesNull) {
    TemporaryDirectory folder;
    const std::string opener = folder.path("opener.sh"), record = folder.path("opened.txt");
    // The script stands in for the desktop's opener and records its own path, its first argument
    // and one environment variable, which shows at once which opener ran, what it was given and
    // that the environment reached it.
    ASSERT_TRUE(folder.write("opener.sh", "#!/bin/sh\necho \"$0|$1|$VELMORA_OPENER_TEST\" > '" + record + "'\n"));
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
    setenv("VELMORA_OPENER_TEST", "kept", 1);
    // The first path does not exist, so the helper has to move on to the second. The list is
    // static and applies to all helpers in the process, hence the restoring call at the end of the
    // test.
    VLPlatformHelperLinux::setOpenerPaths({folder.path("missing-xdg-open"), opener});
    KSmartPtr<VLPlatformHelperLinux> helper = makeHelper();
    EXPECT_EQ(helper->openURL(nullptr, false), -5);
    // The answer is -1 although the opener does start, and the same -1 comes back below when
    // nothing is opened. The return value therefore can't tell the two apart; only the record file
    // can.
    EXPECT_EQ(helper->openURL(ks("https://example.invalid/page?a=1").get(), false), -1);
    // The opener runs as a separate process, so its output arrives some time after the call. The
    // loop waits at most 200 times 10 ms, about two seconds, and tests the content rather than the
    // existence, since the shell creates the file before echo fills it.
    for (int i = 0; i < 200 && readFile(record).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(readFile(record), opener + "|https://example.invalid/page?a=1|kept\n");

    // Revealing: an existing folder is opened whatever the file; nothing existing opens nothing.
    unlink(record.c_str());
    // A null file is refused with -5 even though the folder given with it exists.
    EXPECT_EQ(helper->revealInFileManager(nullptr, ks(folder.path("").c_str()).get()), -5);
    EXPECT_EQ(helper->revealInFileManager(ks("/nonexistent/file").get(), ks("/nonexistent").get()), -1);
    // The file is missing but the folder exists, so the folder path is handed to the opener
    // exactly as passed in, with whatever ending folder.path("") gives it.
    helper->revealInFileManager(ks("/nonexistent/file").get(), ks(folder.path("").c_str()).get());
    for (int i = 0; i < 200 && readFile(record).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(readFile(record), opener + "|" + folder.path("") + "|kept\n");
    // With no folder (the file manager window's reveal) an existing file opens the folder that
    // holds it, not its bare name.
    unlink(record.c_str());
    ASSERT_TRUE(folder.write("shown.txt", "x"));
    helper->revealInFileManager(ks(folder.path("shown.txt").c_str()).get(), nullptr);
    for (int i = 0; i < 200 && readFile(record).empty(); ++i)
        usleep(10000);
    // The holder is derived from the file's path and so carries no trailing slash, while
    // folder.path("") may end in one. The slashes are stripped before comparing, and the size
    // check keeps a lone "/" from becoming empty.
    std::string holder = folder.path("");
    while (holder.size() > 1 && holder.back() == '/')
        holder.pop_back();
    EXPECT_EQ(readFile(record), opener + "|" + holder + "|kept\n");
    // Without this, later tests in the same process would still point at the script in the
    // temporary folder.
    VLPlatformHelperLinux::setOpenerPaths({"/usr/bin/xdg-open", "/bin/xdg-open"});
    unsetenv("VELMORA_OPENER_TEST");
}

TEST(PlatformHelperTexts, ShortcutsAndModifierNames) {
    KSmartPtr<VLPlatformHelperLinux> helper = makeHelper();
    // The key label is taken from the same table the helper is expected to use, so the test checks
    // how modifiers and key are joined and does not depend on the label's wording.
    const std::string f5 = RFBKeymapStrings::sharedInstance()->nameForKeysym(0xFFC2)->UTF8String();
    // The first two values are the primary shortcut's modifier bits and keysym, the last two the
    // secondary one's. Modifier bits 4 and 1 come out as "Ctrl+Shift+", followed by the key name.
    EXPECT_EQ(std::string(helper->shortcutText({4 | 1, 0xFFC2, 0, 0}, false)->UTF8String()), "Ctrl+Shift+" + f5);
    const std::string a = RFBKeymapStrings::sharedInstance()->nameForKeysym(0x61)->UTF8String();
    // The primary half is zero here, so a result can only come from the second pair. Its three
    // bits show the fixed order Alt, Win, Cmd, whatever order they are or-ed in.
    EXPECT_EQ(std::string(helper->secondaryShortcutText({0, 0, 8 | 16 | 2, 0x61}, false)->UTF8String()),
              "Alt+Win+Cmd+" + a);
    // The known modifier identifiers turn into display names; a name that is not among them, such
    // as "F1", is returned unchanged.
    const struct {
        const char* name;
        const char* shown;
    } names[] = {{"modifier_shift", "Shift"}, {"modifier_alt", "Alt"}, {"modifier_ctrl", "Ctrl"},
                 {"modifier_cmd", "Cmd"},     {"modifier_win", "Win"}, {"F1", "F1"}};
    for (const auto& entry : names)
        EXPECT_STREQ(helper->keyDisplayName(ks(entry.name).get())->UTF8String(), entry.shown);
    // Only the first six characters are compared because what follows depends on the machine
    // running the test.
    EXPECT_STREQ(helper->operatingSystemVersionString()->substringToIndex(6)->UTF8String(), "Linux ");
}

// Presses the button with the text (or Escape) in the next modal box.
void answerNextBox(const QString& buttonText) {
    // Must be called before the box is opened: showing a box blocks the caller in a nested event
    // loop, and this timer fires inside that loop. The text is captured by value because the
    // caller's string may be gone by then.
    QTimer::singleShot(50, [buttonText] {
        QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box is up yet, so another 50 ms timer is set. This repeats until a message box
        // becomes the active modal widget.
        if (!box)
            return answerNextBox(buttonText);
        // An empty text stands for Escape, which rejects the box without pressing a button.
        if (buttonText.isEmpty()) {
            box->reject();
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == buttonText) {
                // The click ends the box, so the loop is left at once rather than going on over
                // its buttons.
                button->click();
                return;
            }
        // No button has the wanted text. Closing the box anyway lets the blocked caller return
        // instead of hanging the test run.
        box->done(-77);
    });
}

TEST(PlatformHelperDialogs, MessageBoxAnswers) {
    KSmartPtr<VLPlatformHelperLinux> helper = makeHelper();
    // With one or two buttons the answer is the button's index, and Escape on Yes/No counts as
    // index 1, the "No". With three buttons the answers are Qt's standard button values instead:
    // 16384 is QMessageBox::Yes, 65536 No and 4194304 Cancel, whatever the labels say. Callers
    // have to know which of the two schemes applies.
    const struct {
        const char *first, *second, *third, *press;
        int32_t answer;
    } cases[] = {
        {"Yes", "No", nullptr, "Yes", 0},      {"Yes", "No", nullptr, "No", 1}, {"Yes", "No", nullptr, "", 1},
        {"Fine", nullptr, nullptr, "Fine", 0}, {"A", "B", "C", "A", 16384},     {"A", "B", "C", "B", 65536},
        {"A", "B", "C", "C", 4194304},
    };
    for (const auto& entry : cases) {
        answerNextBox(QString::fromUtf8(entry.press));
        // The call returns only once the box is closed. The temporary strings live until the end
        // of this statement and so last as long as the box does.
        const int32_t answer = helper->showMessageBox(
            ks("Title").get(), ks("Text").get(), entry.first ? ks(entry.first).get() : nullptr,
            entry.second ? ks(entry.second).get() : nullptr, entry.third ? ks(entry.third).get() : nullptr, 5);
        EXPECT_EQ(answer, entry.answer) << entry.first << " " << entry.press;
    }
}

// Stands for a window with work in progress. The test only constructs it; nothing else is needed
// for the application to count it among the objecting windows.
class ObjectingWindow : public AppMainWnd {
public:
    bool wantsToCancelTermination() override { return true; }
};

TEST(PlatformHelperDialogs, QuittingAsksOnlyWhenAWindowObjects) {
    KSmartPtr<VLPlatformHelperLinux> helper = makeHelper();
    // Nobody objects: the event loop ends with quit's status 0.
    QTimer guard;
    guard.setSingleShot(true);
    // The guard ends the loop with 7, a status that quitApplication does not use, so the value
    // returned by exec tells a real quit (0) from a timeout.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // The quit is posted so that it runs inside exec; asking a Qt event loop to exit before it has
    // started has no effect.
    QTimer::singleShot(0, [&] { helper->quitApplication(true); });
    guard.start(3000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    guard.stop();

    // A window with work in progress: "No" keeps the program running.
    ObjectingWindow window;
    uint64_t count = 0;
    EXPECT_TRUE(testApplication()->countWindowsCancellingTermination(&count));
    EXPECT_EQ(count, 1u);
    // The answer is set up before the quit is posted, because quitApplication then blocks in the
    // confirmation box until somebody answers.
    answerNextBox(QStringLiteral("No"));
    QTimer::singleShot(0, [&] { helper->quitApplication(true); });
    guard.start(1500);
    // After "No" nothing but the guard ends the loop, so 7 means that the program was still
    // running when the 1500 ms were over.
    EXPECT_EQ(QCoreApplication::exec(), 7);
}

TEST(PlatformHelperPictures, HighDensityVariantsWithFallback) {
    KSmartPtr<VLPlatformHelperLinux> helper = makeHelper();
    // Capturing starts before the first load, so the message about the missing variant is found
    // whether it is logged on loading, on switching or on lookup.
    LogCapture capture;
    EXPECT_EQ(helper->loadBitmapNamed(ks("about_logo.png").get()), 0);
    EXPECT_EQ(helper->loadBitmapNamed(ks("Icon/icon-2.png").get()), 0);
    EXPECT_EQ(helper->loadBitmapNamed(ks("no/such.png").get()), -1);
    ASSERT_TRUE(helper->bitmapNamed(ks("about_logo.png").get()));
    // The logo exists in two densities, 48 and 96 pixels wide, and the normal one is served until
    // the helper is told otherwise.
    EXPECT_EQ(helper->bitmapNamed(ks("about_logo.png").get())->size().width, 48);
    EXPECT_EQ(helper->bitmapNamed(ks("Icon/icon-2.png").get())->size().width, 22);
    // The switch affects pictures that are already loaded; the names don't have to be loaded
    // again.
    helper->setUsesHighResolutionBitmaps(true);
    EXPECT_EQ(helper->bitmapNamed(ks("about_logo.png").get())->size().width, 96);
    // This icon has no high-density variant, so the 22 pixel picture is still returned and the gap
    // is only logged. An unknown name, by contrast, gives null in the lookup and -1 on loading.
    EXPECT_EQ(helper->bitmapNamed(ks("Icon/icon-2.png").get())->size().width, 22);
    EXPECT_FALSE(helper->bitmapNamed(ks("no/such.png").get()));
    bool logged = false;
    for (const LogLine& line : gLog)
        logged |= line.message == "failed to load high resolution bitmap for [Icon/icon-2.png].";
    EXPECT_TRUE(logged);
}

TEST(PlatformHelperLogFile, ClearsOldLogsOnceAndOpensTheRotatingFile) {
    TemporaryDirectory folder;
    ASSERT_EQ(mkdir(folder.path("logs").c_str(), 0700), 0);
    ASSERT_TRUE(folder.write("logs/old.log", "from an older version"));
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    // The missing key makes this look like the first run with rotating logs, which is what
    // triggers the removal of old files. The set-up then stores true, so the removal is not
    // repeated on the next run.
    settings->removeObjectForKey(ks("isUsingLogRotate").get());
    // With verbose logs off the file output is expected at level 2, checked further down.
    KAppSettings::setBoolForKey(settings.get(), false, ks("verboseLogs").get());
    KSmartPtr<VLPlatformHelperLinux> helper = makeHelper();
    // The folders have to be set before setUpLogFile, which puts its file into "logs" below the
    // second one.
    helper->setFolders(ks("Test").get(), ks(folder.path("").c_str()).get(), nullptr);
    helper->setUpLogFile();
    EXPECT_NE(access(folder.path("logs/old.log").c_str(), F_OK), 0);
    EXPECT_TRUE(KAppSettings::boolForKey(settings.get(), ks("isUsingLogRotate").get()));
    ASSERT_TRUE(helper->logFileOutput());
    EXPECT_STREQ(helper->logFilePath()->UTF8String(), folder.path("logs/Torvane Vantor Quellink.log").c_str());
    EXPECT_EQ(helper->logFileOutput()->level, 2);
    EXPECT_FALSE(helper->logFileOutput()->showThread);
    // Raising the level to 3 also turns on the thread and module columns, which are off or
    // unchecked at level 2.
    helper->setFileLoggerLevel(3);
    EXPECT_TRUE(helper->logFileOutput()->showThread && helper->logFileOutput()->showModule);
    helper->setFileLoggerLevel(2);
    helper->logFileOutput()->level = 0;  // quiet for the rest of the run

    // A second set-up changes nothing; a logs path that is a file gives no log file.
    KSmartPtr<KLoggerOutputStream> first = helper->logFileOutput();
    helper->setUpLogFile();
    // Compares pointers: the second call must keep the very same output object, not open another
    // on the same file.
    EXPECT_EQ(helper->logFileOutput(), first.get());
    TemporaryDirectory other;
    // A plain file named "logs" occupies the place of the folder, so no log can be created below
    // it. The helper then goes on with a null output, which callers have to expect.
    ASSERT_TRUE(other.write("logs", "a file"));
    KSmartPtr<VLPlatformHelperLinux> blocked = makeHelper();
    blocked->setFolders(ks("Test").get(), ks(other.path("").c_str()).get(), nullptr);
    blocked->setUpLogFile();
    EXPECT_FALSE(blocked->logFileOutput());
}

TEST(PlatformHelperUpdater, ChannelsAndTheOverrideChooseTheAppcast) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    // No stored channel means the standard one, so the values checked first are the defaults.
    settings->removeObjectForKey(ks("appcastChannel").get());
    KSmartPtr<VLPlatformHelperLinux> helper = makeHelper();
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    ASSERT_TRUE(updater);
    EXPECT_STREQ(updater->appcastURL()->UTF8String(), "https://www.torvane.example/updates/tvpc-linux/appcast.xml");
    // The interval is in seconds: 86400 is one day, and the 1800 of the testing channel below is
    // half an hour.
    EXPECT_EQ(updater->checkInterval(), 86400);
    EXPECT_EQ(updater->firstCheckDelay, 5);
    EXPECT_TRUE(updater->notifyOnly && updater->isAutoCheck() && !updater->isModal());
    EXPECT_STREQ(updater->applicationInfo()->UTF8String(), "com.kestal.velmoralinux:1.2.3:24903");
    EXPECT_STREQ(updater->manualUpdateURL()->UTF8String(), "https://www.torvane.example/velmora/download/");
    const size_t delegates = updater->delegateCount();
    helper->initializeUpdater();
    // Initializing again must not register the helper a second time as a delegate, or it would be
    // told of each updater event twice.
    EXPECT_EQ(updater->delegateCount(), delegates);

    settings->setObjectForKey(ks("testing").get(), ks("appcastChannel").get());
    // The override replaces the address of the standard channel only. With "testing" stored the
    // channel's own appcast still wins, and the override shows up once the channel is back to
    // "standard".
    helper->setAppcastURLOverride(ks("https://override.example/appcast.xml").get());
    // Changing the setting or the override is not enough by itself here; applyAppcastChannel is
    // what carries both over to the shared updater.
    helper->applyAppcastChannel();
    EXPECT_STREQ(updater->appcastURL()->UTF8String(),
                 "https://www.torvane.example/updates/tvpc-linux/appcast-testing.xml");
    EXPECT_EQ(updater->checkInterval(), 1800);
    settings->setObjectForKey(ks("standard").get(), ks("appcastChannel").get());
    helper->applyAppcastChannel();
    EXPECT_STREQ(updater->appcastURL()->UTF8String(), "https://override.example/appcast.xml");
    EXPECT_EQ(updater->checkInterval(), 86400);
    // The settings object is shared, so a channel left behind would change what later tests see.
    settings->removeObjectForKey(ks("appcastChannel").get());

    // The advanced settings' "Check for updates" box leaves the automatic checks on.
    for (const bool disabled : {true, false}) {
        KAppSettings::setBoolForKey(settings.get(), disabled, ks("adv.disableCheckForUpdates").get());
        helper->applyAppcastChannel();
        EXPECT_TRUE(updater->isAutoCheck()) << disabled;
    }
    settings->removeObjectForKey(ks("adv.disableCheckForUpdates").get());
    // The first check must not reach the maker's server from a test.
    updater->setAutoCheck(false);
}

// The generated ErrorRecordingUpdaterUI_statics supplies the type name that the base class
// template takes as an argument, so this macro has to come before the class.
K_CLASS_STATICS(ErrorRecordingUpdaterUI);
class ErrorRecordingUpdaterUI : public KInherits<KUpdaterUIController, ErrorRecordingUpdaterUI_statics::typeNameVal> {
public:
    // Collects the error codes in order instead of showing a dialog, which would block the test.
    void showError(int32_t code, bool) override { errors.push_back(code); }
    std::vector<int32_t> errors;
};

K_CLASS_STATICS(QuitRecordingHelper);
class QuitRecordingHelper : public KInherits<VLPlatformHelperLinux, QuitRecordingHelper_statics::typeNameVal> {
public:
    // Notes the request instead of carrying it out, so an unexpected quit shows up as an entry and
    // does not end the test program.
    void quitApplication(bool confirm) override { quits.push_back(confirm); }
    std::vector<bool> quits;
};

TEST(PlatformHelperUpdater, APreparedPackageIsHandedToTheFileManagerInPlaceOfTheExecutable) {
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    ASSERT_TRUE(updater);
    // Creating the helper is also what connects it to the shared updater, so automatic checks are
    // turned off only after this line; earlier, the set-up would turn them on again.
    KSmartPtr<QuitRecordingHelper> helper = kNew<QuitRecordingHelper>();
    // The helper's set-up turns the automatic checks on; none may reach the maker's server.
    updater->setAutoCheck(false);
    KSmartPtr<ErrorRecordingUpdaterUI> ui = kNew<ErrorRecordingUpdaterUI>();
    updater->setUIController(ui.get());
    TemporaryDirectory folder;
    ASSERT_TRUE(folder.write("package", "a verified package"));
    {
        LogCapture capture;
        // The file manager refuses a package without a path before it tries anything.
        helper->updaterDidPrepareUpdate(ks("").get());
        bool refused = false;
        for (const LogLine& line : gLog)
            refused = refused || (line.module == "FileManagerPosix" && line.message == "sourcePath invalid!");
        EXPECT_TRUE(refused);
        // This platform's file manager does not replace the executable: the program goes on
        // and the user is told.
        helper->updaterDidPrepareUpdate(ks(folder.path("package").c_str()).get());
    }
    EXPECT_TRUE(helper->quits.empty());
    // One error for the empty path and one for the package that could not replace the executable,
    // both reported as 2007. Neither attempt led to a quit.
    EXPECT_EQ(ui->errors, (std::vector<int32_t>{2007, 2007}));
    // The updater outlives this test, so the recording controller is detached before it goes out
    // of scope.
    updater->setUIController(nullptr);
}

// ---- The clipboard.

class PlatformHelperClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        // The helper gets this existing subfolder as its place for received clipboard files, apart
        // from the folder used for its other data.
        ASSERT_EQ(mkdir(m_folder.path("clipboard").c_str(), 0700), 0);
        m_helper = makeHelper();
        m_helper->setFolders(ks("Test").get(), ks(m_folder.path("").c_str()).get(),
                             ks(m_folder.path("clipboard").c_str()).get());
    }
    // QClipboard takes ownership of the data, so the tests allocate it with new and must not
    // delete it.
    void setDesktop(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard); }
    // The returned pointer belongs to the clipboard and may dangle after the next change, so it is
    // fetched anew for each check rather than stored.
    const QMimeData* desktop() { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }

    // Declared before the helper and therefore destroyed after it, so the folder is still there
    // while the helper is torn down.
    TemporaryDirectory m_folder;
    KSmartPtr<VLPlatformHelperLinux> m_helper;
};

TEST_F(PlatformHelperClipboard, ReadsTheDesktopButNotItsOwnData) {
    QMimeData* data = new QMimeData();
    data->setText(QStringLiteral("TOPSECRETCLIP"));
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setData(QStringLiteral("application/rtf"), QByteArray("{\\rtf1 x}"));
    setDesktop(data);
    LogCapture capture;
    KSmartPtr<VLClipboard> model = kNew<VLClipboard>();
    EXPECT_EQ(m_helper->readLocalClipboard(model.get()), 0);
    ASSERT_TRUE(model->string());
    EXPECT_STREQ(model->string()->UTF8String(), "TOPSECRETCLIP");
    EXPECT_STREQ(model->rtfString()->UTF8String(), "{\\rtf1 x}");
    ASSERT_TRUE(model->htmlData());
    // Clipboard content must not reach the log. Searching for the first part of the text also
    // catches a shortened copy of it.
    for (const LogLine& line : gLog)
        EXPECT_EQ(line.message.find("TOPSECRET"), std::string::npos) << line.message;

    // What the program put there itself is not read back.
    KSmartPtr<VLClipboard> outgoing = kNew<VLClipboard>();
    outgoing->setString(ks("from the remote side").get());
    EXPECT_EQ(m_helper->setLocalClipboard(outgoing.get()), 0);
    // This private format marks data the program placed itself. The next read sees it and returns
    // success with an empty model, which keeps remote text from being sent back to where it came
    // from.
    EXPECT_EQ(desktop()->data(QStringLiteral("x-special/velmora-skip")), QByteArray("1"));
    KSmartPtr<VLClipboard> echo = kNew<VLClipboard>();
    EXPECT_EQ(m_helper->readLocalClipboard(echo.get()), 0);
    EXPECT_TRUE(echo->isEmpty());
    EXPECT_EQ(m_helper->readLocalClipboard(nullptr), -5);
    EXPECT_EQ(m_helper->setLocalClipboard(nullptr), -5);
}

TEST_F(PlatformHelperClipboard, OneTypeFallsBackToTheFullRead) {
    QMimeData* data = new QMimeData();
    data->setText(QStringLiteral("only text"));
    setDesktop(data);
    KSmartPtr<VLClipboard> model = kNew<VLClipboard>();
    // PNG is asked for, but the desktop holds only text. The call still succeeds and fills the
    // model with what a full read finds, so a caller can't take 0 to mean that the requested type
    // is present.
    EXPECT_EQ(m_helper->readLocalClipboardType(ks("public.png").get(), model.get()), 0);
    ASSERT_TRUE(model->string());
    EXPECT_STREQ(model->string()->UTF8String(), "only text");
    // A null model gives -1 here, unlike the -5 of the full read.
    EXPECT_EQ(m_helper->readLocalClipboardType(ks("public.png").get(), nullptr), -1);
}

TEST_F(PlatformHelperClipboard, WritesHTMLWithItsPlainTextAndTheFirstPictureThatDecodes) {
    KSmartPtr<VLClipboard> html = kNew<VLClipboard>();
    // Only HTML is set in the model, so the plain text on the desktop has to be derived from the
    // markup: tags go, and "Hello world" remains for programs that can't paste HTML.
    const QByteArray markup("<p>Hello <b>world</b></p>");
    html->setHTMLData(KData::dataWithBytes(markup.constData(), uint64_t(markup.size())).get());
    ASSERT_EQ(m_helper->setLocalClipboard(html.get()), 0);
    EXPECT_TRUE(desktop()->hasHtml());
    EXPECT_EQ(desktop()->text(), QStringLiteral("Hello world"));

    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "BMP"));
    KSmartPtr<VLClipboard> pictures = kNew<VLClipboard>();
    // These nine bytes don't decode as a picture. The helper has to skip them and use the BMP
    // rather than fail or place an empty image.
    VLClipboardItems::setDataForType(pictures.get(), VLClipboardItems::kTypePNG,
                                     KData::dataWithBytes("not a png", 9).get());
    VLClipboardItems::setDataForType(pictures.get(), VLClipboardItems::kTypeBMP,
                                     KData::dataWithBytes(bmp.constData(), uint64_t(bmp.size())).get());
    ASSERT_EQ(m_helper->setLocalClipboard(pictures.get()), 0);
    ASSERT_TRUE(desktop()->hasImage());
    const QImage placed = qvariant_cast<QImage>(desktop()->imageData());
    // The unequal sides and the colour identify the BMP; the format stores the pixels without
    // loss, so an exact comparison works.
    EXPECT_EQ(placed.size(), QSize(4, 3));
    EXPECT_EQ(QColor(placed.pixel(1, 1)), QColor(Qt::red));
}

TEST_F(PlatformHelperClipboard, ProposesLocalFilesAndFolders) {
    ASSERT_TRUE(m_folder.write("file.txt", "x"));
    QMimeData* data = new QMimeData();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(m_folder.path("file.txt"))),
                   QUrl::fromLocalFile(QString::fromStdString(m_folder.path("clipboard"))),
                   QUrl::fromLocalFile(QString::fromStdString(m_folder.path("missing.txt")))});
    setDesktop(data);
    KSmartPtr<VLClipboard> model = kNew<VLClipboard>();
    ASSERT_EQ(m_helper->readLocalClipboard(model.get()), 0);
    KSmartPtr<KArray> proposal = VLClipboardItems::fileContractProposal(model.get());
    ASSERT_TRUE(proposal);
    // Three addresses went in, but missing.txt does not exist and is left out without failing the
    // read.
    ASSERT_EQ(proposal->count(), 2u);
    // The entries have two shapes: a file is a plain path string, a folder a dictionary with
    // "path" and "is_dir". Code that walks the list has to check the class of each entry.
    EXPECT_STREQ(kQueryClass<KString>(proposal->objectAtIndex(0))->UTF8String(), m_folder.path("file.txt").c_str());
    KDictionary* folder = kQueryClass<KDictionary>(proposal->objectAtIndex(1));
    ASSERT_TRUE(folder);
    EXPECT_STREQ(folder->stringForKey(ks("path").get())->UTF8String(), m_folder.path("clipboard").c_str());
    EXPECT_TRUE(folder->boolForKey(ks("is_dir").get()));
    // The file index of the clipboard channel reads the list the model kept.
    KSmartPtr<KArray> kept = model->fileContractProposal();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->count(), 2u);
}

// Builds one entry in the form the model's file list takes. The name is a KString, not a C string,
// so that it can hold a zero byte.
KSmartPtr<KDictionary> receivedFile(KString* name, const std::string& contents) {
    KSmartPtr<KMutableDictionary> file = kNew<KMutableDictionary>();
    file->setObjectForKey(name, ks("name").get());
    file->setObjectForKey(KData::dataWithBytes(contents.data(), contents.size()).get(), ks("contents").get());
    return file;
}

TEST_F(PlatformHelperClipboard, ReceivedFilesStayInsideAFreshFolder) {
    // The length is given explicitly because a C string would end after "a" and the zero byte
    // would never reach the check.
    KSmartPtr<KString> nulName = KString::stringWithBytes("a\0b", 3, KStringEncodingUTF8);
    KSmartPtr<KMutableArray> files = kNew<KMutableArray>();
    files->addObject(receivedFile(ks("report.txt").get(), "report").get());
    // Only the last path component counts: this one is written as escaped.txt inside the new
    // folder, and the absolute path after it as absolute-velmora-test.txt.
    files->addObject(receivedFile(ks("../escaped.txt").get(), "up").get());
    files->addObject(receivedFile(ks("/tmp/absolute-velmora-test.txt").get(), "abs").get());
    for (const char* refused : {"", ".", "..", "dir/", "a/.."})
        files->addObject(receivedFile(ks(refused).get(), "refused").get());
    files->addObject(receivedFile(nulName.get(), "nul").get());
    // Numbers 0 and 1 are taken, so the placement must use 2. It picks the number while both still
    // exist and clears old folders such as _0 as part of the same call.
    ASSERT_EQ(mkdir(m_folder.path("clipboard/com.kestal.velmoralinux_tmp_0").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(m_folder.path("clipboard/com.kestal.velmoralinux_tmp_1").c_str(), 0700), 0);
    KSmartPtr<VLClipboard> model = kNew<VLClipboard>();
    VLClipboardItems::setFiles(model.get(), files.get());
    LogCapture capture;
    ASSERT_EQ(m_helper->setLocalClipboard(model.get()), 0);

    const std::string placed = m_folder.path("clipboard/com.kestal.velmoralinux_tmp_2");
    EXPECT_STREQ(m_helper->lastClipboardFilesFolder()->UTF8String(), placed.c_str());
    EXPECT_NE(access(m_folder.path("clipboard/com.kestal.velmoralinux_tmp_0").c_str(), F_OK), 0);
    EXPECT_EQ(readFile(placed + "/report.txt"), "report");
    EXPECT_EQ(readFile(placed + "/escaped.txt"), "up");
    EXPECT_EQ(readFile(placed + "/absolute-velmora-test.txt"), "abs");
    EXPECT_NE(access(m_folder.path("clipboard/escaped.txt").c_str(), F_OK), 0);
    EXPECT_NE(access("/tmp/absolute-velmora-test.txt", F_OK), 0);
    // The shell test succeeds, and system returns 0, only with exactly three entries; ls -A also
    // counts hidden files, so a stray dot file would be noticed.
    const std::string listing = std::to_string(system(("test $(ls -A '" + placed + "' | wc -l) -eq 3").c_str()));
    EXPECT_EQ(listing, "0") << "only the three plain names were written";
    const QList<QUrl> urls = desktop()->urls();
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls[0].toLocalFile(), QString::fromStdString(placed + "/report.txt"));
    EXPECT_TRUE(desktop()->text().startsWith(QStringLiteral("x-special/nautilus-clipboard\ncopy\nfile://")));
    // Two desktops look for the file list under different format names; both have to carry the
    // same bytes.
    EXPECT_EQ(desktop()->data(QStringLiteral("x-special/gnome-copied-files")),
              desktop()->data(QStringLiteral("application/x-kde4-urilist")));
    std::vector<std::string> received;
    for (const LogLine& line : gLog) {
        EXPECT_EQ(line.message.find("report\n"), std::string::npos);
        EXPECT_EQ(line.message.find("refused\""), std::string::npos);
        // rfind with position 0 matches only at the start of the message, so this is a prefix
        // test.
        if (line.message.rfind("clipboard file received: ", 0) == 0)
            received.push_back(line.message);
    }
    // One line per written file, naming it and nothing more.
    EXPECT_EQ(received,
              (std::vector<std::string>{"clipboard file received: report.txt", "clipboard file received: escaped.txt",
                                        "clipboard file received: absolute-velmora-test.txt"}));

    // The next placement finds _0 free again.
    ASSERT_EQ(m_helper->setLocalClipboard(model.get()), 0);
    EXPECT_STREQ(m_helper->lastClipboardFilesFolder()->UTF8String(),
                 m_folder.path("clipboard/com.kestal.velmoralinux_tmp_0").c_str());
    // The folder of the previous placement survives the next one, although older ones are cleared.
    EXPECT_EQ(access(placed.c_str(), F_OK), 0);
}

TEST(PlatformHelperClipboardNames, OnlyPlainNamesAreKept) {
    // The name is cut after the last slash and then judged: "../../etc/passwd" leaves "passwd",
    // while "dir/" leaves nothing and "x/.." leaves "..", both of which give an empty result.
    // Empty means that the file must not be written. Non-ASCII names pass through unchanged.
    const struct {
        const char* name;
        const char* kept;
    } cases[] = {{"file.txt", "file.txt"},
                 {"../../etc/passwd", "passwd"},
                 {"/abs/name", "name"},
                 {"", ""},
                 {".", ""},
                 {"..", ""},
                 {"dir/", ""},
                 {"x/..", ""},
                 {"x/.", ""},
                 {"ünïcödé 名前.txt", "ünïcödé 名前.txt"}};
    for (const auto& entry : cases)
        EXPECT_EQ(VLPlatformHelperLinux::safeClipboardFileName(ks(entry.name).get()), entry.kept) << entry.name;
    KSmartPtr<KString> withNul = KString::stringWithBytes("a\0b", 3, KStringEncodingUTF8);
    ASSERT_TRUE(withNul);
    // Makes sure the zero byte really is in the string; otherwise the next check would be testing
    // the ordinary name "a".
    ASSERT_EQ(withNul->length(), 3u);
    EXPECT_EQ(VLPlatformHelperLinux::safeClipboardFileName(withNul.get()), "");
    EXPECT_EQ(VLPlatformHelperLinux::safeClipboardFileName(nullptr), "");
}

}  // namespace
