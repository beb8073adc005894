// The program itself, started in a home that keeps computers in its local storage and holds a
// sign-in to an account of the tests' cloud service: once the account's storage loaded, the
// import offer shows as a window of its own on the tests' X display; a click on its Import button
// copies the computers into the account's storage, and the next start offers nothing.
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeModules/FakeCloudService.h"
#include "../support/TestSkips.h"

#include "VLKeychainKeyFile.h"
#include "VLSealedKeychain.h"
#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// This is also the beginning of kMainWindowTitle, so the two windows can be told apart only by a
// search for the whole title.
const char kProduct[] = "Torvane Vantor Quellink";
const char kMainWindowTitle[] = "Torvane Vantor Quellink - Computer list";
// Relative to the temporary folder. Its first part, "home", is the directory environment() passes
// as HOME, so the started program finds under ~/.config what prepareHome() wrote.
const char kFolder[] = "home/.config/Torvane Vantor Quellink";

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

// SetUp() readies the folders and the cloud service's replies, prepareHome() fills the home, and
// the test then starts the program on it with environment(). The files under data() are what the
// test process and the program share.
class VLStorageOfferProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null") != 0)
            SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
        if (!globalPolicyAllowsCloud())
            GTEST_SKIP() << "the policy of this machine forbids the cloud: nobody signs in";
        ASSERT_TRUE(m_folder.valid());
        ASSERT_GT(m_service.port(), 0);
        // The data folder's name contains spaces, hence the quotes around both paths.
        ASSERT_EQ(0, std::system(("mkdir -p '" + data() + "' '" + m_folder.path("run") + "'").c_str()));
        // The XDG base directory rules want the runtime directory open to its owner alone.
        chmod(m_folder.path("run").c_str(), 0700);
        // The account: its sign-in names it "acct-9"; no machines, and a long poll that idles.
        KSmartPtr<KMutableDictionary> reg = fakecloud::registerReplyDictionary(1);
        // The reply nests the id as user_info, then uid. The test later expects the account's
        // storage in a folder of that name, data()/acct-9.
        KSmartPtr<KMutableDictionary> user = KMutableDictionary::mutableDictionary();
        user->setObjectForKey(str("acct-9").get(), str("uid").get());
        reg->setObjectForKey(user.get(), str("user_info").get());
        m_service.setReply("/api/register", fakecloud::plistReply(reg));
        KSmartPtr<KMutableDictionary> list = KMutableDictionary::mutableDictionary();
        list->setObjectForKey(KNumber::numberWithInt(0), str("status").get());
        list->setObjectForKey(KMutableArray::array().get(), str("machines").get());
        m_service.setReply("/api/machinelist", fakecloud::plistReply(list));
        KSmartPtr<KMutableDictionary> idle = KMutableDictionary::mutableDictionary();
        idle->setObjectForKey(KNumber::numberWithInt(0), str("status").get());
        idle->setObjectForKey(str("timeout").get(), str("msgtype").get());
        idle->setObjectForKey(KMutableArray::array().get(), str("machines").get());
        fakecloud::Reply poll = fakecloud::plistReply(idle);
        // A client that polls again right after each reply asks about twice a second instead of
        // spinning.
        poll.delayMs = 500;
        m_service.setReply("/api/machinelistupdate", poll);
    }
    // GoogleTest calls this even when SetUp() skipped or failed, so the service is stopped in
    // those cases too.
    void TearDown() override { m_service.stop(); }

    std::string data() const { return m_folder.path(kFolder); }
    // LANG=C keeps the interface English. Under a language with a catalog the main window has
    // another title and the search for kMainWindowTitle would find nothing.
    std::vector<std::string> environment() const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C",
                                            "DISPLAY=" + testDisplay()};
        for (const std::string& entry : childSanitizerEnvironment())
            entries.push_back(entry);
        return entries;
    }

    // The home as an earlier run left it: a computer kept while signed out, then a sign-in (the
    // account's tokens in the keychain file) and the cloud service's address in the settings.
    void prepareHome() {
        KResult keyResult = 0;
        KSmartPtr<KData> key =
            VLKeychainKeyFile::keyAtPath(str(data() + "/" + VLKeychainKeyFile::kFileName).get(), &keyResult);
        ASSERT_TRUE(key) << keyResult;
        KSmartPtr<VLSealedKeychain> keychain = kNew<VLSealedKeychain>();
        ASSERT_EQ(0, keychain->setKeychainFilePath(str(data() + "/keychain.plist").get(), key.get(),
                                                   str(data() + "/keychaininfo.plist").get()));
        {
            // The list lives and stops within this block, before the tokens enter the keychain.
            // The computer is therefore saved with no sign-in present and belongs to the local
            // storage, not to the account's.
            KSmartPtr<VLServerList> list = kNew<VLServerList>(keychain.get());
            list->setUp(str(data()).get(), VLServerStorageNames::defaultNames().get(), nullptr, nullptr,
                        str("com.kestal.velmoralinux").get(), str("vl-l").get(), str("1.0").get());
            list->start();
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                str("connectionTypeVNC").get(), str("Workshop").get(), str("10.0.0.7").get(), keychain.get());
            // The UID has to exist before the save, as it names the entry's file:
            // data()/servers/<uid>.vlserver.
            entry->generateServerUid();
            list->saveServerSettings(entry.get());
            // Copied into a std::string, because the entry is gone after this block while the test
            // still builds paths from the UID.
            m_entryUID = entry->serverUid()->UTF8String();
            list->stop();
        }
        KSmartPtr<KMutableDictionary> tokens = KMutableDictionary::mutableDictionary();
        tokens->setObjectForKey(str("access-9").get(), str("gsAccessToken").get());
        tokens->setObjectForKey(str("refresh-9").get(), str("gsRefreshToken").get());
        ASSERT_GE(keychain->setGenericPassword(KPropertyListWriter::dataWithPropertyList(tokens), str("gsauth").get()),
                  0);
        KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
        // Points the program at the tests' own service, whose replies SetUp() laid down.
        settings->setObjectForKey(str(m_service.baseURL()).get(), str("gsURL").get());
        ASSERT_EQ(KResultOK,
                  KPropertyListWriter::writeToFile(settings.get(), str(data() + "/" + kKAppSettingsFileName).get()));
    }

    // Errors are discarded, so a search that fails looks the same as one without a match: an empty
    // string.
    std::string xdotool(const std::string& arguments) const {
        return firstLineOf("DISPLAY='" + testDisplay() + "' xdotool " + arguments + " 2>/dev/null");
    }
    // A visible window of exactly that title, "" when none shows within the time.
    std::string waitForWindow(ProgramRun& run, const std::string& title, int tries = 300) const {
        // 300 tries with pauses of 50 ms make at least 15 seconds, plus the time xdotool takes.
        // The loop ends early once the program has exited, which also gives "".
        for (int i = 0; i < tries && run.running(); ++i) {
            // xdotool takes the name as a regular expression. Without the closing $ a search for
            // kProduct would match the main window as well.
            const std::string id = xdotool("search --onlyvisible --name '^" + title + "$'");
            if (!id.empty())
                return id;
            usleep(50000);
        }
        return "";
    }
    bool exists(const std::string& path) const {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    // Reads the settings file from disk, as the program left it. A root that is no dictionary, or
    // an entry that is missing or no number, counts as not switched off.
    bool importSwitchedOff() const {
        KSmartPtr<KObject> root =
            KPropertyList::propertyListWithContentsOfFile(str(data() + "/" + kKAppSettingsFileName).get());
        KDictionary* file = kQueryClass<KDictionary>(root.get());
        KNumber* value =
            file ? kQueryClass<KNumber>(file->objectForKey(str("doNotShowStorageImportDialog").get()).get()) : nullptr;
        return value && value->boolValue();
    }

    TemporaryDirectory m_folder;
    fakecloud::Service m_service;
    std::string m_entryUID;
};

}  // namespace

