// Two accounts chatting through the tests' cloud service over real cloud connections: the chat
// list, messages both ways in order, delivered and read states, typing, history pages, a message
// whose "sent" is lost with the connection arriving once after the reconnect, and text outside
// the basic plane surviving whole; and the chat riding on a running cloud machine-list scanner,
// the session keeping one long poll.
#include "../../KeModules/CloudTestLoop.h"
#include "FakeCloudChat.h"
#include "chat/VLChat.h"
#include "chat/VLChatCloudDelegate.h"
#include "cloud/VLGSConnection.h"
#include "core/KURL.h"
#include "serverlist/VLNetScannerInet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Side {
    // On a chat delegate of its own, or, with `onScanner`, on a cloud scanner started as the server
    // list starts its own.
    Side(fakecloud::Service& service, const std::string& account, bool onScanner = false) {
        const std::string base = service.baseURL("/" + account + "/");
        connection->setupWithURL(KURL::URLWithString(KString::stringWithStdString(base, KStringEncodingUTF8)),
                                 KSTR("com.test.chat"), KSTR("Velmora"), KSTR("1.0"), 0, nullptr,
                                 KString::stringWithUTF8String(("dev-" + account).c_str()), KSTR("sw"));
        if (onScanner) {
            scanner = kNew<VLNetScannerInet>(nullptr, connection);
            scanner->start();
            delegate = kNew<VLChatCloudDelegate>(scanner.get());
        } else {
            delegate = kNew<VLChatCloudDelegate>(connection);
        }
        chat->setDelegate(delegate);
    }
    ~Side() {
        chat->setDelegate(nullptr);
        delegate = nullptr;
        if (scanner)
            scanner->stop();
        connection->disconnect();
    }
    VLChatDialog* dialog() { return chat->dialogWithChatUID(KSTR("chat-a-b")); }
    int64_t status(uint64_t position) {
        VLChatDialog* d = dialog();
        if (!d || position >= d->itemCount())
            return -1;
        KDictionary* message = kQueryClass<KDictionary>(d->itemAtIndex(position));
        KSmartPtr<KNumber> value = message ? message->numberForKey(KSTR("status")) : nullptr;
        return value ? value->longLongValue() : -1;
    }
    std::string body(uint64_t position) {
        KDictionary* message = kQueryClass<KDictionary>(dialog()->itemAtIndex(position));
        KSmartPtr<KString> value = message ? message->stringForKey(KSTR("body")) : nullptr;
        return value ? value->UTF8String() : std::string();
    }

    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    KSmartPtr<VLChat> chat = kNew<VLChat>();
    KSmartPtr<VLNetScannerInet> scanner;
    KSmartPtr<VLChatCloudDelegate> delegate;
};

class ChatCloudTest : public ::testing::Test {
protected:
    // The service's thread ends before the chat module it calls is destroyed.
    ~ChatCloudTest() override { service.stop(); }
    void SetUp() override {
        ASSERT_GT(service.port(), 0);
        a.connection->connectIfNeeded();
        b.connection->connectIfNeeded();
        ASSERT_TRUE(main.pumpUntil([&] { return a.dialog() && b.dialog(); }, 20));
    }
    uint64_t count(Side& side) { return side.dialog() ? side.dialog()->itemCount() : 0; }

    cloudtest::MainThread main;
    fakecloud::Service service;
    fakecloud::Chat cloud{service, {"a", "b"}};
    Side a{service, "a"};
    Side b{service, "b"};
};

// Both accounts' cloud scanners run their machine-list long poll; the chat rides on them.
class ChatOnCloudScannerTest : public ::testing::Test {
protected:
    ~ChatOnCloudScannerTest() override { service.stop(); }

    cloudtest::MainThread main;
    fakecloud::Service service;
    fakecloud::Chat cloud{service, {"a", "b"}};
    Side a{service, "a", true};
    Side b{service, "b", true};
};

}  // namespace

