// The VNC connection's side of Apple drag and drop and file copy, against the fixture server:
// drag replies count only for the session the client opened, a server's file request uploads
// only what the user dropped while the drop is pending, and cancelling ends every transfer.
#include "RFBAppleFixture.h"
#include "RFBFixtureServer.h"

#include "RFBAppleFileCopy.h"
#include "RFBAppleFileTransferManager.h"
#include "RFBConnection.h"
#include "VLAppleDrag.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

using namespace rfbfixture;

namespace {

class DragConnection : public RFBConnection {
public:
    void attach(RFBSettings* settings, RFBClient* client, MVLPRenderer* renderer) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_settings = settings;
        m_client = client;
        m_dest = client->dest();
        m_renderer = renderer;
        m_options = 7;
        m_state = stateRunning;
    }
    // What initSession makes when an Apple server announces file copy.
    void makeFileTransferManager() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_fileTransferManager = kNew<RFBAppleFileTransferManager>(m_dest.get(), "fixture");
        m_fileTransferManager->setPostsOnMainThread(false);
    }
    size_t transfers() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_fileTransferManager ? m_fileTransferManager->sessionCount() : 0;
    }
};

K_CLASS_STATICS(DragObserver);

class DragObserver : public KInherits<KObject, DragObserver_statics::typeNameVal> {
public:
    int heard = 0;
    void drag(VLRemoteConnection*, KObject*) { ++heard; }
};

std::string deflated(const std::string& in) {
    uLongf length = compressBound(uLong(in.size()));
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()));
    out.resize(length);
    return out;
}

std::string dragReply(uint32_t sessionID) {
    const std::string scrap = "scrap";
    const std::string z = deflated(scrap);
    return u8(RFBServerAppleDragEvent) + zeros(3) + u32(sessionID) + u32(uint32_t(scrap.size())) +
           u32(uint32_t(z.size())) + z;
}

std::string fileRequest(const std::string& path) {
    return u8(RFBServerAppleFileRequest) + zeros(3) + u32(1) + u32(uint32_t(path.size())) + path;
}

struct Fixture {
    Session session;
    KSmartPtr<RFBSettings> settings;
    KSmartPtr<DragConnection> connection = kNew<DragConnection>();
    KSmartPtr<DragObserver> observer = kNew<DragObserver>();

    Fixture() {
        KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("fixture"), KSTR("127.0.0.1"), nullptr);
        settings = kQueryClass<RFBSettings>(made);
        settings->setServerType(KSTR("serverType.apple"));
        settings->setDraggingAvailable(true);
        connection->attach(settings.get(), session.client.get(), static_cast<MVLPRenderer*>(session.renderer.get()));
        session.client->setDelegate(static_cast<MRFBClientDelegate*>(connection.get()));
        connection->dragEventObservers().addObserver(kSelector(observer.get(), &DragObserver::drag));
    }
    ~Fixture() {
        session.client->setDelegate(nullptr);
        connection->cancel();
    }
    KResult next() { return session.client->processServerMessage(nullptr, nullptr); }
};

