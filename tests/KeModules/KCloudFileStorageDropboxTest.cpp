// The cloud file storage and the cloud keychain against the tests' own Dropbox-style service
// (tests/peers/dropbox-peer.py) in the Dropbox dialect, with the tests' own cloud account
// service for the sign-in: two homes (mirror folder and keychain file each) share one account.
// These tests run inside a mount namespace where the Dropbox host names resolve to 127.0.0.1;
// CloudSyncNamespace starts each of them there, one ctest entry a test.
#include "cloud/KCloudFileStorageDropbox.h"
#include "CloudTestLoop.h"
#include "DropboxPeer.h"
#include "FakeCloudService.h"
#include "KKeychainCloud.h"
#include "KKeychainGeneric.h"
#include "KKeychainMemory.h"
#include "TestSkips.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "crypto/KBase64.h"
#include "serialization/KJSON.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "system/KFileManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives real storage and keychain objects against a local peer and checks the mirror folder, the
// peer's file hashes and the recorded events. The CloudSync fixture starts the peer, points the
// storage at it and signs a connection in; a Home then adds one computer's storage and keychains.
// Tests steer the peer with peer.order() and turn the main loop with pumpUntil() until a result
// shows. The fixture tests skip themselves in a plain run and are executed through runners
// registered at the end, while the offline suites run directly and need no peer.
std::string utf8(KString* text) { return text ? text->UTF8String() : "<null>"; }
KSmartPtr<KString> str(const std::string& text) { return KString::stringWithStdString(text, KStringEncodingUTF8); }
KSmartPtr<KData> bytes(const std::string& text) { return KData::dataWithBytes(text.data(), text.size()); }
std::string textOf(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "<null>";
}
// An empty file gives "" and one that cannot be opened gives "<missing>": inserting an empty
// buffer sets the fail bit on the string stream, not on the file stream tested in the return.
std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return file ? text.str() : "<missing>";
}
// lstat() looks at the entry itself, so a symbolic link counts as existing even when its target
// does not.
bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

K_CLASS_STATICS(StorageEvents);
// Records what the storage reports, as "verb path" strings that tests compare whole, for example
// "added Remote Folder/remote.txt". Errors go to a list of their own, so that a test can demand
// that there were none whatever else was reported.
class StorageEvents : public KInherits<KObject, StorageEvents_statics::typeNameVal> {
public:
    void added(KCloudFileStorage*, KString* path) { events.push_back("added " + utf8(path)); }
    void changed(KCloudFileStorage*, KString* path) { events.push_back("changed " + utf8(path)); }
    void removed(KCloudFileStorage*, KString* path) { events.push_back("removed " + utf8(path)); }
    // Keeps the message and drops the code, so tests can tell errors apart by their text alone.
    void error(KCloudFileStorage*, KResult code, KString* message) { errors.push_back(utf8(message)); }
    bool saw(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event)
                return true;
        return false;
    }
    std::vector<std::string> events;
    std::vector<std::string> errors;
};

// The peer is started with this token and Home::enable() hands the same one to the storage; any
// other value serves as a rejected token.
constexpr char kToken[] = "dbx-token-secret";

// One computer: its home folder with the mirror and the keychain file.
struct Home {
    // Declared first and so destroyed last: the folder outlives this home's references to the
    // storage and keychains that work on files in it.
    TemporaryDirectory dir;
    KSmartPtr<KCloudFileStorageDropbox> storage = kNew<KCloudFileStorageDropbox>();
    KSmartPtr<StorageEvents> events = kNew<StorageEvents>();
    KSmartPtr<KKeychainGeneric> local = kNew<KKeychainGeneric>();
    // Made at the end of the constructor, since it wraps the local keychain, which needs its file
    // path and key first.
    KSmartPtr<KKeychainCloud> keychain;

    Home(VLGSConnection* connection) {
        storage->setCloudConnection(connection);
        storage->setType(KCloudFileStorageTypeDropbox);
        EXPECT_EQ(storage->setLocalPath(dir.kpath("mirror")), 0);
        KSmartPtr<KMutableArray> ignored = KMutableArray::array();
        // The storage keeps its state file inside the mirror, next to the user's files, so the
        // name is put on the ignore list to keep it from being treated as one of them.
        ignored->addObject(KSTR(KCloudFileStorageDropbox::kStateFileName));
        storage->setIgnoredNames(ignored);
        storage->fileAddedListeners.push_back(kSelector(events.get(), &StorageEvents::added));
        storage->fileChangedListeners.push_back(kSelector(events.get(), &StorageEvents::changed));
        storage->fileRemovedListeners.push_back(kSelector(events.get(), &StorageEvents::removed));
        storage->errorListeners.push_back(kSelector(events.get(), &StorageEvents::error));
        const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        EXPECT_EQ(local->setKeychainFilePath(dir.kpath("keychain.plist"), KData::dataWithBytes(key, 16),
                                             dir.kpath("keychaininfo.plist")),
                  0);
        keychain = kNew<KKeychainCloud>(local.get());
    }
    ~Home() {
        // The keychain lets go of the storage before synchronisation stops, and the listeners go
        // last. They were registered with the raw events pointer, so they have to be removed while
        // that object is still held by this home.
        if (keychain)
            keychain->setCloudStorage(nullptr, nullptr);
        storage->setSyncEnabled(false, nullptr);
        storage->removeListenersWithTarget(events.get());
    }
    std::string mirror(const std::string& name) const { return dir.path("mirror/" + name); }
    // Kept out of the constructor so that a test can first fill the mirror and the cloud, or
    // attach the keychain, and then watch what the first synchronisation makes of it.
    void enable() { storage->setSyncEnabled(true, KSTR(kToken)); }
};