TEST_F(VLStorageOfferProgram, TheSignedInAccountIsOfferedTheLocalComputersAndImportTakesThem) {
    // Comes first because the path below needs m_entryUID, which is empty until then.
    prepareHome();
    const std::string account = data() + "/acct-9/servers/" + m_entryUID + ".vlserver";
    {
        // The block destroys this run before the second program starts on the same home.
        ProgramRun run(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(),
                       m_folder.path("run1.log"));
        ASSERT_TRUE(run.waitForOutput("event loop running.", 30)) << run.output();
        ASSERT_FALSE(waitForWindow(run, kMainWindowTitle).empty()) << run.output();
        // The window titled with the program's name alone is the offer.
        const std::string offer = waitForWindow(run, kProduct);
        ASSERT_FALSE(offer.empty()) << run.output();
        EXPECT_NE(std::string::npos, run.output().find("showing new nag dialog.")) << run.output();
        EXPECT_FALSE(exists(account)) << "nothing is imported before the user says so";

        // Import is the second of the three buttons at the bottom right: 120 pixels wide, 8 before
        // Cancel, 12 from the window's edges.
        const std::string geometry = firstLineOf("DISPLAY='" + testDisplay() + "' xdotool getwindowgeometry --shell " +
                                                 offer + " | grep -E '^(WIDTH|HEIGHT)=' | tr '\\n' ' '");
        int width = 0;
        int height = 0;
        // tr joined the two lines into one, since only the first line of the output is returned.
        // Both numbers must be read before a click position can be worked out.
        ASSERT_EQ(2, sscanf(geometry.c_str(), "WIDTH=%d HEIGHT=%d", &width, &height)) << geometry;
        // The middle of the button: in a window 500 wide Cancel spans 368 to 488 and Import 240 to
        // 360, so x is 300.
        const int x = width - 12 - 120 - 8 - 60;
        // Ten pixels above the buttons' lower edge: 178 in a window 200 high.
        const int y = height - 12 - 10;
        // With --window the position counts from the offer's top left corner, wherever the window
        // stands on the screen.
        xdotool("mousemove --window " + offer + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        // One computer, the "Workshop" entry. Waiting for this message keeps the file checks below
        // from running before the import.
        ASSERT_TRUE(run.waitForOutput("Imported 1 computers", 20)) << run.output();
        EXPECT_TRUE(exists(account)) << account;
        EXPECT_TRUE(exists(data() + "/servers/" + m_entryUID + ".vlserver")) << "the local storage is only read";
        EXPECT_TRUE(importSwitchedOff());
    }
    // The next start of the same home offers nothing.
    ProgramRun again(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(), m_folder.path("run2.log"));
    ASSERT_TRUE(again.waitForOutput("event loop running.", 30)) << again.output();
    ASSERT_FALSE(waitForWindow(again, kMainWindowTitle).empty()) << again.output();
    // 40 tries wait at least two seconds. The default would cost 15 on each good run, since here
    // no window is expected.
    EXPECT_TRUE(waitForWindow(again, kProduct, 40).empty()) << again.output();
    // A shorter text than the one looked for in the first run, so that another message about the
    // dialog would fail the test too.
    EXPECT_EQ(std::string::npos, again.output().find("nag dialog")) << again.output();
}