// The server asks for the pending drop's files: the upload starts, announced first; cancelling
// the session ends it.
void expectUploadOnFileRequest(Fixture& f) {
    f.session.server.send(fileRequest("/Users/me/Desktop"));
    ASSERT_EQ(f.next(), KResultOK);
    const std::string sent = f.session.server.receiveAvailable(1.0);
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(uint8_t(sent[0]), uint8_t(RFBClientAppleFileCopy));
    EXPECT_TRUE(f.connection->isFileTransferInProgress());
    f.connection->cancel();
    for (int i = 0; i < 3000 && f.connection->transfers() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(f.connection->transfers(), 0u);
}

// The server's reply answers the open drag whatever session ID it carries; with no drag open it
// is ignored.
TEST(RFBConnectionAppleDrag, ADragReplyUnderAnotherSessionIDAnswersTheOpenDrag) {
    Fixture f;
    f.connection->appleDrag()->contents()->setString(KSTR("kept"));
    f.session.server.send(dragReply(0x5A5A5A5Au));
    ASSERT_EQ(f.next(), KResultOK);
    EXPECT_EQ(f.observer->heard, 0) << "no drag open";
    KSmartPtr<KString> kept = f.connection->appleDrag()->contents()->string();
    ASSERT_TRUE(kept);
    EXPECT_STREQ(kept->UTF8String(), "kept");

    const uint32_t id = f.connection->appleDrag()->startDragSession();
    f.session.server.send(serverDragEvent(id ^ 0x5A5A5A5Au, scrapList({{"public.utf8-plain-text", {}, "dragged"}})));
    ASSERT_EQ(f.next(), KResultOK);
    EXPECT_EQ(f.observer->heard, 1);
    KSmartPtr<KString> dragged = f.connection->appleDrag()->contents()->string();
    ASSERT_TRUE(dragged);
    EXPECT_STREQ(dragged->UTF8String(), "dragged");
    // The stream stays in step.
    f.session.server.send(u8(RFBServerBell));
    EXPECT_EQ(f.next(), KResultOK);
}

// The viewer reaches the drop operations through the connection's Apple features: a drop of the
// drag's text goes out as a DropEvent with data under the new drop session, an empty drop under
// the drag's current session without data, and with drag and drop off neither is sent.
TEST(RFBConnectionAppleDrag, DropsGoOutThroughTheAppleFeatures) {
    Fixture f;
    MVLAppleRFBFeatures* apple = kQueryClass<MVLAppleRFBFeatures>(static_cast<KObject*>(f.connection.get()));
    ASSERT_NE(apple, nullptr);
    f.connection->appleDrag()->contents()->setString(KSTR("dropped"));
    ASSERT_EQ(apple->dropOnServer(), KResultOK);
    const uint32_t dropSession = f.connection->appleDrag()->sessionID();
    std::string sent = f.session.server.receiveAvailable(1.0);
    ASSERT_GE(sent.size(), 16u);
    EXPECT_EQ(uint8_t(sent[0]), uint8_t(RFBClientAppleDropEvent));
    EXPECT_EQ(sent.substr(4, 4), u32(dropSession));
    EXPECT_NE(sent.substr(8, 4), u32(0)) << "the drop carries the items";

    ASSERT_EQ(apple->sendEmptyDrop(), KResultOK);
    sent = f.session.server.receiveAvailable(1.0);
    EXPECT_EQ(sent, u8(RFBClientAppleDropEvent) + zeros(3) + u32(dropSession) + u32(0) + u32(0));

    f.settings->setDraggingAvailable(false);
    EXPECT_EQ(apple->dropOnServer(), KResultFail);
    EXPECT_EQ(apple->sendEmptyDrop(), KResultOK);
    EXPECT_EQ(apple->retrieveFilesFromServer({"/Users/me/a.txt"}, "/tmp"), KResultOK);
    EXPECT_EQ(f.session.server.receiveAvailable(0.3), "");
}

TEST(RFBConnectionAppleDrag, AFileRequestUploadsOnlyWhatTheUserDroppedWhileTheDropIsPending) {
    char folder[] = "/tmp/velmora-drop-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/dropped file.txt";
    std::ofstream(file) << "dropped";

    Fixture f;
    f.connection->makeFileTransferManager();
    // No drop pending: the server's request gets nothing.
    f.session.server.send(fileRequest("/Users/me/Desktop"));
    ASSERT_EQ(f.next(), KResultOK);
    EXPECT_EQ(f.session.server.receiveAvailable(0.3), "");
    EXPECT_FALSE(f.connection->isFileTransferInProgress());

    // The user's drop is pending: the dropped file goes up, announced first.
    f.connection->appleDrag()->setDroppedFiles({file});
    f.connection->appleDrag()->startDropSession();
    f.session.server.send(fileRequest("/Users/me/Desktop"));
    ASSERT_EQ(f.next(), KResultOK);
    const std::string sent = f.session.server.receiveAvailable(1.0);
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(uint8_t(sent[0]), uint8_t(RFBClientAppleFileCopy));
    EXPECT_TRUE(f.connection->isFileTransferInProgress());
    // The drop is used up: a second request uploads nothing more.
    EXPECT_TRUE(f.connection->appleDrag()->pendingDroppedFiles().empty());

    // Cancelling the session ends the transfer.
    f.connection->cancel();
    for (int i = 0; i < 3000 && f.connection->transfers() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(f.connection->transfers(), 0u);

    std::remove(file.c_str());
    ::rmdir(folder);
}

// A file request that meets the session after its cancel, with the user's drop still pending,
// starts no upload.
TEST(RFBConnectionAppleDrag, AFileRequestAfterTheCancelUploadsNothing) {
    char folder[] = "/tmp/velmora-drop-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/dropped file.txt";
    std::ofstream(file) << "dropped";

    Fixture f;
    f.connection->makeFileTransferManager();
    f.connection->appleDrag()->setDroppedFiles({file});
    f.connection->appleDrag()->startDropSession();
    ASSERT_FALSE(f.connection->appleDrag()->pendingDroppedFiles().empty());
    f.connection->cancel();
    EXPECT_EQ(f.connection->rfbClientDidReceiveFileRequest(nullptr, KSTR("/Users/me/Desktop")), KResultOK);
    EXPECT_EQ(f.connection->transfers(), 0u);
    EXPECT_FALSE(f.connection->appleDrag()->pendingDroppedFiles().empty()) << "the drop was not taken";

    std::remove(file.c_str());
    ::rmdir(folder);
}

// Files dropped onto the view: the drop's items become their paths (the type holding the last
// one, the item list all of them), the server reads them in its drop, and its file request then
// gets the dropped files. A drop without files sends nothing.
TEST(RFBConnectionAppleDrag, DroppedFilesGoAsTheDropsItemsAndAreUploadedOnRequest) {
    char folder[] = "/tmp/velmora-drop-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string first = std::string(folder) + "/first.txt";
    const std::string second = std::string(folder) + "/second.txt";
    std::ofstream(first) << "one";
    std::ofstream(second) << "two";

    Fixture f;
    f.connection->makeFileTransferManager();
    EXPECT_EQ(f.connection->dropFilesOnServer(KMutableArray::array()), KResultFail);
    EXPECT_EQ(f.session.server.receiveAvailable(0.3), "");

    f.connection->appleDrag()->contents()->setString(KSTR("left from an earlier drag"));
    auto paths = KMutableArray::array();
    paths->addObject(KString::stringWithUTF8String(first.c_str()));
    paths->addObject(KString::stringWithUTF8String(second.c_str()));
    ASSERT_EQ(f.connection->dropFilesOnServer(paths), KResultOK);
    uint32_t dropID = 0;
    std::string scrap;
    ASSERT_TRUE(receiveDropEvent(f.session.server, &dropID, &scrap));
    EXPECT_EQ(dropID, f.connection->appleDrag()->sessionID());
    std::vector<ScrapFlavor> dropped;
    ASSERT_TRUE(readScrapList(scrap, &dropped));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].type, "public.file-url");
    EXPECT_EQ(dropped[0].data, second);
    EXPECT_EQ(f.connection->appleDrag()->contents()->fileURLs()->count(), 2u);

    ASSERT_NO_FATAL_FAILURE(expectUploadOnFileRequest(f));
    std::remove(first.c_str());
    std::remove(second.c_str());
    ::rmdir(folder);
}