// Gives each test a fresh peer, account service and signed-in connection. Tests create their own
// Home objects as locals, which are therefore torn down before TearDown() disconnects the
// connection they use.
class CloudSync : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty PKI directory tells that this process is not running inside the namespace; the
        // skip here also keeps the test body from running.
        if (dropboxpeer::pkiDirectory().empty())
            GTEST_SKIP() << "runs in its own mount namespace, started by its runner in CloudSyncNamespace/";
        ASSERT_TRUE(peer.start(kToken, pageSize())) << peer.failure();
        const std::string port = ":" + std::to_string(peer.port());
        // The peer's port is known only once it has started, so the hosts are set after that and
        // before a test makes its first Home.
        KCloudFileStorageDropbox::setDropboxHosts(dropboxpeer::kAPIHost + port, dropboxpeer::kContentHost + port,
                                                  dropboxpeer::kNotifyHost + port);
        ASSERT_EQ(connection->setupWithURL(KURL::URLWithString(str(service.baseURL()).get()), KSTR("com.test.app"),
                                           KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("dev-1"), KSTR("sw-1")),
                  0);
        connection->setCredentials(KSTR("ann"), KSTR("0c9669ec677a29edba9daea8a68227df"));
        connection->connectIfNeeded();
        // The sign-in completes while the loop turns. Waiting here means that each test body
        // starts with the connection logged in.
        ASSERT_TRUE(main.pumpUntil([&] { return connection->loginState() == VLGSLoginStateLoggedIn; }));
    }
    void TearDown() override {
        // GoogleTest calls TearDown() after a skipped or failed SetUp() too, so the connection may
        // be one that was never set up.
        if (connection)
            connection->disconnect();
    }
    // Called from SetUp(), not from a constructor, so the override in a derived fixture takes
    // effect.
    virtual int pageSize() { return 100; }

    // Returns at once when the state still reads Synced from before a change. After a write or a
    // change in the cloud, tests therefore first wait for the hash, file or event they expect and
    // use this for the rest.
    bool synced(Home& home, double seconds = 20) {
        return main.pumpUntil([&] { return home.storage->state() == KCloudFileStorageStateSynced; }, seconds);
    }
    // The cloud's files and their content hashes.
    KSmartPtr<KDictionary> remoteFiles() {
        // A reply that is not a JSON dictionary leaves the result null, which is why callers test
        // the pointer before they ask for a count.
        KSmartPtr<KObject> parsed;
        KJSON::parseString(str(peer.order("/state")).get(), parsed);
        KDictionary* state = kQueryClass<KDictionary>(parsed.get());
        return state ? state->dictionaryForKey(KSTR("files")) : nullptr;
    }
    std::string remoteHash(const std::string& path) {
        KSmartPtr<KDictionary> files = remoteFiles();
        // A file missing from the cloud gives "<null>", while a state that could not be read gives
        // "<no state>". Tests for a removal compare with "<null>", so a failed query is not
        // mistaken for a removed file.
        return files ? utf8(files->stringForKey(str(path).get()).get()) : "<no state>";
    }
    // Uses the storage's own content hash, so each comparison with remoteHash() also requires that
    // the storage and the peer compute the same hash for the same bytes.
    static std::string hashOf(const std::string& text) {
        return KCloudFileStorageDropbox::contentHashOfBytes(text.data(), text.size());
    }
    // Changes the cloud as another computer would, past the storage under test. The content
    // travels as Base64 inside the JSON, but the path is pasted in as it is, so it must not hold
    // characters that JSON would need escaped.
    void put(const std::string& path, const std::string& content) {
        KSmartPtr<KData> data = bytes(content);
        KSmartPtr<KString> encoded = base64EncodeData(data);
        peer.order("/put", "{\"path\":\"" + path + "\",\"data\":\"" + utf8(encoded.get()) + "\"}");
    }
    // Turns the loop, moving the test clock past restart delays, until the condition holds.
    bool retryUntil(const std::function<bool()>& condition, int rounds = 12) {
        // Each round pumps for up to 2 seconds and then moves the test clock one restart delay on,
        // so a retry comes due without a real wait. Twelve rounds make at most 24 seconds of
        // pumping.
        for (int i = 0; i < rounds; i++) {
            if (main.pumpUntil(condition, 2.0))
                return true;
            main.advance(KCloudFileStorageDropbox::kRestartDelay);
        }
        // The last round ends with an advance, so the condition gets one more look after it.
        return condition();
    }

    // Members are destroyed in reverse order: the fixture gives up its connection first, then the
    // peer and the account service go, and the loop goes last.
    cloudtest::MainThread main;
    fakecloud::Service service;
    dropboxpeer::Peer peer;
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
};

class CloudSyncPaged : public CloudSync {
protected:
    // With two entries a page, the seven files of the paged test need four pages: 2 + 2 + 2 + 1.
    int pageSize() override { return 2; }
};

}  // namespace

namespace {

// Read by the registration at the end and by the check that each test has a runner, so a further
// fixture that needs the namespace has to be added here. It must stay above the registration:
// variables of one source file are initialised in the order of their definitions.
const std::vector<std::string> kNamespaceSuites = {"CloudSync", "CloudSyncPaged"};

// The runner of one test of CloudSync or CloudSyncPaged: this binary again, in a namespace of
// its own, with that test alone. Each runs as a test of its own, "CloudSyncNamespace/" and the
// test's name, so that each has its own time bound and a failure names it (registered at the end
// of this file, once every test of the fixtures has registered).
class CloudSyncInNamespace : public ::testing::Test {
public:
    // Takes the full name, suite and test, such as
    // "CloudSync.PathsFromTheServerStayInsideTheMirror"; it serves both to select the test and to
    // find its result line in the output.
    explicit CloudSyncInNamespace(std::string test) : m_test(std::move(test)) {}

    void TestBody() override {
        // The run inside the namespace uses this same binary, where the runners are registered as
        // well; this stops a runner there from starting yet another run.
        if (!dropboxpeer::pkiDirectory().empty())
            GTEST_SKIP() << "already inside the namespace";
        if (geteuid() != 0 || run("command -v unshare") == "<failed>")
            SKIP_OR_FAIL_IN_CI() << "the Dropbox host names need a mount namespace (root and unshare)";
        std::string output;
        EXPECT_TRUE(dropboxpeer::runInNamespace(m_test, &output)) << output;
        // The test ran there and passed, rather than being filtered out or skipped.
        EXPECT_NE(output.find("[       OK ] " + m_test + " ("), std::string::npos) << output;
    }

private:
    std::string m_test;
};

}  // namespace

// A test of the fixtures written below the runners' registration would run nowhere.
TEST(CloudSyncNamespace, EveryTestOfTheFixturesHasItsRunner) {
    const std::vector<std::string> tests = dropboxpeer::registeredTests(kNamespaceSuites);
    // Without this an empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(tests.empty());
    std::vector<std::string> runners;
    for (const std::string& suite : kNamespaceSuites)
        runners.push_back("CloudSyncNamespace/" + suite);
    const std::vector<std::string> registered = dropboxpeer::registeredTests(runners);
    // Names are compared in full: CloudSync.X needs a registered CloudSyncNamespace/CloudSync.X.
    for (const std::string& test : tests)
        EXPECT_NE(std::find(registered.begin(), registered.end(), "CloudSyncNamespace/" + test), registered.end())
            << test << " has no runner: define it above the runners' registration at the end of the file";
}

