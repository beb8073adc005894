// The updater against an appcast and packages served over TLS by the test's own service on
// 127.0.0.1: what it asks, what it tells the UI for each answer, that its automatic checks follow
// autoCheck, and that in the automatic mode only a package signed with the configured key (made
// by the test with openssl) reaches the installation delegates.
#include "updater/KUpdater.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "CloudTestLoop.h"
#include "FakeCloudService.h"
#include "KOpenSSLCertificate.h"
#include "OpenSSLPeer.h"
#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "crypto/KBase64.h"
#include "updater/KCSVerifier.h"
#include "updater/KUpdaterUIController.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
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
    // The package's folder is known from here until the download ends: it is noted, so that a
    // test can tell whether this updater left its own folder behind.
    void showProgressBar() override {
        calls.emplace_back("progress bar");
        if (updater)
            if (KSmartPtr<KString> path = updater->packagePath())
                packageFolder = path->stringByDeletingLastPathComponent()->UTF8String();
    }
    void changeProgressBarValue(uint64_t done, uint64_t total) override {
        calls.push_back("progress " + std::to_string(done) + " of " + std::to_string(total));
    }
    void showReadyForUpdateButton(bool automatic) override {
        calls.push_back(std::string("ready") + (automatic ? " automatic" : ""));
    }
    void openUrl(KString* url) override { calls.push_back("open " + text(url)); }
    void setModal(bool modal) override { calls.push_back(modal ? "modal" : "modeless"); }
    int32_t versionToSkip() override { return skipped; }

    static std::string text(KString* value) { return value ? value->UTF8String() : "<null>"; }
    std::vector<std::string> calls;
    int32_t skipped = -1;
    KUpdater* updater = nullptr;
    std::string packageFolder;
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
        ui->updater = updater.get();
        if (trusted)
            updater->addTrustedCertificate(
                KOpenSSLCertificate::certificateWithData(
                    KData::dataWithContentsOfFile(KString::stringWithUTF8String(pki.path("ca.pem").c_str())))
                    .get());
        updater->setApplicationInfo(KSTR("com.kestal.velmoralinux").get(), KSTR("1.2.3").get(), 24903);
        updater->setSiParameter(KSTR("Linux Test (1.2.3)").get());
        updater->setManualUpdateURLs(KSTR("https://u.example/download/").get(), nullptr);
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
    fixture.updater->notifyOnly = true;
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
        fixture.updater->notifyOnly = true;
        fixture.service.setReply(kPath, each.reply);
        fixture.check(each.silent);
        EXPECT_EQ(fixture.ui->calls, each.calls);
        EXPECT_EQ(fixture.updater->state(), 0);
    }
}