// Both directions through the fixture server: a drag out of the remote screen brings the
// server's items (a malformed reply changes nothing), a drop onto it sends the
// user's items as the server reads them, and the server's file request then gets the dropped file.
TEST(RFBConnectionAppleDrag, ADragAndADropRoundTripThroughTheServer) {
    char folder[] = "/tmp/velmora-drop-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/Über den Fluss.txt";
    std::ofstream(file) << "dropped";

    Fixture f;
    f.connection->makeFileTransferManager();
    ASSERT_EQ(f.connection->startDragFromServer(), KResultOK);
    const std::string dragEvent = f.session.server.receive(8);
    ASSERT_EQ(dragEvent.size(), 8u);
    EXPECT_EQ(uint8_t(dragEvent[0]), uint8_t(RFBClientAppleDragEvent));
    const uint32_t id = be32(dragEvent, 4);
    EXPECT_EQ(id, f.connection->appleDrag()->sessionID());

    const std::string items = scrapList({{"public.utf8-plain-text", {{"com.apple.ostype", "utf8"}}, "from the server"},
                                         {"public.file-url", {}, "file:///Users/me/Desktop/a%20b.txt"}});
    // A malformed reply is refused, and the stream stays in step.
    f.session.server.send(serverDragEvent(id, u32(3) + "cut"));
    ASSERT_EQ(f.next(), KResultOK);
    EXPECT_EQ(f.observer->heard, 0);
    f.session.server.send(serverDragEvent(id, items));
    ASSERT_EQ(f.next(), KResultOK);
    EXPECT_EQ(f.observer->heard, 1);
    VLClipboard* dragged = f.connection->appleDrag()->contents();
    KSmartPtr<KString> draggedText = dragged->string();
    ASSERT_TRUE(draggedText);
    EXPECT_STREQ(draggedText->UTF8String(), "from the server");
    ASSERT_EQ(dragged->fileURLs()->count(), 1u);
    f.connection->appleDrag()->finishSession();

    // The drop: the viewer puts the user's items and files in place.
    f.connection->appleDrag()->contents()->setString(KSTR("to the server"));
    f.connection->appleDrag()->setDroppedFiles({file});
    ASSERT_EQ(f.connection->dropOnServer(), KResultOK);
    uint32_t dropID = 0;
    std::string scrap;
    ASSERT_TRUE(receiveDropEvent(f.session.server, &dropID, &scrap));
    EXPECT_EQ(dropID, f.connection->appleDrag()->sessionID());
    EXPECT_NE(dropID, id);
    std::vector<ScrapFlavor> dropped;
    ASSERT_TRUE(readScrapList(scrap, &dropped));
    // The text goes in its three forms: UTF-8, then big- and little-endian UTF-16.
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(dropped[0].type, "public.utf8-plain-text");
    EXPECT_EQ(dropped[0].data, "to the server");
    EXPECT_EQ(dropped[0].tags.size(), 2u);
    EXPECT_EQ(dropped[1].type, "public.utf16-external-plain-text");
    EXPECT_EQ(dropped[1].data.size(), 26u);
    EXPECT_EQ(dropped[2].type, "public.utf16-plain-text");
    EXPECT_EQ(dropped[2].data.size(), 26u);
    // A drag reply carrying the drop's ID is no reply to a drag.
    f.session.server.send(serverDragEvent(dropID, items));
    ASSERT_EQ(f.next(), KResultOK);
    EXPECT_EQ(f.observer->heard, 1);

    ASSERT_NO_FATAL_FAILURE(expectUploadOnFileRequest(f));
    std::remove(file.c_str());
    ::rmdir(folder);
}

