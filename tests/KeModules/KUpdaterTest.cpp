// The updater against an appcast served over TLS by the test's own service on 127.0.0.1: what it
// asks, what it tells the UI for each answer, and that its automatic checks follow autoCheck.
#include "updater/KUpdater.h"
#include "CloudTestLoop.h"
#include "FakeCloudService.h"
#include "KOpenSSLCertificate.h"
#include "OpenSSLPeer.h"
#include "core/KData.h"
#include "core/KString.h"
#include "updater/KUpdaterUIController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(RecordingUpdaterUI);

// Every call the updater makes, as a line.
class RecordingUpdaterUI : public KInherits<KUpdaterUIController, RecordingUpdaterUI_statics::typeNameVal> {
public:
    void raise() override { calls.emplace_back("raise"); }
    void close() override { calls.emplace_back("close"); }
    void showError(int32_t code, bool manual) override {
        calls.push_back("error " + std::to_string(code) + (manual ? " manual" : ""));
    }
    void showRetrievingInfoMessage() override { calls.emplace_back("retrieving"); }
    void showUpToDateMessage(KString* version) override { calls.push_back("up to date " + text(version)); }
    void showNewUpdateButton(KString* offered, KString* running, bool package) override {
        calls.push_back("offer " + text(offered) + " over " + text(running) + (package ? " package" : ""));
    }
    void showNewUpdateSimple(KString* offered, KString* running) override {
        calls.push_back("simple " + text(offered) + " over " + text(running));
    }
    void updateChangelog(KString* notes) override { calls.push_back("notes " + text(notes)); }
    void setSkipVersion(int32_t build) override { calls.push_back("skip " + std::to_string(build)); }
    int32_t versionToSkip() override { return skipped; }

    static std::string text(KString* value) { return value ? value->UTF8String() : "<null>"; }
    std::vector<std::string> calls;
    int32_t skipped = -1;
};

std::string appcast(const std::string& enclosure, const std::string& extra = "") {
    return R"(<?xml version="1.0"?><rss xmlns:sparkle="http://s.example/ns"><channel><item>)" + extra + enclosure +
           "</item></channel></rss>";
}

const std::string kNewer =
    R"(<enclosure url="https://u.example/v.deb" length="9" sparkle:version="25000" sparkle:shortVersionString="1.3.0"/>)";
const std::string kSame =
    R"(<enclosure url="https://u.example/v.deb" length="9" sparkle:version="24903" sparkle:shortVersionString="1.2.3"/>)";
const std::string kNoPackage = R"(<enclosure sparkle:version="25000" sparkle:shortVersionString="1.3.0"/>)";
const char* const kPath = "/updates/tvpc-linux/appcast.xml";

struct Fixture {
    opensslpeer::PKI pki;
    cloudtest::MainThread main;
    fakecloud::Service service{pki.path("server.pem"), pki.path("server.key")};
    KSmartPtr<RecordingUpdaterUI> ui = kNew<RecordingUpdaterUI>();
    KSmartPtr<KUpdater> updater = kNew<KUpdater>();

    explicit Fixture(bool trusted = true) {
        updater->setUIController(ui.get());
        if (trusted)
            updater->addTrustedCertificate(
                KOpenSSLCertificate::certificateWithData(
                    KData::dataWithContentsOfFile(KString::stringWithUTF8String(pki.path("ca.pem").c_str())))
                    .get());
        updater->setApplicationInfo(KSTR("com.kestal.velmoralinux").get(), KSTR("1.2.3").get(), 24903);
        updater->setSiParameter(KSTR("Linux Test (1.2.3)").get());
        updater->setManualDownloadURL(KSTR("https://u.example/download/").get(), nullptr);
        updater->setAppcastURL(KString::stringWithUTF8String(service.baseURL(kPath).c_str()).get());
        ui->calls.clear();
    }
    ~Fixture() { updater->cancelAllOperations(); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Runs one check to its end (the updater idle, or offering in the dialog).
    void check(bool silent, size_t requests = 1) {
        updater->checkForUpdates(silent);
        EXPECT_TRUE(main.pumpUntil([&] { return updater->state() != 1 && service.requestCount() >= requests; }, 20));
        main.pump(0.1);
    }
};

TEST(KUpdater, AsksWithTheInstallationsQueryAndOffersANewerBuild) {
    Fixture fixture;
    ASSERT_TRUE(fixture.pki.ready);
    fixture.service.setReply(kPath, {200, {{"Content-Type", "application/xml"}}, appcast(kNewer)});
    fixture.updater->setSimpleOfferMode(true);
    fixture.check(false);
    EXPECT_EQ(fixture.ui->calls,
              (std::vector<std::string>{"retrieving", "simple 1.3.0 (25000) over 1.2.3 (24903)", "raise"}));
    const std::vector<fakecloud::Request> requests = fixture.service.requestsTo(kPath);
    ASSERT_EQ(requests.size(), 1u);
    const std::string& query = requests[0].query;
    for (const char* key : {"a=com.kestal.velmoralinux%3A1.2.3%3A24903", "si=Linux", "uid=", "ts=", "bt=64"})
        EXPECT_NE(query.find(key), std::string::npos) << key << " in " << query;
    EXPECT_EQ(fixture.updater->state(), 0);
}

TEST(KUpdater, TellsTheUserWhatEachAnswerMeansAndKeepsSilentChecksQuiet) {
    struct Case {
        const char* name;
        fakecloud::Reply reply;
        bool silent;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"same build", {200, {}, appcast(kSame)}, false, {"retrieving", "up to date 1.2.3 (24903)"}},
        {"same build, silent", {200, {}, appcast(kSame)}, true, {}},
        {"not found", {404, {}, "no"}, false, {"retrieving", "error 2000 manual", "raise"}},
        {"not found, silent", {404, {}, "no"}, true, {}},
        {"not XML", {200, {}, "<rss><channel>"}, false, {"retrieving", "error 2001 manual", "raise"}},
        {"no item", {200, {}, "<rss><channel/></rss>"}, false, {"retrieving", "error 2002 manual", "raise"}},
        {"no package, silent", {200, {}, appcast(kNoPackage)}, true, {"error 2003 manual", "raise"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Fixture fixture;
        ASSERT_TRUE(fixture.pki.ready);
        fixture.updater->setSimpleOfferMode(true);
        fixture.service.setReply(kPath, each.reply);
        fixture.check(each.silent);
        EXPECT_EQ(fixture.ui->calls, each.calls);
        EXPECT_EQ(fixture.updater->state(), 0);
    }
}

TEST(KUpdater, RefusesAnUntrustedServer) {
    Fixture fixture(false);
    ASSERT_TRUE(fixture.pki.ready);
    fixture.service.setReply(kPath, {200, {}, appcast(kNewer)});
    fixture.updater->checkForUpdates(false);
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.updater->state() == 0; }, 20));
    EXPECT_EQ(fixture.ui->calls, (std::vector<std::string>{"retrieving", "error 2000 manual", "raise"}));
}