TEST_F(ChatCloudTest, MessagesBothWaysWithTheirStates) {
    EXPECT_EQ(std::string(a.dialog()->title()->UTF8String()), "Name user-b");
    EXPECT_EQ(std::string(a.chat->selfUID()->UTF8String()), "user-a");

    a.dialog()->sendMessage(KSTR("first"));
    a.dialog()->sendMessage(KSTR("second"));
    ASSERT_TRUE(main.pumpUntil([&] { return count(b) == 2; }, 20));
    EXPECT_EQ(b.body(0), "second");
    EXPECT_EQ(b.body(1), "first");
    // b acknowledged delivery at once; a sees it.
    ASSERT_TRUE(main.pumpUntil([&] { return a.status(0) == VLChatMessageDelivered && a.status(1) == 1; }, 20));
    b.dialog()->markRead();
    ASSERT_TRUE(main.pumpUntil([&] { return a.status(0) == VLChatMessageRead && a.status(1) == 2; }, 20));

    b.dialog()->sendTyping();
    ASSERT_TRUE(main.pumpUntil([&] { return a.dialog()->isTyping(); }, 20));
    b.dialog()->sendMessage(KSTR("reply"));
    ASSERT_TRUE(main.pumpUntil([&] { return count(a) == 3; }, 20));
    EXPECT_EQ(a.body(0), "reply");
    EXPECT_FALSE(a.dialog()->isTyping());
    ASSERT_TRUE(main.pumpUntil([&] { return b.status(0) == VLChatMessageDelivered; }, 20));
}

TEST_F(ChatCloudTest, NonBasicPlaneTextSurvivesWhole) {
    // 3999 units then an emoji: the pair may not be cut at the 4000th unit.
    std::string text(3999, 'x');
    text += "\xF0\x9F\x98\x80 caf\xC3\xA9 \xF0\x90\x8D\x88";
    a.dialog()->sendMessage(KString::stringWithUTF8String(text.c_str()));
    ASSERT_TRUE(main.pumpUntil([&] { return count(b) == 2; }, 20));
    EXPECT_EQ(b.body(1) + b.body(0), text);
    EXPECT_EQ(b.body(1), std::string(3999, 'x'));
}

TEST_F(ChatCloudTest, OlderHistoryLoadsPageByPage) {
    for (int i = 0; i < 35; ++i)
        cloud.addOldMessage("b", "a", "old " + std::to_string(i), 1000000000 + i);
    a.dialog()->requestHistory();
    ASSERT_TRUE(main.pumpUntil([&] { return count(a) == 30; }, 20));
    EXPECT_EQ(a.body(0), "old 34");
    a.dialog()->requestHistory();
    ASSERT_TRUE(main.pumpUntil([&] { return count(a) == 35; }, 20));
    EXPECT_EQ(a.body(34), "old 0");
}

TEST_F(ChatCloudTest, MessageWhoseSentIsLostArrivesOnceAfterTheReconnect) {
    cloud.dropNextMessageReply();
    a.dialog()->sendMessage(KSTR("just before the drop"));
    // The service has it; the answer never came.
    ASSERT_TRUE(main.pumpUntil([&] { return cloud.messages("chat-a-b").size() == 1; }, 20));
    main.pump(0.3);
    EXPECT_EQ(a.status(0), VLChatMessagePending);

    a.connection->disconnect();
    a.connection->connectIfNeeded();
    // b acknowledged it meanwhile: whichever of the "sent" after the reconnect and b's receipt
    // comes first, the message ends delivered.
    ASSERT_TRUE(main.pumpUntil([&] { return a.status(0) == VLChatMessageDelivered; }, 20));
    EXPECT_EQ(count(a), 1u);
    EXPECT_EQ(cloud.messages("chat-a-b").size(), 1u);
    ASSERT_TRUE(main.pumpUntil([&] { return count(b) == 1; }, 20));
    main.pump(0.3);
    EXPECT_EQ(count(b), 1u);
    EXPECT_EQ(b.body(0), "just before the drop");
}