TEST_F(CloudSync, TheOwnServiceIsReachedUnderTheConnectionsURLWithoutAToken) {
    // Signed in to the folder service itself, which also answers the account's calls.
    KSmartPtr<VLGSConnection> own = kNew<VLGSConnection>();
    // The connection signs in at the peer's own port over HTTPS, so one server plays both the
    // account service and the folder service.
    const std::string base = "https://127.0.0.1:" + std::to_string(peer.port()) + "/api/";
    ASSERT_EQ(own->setupWithURL(KURL::URLWithString(str(base).get()), KSTR("com.test.app"), KSTR("Velmora"),
                                KSTR("1.2"), 0, nullptr, KSTR("dev-1"), KSTR("sw-1")),
              0);
    own->setCredentials(KSTR("ann"), KSTR("0c9669ec677a29edba9daea8a68227df"));
    Home home(connection);
    // Home was built for the fixture's connection and the Dropbox type; both are replaced before
    // synchronisation is switched on.
    home.storage->setCloudConnection(own);
    home.storage->setType(KCloudFileStorageTypeCloud);
    ASSERT_EQ(home.storage->writeData(bytes("mine"), KSTR("entry.plist")), 0);
    put("/theirs.plist", "theirs");
    // No token is given, and the connection is not signed in yet, so the storage has to wait in
    // the Offline state until the sign-in below lets it go on.
    home.storage->setSyncEnabled(true, nullptr);
    EXPECT_EQ(home.storage->state(), KCloudFileStorageStateOffline);
    own->connectIfNeeded();
    ASSERT_TRUE(synced(home));
    EXPECT_EQ(remoteHash("/entry.plist"), hashOf("mine"));
    EXPECT_EQ(readFile(home.mirror("theirs.plist")), "theirs");
    const std::string requests = peer.order("/requests");
    // A match on raw text: it relies on the peer writing these keys in this order and with this
    // spacing.
    EXPECT_NE(requests.find("\"call\": \"list_folder\", \"own\": true, \"authorization\": false"), std::string::npos)
        << requests;
    // Synchronisation stops before its connection is closed. TearDown() knows only the fixture's
    // connection, so this one is disconnected here.
    home.storage->setSyncEnabled(false, nullptr);
    own->disconnect();
}

TEST_F(CloudSync, TheMirrorAndTheCloudMeetAndFollowEachOtherBothWays) {
    Home home(connection);
    // Written while synchronisation is still off, so the first listing has to find the file in the
    // mirror and send it up because the cloud has none of that name.
    ASSERT_EQ(home.storage->writeData(bytes("local one"), KSTR("local.txt")), 0);
    put("/Remote Folder/remote.txt", "from the cloud");
    home.enable();
    ASSERT_TRUE(synced(home));
    EXPECT_EQ(remoteHash("/local.txt"), hashOf("local one"));
    EXPECT_EQ(readFile(home.mirror("Remote Folder/remote.txt")), "from the cloud");
    EXPECT_TRUE(home.events->saw("added Remote Folder/remote.txt"));

    // A change elsewhere arrives through the long poll; a local one goes up.
    put("/Remote Folder/remote.txt", "changed in the cloud");
    // The event list is the signal to wait for here: the state may still read Synced from the
    // first round.
    ASSERT_TRUE(main.pumpUntil([&] { return home.events->saw("changed Remote Folder/remote.txt"); }));
    EXPECT_EQ(readFile(home.mirror("Remote Folder/remote.txt")), "changed in the cloud");
    ASSERT_EQ(home.storage->writeData(bytes("local two"), KSTR("local.txt")), 0);
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/local.txt") == hashOf("local two"); }));
    // The same bytes again are no change.
    EXPECT_EQ(home.storage->writeData(bytes("local two"), KSTR("local.txt")), 0);

    // Removals both ways.
    ASSERT_EQ(home.storage->removeItemAtPath(KSTR("local.txt")), 0);
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/local.txt") == "<null>"; }));
    peer.order("/remove", "{\"path\":\"/Remote Folder\"}");
    ASSERT_TRUE(main.pumpUntil([&] { return !exists(home.mirror("Remote Folder")); }));
    // Removing a whole folder in the cloud is reported for the folder itself, and the file within
    // it goes from the mirror too.
    EXPECT_TRUE(home.events->saw("removed Remote Folder"));
    EXPECT_TRUE(home.events->errors.empty());
    ASSERT_TRUE(synced(home));
}

TEST_F(CloudSync, AFileWrittenAgainBeforeTheListingReportsItsRemovalStaysAndGoesUp) {
    Home home(connection);
    home.enable();
    ASSERT_TRUE(synced(home));
    ASSERT_EQ(home.storage->writeData(bytes("first"), KSTR("note.txt")), 0);
    // Waits for the hash before the state, because Synced alone could still describe the moment
    // before the write.
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/note.txt") == hashOf("first"); }));
    ASSERT_TRUE(synced(home));
    ASSERT_EQ(home.storage->removeItemAtPath(KSTR("note.txt")), 0);
    // The peer has dropped the file, but the storage may not yet have read a listing that says so.
    // The second write below has to fall into that gap.
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/note.txt") == "<null>"; }));
    // Written again before the long poll's listing reports the removal made from here.
    ASSERT_EQ(home.storage->writeData(bytes("second"), KSTR("note.txt")), 0);
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/note.txt") == hashOf("second"); }));
    ASSERT_TRUE(synced(home));
    EXPECT_EQ(readFile(home.mirror("note.txt")), "second");
    // The late report of the storage's own removal must not be applied to the file written since,
    // so no removal is announced either.
    EXPECT_FALSE(home.events->saw("removed note.txt"));
}

