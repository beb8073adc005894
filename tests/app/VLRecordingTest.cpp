// Recording, playback and screenshots around the scripted connection: the extension rule, the
// save dialog (a scripted panel answers it), the files written, the alerts for what cannot
// start, the player connection, its speeds, its input gate and the end of what it plays.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KOutputStream.h"
#include "entries/VLPSettings.h"
#include "session/VLPRecording.h"
#include "widgets/KOpenSavePanel.h"

#include <QCoreApplication>
#include <QTranslator>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(ScriptedSavePanel);

// Answers with the path the test chose (null: cancelled) and remembers what it was shown.
class ScriptedSavePanel : public KInherits<KSavePanel, ScriptedSavePanel_statics::typeNameVal> {
public:
    static std::string& answer() {
        static std::string path;
        return path;
    }
    static std::string& shown() {
        static std::string text;
        return text;
    }
    KSmartPtr<KString> runModal() override {
        shown() = text(m_title.get()) + " | " + text(m_fileName.get()) + " | " + text(m_extension.get());
        return answer().empty() ? nullptr : KString::stringWithUTF8String(answer().c_str());
    }

private:
    static std::string text(KString* value) { return value ? value->UTF8String() : "(null)"; }
};

// A language whose "OK" reads differently from the English one.
class OkTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (context && qstrcmp(context, "klocalize") == 0 && source && qstrcmp(source, "OK") == 0)
            return QStringLiteral("Einverstanden");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class RecordingTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            KClassFactory::shared()->registerCreatorForInterface(ScriptedSavePanel_statics::typeNameVal,
                                                                 KSavePanel_statics::typeNameVal,
                                                                 kCreateObject<ScriptedSavePanel>, 0);
        }
        char pattern[] = "/tmp/velmora-recording-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        m_folder = pattern;
        appCalls().clear();
        FakeConnection::playbackOffered() = true;
        FakeConnection::recordingOffered() = true;
    }
    void TearDown() override {
        FakeConnection::playbackOffered() = true;
        FakeConnection::recordingOffered() = true;
        ScriptedSavePanel::answer().clear();
        m_server = nullptr;
        m_record = nullptr;
        DispatcherTestBase::TearDown();
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    // A live session of a new entry; of an Apple server when asked.
    void openLive(const char* name, bool apple = false) {
        KSmartPtr<RFBSettings> entry = fakeEntry(name);
        if (apple)
            entry->setServerType(KSTR("apple"));
        m_record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(m_record);
        m_server = m_record->serverConnection();
        FakeConnection* fake = fakeOf(m_server);
        ASSERT_TRUE(fake);
        fake->fireAuth(0);
        settle();
        fake->fireFramebuffer();
        ASSERT_TRUE(pumpUntil([&] { return m_server->sessionActive() && m_record->viewer(); }));
    }
    bool alerted(const std::string& line) {
        for (const std::string& call : appCalls())
            if (call == line)
                return true;
        return false;
    }

    std::string m_folder;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLServerConnection> m_server;
};