TEST(KUpdater, AnAppcastAddressThatIsNoURLFailsTheCheckAtOnce) {
    Fixture fixture;
    fixture.updater->setAppcastURL(KSTR("not a url"));
    fixture.ui->calls.clear();
    fixture.updater->checkForUpdates(false);
    EXPECT_EQ(fixture.ui->calls, (std::vector<std::string>{"retrieving", "error 2000 manual", "raise"}));
    EXPECT_EQ(fixture.updater->state(), 0);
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
    fixture.updater->setCheckInterval(10);
    EXPECT_EQ(fixture.updater->checkInterval(), 30) << "never below 30 seconds";
    fixture.updater->firstCheckDelay = 5;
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

TEST(KUpdater, TheQueryCarriesTheAppearanceTheUIDOverrideAndAddedPairs) {
    Fixture fixture;
    ASSERT_TRUE(fixture.pki.ready);
    fixture.service.setReply(kPath, {200, {}, appcast(kSame)});
    fixture.updater->setDarkAppearance(true);
    fixture.updater->setUIDParameter(KSTR("install-7"));
    KSmartPtr<KMutableDictionary> extra = KMutableDictionary::dictionary();
    extra->setObjectForKey(KSTR("beta tester"), KSTR("role"));
    fixture.updater->addQueryParameters(extra.get());
    fixture.check(true);
    fixture.updater->setDarkAppearance(false);
    fixture.check(true, 2);
    const std::vector<fakecloud::Request> requests = fixture.service.requestsTo(kPath);
    ASSERT_EQ(requests.size(), 2u);
    for (const char* key : {"f=dark", "uid=install-7", "role=beta+tester"})
        EXPECT_NE(requests[0].query.find(key), std::string::npos) << key << " in " << requests[0].query;
    EXPECT_EQ(requests[1].query.find("f="), std::string::npos) << requests[1].query;
    EXPECT_NE(requests[1].query.find("uid=install-7"), std::string::npos);
}

TEST(KUpdater, ModalAndTheManualPagesReachTheUI) {
    Fixture fixture;
    fixture.updater->setManualUpdateURLs(KSTR("https://u.example/download/"), KSTR("https://u.example/other/"));
    fixture.updater->setModal(false);
    fixture.updater->updateManually(false);
    fixture.updater->updateManually(true);
    fixture.updater->setManualUpdateURLs(KSTR("https://u.example/download/"), nullptr);
    fixture.updater->updateManually(true);
    fixture.updater->setManualUpdateURLs(nullptr, KSTR("https://u.example/other/"));
    fixture.updater->updateManually(true);
    EXPECT_EQ(fixture.ui->calls,
              (std::vector<std::string>{"modeless", "open https://u.example/download/", "open https://u.example/other/",
                                        "open https://u.example/download/"}));
}

// The automatic mode: a package on the service, a key pair made with openssl, the public key in
// the application setting, and an installation delegate that copies what it is given into a
// temporary home directory.
struct Installer : KObject {
    void install(KString* path) {
        installed.push_back(path ? path->UTF8String() : "<null>");
        const std::string source = installed.back();
        const std::string target = home.path(source.substr(source.rfind('/') + 1));
        EXPECT_EQ(std::system(("cp '" + source + "' '" + target + "'").c_str()), 0);
    }
    TemporaryDirectory home;
    std::vector<std::string> installed;
};

const char* const kPackagePath = "/packages/velmora-1.3.0.bin";
const std::string kPackage = std::string("velmora 1.3.0\0\x01\x02 package bytes", 30);

struct PackageFixture : Fixture {
    TemporaryDirectory keys;
    KSmartPtr<Installer> installer = kNew<Installer>();
    bool keysReady = false;
    // Ed25519 signs the bytes themselves, RSA their SHA-256 digest.
    const bool rsa;

    explicit PackageFixture(bool rsaKey = false) : rsa(rsaKey) {
        keysReady = keys.valid() && keys.write("package", kPackage) && keys.write("other", kPackage + "!") &&
                    openssl(rsa ? "genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out key.pem"
                                : "genpkey -algorithm ed25519 -out key.pem") &&
                    openssl("pkey -in key.pem -pubout -out public.pem");
        updater->automaticDownload = true;
        updater->addDelegate(kSelector(installer.get(), &Installer::install).get());
        setKey(keys.read("public.pem"));
    }
    ~PackageFixture() {
        setKey("");
        removeDirectoryOf(updater->packagePath());
    }
    PackageFixture(const PackageFixture&) = delete;
    PackageFixture& operator=(const PackageFixture&) = delete;

    bool openssl(const std::string& arguments) {
        const std::string command = "cd '" + keys.path("") + "' && openssl " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    static void setKey(const std::string& pem) {
        KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
        ASSERT_TRUE(settings);
        if (pem.empty())
            settings->removeObjectForKey(KSTR(kKCSVerifierPublicKeySetting));
        else
            settings->setObjectForKey(KString::stringWithUTF8String(pem.c_str()), KSTR(kKCSVerifierPublicKeySetting));
    }
    static void removeDirectoryOf(KString* path) {
        if (!path)
            return;
        const std::string file = path->UTF8String();
        EXPECT_EQ(std::system(("rm -rf '" + file.substr(0, file.rfind('/')) + "'").c_str()), 0);
    }
    // The Base64 signature of a file of the key directory.
    std::string signatureOf(const char* file) {
        const std::string sign = rsa ? "dgst -sha256 -sign key.pem -out signature "
                                     : "pkeyutl -sign -rawin -inkey key.pem -out signature -in ";
        if (!openssl(sign + file))
            return "";
        const std::string bytes = keys.read("signature");
        return KString::UTF8String(base64EncodeBytes(bytes.data(), bytes.size()).get());
    }
    void offer(const std::string& signature, const fakecloud::Reply& package, const char* path = kPackagePath) {
        std::string attributes = R"(<enclosure url=")" + service.baseURL(path) + R"(" length=")" +
                                 std::to_string(kPackage.size()) +
                                 R"(" sparkle:version="25000" sparkle:shortVersionString="1.3.0")";
        if (!signature.empty())
            attributes += R"( sparkle:edSignature=")" + signature + R"(")";
        service.setReply(kPath, {200, {}, appcast(attributes + "/>")});
        service.setReply(path, package);
    }
    // One interactive check through the package's download to the updater's answer.
    void run() {
        updater->checkForUpdates(false);
        EXPECT_TRUE(main.pumpUntil(
            [&] { return updater->state() != 1 && updater->state() != 3 && service.requestCount() >= 2; }, 20));
    }
};

TEST(KUpdater, AVerifiedPackageIsInstalledAfterItsProgressIsShown) {
    for (const bool rsa : {false, true}) {
        SCOPED_TRACE(rsa ? "RSA" : "Ed25519");
        PackageFixture fixture(rsa);
        ASSERT_TRUE(fixture.pki.ready && fixture.keysReady);
        fixture.offer(fixture.signatureOf("package"), {200, {}, kPackage});
        fixture.run();
        const std::string size = std::to_string(kPackage.size());
        EXPECT_EQ(fixture.ui->calls,
                  (std::vector<std::string>{"retrieving", "progress bar", "progress " + size + " of " + size,
                                            "progress " + size + " of " + size, "raise", "ready automatic"}));
        ASSERT_EQ(fixture.updater->state(), 4);
        ASSERT_TRUE(fixture.updater->packagePath());
        const std::string path = fixture.updater->packagePath()->UTF8String();
        EXPECT_EQ(path.substr(path.rfind('/')), "/velmora-1.3.0.bin");
        struct stat folder {};
        ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the package's folder is the user's alone";
        EXPECT_TRUE(fixture.installer->installed.empty()) << "the user has not asked to install yet";

        fixture.updater->applyUpdate();
        EXPECT_EQ(fixture.installer->installed, std::vector<std::string>{path});
        EXPECT_EQ(fixture.installer->home.read("velmora-1.3.0.bin"), kPackage);
        EXPECT_EQ(fixture.updater->state(), 0);
        EXPECT_FALSE(fixture.updater->packagePath());
        PackageFixture::removeDirectoryOf(KString::stringWithUTF8String(path.c_str()));
    }
}