TEST_F(CloudSync, ALocalChangeMadeWhileTheDownloadOfItsPathIsInFlightWins) {
    Home home(connection);
    put("/written.txt", "first");
    put("/removed.txt", "first");
    home.enable();
    ASSERT_TRUE(synced(home));
    ASSERT_EQ(readFile(home.mirror("written.txt")), "first");
    ASSERT_EQ(readFile(home.mirror("removed.txt")), "first");
    // The first synchronisation has announced both files as added, which would make the checks for
    // "added" in the loop fail.
    home.events->events.clear();
    // Counts the downloads in the peer's request log. The log keeps growing, so the loop below
    // compares with a count taken beforehand rather than with a fixed number.
    auto downloads = [&] {
        const std::string requests = peer.order("/requests");
        size_t count = 0;
        for (size_t at = requests.find("\"call\": \"download\""); at != std::string::npos;
             at = requests.find("\"call\": \"download\"", at + 1))
            count++;
        return count;
    };
    struct Case {
        const char* path;
        bool remove;
    };
    for (const Case& change : {Case{"written.txt", false}, Case{"removed.txt", true}}) {
        SCOPED_TRACE(change.path);
        const std::string path = change.path;
        // Another computer changes the file; its download is held in flight while the user
        // changes the same file here.
        const size_t before = downloads();
        // The hold is ordered before the file changes; the other way round the download could be
        // finished before the local change is made.
        peer.order("/fail", "{\"op\":\"download\",\"hold\":true,\"count\":1}");
        put("/" + path, "from elsewhere");
        // A higher count means that the request has reached the peer, where its reply is held
        // back. Only now is a local change certain to fall within the download.
        ASSERT_TRUE(main.pumpUntil([&] { return downloads() > before; }));
        if (change.remove)
            ASSERT_EQ(home.storage->removeItemAtPath(str(path)), 0);
        else
            ASSERT_EQ(home.storage->writeData(bytes("mine"), str(path)), 0);
        peer.order("/release");
        // The local change waited in the queue: it wins, here and in the cloud.
        const std::string wanted = change.remove ? "<null>" : hashOf("mine");
        // Both parts are needed: until the local change has gone up the cloud still shows the hash
        // of "from elsewhere", and the state tells when the queue has been worked off.
        EXPECT_TRUE(main.pumpUntil([&] {
            return remoteHash("/" + path) == wanted && home.storage->state() == KCloudFileStorageStateSynced;
        })) << remoteHash("/" + path);
        EXPECT_EQ(readFile(home.mirror(path)), change.remove ? "<missing>" : "mine");
        // The held bytes were superseded and must not reach the mirror, so neither a change nor an
        // addition may be announced.
        EXPECT_FALSE(home.events->saw("changed " + path));
        EXPECT_FALSE(home.events->saw("added " + path));
    }
    EXPECT_TRUE(home.events->errors.empty());
}

TEST_F(CloudSyncPaged, AListingOfManyPagesIsReadWholeBeforeLocalItemsGoUp) {
    for (int i = 0; i < 7; i++)
        put("/f" + std::to_string(i), "content " + std::to_string(i));
    Home home(connection);
    // Synchronisation is off at this point, so the write does not count as a queued change. That
    // is what sets this case apart from a local edit, which would win over the cloud.
    ASSERT_EQ(home.storage->writeData(bytes("mine"), KSTR("f3")), 0);
    home.enable();
    ASSERT_TRUE(synced(home));
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(readFile(home.mirror("f" + std::to_string(i))), "content " + std::to_string(i)) << i;
    // The cloud's copy wins over a local file that was never queued as a change.
    EXPECT_EQ(remoteHash("/f3"), hashOf("content 3"));
}

TEST_F(CloudSync, UploadsSurviveRefusalsServerErrorsAndDroppedConnections) {
    Home home(connection);
    home.enable();
    ASSERT_TRUE(synced(home));
    // Three orders, each spoiling one upload: a refusal for too many requests, a server error and
    // a connection cut off. The file has to get through in spite of all three.
    peer.order("/fail", "{\"op\":\"upload\",\"status\":429,\"count\":1}");
    peer.order("/fail", "{\"op\":\"upload\",\"status\":500,\"count\":1}");
    peer.order("/fail", "{\"op\":\"upload\",\"drop\":true,\"count\":1}");
    const std::string content(300000, 'x');
    ASSERT_EQ(home.storage->writeData(bytes(content + "end"), KSTR("big.bin")), 0);
    // A plain wait would not do: the storage retries after a restart delay measured on the test
    // clock, which retryUntil() moves on.
    ASSERT_TRUE(retryUntil([&] { return remoteHash("/big.bin") == hashOf(content + "end"); }));
    EXPECT_EQ(readFile(home.mirror("big.bin")), content + "end");
    // Failures that a retry overcomes are not to be reported to the user as errors.
    EXPECT_TRUE(home.events->errors.empty());

    // A download that breaks off leaves no part of the file behind.
    peer.order("/fail", "{\"op\":\"download\",\"drop\":true,\"count\":1}");
    peer.order("/fail", "{\"op\":\"download\",\"status\":503,\"count\":1}");
    put("/fresh.txt", "whole");
    ASSERT_TRUE(retryUntil([&] { return readFile(home.mirror("fresh.txt")) == "whole"; }));
    ASSERT_TRUE(retryUntil([&] { return home.storage->state() == KCloudFileStorageStateSynced; }));
}

TEST_F(CloudSync, PathsFromTheServerStayInsideTheMirror) {
    Home home(connection);
    // This is where "../escaped.txt" leads from the mirror folder: one level up, still inside the
    // temporary directory, so a failure of this test touches nothing else.
    const std::string outside = home.dir.path("escaped.txt");
    home.enable();
    ASSERT_TRUE(synced(home));
    // The last path goes through two rounds of unescaping: the compiler leaves two backslashes in
    // each place, and the JSON parser of the peer turns them into one, giving "/a\..\b".
    for (const char* path : {"/../escaped.txt", "/a/../../escaped.txt", "//escaped.txt", "/./x", "/a\\\\..\\\\b"}) {
        peer.order("/entry",
                   std::string("{\".tag\":\"file\",\"path_display\":\"") + path + "\",\"content_hash\":\"00\"}");
    }
    put("/inside.txt", "fine");
    // This file is put in the cloud after the hostile entries, so its arrival shows that the
    // storage has carried on past them and the check below does not come too early.
    ASSERT_TRUE(main.pumpUntil([&] { return readFile(home.mirror("inside.txt")) == "fine"; }));
    EXPECT_FALSE(exists(outside));
    // A download reply that names another path than the one asked for is not written anywhere.
    peer.order("/download-path", "{\"path\":\"/../escaped.txt\"}");
    put("/second.txt", "never written");
    // There is no event to wait for when nothing should happen, so the loop turns for a fixed time
    // before the absence is checked.
    main.pump(1.5);
    EXPECT_FALSE(exists(outside));
    EXPECT_FALSE(exists(home.mirror("second.txt")));
    // A link planted in the mirror is not followed.
    peer.order("/download-path", "{}");
    // The link leads to the home folder, so writing to "link/escaped.txt" through it would create
    // exactly the file that outside names.
    ASSERT_EQ(::symlink(home.dir.path("").c_str(), home.mirror("link").c_str()), 0);
    put("/link/escaped.txt", "through the link");
    main.pump(1.5);
    EXPECT_FALSE(exists(outside));
}

TEST_F(CloudSync, TheTokenGoesToTheCallsButNeverToTheLongPollAndARejectedTokenStops) {
    Home home(connection);
    home.enable();
    ASSERT_TRUE(synced(home));
    std::string requests;
    // The result is not tested here; requests keeps the last log fetched, and the checks below
    // print it if the long poll never showed up.
    main.pumpUntil([&] {
        requests = peer.order("/requests");
        return requests.find("longpoll") != std::string::npos;
    });
    EXPECT_NE(requests.find("\"call\": \"list_folder\", \"own\": false, \"authorization\": true"), std::string::npos)
        << requests;
    EXPECT_NE(requests.find("\"call\": \"list_folder/longpoll\", \"own\": false, \"authorization\": false"),
              std::string::npos)
        << requests;
    // Switching off first ends the session with the valid token, so what follows runs on the wrong
    // one.
    home.storage->setSyncEnabled(false, nullptr);
    home.storage->setSyncEnabled(true, KSTR("wrong-token"));
    ASSERT_TRUE(main.pumpUntil([&] { return !home.events->errors.empty(); }));
    EXPECT_EQ(home.events->errors.front(), "Authentication error");
}