TEST_F(RecordingTest, AnExtensionIsAddedUnlessThePathEndsInExactlyIt) {
    struct Row {
        const char* path;
        const char* extension;
        const char* cooked;
    } rows[] = {
        {"/r/a.vrec", "vrec", "/r/a.vrec"},      {"/r/a", "vrec", "/r/a.vrec"},
        {"/r/a.VREC", "vrec", "/r/a.VREC.vrec"}, {"/r/shot.jpg", "png", "/r/shot.jpg.png"},
        {"/r/shot.png", "png", "/r/shot.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        KSmartPtr<KString> cooked =
            VLServerConnection::pathWithExtension(KString::stringWithUTF8String(row.path), row.extension);
        EXPECT_STREQ(cooked->UTF8String(), row.cooked);
    }
}

TEST_F(RecordingTest, ARecordingGoesIntoTheChosenFileOrTellsWhyItCannotStart) {
    openLive("Office PC");
    KSmartPtr<FakeConnection> fake = fakeOf(m_server);

    ScriptedSavePanel::answer().clear();
    m_server->startRecording();
    EXPECT_FALSE(fake->called("startRecording"));
    EXPECT_EQ(ScriptedSavePanel::shown().rfind("Save recording | Office PC 2", 0), 0u) << ScriptedSavePanel::shown();
    EXPECT_NE(ScriptedSavePanel::shown().find(" | vrec"), std::string::npos);

    ScriptedSavePanel::answer() = m_folder + "/missing/folder/take";
    m_server->startRecording();
    EXPECT_FALSE(fake->called("startRecording"));
    EXPECT_EQ(m_server->recordingStartTime(), 0);
    EXPECT_TRUE(alerted("helper.alert Save recording: Failed to open the output file"));

    ScriptedSavePanel::answer() = m_folder + "/take";
    m_server->startRecording();
    EXPECT_TRUE(fake->called("startRecording"));
    EXPECT_GT(m_server->recordingStartTime(), 0);
    EXPECT_TRUE(exists(m_folder + "/take.vrec"));
    m_server->stopRecording();
    EXPECT_TRUE(fake->called("finishRecording"));
}

TEST_F(RecordingTest, TheAlertOfARecordingThatCannotStartAnswersInTheUsersLanguage) {
    openLive("Translated");
    OkTranslator language;
    QCoreApplication::installTranslator(&language);
    ScriptedSavePanel::answer() = m_folder + "/missing/folder/take";
    lastAlertFirstButton().clear();
    m_server->startRecording();
    QCoreApplication::removeTranslator(&language);
    EXPECT_TRUE(alerted("helper.alert Save recording: Failed to open the output file"));
    EXPECT_EQ(lastAlertFirstButton(), "Einverstanden");
}

TEST_F(RecordingTest, WithoutARecordingControlTheUserIsTold) {
    FakeConnection::recordingOffered() = false;
    openLive("No recorder");
    ScriptedSavePanel::answer() = m_folder + "/take";
    m_server->startRecording();
    EXPECT_TRUE(alerted("helper.alert Save recording: Internal error"));
    EXPECT_FALSE(exists(m_folder + "/take.vrec"));
}

TEST_F(RecordingTest, AnUnnamedEntryRecordsUnderTheDefaultName) {
    openLive("");
    KSmartPtr<KString> name = m_server->defaultRecordingName();
    EXPECT_EQ(std::string(name->UTF8String()).rfind("Record 2", 0), 0u) << name->UTF8String();
    KSmartPtr<KString> shot = m_server->defaultScreenshotName();
    // Screenshots carry the seconds as well: "Screenshot YYYY-MM-DD HH.MM.SS".
    EXPECT_EQ(std::string(shot->UTF8String()).rfind("Screenshot 2", 0), 0u) << shot->UTF8String();
    EXPECT_EQ(std::string(shot->UTF8String()).size(), std::string("Screenshot 2026-01-01 00.00.00").size());
}

TEST_F(RecordingTest, AScreenshotIsWhatTheViewerGivesWrittenAsPNG) {
    openLive("Screen");
    VLViewerStandIn* viewer = VLViewerStandIn::madeViewers().back().get();
    ScriptedSavePanel::answer() = m_folder + "/shot.jpg";
    m_server->takeScreenshot();
    EXPECT_NE(ScriptedSavePanel::shown().find("Save screenshot | Screen 2"), std::string::npos);
    EXPECT_FALSE(exists(m_folder + "/shot.jpg.png"));  // the viewer gave nothing

    const char picture[] = "\x89PNG fake picture";
    viewer->setScreenshotData(KData::dataWithBytes(picture, sizeof picture - 1));
    m_server->takeScreenshot();
    std::ifstream written(m_folder + "/shot.jpg.png", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, std::string(picture, sizeof picture - 1));
}

TEST_F(RecordingTest, PlaybackStartsFromTheFileAndItsSpeedStaysWithinTheTable) {
    const std::string file = m_folder + "/played.vrec";
    std::ofstream(file) << "recording";
    KSmartPtr<VLServerConnection> player =
        kNew<VLServerConnection>(m_dispatcher.get(), m_dispatcher.get(), fakeEntry("Play"));
    player->playRecording(KString::stringWithUTF8String(file.c_str()));
    KSmartPtr<FakeConnection> fake = fakeOf(player);
    ASSERT_TRUE(fake);
    EXPECT_TRUE(player->isPlayback());
    EXPECT_TRUE(fake->called("restartPlayback"));
    EXPECT_TRUE(fake->called("start"));
    ASSERT_TRUE(player->recordingPath());
    EXPECT_EQ(player->recordingPath()->UTF8String(), file);

    for (int i = 0; i < 3; ++i)
        player->slowerPlaybackSpeed();
    EXPECT_EQ(player->playbackSpeedIndex(), 0);
    EXPECT_EQ(fake->calls().back(), "setPlaybackSpeed 1/4");
    // Every step up applies the next speed of the table, and the fastest one stays.
    const char* const faster[] = {"1/2x", "1x", "2x", "3x", "4x", "8x", "16x", "32x", "64x", "64x"};
    const char* const applied[] = {"1/2", "1/1", "2/1", "3/1", "4/1", "8/1", "16/1", "32/1", "64/1", "64/1"};
    for (size_t i = 0; i < sizeof faster / sizeof faster[0]; ++i) {
        player->fasterPlaybackSpeed();
        EXPECT_STREQ(player->playbackSpeedName()->UTF8String(), faster[i]) << "step " << i;
        EXPECT_EQ(fake->calls().back(), std::string("setPlaybackSpeed ") + applied[i]) << "step " << i;
    }
    for (int i = 0; i < 2; ++i)
        player->fasterPlaybackSpeed();
    EXPECT_EQ(player->playbackSpeedIndex(), 9);
    EXPECT_EQ(fake->calls().back(), "setPlaybackSpeed 64/1");
    player->drop();
    fake = nullptr;
    player = nullptr;

    // A missing file and a connection that cannot play both end in the failed state.
    KSmartPtr<VLServerConnection> missing =
        kNew<VLServerConnection>(m_dispatcher.get(), m_dispatcher.get(), fakeEntry("Missing"));
    missing->playRecording(KString::stringWithUTF8String((m_folder + "/none.vrec").c_str()));
    EXPECT_EQ(missing->state(), kVLServerConnectionFailed);
    missing->drop();
    FakeConnection::playbackOffered() = false;
    KSmartPtr<VLServerConnection> cannot =
        kNew<VLServerConnection>(m_dispatcher.get(), m_dispatcher.get(), fakeEntry("Cannot"));
    cannot->playRecording(KString::stringWithUTF8String(file.c_str()));
    EXPECT_EQ(cannot->state(), kVLServerConnectionFailed);
    cannot->drop();
}

}  // namespace

