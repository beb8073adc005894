// Connection URLs and command lines through the dispatcher: which entry a URL opens (scheme,
// host, IPv6 literals, ports, user information, parameters), which alert a bad one gives with
// nothing opened, and that secrets never reach the log.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "serverlist/VLServerList.h"

#include "../KeFoundation/TestLogCapture.h"

#include <algorithm>

namespace {

class DispatcherURLTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        appCalls().clear();
        m_log = kNew<LogRecorder>();
        KLogger::sharedLogger()->addOutput(m_log);
    }
    void TearDown() override {
        DispatcherTestBase::TearDown();
        // Outputs cannot be taken out again: the next test gets a fresh shared logger.
        KLogger::release();
    }

    std::string lastAlert() {
        for (auto it = appCalls().rbegin(); it != appCalls().rend(); ++it)
            if (it->rfind("helper.alert ", 0) == 0)
                return it->substr(13);
        return std::string();
    }

    KSmartPtr<LogRecorder> m_log;
};

std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

}  // namespace

TEST_F(DispatcherURLTest, URLsOpenTheEntryTheyNameOrSayWhyNot) {
    struct Row {
        const char* url;
        const char* type;  // null: nothing is opened
        const char* address;
        int64_t port;  // 0: not checked
        bool fileTransfer;
        const char* alert;  // when nothing is opened
    };
    const Row rows[] = {
        {"vnc://fake.invalid", "connectionTypeVNC", "fake.invalid", 0, false, nullptr},
        {"vnc://fake.invalid:5901", "connectionTypeVNC", "fake.invalid", 5901, false, nullptr},
        {"vnc://someone:pw@fake.invalid:5902", "connectionTypeVNC", "fake.invalid", 5902, false, nullptr},
        {"vnc://fake._rfb._tcp.invalid", "connectionTypeVNC", "fake.invalid", 0, false, nullptr},
        {"velmora://fake.invalid?type=vnc", "connectionTypeVNC", "fake.invalid", 0, false, nullptr},
        {"vnc://?host=fake.invalid", "connectionTypeVNC", "fake.invalid", 0, false, nullptr},
        {"vnc://[::1]:5903", "connectionTypeVNC", "[::1]", 5903, false, nullptr},
        {"rdp://fake.invalid", "connectionTypeRDP", "fake.invalid", 0, false, nullptr},
        {"turbo://fake.invalid", "connectionTypeRDP", "fake.invalid", 0, false, nullptr},
        {"vlp://fake.invalid", "connectionTypeVLP", "fake.invalid", 0, false, nullptr},
        {"vune://fake.invalid", "connectionTypeVLP", "fake.invalid", 0, false, nullptr},
        {"vlp_ft://fake.invalid", "connectionTypeVLP", "fake.invalid", 0, true, nullptr},
        {"ft://fake.invalid", "connectionTypeVLP", "fake.invalid", 0, true, nullptr},
        {"velmora://fake.invalid", nullptr, nullptr, 0, false, "URL error: URL must contain 'type' parameter"},
        {"gopher://fake.invalid", nullptr, nullptr, 0, false, "URL error: Unknown connection type 'gopher'"},
        {"vnc://fake.invalid:99999", nullptr, nullptr, 0, false, "URL error: Parse error"},
        {"vnc://fake.invalid:-1", nullptr, nullptr, 0, false, "URL error: Parse error"},
        {"vnc://[::1", nullptr, nullptr, 0, false, "URL error: Parse error"},
        {"just words", nullptr, nullptr, 0, false, "URL error: Parse error"},
        {"vnc://", nullptr, nullptr, 0, false, "URL error: Host is not set"},
        {"vnc://stored", nullptr, nullptr, 0, false, "URL error: Specify the 'byName' parameter."},
        {"vnc://STORED?byName=Nobody", nullptr, nullptr, 0, false, "URL error: The server 'Nobody' was not found."},
        {"vnc://stored?byName=Office&fullscreen=YES", "connectionTypeVNC", "fake.invalid", 0, false, nullptr},
        {"vnc://stored?byName=Office&host=elsewhere.invalid", nullptr, nullptr, 0, false,
         "URL error: The URL may not change the address or the credentials of a stored server."},
        {"vnc://stored?byName=Office&vncPassword=x", nullptr, nullptr, 0, false,
         "URL error: The URL may not change the address or the credentials of a stored server."},
        {"vnc://someone@stored:5999?byName=Office", nullptr, nullptr, 0, false,
         "URL error: The URL may not change the address or the credentials of a stored server."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        appCalls().clear();
        const bool opened = m_dispatcher->processURL(KString::stringWithUTF8String(row.url));
        if (!row.type) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
            EXPECT_EQ(lastAlert(), row.alert);
            continue;
        }
        EXPECT_TRUE(opened);
        KSmartPtr<VLConnection> record = onlyRecord();
        ASSERT_TRUE(record);
        RFBServerSettings* settings = record->serverConnection()->settings();
        EXPECT_EQ(text(settings->stringForKey(KSTR("connectionType"))), row.type);
        EXPECT_EQ(text(settings->address()), row.address);
        if (row.port) {
            EXPECT_EQ(settings->port(), row.port);
        }
        EXPECT_EQ((record->flags() & kVLConnectionFlagFileTransferOnly) != 0, row.fileTransfer);
        const bool stored = std::string(row.url).find("stored") != std::string::npos;
        // A URL's entry is never saved; a stored one is connected on a copy, in full screen when asked.
        EXPECT_EQ(settings->boolForKey(KSTR("settings.doNotSaveSettings")), !stored);
        if (stored) {
            EXPECT_TRUE(settings->boolForKey(KSTR("kRFBServerSettingsKeyViewerStartFullscreen")));
            KSmartPtr<RFBServerSettings> original =
                VLServerList::sharedServerList()->storedServerWithName(KSTR("Office"));
            EXPECT_NE(settings, original.get());
            EXPECT_FALSE(original->boolForKey(KSTR("kRFBServerSettingsKeyViewerStartFullscreen")));
        }
        EXPECT_EQ(lastAlert(), "");
        record = nullptr;
        m_dispatcher->terminate();
        settle();
    }
}