TEST_F(CloudSync, TwoHomesShareCredentialsThroughThePassPhrase) {
    Home first(connection);
    Home second(connection);
    first.enable();
    second.enable();
    ASSERT_TRUE(synced(first));
    ASSERT_TRUE(synced(second));

    first.keychain->setCloudStorage(first.storage, KSTR("/"));
    // With true and no key record in the cloud yet, this creates one; the second computer passes
    // false and can only open what is there.
    ASSERT_EQ(first.keychain->setPassword(KSTR("correct horse"), true), 0);
    ASSERT_TRUE(synced(first));
    EXPECT_EQ(first.keychain->state(), KCloudKeychainStateUnlocked);
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("Velmora Computer: office"), KSTR("label"));
    attributes->setObjectForKey(KSTR("ann"), KSTR("account"));
    ASSERT_EQ(first.keychain->setGenericPasswordForService(KSTR("uid-1"), attributes, bytes("s3cret")), 0);
    // The record and the item reach the cloud; the payload is not there in the clear.
    ASSERT_TRUE(main.pumpUntil([&] {
        KSmartPtr<KDictionary> files = remoteFiles();
        // Two files: the key record and the one encrypted item.
        return files && files->count() == 2;
    }));

    // The second computer: a wrong pass phrase reads nothing.
    ASSERT_TRUE(main.pumpUntil([&] { return exists(second.mirror(KKeychainCloud::kRecordName)); }));
    second.keychain->setCloudStorage(second.storage, KSTR("/"));
    second.keychain->setPassword(KSTR("wrong"), false);
    ASSERT_TRUE(synced(second));
    EXPECT_EQ(second.keychain->state(), KCloudKeychainStateWrongPassword);
    EXPECT_FALSE(second.local->genericPasswordForService(KSTR("uid-1")));
    // While the keychain is locked the count is -1, which keeps "not readable" apart from an empty
    // keychain with 0 items.
    EXPECT_EQ(second.keychain->cloudItemCount(), -1);

    ASSERT_EQ(second.keychain->setPassword(KSTR("correct horse"), false), 0);
    EXPECT_EQ(second.keychain->state(), KCloudKeychainStateUnlocked);
    // Opening the record and receiving the item are separate steps; the keychain can be unlocked
    // before the item's file has come down, hence the wait.
    EXPECT_TRUE(main.pumpUntil(
        [&] { return textOf(second.keychain->genericPasswordForService(KSTR("uid-1")).get()) == "s3cret"; }));

    // Changes and removals on one reach the other's local keychain.
    KSmartPtr<KMutableDictionary> changed = KMutableDictionary::dictionary();
    changed->setObjectForKey(KSTR("Velmora Computer: office"), KSTR("label"));
    ASSERT_EQ(first.keychain->setGenericPasswordForService(KSTR("uid-1"), changed, bytes("n3w")), 0);
    // Looks in the second computer's local keychain, not its cloud keychain: a change has to be
    // carried through to the store that works without the cloud.
    ASSERT_TRUE(
        main.pumpUntil([&] { return textOf(second.local->genericPasswordForService(KSTR("uid-1")).get()) == "n3w"; }));
    ASSERT_EQ(first.keychain->deleteGenericPasswordForService(KSTR("uid-1")), 0);
    ASSERT_TRUE(main.pumpUntil([&] { return !second.local->genericPasswordForService(KSTR("uid-1")); }));
    EXPECT_FALSE(first.local->genericPasswordForService(KSTR("uid-1")));
}

TEST_F(CloudSync, OneItemChangedOnBothComputersApartKeepsBothVersions) {
    Home first(connection);
    Home second(connection);
    first.enable();
    second.enable();
    ASSERT_TRUE(synced(first));
    ASSERT_TRUE(synced(second));
    first.keychain->setCloudStorage(first.storage, KSTR("/"));
    ASSERT_EQ(first.keychain->setPassword(KSTR("pass phrase"), true), 0);
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("Velmora Credentials: shared"), KSTR("label"));
    ASSERT_EQ(first.keychain->setGenericPasswordForService(KSTR("cred"), attributes, bytes("original")), 0);
    ASSERT_TRUE(synced(first));
    ASSERT_TRUE(main.pumpUntil([&] { return remoteFiles() && remoteFiles()->count() == 2; }));
    // The second computer opens the record once its mirror has it: still Synced from before, it
    // may not have listed the new files yet.
    ASSERT_TRUE(main.pumpUntil([&] { return exists(second.mirror(KKeychainCloud::kRecordName)); }));
    ASSERT_TRUE(synced(second));
    second.keychain->setCloudStorage(second.storage, KSTR("/"));
    ASSERT_EQ(second.keychain->setPassword(KSTR("pass phrase"), false), 0);
    ASSERT_TRUE(main.pumpUntil(
        [&] { return textOf(second.keychain->genericPasswordForService(KSTR("cred")).get()) == "original"; }));

    // Both uploads break off: each computer changes the item without seeing the other's change.
    peer.order("/fail", "{\"op\":\"upload\",\"drop\":true,\"count\":2}");
    KSmartPtr<KMutableDictionary> a = KMutableDictionary::dictionary();
    a->setObjectForKey(KSTR("Velmora Credentials: shared"), KSTR("label"));
    ASSERT_EQ(first.keychain->setGenericPasswordForService(KSTR("cred"), a, bytes("from first")), 0);
    KSmartPtr<KMutableDictionary> b = KMutableDictionary::dictionary();
    b->setObjectForKey(KSTR("Velmora Credentials: shared"), KSTR("label"));
    ASSERT_EQ(second.keychain->setGenericPasswordForService(KSTR("cred"), b, bytes("from second")), 0);
    main.pump(1.0);
    ASSERT_TRUE(retryUntil([&] {
        // Three files are the key record and two versions of the item. A count of 2 would mean
        // that one computer's change had overwritten the other's.
        return first.storage->state() == KCloudFileStorageStateSynced &&
               second.storage->state() == KCloudFileStorageStateSynced && remoteFiles() && remoteFiles()->count() == 3;
    }));
    // Both versions are in the cloud, readable on either computer; neither was lost.
    for (Home* home : {&first, &second}) {
        KSmartPtr<KMutableDictionary> query = KMutableDictionary::dictionary();
        query->setObjectForKey(KSTR("cred"), KSTR("service"));
        KSmartPtr<KArray> items;
        // The query names the service both versions belong to, so it has to list two items. They
        // may arrive after the storage reports Synced, so the query is repeated while the loop
        // turns.
        EXPECT_TRUE(main.pumpUntil(
            [&] { return home->keychain->copyAllItemAttributes(query, items) == 0 && items->count() == 2; }));
        const std::string local = textOf(home->local->genericPasswordForService(KSTR("cred")).get());
        // The local keychain holds one password for the service, and which one depends on whose
        // upload came through first. Either is accepted; "original" is not.
        EXPECT_TRUE(local == "from first" || local == "from second") << local;
    }
}