// A "badges_update" push sets the unread counts it names.
TEST_F(ChatCloudTest, BadgesUpdateSetsUnreadCounts) {
    KSmartPtr<KMutableDictionary> counters = KMutableDictionary::dictionary();
    counters->setObjectForKey(KNumber::numberWithInt(3), KSTR("chat-a-b"));
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
    answer->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
    answer->setObjectForKey(KSTR("badges_update"), KSTR("msgtype"));
    answer->setObjectForKey(counters, KSTR("counters"));
    cloud.pushRaw("a", answer);
    ASSERT_TRUE(main.pumpUntil([&] { return a.dialog()->unreadCount() == 3; }, 20));
    EXPECT_EQ(b.dialog()->unreadCount(), 0u);
}

// With the cloud scanner running, every long poll of the session is the scanner's own update
// request, and chat messages and their states still pass both ways through it.
TEST_F(ChatOnCloudScannerTest, OneLongPollCarriesTheChatBothWays) {
    ASSERT_GT(service.port(), 0);
    a.connection->connectIfNeeded();
    b.connection->connectIfNeeded();
    ASSERT_TRUE(main.pumpUntil([&] { return a.dialog() && b.dialog(); }, 20));
    ASSERT_TRUE(main.pumpUntil([&] { return a.scanner->machines() && b.scanner->machines(); }, 20));

    for (int i = 0; i < 4; ++i) {
        a.dialog()->sendMessage(KString::stringWithUTF8String(("from a " + std::to_string(i)).c_str()));
        b.dialog()->sendMessage(KString::stringWithUTF8String(("from b " + std::to_string(i)).c_str()));
    }
    ASSERT_TRUE(main.pumpUntil([&] { return a.dialog()->itemCount() == 8 && b.dialog()->itemCount() == 8; }, 20));
    // Every message was sent once and its receiver's "delivered" came back through the sender's poll.
    ASSERT_TRUE(main.pumpUntil(
        [&] {
            for (uint64_t i = 0; i < 8; ++i)
                if (a.status(i) == VLChatMessagePending || b.status(i) == VLChatMessagePending)
                    return false;
            for (const fakecloud::Chat::Message& message : cloud.messages("chat-a-b"))
                if (message.status < VLChatMessageDelivered)
                    return false;
            return true;
        },
        20));
    EXPECT_EQ(cloud.messages("chat-a-b").size(), 8u);
    int ownDelivered = 0;
    for (Side* side : {&a, &b})
        for (uint64_t i = 0; i < 8; ++i)
            ownDelivered += side->status(i) == VLChatMessageDelivered ? 1 : 0;
    EXPECT_GE(ownDelivered, 8);

    // A badge push on the same channel still reaches the chat.
    KSmartPtr<KMutableDictionary> counters = KMutableDictionary::dictionary();
    counters->setObjectForKey(KNumber::numberWithInt(5), KSTR("chat-a-b"));
    KSmartPtr<KMutableDictionary> answer = KMutableDictionary::dictionary();
    answer->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
    answer->setObjectForKey(KSTR("badges_update"), KSTR("msgtype"));
    answer->setObjectForKey(counters, KSTR("counters"));
    cloud.pushRaw("b", answer);
    ASSERT_TRUE(main.pumpUntil([&] { return b.dialog()->unreadCount() == 5; }, 20));

    for (const char* account : {"a", "b"}) {
        std::vector<KSmartPtr<KDictionary>> polls = cloud.polls(account);
        ASSERT_FALSE(polls.empty()) << account;
        for (const KSmartPtr<KDictionary>& body : polls) {
            KSmartPtr<KNumber> version = body->numberForKey(KSTR("v"));
            EXPECT_TRUE(version && version->longLongValue() == 2 && body->numberForKey(KSTR("ts")))
                << account << ": a long poll that is not the scanner's";
        }
    }
}