TEST(KUpdater, APackageThatFailsItsDownloadOrItsCheckIsNeverInstalled) {
    struct Case {
        const char* name;
        const char* signedFile;  // null: no signature in the appcast
        bool key;
        fakecloud::Reply package;
        std::string error;
        const char* path = kPackagePath;
    };
    const std::vector<Case> cases = {
        {"signed over other bytes", "other", true, {200, {}, kPackage}, "error 2006 manual"},
        {"no key set", "package", false, {200, {}, kPackage}, "error 2006 manual"},
        {"no signature", nullptr, true, {200, {}, kPackage}, "error 2006 manual"},
        {"not found", "package", true, {404, {}, "gone"}, "error 2004 manual"},
        {"dropped", "package", true, {200, {}, "", 0, true}, "error 2004 manual"},
        // The URL's last component names the file; one that climbs out of its folder is refused.
        {"a name that leaves its folder",
         "package",
         true,
         {200, {}, kPackage},
         "error 2005 manual",
         "/packages/%2E%2E"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        PackageFixture fixture;
        ASSERT_TRUE(fixture.pki.ready && fixture.keysReady);
        if (!each.key)
            PackageFixture::setKey("");
        fixture.offer(each.signedFile ? fixture.signatureOf(each.signedFile) : "", each.package, each.path);
        fixture.updater->checkForUpdates(false);
        EXPECT_TRUE(fixture.main.pumpUntil(
            [&] { return !fixture.ui->calls.empty() && fixture.ui->calls.back() == "raise"; }, 20));
        ASSERT_GE(fixture.ui->calls.size(), 2u);
        EXPECT_EQ(fixture.ui->calls[fixture.ui->calls.size() - 2], each.error);
        EXPECT_EQ(fixture.updater->state(), 0);
        EXPECT_FALSE(fixture.updater->packagePath());
        EXPECT_TRUE(fixture.installer->installed.empty());
        // Its own folder only: other tests and programs on the machine make folders of their own.
        struct stat info {};
        EXPECT_TRUE(fixture.ui->packageFolder.empty() || ::stat(fixture.ui->packageFolder.c_str(), &info) != 0)
            << fixture.ui->packageFolder << ": a refused package leaves nothing behind";
        EXPECT_EQ(fixture.service.requestsTo(each.path).empty(), each.error == "error 2005 manual")
            << "a package without a place of its own is not even fetched";
    }
}

TEST(KUpdater, DelayedUpdatesHoldTheVerifiedPackageUntilTheyAreAllowed) {
    PackageFixture fixture;
    ASSERT_TRUE(fixture.pki.ready && fixture.keysReady);
    fixture.updater->setUIController(nullptr);  // without a UI a verified package installs at once
    fixture.updater->setUpdatesDelayed(true);
    EXPECT_TRUE(fixture.updater->delayed);
    fixture.offer(fixture.signatureOf("package"), {200, {}, kPackage});
    fixture.run();
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.updater->packagePath() != nullptr; }, 20));
    EXPECT_TRUE(fixture.installer->installed.empty());
    EXPECT_TRUE(fixture.updater->verificationResult());
    EXPECT_EQ(fixture.updater->state(), 0);

    // The same build again: the package held is enough, nothing is fetched but the appcast.
    const size_t requests = fixture.service.requestCount();
    fixture.updater->checkForUpdates(true);
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.service.requestCount() == requests + 1; }, 20));
    EXPECT_TRUE(fixture.main.pumpUntil([&] { return fixture.updater->state() == 0; }, 20));
    fixture.main.pump(0.2);
    EXPECT_EQ(fixture.service.requestsTo(kPackagePath).size(), 1u);

    const std::string path = fixture.updater->packagePath()->UTF8String();
    fixture.updater->setUpdatesDelayed(false);
    EXPECT_EQ(fixture.installer->installed, std::vector<std::string>{path});
    EXPECT_FALSE(fixture.updater->packagePath());
    PackageFixture::removeDirectoryOf(KString::stringWithUTF8String(path.c_str()));

    // Delaying means nothing outside the automatic mode.
    fixture.updater->automaticDownload = false;
    fixture.updater->setUpdatesDelayed(true);
    EXPECT_FALSE(fixture.updater->delayed);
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