TEST_F(CloudSync, APassPhraseGivenBeforeTheKeyRecordArrivesOpensItOrReadsAsWrong) {
    Home first(connection);
    first.enable();
    ASSERT_TRUE(synced(first));
    first.keychain->setCloudStorage(first.storage, KSTR("/"));
    ASSERT_EQ(first.keychain->setPassword(KSTR("correct horse"), true), 0);
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("Velmora Computer: office"), KSTR("label"));
    ASSERT_EQ(first.keychain->setGenericPasswordForService(KSTR("uid-1"), attributes, bytes("s3cret")), 0);
    ASSERT_TRUE(main.pumpUntil([&] { return remoteFiles() && remoteFiles()->count() == 2; }));

    // A computer that starts with an empty mirror is given its stored pass phrase before the
    // storage has brought the key record down.
    Home right(connection);
    Home wrong(connection);
    for (Home* home : {&right, &wrong}) {
        home->keychain->setCloudStorage(home->storage, KSTR("/"));
        // The result is not checked: with no record there yet, the call can neither open anything
        // nor tell a right pass phrase from a wrong one. What matters is that the phrase is kept,
        // as the next line confirms.
        home->keychain->setPassword(home == &right ? KSTR("correct horse") : KSTR("wrong"), false);
        EXPECT_TRUE(home->keychain->hasPassword());
        // Synchronisation starts only after the pass phrase was given, so the key record is
        // certain to arrive later than the phrase.
        home->enable();
    }
    ASSERT_TRUE(synced(right));
    ASSERT_TRUE(synced(wrong));
    // The storage being in step does not mean that the keychain has already tried the phrase it
    // kept, so its state is awaited separately.
    ASSERT_TRUE(main.pumpUntil([&] { return right.keychain->state() == KCloudKeychainStateUnlocked; }))
        << right.keychain->state();
    EXPECT_TRUE(main.pumpUntil(
        [&] { return textOf(right.local->genericPasswordForService(KSTR("uid-1")).get()) == "s3cret"; }));
    ASSERT_TRUE(main.pumpUntil([&] { return wrong.keychain->state() == KCloudKeychainStateWrongPassword; }))
        << wrong.keychain->state();
    EXPECT_FALSE(wrong.local->genericPasswordForService(KSTR("uid-1")));

    // A pass phrase changed on another computer reads as wrong here, so that the user is told.
    ASSERT_EQ(first.keychain->changePassword(KSTR("battery staple")), 0);
    EXPECT_TRUE(main.pumpUntil([&] { return right.keychain->state() == KCloudKeychainStateWrongPassword; }))
        << right.keychain->state();
    EXPECT_EQ(right.keychain->cloudItemCount(), -1);
}

TEST_F(CloudSync, TheKeychainUploadsItsOwnItemsOnceFollowsItsRecordAndDeletesOnlyItsFiles) {
    Home home(connection);
    // Before the cloud keychain: an entry's credential and the cloud login record.
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("Velmora Computer: office"), KSTR("label"));
    ASSERT_EQ(home.local->setGenericPasswordForService(KSTR("uid-9"), attributes, bytes("entry secret")), 0);
    // This record must stay local: after the keychain starts, exactly one credential file is
    // expected in the cloud, the one for uid-9.
    ASSERT_EQ(home.local->setGenericPassword(bytes("tokens"), KSTR("gsauth")), 0);
    home.enable();
    ASSERT_TRUE(synced(home));
    // Counts item files by their extension; the key record has another one and is checked by name.
    // An unreadable state counts as 0 files.
    auto credentialFiles = [&] {
        KSmartPtr<KDictionary> files = remoteFiles();
        KSmartPtr<KArray> names = files ? files->allKeys() : nullptr;
        int count = 0;
        for (uint64_t i = 0; names && i < names->count(); i++)
            count += utf8(names->stringAtIndex(i)->pathExtension().get()) == KKeychainCloud::kItemExtension;
        return count;
    };

    home.keychain->setCloudStorage(home.storage, KSTR("/"));
    // No pass phrase and no record gives NoRecord; further down the same call with a record
    // present gives NeedsPassword.
    ASSERT_EQ(home.keychain->setPassword(nullptr, false), 0);
    EXPECT_EQ(home.keychain->state(), KCloudKeychainStateNoRecord);
    ASSERT_EQ(home.keychain->setPassword(KSTR("pass phrase"), true), 0);
    EXPECT_EQ(home.keychain->state(), KCloudKeychainStateUnlocked);
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/info.keychain") != "<null>" && credentialFiles() == 1; }));
    EXPECT_EQ(home.keychain->cloudItemCount(), 1);
    ASSERT_EQ(home.storage->writeData(bytes("not the keychain's"), KSTR("entries.plist")), 0);
    // The storage reads as synced while a local write is still going up: wait for the file itself.
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/entries.plist") == hashOf("not the keychain's"); }));
    ASSERT_TRUE(synced(home));
    // A second start finds the item in the cloud and uploads nothing.
    ASSERT_EQ(home.keychain->setPassword(KSTR("pass phrase"), false), 0);
    ASSERT_TRUE(synced(home));
    EXPECT_EQ(credentialFiles(), 1);
    EXPECT_EQ(home.keychain->setPassword(nullptr, false), 0);
    EXPECT_EQ(home.keychain->state(), KCloudKeychainStateNeedsPassword);

    // Deleting the cloud keychain removes its record and items, and nothing else.
    ASSERT_EQ(home.keychain->deleteAllItems(), 0);
    EXPECT_EQ(home.keychain->state(), KCloudKeychainStateNoRecord);
    ASSERT_TRUE(main.pumpUntil([&] { return remoteHash("/info.keychain") == "<null>" && credentialFiles() == 0; }));
    EXPECT_EQ(remoteHash("/entries.plist"), hashOf("not the keychain's"));
    // Deleting the cloud copy must leave the computer's own credentials in place, or the user
    // would lose them with the cloud keychain.
    EXPECT_TRUE(home.local->genericPasswordForService(KSTR("uid-9")));

    // A record of a newer program is not used, with or without a pass phrase.
    KSmartPtr<KMutableDictionary> newer = KMutableDictionary::dictionary();
    // One above the version this program writes, so the case stays valid when kRecordVersion is
    // raised.
    newer->setObjectForKey(KNumber::numberWithInt(KKeychainCloud::kRecordVersion + 1), KSTR("version"));
    newer->setObjectForKey(KSTR("aes256"), KSTR("keytype"));
    ASSERT_EQ(home.storage->writeData(KPropertyListWriter::dataWithPropertyList(newer), KSTR("info.keychain")), 0);
    ASSERT_TRUE(synced(home));
    home.keychain->setCloudStorage(home.storage, KSTR("/"));
    EXPECT_EQ(home.keychain->state(), KCloudKeychainStateNewerVersion);
    // Even with permission to create a record the call has to fail: a new record over the newer
    // one would make its items unreadable for the program that wrote them.
    EXPECT_LT(home.keychain->setPassword(KSTR("pass phrase"), true), 0);
    EXPECT_EQ(home.keychain->state(), KCloudKeychainStateNewerVersion);
}