namespace {

TEST_F(RecordingTest, WhilePlayingNoKeyOrShortcutPassesAndTheEndIsNoted) {
    openLive("Mac", true);
    const std::string file = m_folder + "/played.vrec";
    std::ofstream(file) << "recording";
    // The live session turns into the player of the file; its viewer stays.
    m_server->playRecording(KString::stringWithUTF8String(file.c_str()));
    ASSERT_TRUE(m_server->isPlayback());
    KSmartPtr<FakeConnection> fake = fakeOf(m_server);
    ASSERT_TRUE(fake);
    fake->fireAuth(0);
    settle();
    fake->fireFramebuffer();
    ASSERT_TRUE(pumpUntil([&] { return m_server->state() == kVLServerConnectionFramebufferFetched; }));
    ASSERT_TRUE(m_server->viewer());
    m_server->setFocused(true);
    // A Mac's profile maps Ctrl+C to Cmd+C.
    m_server->setUpKeyboardProfile();
    ASSERT_TRUE(m_server->keyboardProfileName());
    EXPECT_STREQ(m_server->keyboardProfileName()->UTF8String(), "macSS");
    fake->heldModifiers = KArray::arrayWithObject(KSTR("modifier_ctrl"));

    const size_t before = fake->calls().size();
    EXPECT_EQ(m_server->sendXKeysym(0x61, nullptr, 0, true), 0);
    EXPECT_EQ(m_server->sendXKeysym(0x61, nullptr, 0, false), 0);
    EXPECT_FALSE(m_server->handleShortcutKey(0x63)) << "a shortcut is keys too";
    const std::vector<std::string> after = fake->calls();
    for (size_t i = before; i < after.size(); ++i) {
        const std::string& call = after[i];
        EXPECT_EQ(call.rfind("sendXKeysym", 0), std::string::npos) << call;
        EXPECT_EQ(call.rfind("setPressedKeyModifiers", 0), std::string::npos) << call;
    }

    EXPECT_FALSE(m_server->playbackEnded());
    fake->firePlaybackEnded();
    EXPECT_TRUE(pumpUntil([&] { return m_server->playbackEnded(); }));
    EXPECT_EQ(m_server->state(), kVLServerConnectionFramebufferFetched) << "the end leaves the state";
}

TEST_F(RecordingTest, APlayerThatEndsBeforeItsViewerFoundTheRecordingEmpty) {
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    const std::string file = m_folder + "/empty.vrec";
    std::ofstream(file) << "";
    KSmartPtr<VLServerConnection> player =
        kNew<VLServerConnection>(m_dispatcher.get(), m_dispatcher.get(), fakeEntry("Empty"));
    player->playRecording(KString::stringWithUTF8String(file.c_str()));
    KSmartPtr<FakeConnection> fake = fakeOf(player);
    ASSERT_TRUE(fake);
    const int32_t state = player->state();
    fake->firePlaybackEnded();
    EXPECT_TRUE(pumpUntil([&] { return log->text().find("playback finished without viewer.") != std::string::npos; }));
    EXPECT_NE(log->text().find("(-10144)"), std::string::npos) << "the owner hears the recording was empty";
    EXPECT_FALSE(player->playbackEnded());
    EXPECT_EQ(player->state(), state);
    player->drop();
    // After the drop a late end is nobody's.
    fake->firePlaybackEnded();
    settle();
    KLogger::release();
}

// The VUNE connection as the player: a recording without a picture plays to its end before any
// viewer, which the owner hears as an empty recording; a file that is no recording is reported
// as corrupted.
TEST_F(RecordingTest, AVUNEPlayerReportsAnEmptyAndACorruptedRecording) {
    const std::string empty = m_folder + "/nothing.vrec";
    {
        KSmartPtr<KOutputStream> out =
            KOutputStream::outputStreamToFileAtPath(KString::stringWithUTF8String(empty.c_str()));
        ASSERT_TRUE(out);
        KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(out.get());
        recording->writeHeader(1, 4, 0);
        ASSERT_EQ(recording->finish(nullptr), 0);
    }
    const std::string broken = m_folder + "/broken.vrec";
    std::ofstream(broken) << "VLP001.004.000 and then no trailer at all";
    struct Case {
        const std::string& path;
        const char* code;
    } cases[] = {{empty, "(-10144)"}, {broken, "(-10143)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
        KLogger::sharedLogger()->addOutput(log);
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVLP"), KSTR("Played"), KSTR("127.0.0.1"), nullptr);
        ASSERT_TRUE(kQueryClass<VLPSettings>(entry));
        KSmartPtr<VLServerConnection> player = kNew<VLServerConnection>(m_dispatcher.get(), m_dispatcher.get(), entry);
        player->playRecording(KString::stringWithUTF8String(c.path.c_str()));
        ASSERT_TRUE(player->isPlayback());
        EXPECT_TRUE(pumpUntil([&] { return log->text().find(c.code) != std::string::npos; }, 20000)) << log->text();
        player->drop();
        settle();
    }
    KLogger::release();
}

}  // namespace

namespace {

// The viewer's restart of a played recording reads the file again from its start; a file gone
// meanwhile ends the player (paused on the way) and tells the owner why.
TEST_F(RecordingTest, ARestartedPlaybackReadsItsFileAgainOrEndsWhenItIsGone) {
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    openLive("Player");
    const std::string file = m_folder + "/again.vrec";
    std::ofstream(file) << "recording";
    m_server->playRecording(KString::stringWithUTF8String(file.c_str()));
    KSmartPtr<FakeConnection> fake = fakeOf(m_server);
    ASSERT_TRUE(fake);
    fake->fireAuth(0);
    settle();
    fake->fireFramebuffer();
    ASSERT_TRUE(pumpUntil([&] { return m_server->state() == kVLServerConnectionFramebufferFetched; }));
    fake->firePlaybackEnded();
    ASSERT_TRUE(pumpUntil([&] { return m_server->playbackEnded(); }));

    const size_t before = fake->calls().size();
    EXPECT_TRUE(m_server->openInputStream());
    EXPECT_FALSE(m_server->playbackEnded());
    const std::vector<std::string> all = fake->calls();
    const std::vector<std::string> calls(all.begin() + long(before), all.end());
    EXPECT_EQ(calls, std::vector<std::string>{"restartPlayback"});
    EXPECT_EQ(m_server->state(), kVLServerConnectionFramebufferFetched);

    ::unlink(file.c_str());
    EXPECT_FALSE(m_server->openInputStream());
    EXPECT_EQ(m_server->state(), kVLServerConnectionFailed);
    EXPECT_TRUE(fake->called("pause")) << "the live player is paused on its way to the failed state";
    EXPECT_NE(log->text().find("can't open input stream: [" + file + "]"), std::string::npos) << log->text();
    EXPECT_NE(log->text().find("} error "), std::string::npos) << "the owner hears why";
    KLogger::release();
}

}  // namespace