TEST(KUpdater, TheDialogOffersWithReleaseNotesAndASkippedBuildStaysQuiet) {
    Fixture fixture;
    ASSERT_TRUE(fixture.pki.ready);
    const std::string notes =
        "<sparkle:releaseNotesLink>" + fixture.service.baseURL("/notes.html") + "</sparkle:releaseNotesLink>";
    fixture.service.setReply(kPath, {200, {}, appcast(kNewer, notes)});
    fixture.service.setReply("/notes.html", {200, {}, "Faster."});
    fixture.check(false, 2);
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.ui->calls.size() >= 4; }, 20));
    EXPECT_EQ(fixture.ui->calls,
              (std::vector<std::string>{"retrieving", "offer 1.3.0 (25000) over 1.2.3 (24903) package", "raise",
                                        "notes Faster."}));
    EXPECT_EQ(fixture.updater->state(), 2);
    fixture.updater->skipNewVersion();
    EXPECT_EQ(fixture.ui->calls.back(), "skip 25000");
    EXPECT_EQ(fixture.updater->state(), 0);

    fixture.ui->calls.clear();
    fixture.ui->skipped = 25000;
    fixture.check(true, 3);
    EXPECT_TRUE(fixture.ui->calls.empty()) << fixture.ui->calls.front();
}

TEST(KUpdater, ChecksOnItsTimersWhileAutoCheckIsOnAndNeverOnceItIsOff) {
    Fixture fixture;
    ASSERT_TRUE(fixture.pki.ready);
    fixture.service.setReply(kPath, {200, {}, appcast(kSame)});
    fixture.updater->setFirstCheckDelay(5);
    fixture.updater->setCheckInterval(3600);
    fixture.updater->setAutoCheck(true);
    fixture.main.advance(4);
    fixture.main.pump(0.2);
    EXPECT_EQ(fixture.service.requestCount(), 0u) << "before the first check's delay";
    fixture.main.advance(1);
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.service.requestCount() == 1; }, 20));
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.updater->state() == 0; }, 20));
    fixture.main.advance(3600);
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.service.requestCount() == 2; }, 20));
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.updater->state() == 0; }, 20));
    EXPECT_TRUE(fixture.ui->calls.empty()) << "automatic checks are silent";

    fixture.updater->setAutoCheck(false);
    fixture.main.advance(7200);
    fixture.main.pump(0.3);
    EXPECT_EQ(fixture.service.requestCount(), 2u);
}

}  // namespace

TEST(KUpdaterUIController, ItsTextsFillInTheirValuesAndSizesTakeTheirUnit) {
    auto text = [](const KSmartPtr<KString>& value) { return std::string(KString::UTF8String(value.get())); };
    struct Row {
        uint64_t bytes;
        const char* shown;
    };
    const Row rows[] = {
        {0, "0.0 KB"},           {1536, "1.5 KB"},          {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},     {1073741823, "1024.0 MB"}, {1073741824, "1.00 GB"},
        {5368709120, "5.00 GB"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(text(KUpdaterUIController::sizeText(row.bytes)), row.shown) << row.bytes;
    EXPECT_EQ(text(KUpdaterUIController::progressText(1536, 2097152)), "1.5 KB of 2.0 MB");
    EXPECT_EQ(text(KUpdaterUIController::errorText(-3)), "Error: -3");
    EXPECT_EQ(text(KUpdaterUIController::upToDateTitle(KSTR("Velmora"))), "Velmora is up to date");
    EXPECT_EQ(text(KUpdaterUIController::latestVersionText(KSTR("Velmora"), KSTR("2.0 (24903)"))),
              "The latest available version of Velmora is 2.0 (24903).");
    EXPECT_EQ(text(KUpdaterUIController::checkingTitle()), "Checking");
    EXPECT_EQ(text(KUpdaterUIController::retrievingText()), "Retrieving information about latest update...");
    EXPECT_EQ(text(KUpdaterUIController::downloadingText()), "Downloading update...");
}