// Runs without a peer or a namespace, since synchronisation is never switched on and the
// connection is never set up.
TEST(CloudKeychainOffline, DeletingAllItemsOfAMirrorThatCannotBeListedReportsWhyAndKeepsTheState) {
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    Home home(connection);
    home.keychain->setCloudStorage(home.storage, KSTR("/"));
    ASSERT_EQ(home.keychain->state(), KCloudKeychainStateOff);
    // setLocalPath() succeeded in Home's constructor, so the mirror is taken away afterwards to
    // make the listing of its items fail.
    ASSERT_EQ(KFileManager::defaultManager()->removeItemAtPath(home.dir.kpath("mirror")), 0);

    // The file system's own reason has to come back, not a general failure, and the state must not
    // move to NoRecord as it does after a deletion that worked.
    EXPECT_EQ(home.keychain->deleteAllItems(), KResultFileNoSuchFile);
    EXPECT_EQ(home.keychain->state(), KCloudKeychainStateOff);
}

namespace {

// A local store that stamps every listed item with dates of its own, as system stores do.
K_CLASS_STATICS(DatingKeychain);
// Adds "cdate" and "mdate" to the items on listing alone; the records stored in memory stay
// without them. The test that uses it checks that these two do not reach the cloud keychain as
// unknown attributes.
class DatingKeychain : public KInherits<KKeychainMemory, DatingKeychain_statics::typeNameVal> {
public:
    KResult copyAllItemAttributes(KDictionary* query, KSmartPtr<KArray>& items) override {
        KSmartPtr<KArray> listed;
        const KResult result = KKeychainMemory::copyAllItemAttributes(query, listed);
        KSmartPtr<KMutableArray> dated = KMutableArray::array();
        for (uint64_t i = 0; listed && i < listed->count(); i++) {
            // The dates go on a copy, so the dictionary that the base class returned is left as it
            // was.
            KSmartPtr<KObject> copy = listed->objectPointerAtIndex(i)->mutableCopy();
            KMutableDictionary* item = kQueryClass<KMutableDictionary>(copy.get());
            item->setObjectForKey(KDate::date().get(), KSTR("cdate"));
            item->setObjectForKey(KDate::date().get(), KSTR("mdate"));
            dated->addObject(item);
        }
        // Set whatever the result, so after a failed listing the caller gets an empty array rather
        // than its previous value.
        items = dated;
        return result;
    }
};

// A mirror that counts as in step with its cloud, so that a keychain may start over it offline.
K_CLASS_STATICS(InStepStorage);
// Overrides the state alone; reading, writing and listing the mirror work as in the real storage.
// The keychain tests can so pass the point where they would otherwise wait for a network.
class InStepStorage : public KInherits<KCloudFileStorageDropbox, InStepStorage_statics::typeNameVal> {
public:
    int32_t state() override { return KCloudFileStorageStateSynced; }
};

// The log sink is a plain function without a context for the test, so the lines go to a global.
// Each test clears it before installing the sink.
std::vector<std::string> gLogged;
void keepLogLine(int32_t, const char*, const void*, const char* message) { gLogged.push_back(message); }

}  // namespace

TEST(CloudKeychainOffline, LocalItemsGoUpWithoutTheLocalStoresOwnDates) {
    TemporaryDirectory dir;
    KSmartPtr<InStepStorage> storage = kNew<InStepStorage>();
    storage->setType(KCloudFileStorageTypeLocal);
    ASSERT_EQ(storage->setLocalPath(dir.kpath("mirror")), 0);
    storage->setSyncEnabled(true, nullptr);
    KSmartPtr<DatingKeychain> local = kNew<DatingKeychain>();
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("Velmora Computer: office"), KSTR("label"));
    ASSERT_EQ(local->setGenericPasswordForService(KSTR("uid-9"), attributes, bytes("entry secret")), 0);
    KSmartPtr<KKeychainCloud> keychain = kNew<KKeychainCloud>(local.get());
    keychain->setCloudStorage(storage, KSTR("/"));

    gLogged.clear();
    const KLogSink previous = setLogSink(keepLogLine);
    const KResult unlocked = keychain->setPassword(KSTR("pass phrase"), true);
    // The previous sink is put back before the first assertion, since a failing ASSERT returns
    // from the test at once and would leave this one installed for the tests that follow.
    setLogSink(previous);
    ASSERT_EQ(unlocked, 0);
    EXPECT_EQ(keychain->state(), KCloudKeychainStateUnlocked);
    EXPECT_EQ(keychain->cloudItemCount(), 1);
    bool pushed = false;
    for (const std::string& line : gLogged) {
        // Without proof that the push ran, the absence of complaints about attributes would say
        // nothing.
        pushed = pushed || line == "Finished syncing local items to cloud";
        EXPECT_EQ(line.find("Unknown attribute"), std::string::npos) << line;
    }
    EXPECT_TRUE(pushed);
    keychain->setCloudStorage(nullptr, nullptr);
    storage->setSyncEnabled(false, nullptr);
}