// A drop whose files the viewer named only in its items: the server's file request gets the
// local file that a "file:" URL names, and nothing for a URL of another computer or scheme.
TEST(RFBConnectionAppleDrag, AFileRequestUploadsTheLocalFileTheDroppedItemsName) {
    char folder[] = "/tmp/velmora-drop-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/a b.txt";
    std::ofstream(file) << "dropped";
    const struct {
        std::string url;
        bool uploads;
    } cases[] = {
        {"file://" + std::string(folder) + "/a%20b.txt", true},
        {"file://localhost" + std::string(folder) + "/a%20b.txt", true},
        {"file://elsewhere" + std::string(folder) + "/a%20b.txt", false},
        {"http://example.invalid" + std::string(folder) + "/a%20b.txt", false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.connection->makeFileTransferManager();
        const std::string& url = c.url;
        f.connection->appleDrag()->contents()->setDataForType(KSTR("public.file-url"),
                                                              KData::dataWithBytes(url.data(), url.size()));
        ASSERT_EQ(f.connection->dropOnServer(), KResultOK) << url;
        uint32_t dropID = 0;
        std::string scrap;
        ASSERT_TRUE(receiveDropEvent(f.session.server, &dropID, &scrap)) << url;
        std::vector<ScrapFlavor> dropped;
        ASSERT_TRUE(readScrapList(scrap, &dropped)) << url;
        ASSERT_EQ(dropped.size(), 1u) << url;
        EXPECT_EQ(dropped[0].data, url);

        f.session.server.send(fileRequest("/Users/me/Desktop"));
        ASSERT_EQ(f.next(), KResultOK) << url;
        if (!c.uploads) {
            EXPECT_EQ(f.session.server.receiveAvailable(0.3), "") << url;
            EXPECT_FALSE(f.connection->isFileTransferInProgress()) << url;
            continue;
        }
        // The upload's commands up to the file's own record, which names the dropped file.
        RFBAppleFileItem item;
        bool announced = false;
        for (int i = 0; i < 4 && !announced; ++i) {
            const std::string head = f.session.server.receive(6, 20);
            ASSERT_EQ(head.size(), 6u) << url;
            ASSERT_EQ(uint8_t(head[0]), uint8_t(RFBClientAppleFileCopy)) << url;
            const std::string body = f.session.server.receive(be32(head, 2), 20);
            ASSERT_EQ(body.size(), be32(head, 2)) << url;
            if ((be32(body, 0) & 0xFFFF) != RFBAppleFileCopyNewItem)
                continue;
            ASSERT_EQ(
                RFBAppleFileCopy::parseItem(reinterpret_cast<const uint8_t*>(body.data()) + 8, body.size() - 8, &item),
                KResultOK);
            announced = true;
        }
        ASSERT_TRUE(announced) << url;
        EXPECT_EQ(item.name, "a b.txt");
        EXPECT_EQ(item.size, 7u);
        f.connection->cancel();
        for (int i = 0; i < 3000 && f.connection->transfers() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::remove(file.c_str());
    ::rmdir(folder);
}

}  // namespace