TEST_F(DispatcherURLTest, SecretsOfAURLNeverReachTheLog) {
    const char* const urls[] = {
        "vnc://alice:hunter2@fake.invalid:5901/?password=hunter2&token=hunter2&quality=high",
        "velmora://fake.invalid?type=vnc&username=alice&passphrase=hunter2#accesscode=hunter2",
        "gopher://alice:hunter2@fake.invalid",
        "vnc://alice:hunter2@[::1",
    };
    for (const char* url : urls)
        m_dispatcher->processURL(KString::stringWithUTF8String(url));
    KSmartPtr<KMutableArray> arguments = KMutableArray::array();
    arguments->addObject(KSTR("vnc://alice:hunter2@fake.invalid"));
    m_dispatcher->processArguments(arguments);
    m_dispatcher->terminate();
    settle();
    const std::string log = m_log->text();
    EXPECT_NE(log.find("processing URL: ["), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    EXPECT_EQ(log.find("alice"), std::string::npos) << log;
    EXPECT_NE(log.find("quality=high"), std::string::npos) << log;

    // The printed form keeps what is not secret.
    EXPECT_EQ(text(VLConnectionDispatcher::redactedURL(
                  KSTR("vnc://alice:hunter2@host:5900/?password=x&quality=high#token=y"))),
              "vnc://<REDACTED>@host:5900/?password=<REDACTED>&quality=high#token=<REDACTED>");
    EXPECT_EQ(text(VLConnectionDispatcher::redactedURL(KSTR("vnc://host"))), "vnc://host");
}

TEST_F(DispatcherURLTest, CommandLinesWaitForTheStartAndSkipOptions) {
    KSmartPtr<KMutableArray> first = KMutableArray::array();
    first->addObject(KSTR("--klog:stderr"));
    first->addObject(KSTR("vnc://fake.invalid"));
    first->addObject(KSTR("not a url"));
    m_dispatcher->handleArgumentList(first);
    // Nothing opens before the start continues.
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
    EXPECT_FALSE(m_dispatcher->hasEmptyPendingCommandLine());
    m_dispatcher->processDelayedArguments();
    EXPECT_EQ(m_dispatcher->connections()->count(), 1u);
    // A list that waited for the start is logged by its count, as one handed over later is.
    EXPECT_NE(m_log->text().find("processing 3 argument(s)."), std::string::npos) << m_log->text();
    // Later lines are handled at once; a line of options only is not usable.
    KSmartPtr<KMutableArray> options = KMutableArray::array();
    options->addObject(KSTR("--klog:stderr"));
    {
        LogCapture capture;
        EXPECT_FALSE(m_dispatcher->processArguments(options));
        // The count is a detail of the dispatcher's work, shown with its other debug lines.
        const auto line = std::find_if(gLog.begin(), gLog.end(),
                                       [](const LogLine& each) { return each.message == "processing 1 argument(s)."; });
        ASSERT_NE(line, gLog.end());
        EXPECT_EQ(line->level, kLogDebug);
    }
    KSmartPtr<KMutableArray> second = KMutableArray::array();
    second->addObject(KSTR("vnc://fake.invalid:5901"));
    m_dispatcher->handleArgumentList(second);
    EXPECT_EQ(m_dispatcher->connections()->count(), 2u);
    // The same entry twice is brought to the front, not opened again.
    m_dispatcher->establishConnectionWithArguments(
        onlyRecord()
            ? nullptr
            : kQueryClass<VLConnection>(m_dispatcher->connections()->objectAtIndex(0))->serverConnection()->settings(),
        false, false, false);
    EXPECT_EQ(m_dispatcher->connections()->count(), 2u);
}

TEST_F(DispatcherURLTest, AStartWithoutArgumentsShowsTheMainWindow) {
    m_dispatcher->handleArgumentList(KMutableArray::array());
    EXPECT_TRUE(m_dispatcher->hasEmptyPendingCommandLine());
    m_dispatcher->processDelayedArguments();
    bool activated = false;
    for (const std::string& call : appCalls())
        activated = activated || call == "main.activate";
    EXPECT_TRUE(activated);
    EXPECT_EQ(m_dispatcher->connections()->count(), 0u);
}

TEST_F(DispatcherURLTest, AFileTransferURLIgnoresTheDefaultConnectionMode) {
    KSmartPtr<KAppSettings> app = KAppSettings::sharedInstance();
    ASSERT_TRUE(app);
    KSmartPtr<KString> modeKey = KSTR("kVLSettingsKeyDefaultConnectionMode");
    const bool hadMode = app->hasKey(modeKey);
    const int32_t oldMode = hadMode ? app->intForKey(modeKey) : 1;
    struct Row {
        int32_t mode;
        const char* url;
        uint32_t flags;
    };
    const Row rows[] = {
        {0, "ft://fake.invalid", kVLConnectionFlagFileTransferOnly},
        {2, "ft://fake.invalid", kVLConnectionFlagFileTransferOnly},
        {0, "vune://fake.invalid", kVLConnectionFlagObserve},
        {2, "vune://fake.invalid", kVLConnectionFlagCurtain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.url) + " mode " + std::to_string(row.mode));
        app->setIntForKey(row.mode, modeKey);
        EXPECT_TRUE(m_dispatcher->processURL(KString::stringWithUTF8String(row.url)));
        KSmartPtr<VLConnection> record = onlyRecord();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->flags(), row.flags);
        record = nullptr;
        m_dispatcher->terminate();
        settle();
    }
    if (hadMode)
        app->setIntForKey(oldMode, modeKey);
    else
        app->removeObjectForKey(modeKey);
}