// The state update logs one line per storage state; a storage in step logs the same line as one
// still syncing, and the keychain state then follows the key record.
TEST(CloudKeychainOffline, AStorageInStepLogsItsStateAsSyncing) {
    TemporaryDirectory dir;
    KSmartPtr<InStepStorage> storage = kNew<InStepStorage>();
    storage->setType(KCloudFileStorageTypeLocal);
    ASSERT_EQ(storage->setLocalPath(dir.kpath("mirror")), 0);
    storage->setSyncEnabled(true, nullptr);
    // The temporary pointer is gone at the end of this statement, so the keychain has to hold a
    // reference of its own to the local store.
    KSmartPtr<KKeychainCloud> keychain = kNew<KKeychainCloud>(kNew<KKeychainMemory>().get());

    gLogged.clear();
    const KLogSink previous = setLogSink(keepLogLine);
    // The sink covers this one call, because attaching the storage is what makes the keychain look
    // at the storage's state and log it.
    keychain->setCloudStorage(storage, KSTR("/"));
    setLogSink(previous);
    EXPECT_EQ(keychain->state(), KCloudKeychainStateNoRecord);
    int syncing = 0;
    for (const std::string& line : gLogged) {
        syncing += line == "cloud storage is now syncing" ? 1 : 0;
        EXPECT_EQ(line.find("cloud storage is now synced"), std::string::npos) << line;
    }
    // Exactly one: a second line would mean that attaching ran the state update twice.
    EXPECT_EQ(syncing, 1);
    keychain->setCloudStorage(nullptr, nullptr);
    storage->setSyncEnabled(false, nullptr);
}

struct KKeychainCloudTestAccess {
    // Starts synchronisation again as if the key record had gone.
    static KResult startWithoutRecord(KKeychainCloud* keychain) {
        // The mutex is recursive, so startSync() may lock it again while it is held here. Holding
        // it over both steps keeps a thread that takes it from seeing the record gone before the
        // synchronisation has started.
        KLocker<KRecursiveMutex> lock(keychain->m_mutex);
        keychain->m_wrapped = nullptr;
        return keychain->startSync();
    }
};

TEST(CloudKeychainOffline, StartingASynchronisationThatRunsWithoutARecordBringsBothSidesInStepAndFails) {
    TemporaryDirectory dir;
    KSmartPtr<InStepStorage> storage = kNew<InStepStorage>();
    storage->setType(KCloudFileStorageTypeLocal);
    ASSERT_EQ(storage->setLocalPath(dir.kpath("mirror")), 0);
    storage->setSyncEnabled(true, nullptr);
    KSmartPtr<KKeychainMemory> local = kNew<KKeychainMemory>();
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("Velmora Computer: office"), KSTR("label"));
    ASSERT_EQ(local->setGenericPasswordForService(KSTR("uid-1"), attributes, bytes("first secret")), 0);
    KSmartPtr<KKeychainCloud> keychain = kNew<KKeychainCloud>(local.get());
    keychain->setCloudStorage(storage, KSTR("/"));
    ASSERT_EQ(keychain->setPassword(KSTR("pass phrase"), true), 0);
    ASSERT_EQ(keychain->cloudItemCount(), 1);

    // An item the cloud has not seen yet, stored past the cloud keychain.
    attributes->setObjectForKey(KSTR("Velmora Computer: lab"), KSTR("label"));
    // Goes straight into the local store, so the cloud keychain is not told of it and can find it
    // only by comparing both sides.
    ASSERT_EQ(local->setGenericPasswordForService(KSTR("uid-2"), attributes, bytes("second secret")), 0);
    // The failure comes from the missing record, yet the work of bringing both sides together is
    // done before it: the count goes from 1 to 2.
    EXPECT_EQ(KKeychainCloudTestAccess::startWithoutRecord(keychain), KResultFail);
    EXPECT_EQ(keychain->cloudItemCount(), 2) << "the cloud items were read again and the new one went up";
    keychain->setCloudStorage(nullptr, nullptr);
    storage->setSyncEnabled(false, nullptr);
}

namespace {

// The mirror's state file: the queued uploads under "modified".
std::vector<std::string> queuedUploads(const Home& home, const std::string& mirror) {
    // The mirror's name is a parameter because a home's storage can be moved to another folder,
    // and each mirror has a state file of its own.
    KSmartPtr<KData> data = KFileManager::defaultManager()->contentsAtPath(
        home.dir.kpath(mirror + "/" + KCloudFileStorageDropbox::kStateFileName));
    KSmartPtr<KObject> root = data ? KPropertyList::propertyListWithData(data.get()) : nullptr;
    KDictionary* state = kQueryClass<KDictionary>(root.get());
    // A missing file, one that does not parse and one without the key all end in an empty list, so
    // callers compare with the exact paths they expect.
    KSmartPtr<KArray> modified = state ? state->arrayForKey(KSTR("modified")) : nullptr;
    std::vector<std::string> paths;
    for (uint64_t i = 0; modified && i < modified->count(); i++)
        paths.push_back(utf8(modified->stringAtIndex(i).get()));
    return paths;
}

}  // namespace

TEST(CloudStorageOffline, AMirrorMadeAfreshQueuesNothingOfTheMirrorBefore) {
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    Home home(connection);
    home.storage->setType(KCloudFileStorageTypeLocal);
    // Switched on so that writes are queued. With the Local type nothing takes them up, so the
    // queue can be read from the state file without racing an upload.
    home.storage->setSyncEnabled(true, nullptr);
    ASSERT_EQ(home.storage->writeData(bytes("one"), KSTR("a.vlserver")), 0);
    // Shows that the first mirror really had something queued; otherwise the check on the second
    // one would prove nothing.
    ASSERT_EQ(queuedUploads(home, "mirror"), std::vector<std::string>{"a.vlserver"});

    // The storage moves while synchronisation is on and a.vlserver is still waiting, which is the
    // moment when the old queue could be carried along.
    ASSERT_EQ(home.storage->setLocalPath(home.dir.kpath("other")), 0);
    ASSERT_EQ(home.storage->writeData(bytes("two"), KSTR("b.vlserver")), 0);
    // Compares the whole list, so a leftover "a.vlserver" fails the test as surely as a missing
    // "b.vlserver". Carried over, it would name a file that the new mirror does not have.
    EXPECT_EQ(queuedUploads(home, "other"), std::vector<std::string>{"b.vlserver"});
}

// The runners, one a test of the fixtures above; last in the file, so that within it every test
// of theirs has registered before.
namespace {
// The variable exists for its initialiser, which runs during static initialisation and so before
// the tests are started; its value is not used.
const bool kRunnersRegistered = [] {
    for (const std::string& test : dropboxpeer::registeredTests(kNamespaceSuites)) {
        // "CloudSync.X" is split at the dot into the suite "CloudSyncNamespace/CloudSync" and the
        // test "X". The factory captures the full name by value, because it is called long after
        // this loop has ended.
        const size_t dot = test.find('.');
        ::testing::RegisterTest(("CloudSyncNamespace/" + test.substr(0, dot)).c_str(), test.substr(dot + 1).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [test]() -> ::testing::Test* { return new CloudSyncInNamespace(test); });
    }
    return true;
}();
}  // namespace
