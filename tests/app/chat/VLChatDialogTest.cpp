// The chat model and its dialogs against a recording delegate: the packets the client sends,
// the pieces long texts are cut into, message order, states and acknowledgements, and pending
// messages kept across going offline.
#include "chat/VLChatDialog.h"
#include "../../KeModules/CloudTestLoop.h"
#include "chat/VLChat.h"
#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KEnumerator.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "crypto/KMD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(RecordingChatDelegate);
class RecordingChatDelegate
    : public KInheritsImplements1<KObject, MVLChatDelegate, RecordingChatDelegate_statics::typeNameVal> {
public:
    bool isConnected() override { return connected; }
    bool isLoggedIn() override { return loggedIn; }
    int32_t sendChatAction(KDictionary* packet) override {
        if (!packet)
            return -1;
        sent.emplace_back(packet);
        return 0;
    }
    void setState(bool nowConnected, bool nowLoggedIn) {
        connected = nowConnected;
        loggedIn = nowLoggedIn;
        for (auto& observer : std::vector<KSmartPtr<VLChatStateObserver>>(stateObservers))
            observer->perform();
    }
    void deliver(KDictionary* packet) {
        for (auto& observer : std::vector<KSmartPtr<VLChatContentObserver>>(contentObservers))
            observer->perform(packet);
    }
    bool connected = false;
    bool loggedIn = false;
    std::vector<KSmartPtr<KDictionary>> sent;
};

K_CLASS_STATICS(DialogRecorder);
class DialogRecorder : public KInherits<KObject, DialogRecorder_statics::typeNameVal> {
public:
    void inserted(VLChatDialog*, KIndexSet* positions) { insertions.push_back(positions->count()); }
    void statusChanged(VLChatDialog*, KIndexSet* positions, KDictionary* pairs) {
        statusPositions += positions->count();
        uidPairs += pairs->count();
    }
    void unreadChanged(VLChatDialog*, uint64_t count) { unreadCounts.push_back(count); }
    std::vector<uint64_t> unreadCounts;
    std::vector<uint64_t> insertions;
    uint64_t statusPositions = 0;
    uint64_t uidPairs = 0;
};

KSmartPtr<KString> text(const std::string& value) { return KString::stringWithUTF8String(value.c_str()); }

KSmartPtr<KNumber> number(int64_t value) { return KNumber::numberWithLongLong(value); }

KSmartPtr<KDictionary> dictionary(std::initializer_list<std::pair<const char*, KObject*>> entries) {
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::dictionary();
    for (const auto& entry : entries)
        result->setObjectForKey(entry.second, KString::stringWithUTF8String(entry.first));
    return result;
}

KSmartPtr<KArray> array(std::initializer_list<KObject*> objects) {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    for (KObject* object : objects)
        result->addObject(object);
    return result;
}

// A compact JSON form with sorted keys, so that packets compare as text.
std::string json(KObject* object) {
    if (!object)
        return "null";
    MObject* m = static_cast<MObject*>(object);
    if (KString* string = kQueryClass<KString>(m))
        return "\"" + std::string(string->UTF8String()) + "\"";
    if (KNumber* value = kQueryClass<KNumber>(m))
        return std::to_string(value->longLongValue());
    if (KArray* list = kQueryClass<KArray>(m)) {
        std::string out = "[";
        for (uint64_t i = 0; i < list->count(); ++i)
            out += (i ? "," : "") + json(list->objectPointerAtIndex(i));
        return out + "]";
    }
    if (KDictionary* map = kQueryClass<KDictionary>(m)) {
        std::vector<std::pair<std::string, std::string>> entries;
        KSmartPtr<KEnumerator> keys = map->keyEnumerator();
        while (KSmartPtr<KObject> key = keys->nextObject())
            entries.emplace_back(json(key), json(map->objectForKey(key)));
        std::sort(entries.begin(), entries.end());
        std::string out = "{";
        for (size_t i = 0; i < entries.size(); ++i)
            out += (i ? "," : "") + entries[i].first + ":" + entries[i].second;
        return out + "}";
    }
    return "<other>";
}

template <class T>
T* valueOf(KObject* object, const char* key) {
    KDictionary* dictionary = object ? kQueryClass<KDictionary>(static_cast<MObject*>(object)) : nullptr;
    KSmartPtr<KObject> found = dictionary ? dictionary->objectForKey(KString::constantString(key)) : nullptr;
    return found ? kQueryClass<T>(static_cast<MObject*>(found.get())) : nullptr;
}

KDictionary* element0(KDictionary* packet) {
    KArray* content = valueOf<KArray>(packet, "content");
    return content && content->count() ? kQueryClass<KDictionary>(content->objectPointerAtIndex(0)) : nullptr;
}

int64_t statusAt(VLChatDialog* dialog, uint64_t position) {
    KNumber* status = valueOf<KNumber>(dialog->itemAtIndex(position).get(), "status");
    return status ? status->longLongValue() : -1;
}

class ChatModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        chat->setDelegate(delegate);
        delegate->setState(true, true);
        delegate->deliver(chatsPacket());
        dialog = chat->dialogWithChatUID(KSTR("c1"));
        ASSERT_TRUE(dialog);
        dialog->insertObservers.emplace_back(kSelector(recorder.get(), &DialogRecorder::inserted));
        dialog->statusObservers.emplace_back(kSelector(recorder.get(), &DialogRecorder::statusChanged));
        dialog->unreadObservers.emplace_back(kSelector(recorder.get(), &DialogRecorder::unreadChanged));
        delegate->sent.clear();
    }
    void TearDown() override { chat->setDelegate(nullptr); }

    static KSmartPtr<KDictionary> chatsPacket() {
        KSmartPtr<KDictionary> peer = dictionary({{"uid", KSTR("peer")}});
        KSmartPtr<KDictionary> chatElement =
            dictionary({{"chatuid", KSTR("c1")}, {"participants", array({peer})}, {"counter", number(2)}});
        KSmartPtr<KDictionary> users =
            dictionary({{"peer", dictionary({{"info", dictionary({{"name", KSTR("Pat")}})}})}});
        KSmartPtr<KDictionary> result = dictionary(
            {{"query", KSTR("set-chats")}, {"selfuid", KSTR("me")}, {"users", users}, {"chats", array({chatElement})}});
        return dictionary({{"tag", KSTR("iq")}, {"content", array({result})}});
    }
    void receive(std::initializer_list<KObject*> elements) {
        delegate->deliver(
            dictionary({{"chatuid", KSTR("c1")}, {"tag", KSTR("message")}, {"content", array(elements)}}));
    }
    void presence(KDictionary* element) {
        delegate->deliver(
            dictionary({{"chatuid", KSTR("c1")}, {"tag", KSTR("presence")}, {"content", array({element})}}));
    }
    static KSmartPtr<KDictionary> incoming(int64_t uid, const char* from, int64_t status = 0) {
        return dictionary({{"uid", number(uid)},
                           {"from", KString::stringWithUTF8String(from)},
                           {"body", KSTR("hi")},
                           {"status", number(status)}});
    }

    KSmartPtr<VLChat> chat = kNew<VLChat>();
    KSmartPtr<RecordingChatDelegate> delegate = kNew<RecordingChatDelegate>();
    KSmartPtr<DialogRecorder> recorder = kNew<DialogRecorder>();
    KSmartPtr<VLChatDialog> dialog;
};

}  // namespace

// The packets the client sends, as they go to the cloud (before "action" is added).
TEST_F(ChatModelTest, PacketEncodings) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"get-chats", [&] { chat->requestChats(); }, R"({"content":[{"query":"get-chats"}],"tag":"iq"})"},
        {"get-undelivered", [&] { chat->requestUndelivered(); },
         R"({"content":[{"query":"get-undelivered"}],"tag":"iq"})"},
        {"get-history of an empty dialog", [&] { dialog->requestHistory(); },
         R"({"content":[{"chatuid":"c1","count":30,"from":0,"query":"get-history"}],"tag":"iq"})"},
        {"typing", [&] { dialog->sendTyping(); }, R"({"chatuid":"c1","content":[{"type":"typing"}],"tag":"presence"})"},
        {"delivered",
         [&] {
             dialog->sendDelivered(array({number(7), number(9)}));
         },
         R"({"chatuid":"c1","content":[{"type":"delivered","uids":[7,9]}],"tag":"presence"})"},
        {"read", [&] { dialog->sendRead(array({number(7)})); },
         R"({"chatuid":"c1","content":[{"type":"read","uids":[7]}],"tag":"presence"})"},
        {"empty read sends nothing", [&] { dialog->sendRead(array({})); }, ""},
        {"empty text sends nothing", [&] { dialog->sendMessage(KSTR("")); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->sent.clear();
        c.act();
        if (c.expected.empty()) {
            EXPECT_TRUE(delegate->sent.empty());
            continue;
        }
        ASSERT_EQ(delegate->sent.size(), 1u);
        EXPECT_EQ(json(delegate->sent[0]), c.expected);
    }

    // A message element: type, body, tmpuid and a 32-digit upper-case hash.
    delegate->sent.clear();
    dialog->sendMessage(KSTR("hello"));
    ASSERT_EQ(delegate->sent.size(), 1u);
    KDictionary* message = element0(delegate->sent[0]);
    EXPECT_EQ(json(valueOf<KString>(delegate->sent[0], "tag")), "\"message\"");
    EXPECT_EQ(json(valueOf<KString>(message, "type")), "\"chat\"");
    EXPECT_EQ(json(valueOf<KString>(message, "body")), "\"hello\"");
    EXPECT_EQ(valueOf<KNumber>(message, "tmpuid")->longLongValue(), 1);
    const std::string hash = valueOf<KString>(message, "hash")->UTF8String();
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(VLChatDialog::messageHash(KSTR("a"), 1.5)->UTF8String(),
              std::string(md5HexString(KSTR("a1.500000"), true)->UTF8String()));
}

// The time in a message's hash is written with a point whatever number format the user's locale
// has (Qt takes the locale from the environment). A German locale is compiled for the test, so
// that a decimal comma is tried on any machine with the locale sources.
TEST(ChatMessageHash, TheTimeIsWrittenWithAPointInEveryLocale) {
    const std::string expected = md5HexString(KSTR("a1.500000"), true)->UTF8String();
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    std::string dir = "/tmp/velmora-locale-XXXXXX";
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    const std::string made = dir + "/de_DE.UTF-8";
    const bool compiled = std::system(("localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1").c_str()) == 0;
    const char* oldPath = std::getenv("LOCPATH");
    const std::string savedPath = oldPath ? oldPath : "";
    if (compiled)
        setenv("LOCPATH", dir.c_str(), 1);
    int decimalCommas = 0;
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_NUMERIC, name))
            continue;
        if (*std::localeconv()->decimal_point == ',')
            decimalCommas++;
        EXPECT_EQ(VLChatDialog::messageHash(KSTR("a"), 1.5)->UTF8String(), expected) << name;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (oldPath)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::system(("rm -rf '" + dir + "'").c_str());
    EXPECT_EQ(decimalCommas, 1) << "no decimal-comma locale could be made (localedef and the locales package)";
}

// Long texts are cut into pieces of 4000 code units at most, and never inside a surrogate pair.
TEST(ChatTextPieces, CutsAtCodePoints) {
    struct Case {
        const char* name;
        uint64_t length;
        // Positions of a high surrogate (followed by its low one).
        std::vector<uint64_t> pairsAt;
        std::vector<uint64_t> expected;
    };
    const std::vector<Case> cases = {
        {"empty", 0, {}, {}},
        {"exactly one piece", 4000, {}, {4000}},
        {"one unit more", 4001, {}, {4000, 1}},
        {"cut at the limit", 128001, {}, std::vector<uint64_t>(32, 4000)},
        {"pair across the piece end", 4002, {3999}, {3999, 3}},
        {"pair after the piece end", 4002, {4000}, {4000, 2}},
        {"pair across the length limit",
         128002,
         {127999},
         [] {
             std::vector<uint64_t> v(31, 4000);
             v.push_back(3999);
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> units(c.length, 'x');
        for (uint64_t at : c.pairsAt) {
            units[at] = 0xD83D;
            units[at + 1] = 0xDE00;
        }
        units.push_back(0);
        KSmartPtr<KString> text = KString::stringWithUTF16String(units.data());
        std::vector<uint64_t> lengths;
        uint64_t next = 0;
        for (const auto& piece : VLChatDialog::textPieces(text)) {
            EXPECT_EQ(piece.first, next);
            next = piece.first + piece.second;
            lengths.push_back(piece.second);
        }
        EXPECT_EQ(lengths, c.expected);
    }
}

TEST_F(ChatModelTest, LongTextGoesAsPendingPiecesInOnePacket) {
    std::vector<uint16_t> units(9000, 'y');
    units.push_back(0);
    dialog->sendMessage(KString::stringWithUTF16String(units.data()));
    ASSERT_EQ(delegate->sent.size(), 1u);
    KArray* content = valueOf<KArray>(delegate->sent[0], "content");
    ASSERT_EQ(content->count(), 3u);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(valueOf<KNumber>(content->objectPointerAtIndex(i), "tmpuid")->longLongValue(),
                  static_cast<int64_t>(i + 1));
    EXPECT_EQ(recorder->insertions, std::vector<uint64_t>({3}));
    ASSERT_EQ(dialog->itemCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(statusAt(dialog, i), VLChatMessagePending);
    EXPECT_TRUE(dialog->hasPendingMessages());
}

// An outgoing message: pending, then sent (it gets its uid), delivered and read as the notices come.
TEST_F(ChatModelTest, OutgoingMessageStates) {
    dialog->sendMessage(KSTR("one"));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessagePending);
    const std::string hash = valueOf<KString>(element0(delegate->sent[0]), "hash")->UTF8String();

    // A sent notice for a tmpuid that is not pending, or with arrays of different lengths, tells nothing.
    presence(dictionary({{"type", KSTR("sent")}, {"uids", array({number(50)})}, {"tmpuids", array({number(9)})}}));
    presence(dictionary({{"type", KSTR("sent")}, {"uids", array({number(50)})}, {"tmpuids", array({})}}));
    EXPECT_EQ(recorder->statusPositions, 0u);
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessagePending);

    presence(dictionary({{"type", KSTR("sent")}, {"uids", array({number(50)})}, {"tmpuids", array({number(1)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageSent);
    EXPECT_EQ(valueOf<KNumber>(dialog->itemAtIndex(0).get(), "uid")->longLongValue(), 50);
    EXPECT_EQ(recorder->uidPairs, 1u);
    EXPECT_FALSE(dialog->hasPendingMessages());

    // Our own message coming back with the same hash is a duplicate.
    receive({dictionary({{"uid", number(50)}, {"from", KSTR("me")}, {"hash", text(hash)}, {"body", KSTR("one")}})});
    EXPECT_EQ(dialog->itemCount(), 1u);

    presence(dictionary({{"type", KSTR("delivered")}, {"uids", array({number(50)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageDelivered);
    presence(dictionary({{"type", KSTR("read")}, {"uids", array({number(50)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageRead);
    // Notices apply without ordering checks.
    presence(dictionary({{"type", KSTR("delivered")}, {"uids", array({number(50), number(99)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageDelivered);
}

// The receiver's receipt comes through the update channel and can overtake the "sent" answering
// our own request: the "sent" gives the message the status the receipt told, not "sent".
TEST_F(ChatModelTest, AReceiptBeforeItsSentIsKept) {
    dialog->sendMessage(KSTR("first"));
    dialog->sendMessage(KSTR("second"));
    presence(dictionary({{"type", KSTR("delivered")}, {"uids", array({number(50), number(51)})}}));
    presence(dictionary({{"type", KSTR("read")}, {"uids", array({number(51)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessagePending);
    EXPECT_EQ(statusAt(dialog, 1), VLChatMessagePending);

    presence(dictionary({{"type", KSTR("sent")}, {"uids", array({number(50)})}, {"tmpuids", array({number(1)})}}));
    EXPECT_EQ(statusAt(dialog, 1), VLChatMessageDelivered);
    presence(dictionary({{"type", KSTR("sent")}, {"uids", array({number(51)})}, {"tmpuids", array({number(2)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageRead);

    // With nothing pending, a receipt for an unknown uid is not held for a later message.
    presence(dictionary({{"type", KSTR("delivered")}, {"uids", array({number(52)})}}));
    dialog->sendMessage(KSTR("third"));
    presence(dictionary({{"type", KSTR("sent")}, {"uids", array({number(52)})}, {"tmpuids", array({number(3)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageSent);
}

// Incoming messages are ordered by uid, newest first, duplicates dropped; the peer's are
// acknowledged as delivered at once and read on markRead, or read at once when auto-read.
TEST_F(ChatModelTest, IncomingOrderAndAcknowledgements) {
    receive({incoming(10, "peer")});
    receive({incoming(30, "peer"), incoming(20, "peer"), incoming(20, "peer")});
    receive({dictionary({{"body", KSTR("no uid")}})});
    ASSERT_EQ(dialog->itemCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(valueOf<KNumber>(dialog->itemAtIndex(i).get(), "uid")->longLongValue(),
                  static_cast<int64_t>(30 - 10 * i));
    ASSERT_EQ(delegate->sent.size(), 2u);
    EXPECT_EQ(json(delegate->sent[1]),
              R"({"chatuid":"c1","content":[{"type":"delivered","uids":[30,20]}],"tag":"presence"})");
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageDelivered);

    delegate->sent.clear();
    dialog->markRead();
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(json(delegate->sent[0]),
              R"({"chatuid":"c1","content":[{"type":"read","uids":[10,30,20]}],"tag":"presence"})");
    EXPECT_EQ(statusAt(dialog, 2), VLChatMessageRead);
    dialog->markRead();
    EXPECT_EQ(delegate->sent.size(), 1u);

    // Auto-read answers "read" only; our own messages from another device are not acknowledged.
    delegate->sent.clear();
    dialog->setAutoRead(true);
    receive({incoming(40, "peer"), incoming(41, "me")});
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(json(delegate->sent[0]), R"({"chatuid":"c1","content":[{"type":"read","uids":[40]}],"tag":"presence"})");

    // The next history page starts at the oldest uid held.
    delegate->sent.clear();
    dialog->requestHistory();
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(valueOf<KNumber>(element0(delegate->sent[0]), "from")->longLongValue(), 10);
    dialog->requestHistory();
    EXPECT_EQ(delegate->sent.size(), 1u);
    receive({incoming(5, "peer")});
    delegate->sent.clear();
    dialog->requestHistory();
    EXPECT_EQ(delegate->sent.size(), 1u);
}

// A message still pending when the connection goes offline survives the cleared dialog list and
// is sent again, once, after the next login, and gets its uid from the "sent" that follows.
TEST_F(ChatModelTest, PendingMessagesSurviveGoingOffline) {
    dialog->sendMessage(KSTR("before the drop"));
    delegate->sent.clear();
    delegate->setState(false, false);
    EXPECT_TRUE(chat->isOffline());
    EXPECT_EQ(chat->dialogWithChatUID(KSTR("c1")), nullptr);
    // Still offline: nothing goes.
    delegate->setState(true, false);
    EXPECT_TRUE(delegate->sent.empty());

    delegate->setState(true, true);
    ASSERT_EQ(delegate->sent.size(), 2u);
    EXPECT_EQ(json(delegate->sent[0]), R"({"content":[{"query":"get-chats"}],"tag":"iq"})");
    EXPECT_EQ(json(valueOf<KString>(element0(delegate->sent[1]), "body")), "\"before the drop\"");
    // Still online: no second resend.
    delegate->setState(true, true);
    EXPECT_EQ(delegate->sent.size(), 2u);

    delegate->deliver(chatsPacket());
    EXPECT_EQ(chat->dialogWithChatUID(KSTR("c1")), dialog.get());
    presence(dictionary({{"type", KSTR("sent")}, {"uids", array({number(70)})}, {"tmpuids", array({number(1)})}}));
    EXPECT_EQ(statusAt(dialog, 0), VLChatMessageSent);
    EXPECT_FALSE(dialog->hasPendingMessages());

    // A pending message of a chat the next list no longer names is not sent again.
    dialog->sendMessage(KSTR("to a chat that goes away"));
    delegate->setState(false, false);
    delegate->setState(true, true);
    delegate->deliver(dictionary(
        {{"tag", KSTR("iq")},
         {"content",
          array({dictionary({{"query", KSTR("set-chats")}, {"selfuid", KSTR("me")}, {"chats", array({})}})})}}));
    delegate->deliver(chatsPacket());
    EXPECT_NE(chat->dialogWithChatUID(KSTR("c1")), dialog.get());

    // Offline and back again: nothing is left to resend.
    delegate->sent.clear();
    delegate->setState(false, false);
    delegate->setState(true, true);
    ASSERT_EQ(delegate->sent.size(), 1u);
}

TEST_F(ChatModelTest, TitlesUnreadCountsAndUnknownChats) {
    EXPECT_EQ(std::string(dialog->title()->UTF8String()), "Pat");
    EXPECT_EQ(std::string(dialog->subtitle()->UTF8String()), "peer");
    EXPECT_EQ(dialog->unreadCount(), 2u);
    // The logs name a dialog by its chat, unread count and participants.
    const std::string described = dialog->description()->UTF8String();
    EXPECT_EQ(described.rfind("<VLChatDialog: c1, unread 2\nparticipants ", 0), 0u) << described;
    EXPECT_NE(described.find("peer"), std::string::npos) << described;
    EXPECT_EQ(described.back(), '>') << described;
    auto counts = [&](int64_t count) {
        delegate->deliver(
            dictionary({{"tag", KSTR("iq")},
                        {"content", array({dictionary({{"query", KSTR("set-unread-counts")},
                                                       {"counts", dictionary({{"c1", number(count)}})}})})}}));
    };
    counts(3);
    EXPECT_EQ(dialog->unreadCount(), 3u);
    // A dialog not on show hears of every count, a repeated one too; the one on show only of a
    // lower count, though it keeps every count it is given.
    counts(3);
    dialog->setAutoRead(true);
    counts(5);
    counts(5);
    EXPECT_EQ(dialog->unreadCount(), 5u);
    counts(1);
    dialog->setAutoRead(false);
    EXPECT_EQ(recorder->unreadCounts, (std::vector<uint64_t>{3, 3, 1}));
    // A chat the list does not name is dropped.
    delegate->deliver(
        dictionary({{"chatuid", KSTR("nope")}, {"tag", KSTR("message")}, {"content", array({incoming(1, "x")})}}));
    EXPECT_EQ(dialog->itemCount(), 0u);
}

namespace {

// A model that notes its own end, to see who keeps it alive.
K_CLASS_STATICS(EndNotingChat);
class EndNotingChat : public KInheritsImplements1<KObject, MVLChat, EndNotingChat_statics::typeNameVal> {
public:
    explicit EndNotingChat(bool* ended) : m_ended(ended) {}
    ~EndNotingChat() override { *m_ended = true; }
    MVLChatDelegate* delegate() override { return nullptr; }
    KSmartPtr<KString> selfUID() override { return KSTR("me"); }
    int32_t sendChatAction(KDictionary*) override { return -1; }

private:
    bool* m_ended;
};

}  // namespace

// The dialog does not keep its model, but hands it out retained: the window that asks holds it
// for as long as it keeps the answer.
TEST(ChatDialogModel, TheModelIsHandedOutRetained) {
    bool ended = false;
    KSmartPtr<EndNotingChat> model = kNew<EndNotingChat>(&ended);
    KSmartPtr<VLChatDialog> dialog = kNew<VLChatDialog>(model.get(), KSTR("c1"));
    auto held = dialog->chat();
    model = nullptr;
    ASSERT_FALSE(ended);
    EXPECT_EQ(std::string(held->selfUID()->UTF8String()), "me");
    held = nullptr;
    EXPECT_TRUE(ended);
}

// A user's status reaches the first single dialog with that peer only, and the online peers' dialogs
// sort first.
TEST_F(ChatModelTest, UserStatusMovesTheFirstDialogOfItsPeer) {
    auto chatElement = [](const char* chatUID) {
        return dictionary({{"chatuid", KString::stringWithUTF8String(chatUID)},
                           {"participants", array({dictionary({{"uid", KSTR("peer")}})})}});
    };
    delegate->deliver(
        dictionary({{"tag", KSTR("iq")},
                    {"content", array({dictionary({{"query", KSTR("set-chats")},
                                                   {"selfuid", KSTR("me")},
                                                   {"chats", array({chatElement("c1"), chatElement("c2")})}})})}}));
    KSmartPtr<VLChatDialog> first = chat->dialogWithChatUID(KSTR("c1"));
    KSmartPtr<VLChatDialog> second = chat->dialogWithChatUID(KSTR("c2"));
    ASSERT_TRUE(first && second);
    auto order = [&] {
        std::string out;
        KSmartPtr<KMutableArray> dialogs = chat->dialogsMatchingFilter(nullptr);
        for (uint64_t i = 0; i < dialogs->count(); ++i)
            out += kQueryClass<VLChatDialog>(dialogs->objectPointerAtIndex(i))->chatUID()->UTF8String();
        return out;
    };
    auto status = [&](const char* value, KObject* lastSeen) {
        KSmartPtr<KMutableDictionary> element = KMutableDictionary::dictionary();
        element->setObjectForKey(KSTR("set-user-status"), KSTR("query"));
        element->setObjectForKey(KSTR("peer"), KSTR("uid"));
        element->setObjectForKey(KString::stringWithUTF8String(value), KSTR("status"));
        if (lastSeen)
            element->setObjectForKey(lastSeen, KSTR("lastseen"));
        delegate->deliver(dictionary({{"tag", KSTR("iq")}, {"content", array({element})}}));
    };
    EXPECT_EQ(order(), "c1c2");

    status("offline", KDate::dateWithTimeIntervalSince1970(1700000000));
    EXPECT_FALSE(first->isPeerOnline());
    EXPECT_TRUE(second->isPeerOnline());
    EXPECT_EQ(order(), "c2c1");
    EXPECT_EQ(std::string(first->singleSubtitle()->UTF8String()).rfind("Last seen ", 0), 0u);

    status("online", nullptr);
    EXPECT_TRUE(first->isPeerOnline());
    EXPECT_EQ(std::string(first->singleSubtitle()->UTF8String()), "Online");
    EXPECT_EQ(order(), "c1c2");
}

// Day separators stand between neighbouring messages of different days and hold the older one's
// date; sender runs end at a separator, another sender or the end.
TEST_F(ChatModelTest, DaySeparatorsAndSenderRuns) {
    const double day = 86400;
    const double base = 1700000000;
    auto at = [&](int64_t uid, double ts, const char* from) {
        return dictionary({{"uid", number(uid)},
                           {"from", KString::stringWithUTF8String(from)},
                           {"body", KSTR("x")},
                           {"status", number(2)},
                           {"ts", KDate::dateWithTimeIntervalSince1970(ts)}});
    };
    auto kinds = [&] {
        std::string out;
        for (uint64_t i = 0; i < dialog->itemCount(); ++i) {
            KObject* item = dialog->itemAtIndex(i).get();
            KNumber* uid = valueOf<KNumber>(item, "uid");
            out += uid ? std::to_string(uid->longLongValue()) + " " : std::string("| ");
        }
        return out;
    };
    receive({at(10, base, "peer")});
    receive({at(20, base + 60, "peer")});
    EXPECT_EQ(kinds(), "20 10 ");
    // A new newest message on a new day: the message at 0 and a separator at 1.
    recorder->insertions.clear();
    receive({at(30, base + 2 * day, "peer")});
    EXPECT_EQ(kinds(), "30 | 20 10 ");
    EXPECT_EQ(recorder->insertions, std::vector<uint64_t>({2}));
    KDate* separator = kQueryClass<KDate>(static_cast<MObject*>(dialog->itemAtIndex(1).get()));
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->timeIntervalSince1970(), base + 60);
    // Between two on the same day: no separator.
    receive({at(15, base + 30, "me")});
    EXPECT_EQ(kinds(), "30 | 20 15 10 ");
    EXPECT_TRUE(dialog->isLastOfSenderRun(0));
    EXPECT_TRUE(dialog->isLastOfSenderRun(2));
    EXPECT_TRUE(dialog->isLastOfSenderRun(3));
    EXPECT_TRUE(dialog->isLastOfSenderRun(4));
    receive({at(12, base + 20, "me")});
    EXPECT_EQ(kinds(), "30 | 20 15 12 10 ");
    EXPECT_FALSE(dialog->isLastOfSenderRun(3));
    EXPECT_TRUE(dialog->isLastOfSenderRun(4));
    // An older message on an earlier day: a separator with its neighbour's date goes before.
    receive({at(5, base - 2 * day, "peer")});
    EXPECT_EQ(kinds(), "30 | 20 15 12 10 | 5 ");
    // Messages without a date never make separators.
    receive({dictionary({{"uid", number(40)}, {"from", KSTR("peer")}, {"body", KSTR("x")}})});
    EXPECT_EQ(kinds(), "40 30 | 20 15 12 10 | 5 ");
    // A late message of the day a separator already opens goes behind that separator; the day
    // is not shown twice.
    recorder->insertions.clear();
    receive({at(25, base + 90, "peer")});
    EXPECT_EQ(kinds(), "40 30 | 25 20 15 12 10 | 5 ");
    EXPECT_EQ(recorder->insertions, std::vector<uint64_t>({1}));
    EXPECT_FALSE(dialog->isLastOfSenderRun(3)) << "20 of the same sender follows";
    EXPECT_TRUE(dialog->isLastOfSenderRun(4));
    // One of the newer day still goes in front of it.
    receive({at(28, base + 2 * day + 30, "peer")});
    EXPECT_EQ(kinds(), "40 30 28 | 25 20 15 12 10 | 5 ");
}

TEST_F(ChatModelTest, GroupAndSingleSubtitlesFollowTheConnection) {
    KSmartPtr<KDictionary> away =
        dictionary({{"uid", KSTR("u3")}, {"lastseen", KDate::dateWithTimeIntervalSince1970(1700000000)}});
    KSmartPtr<KDictionary> group = dictionary(
        {{"chatuid", KSTR("g1")},
         {"participants", array({away, dictionary({{"uid", KSTR("u1")}}), dictionary({{"uid", KSTR("u2")}})})}});
    KSmartPtr<KDictionary> machine =
        dictionary({{"chatuid", KSTR("m1")},
                    {"participants",
                     array({dictionary({{"uid", KSTR("u4")}, {"name", KSTR("Box")}, {"machineuid", KSTR("M-1")}})})}});
    KSmartPtr<KDictionary> result =
        dictionary({{"query", KSTR("set-chats")}, {"selfuid", KSTR("me")}, {"chats", array({group, machine})}});
    delegate->deliver(dictionary({{"tag", KSTR("iq")}, {"content", array({result})}}));
    VLChatDialog* g = chat->dialogWithChatUID(KSTR("g1"));
    VLChatDialog* m = chat->dialogWithChatUID(KSTR("m1"));
    ASSERT_TRUE(g && m);
    EXPECT_TRUE(g->isGroup());
    EXPECT_EQ(std::string(g->title()->UTF8String()), "u3, u1, u2");
    EXPECT_EQ(std::string(g->groupSubtitle()->UTF8String()), "Members: 3; online: 2");
    EXPECT_EQ(std::string(m->title()->UTF8String()), "Box (M-1)");
    EXPECT_EQ(std::string(m->subtitle()->UTF8String()), "");
    EXPECT_EQ(std::string(m->singleSubtitle()->UTF8String()), "Online");
    EXPECT_TRUE(m->isPeerOnline());
    // The dialog with an online first participant sorts before the one whose first is away.
    EXPECT_EQ(chat->sortedDialogs()->objectPointerAtIndex(0), static_cast<KObject*>(m));
    EXPECT_EQ(chat->dialogWithMachineUID(KSTR("M-1")), m);

    delegate->connected = false;
    EXPECT_EQ(std::string(g->groupSubtitle()->UTF8String()), "Members: 3");
    EXPECT_EQ(std::string(m->singleSubtitle()->UTF8String()), "Offline");
    EXPECT_FALSE(m->isPeerOnline());
}

// A sender's name in the history is the name the group's title gives that participant: a
// computer's name with its machine, else the user directory's name, else the uid.
TEST_F(ChatModelTest, ParticipantsAreNamedAsTheTitleNamesThem) {
    KSmartPtr<KArray> participants =
        array({dictionary({{"uid", KSTR("u4")}, {"name", KSTR("Box")}, {"machineuid", KSTR("M-1")}}),
               dictionary({{"uid", KSTR("peer")}, {"name", KSTR("Own name")}}),
               dictionary({{"uid", KSTR("anon")}, {"name", KSTR("Plain")}})});
    KSmartPtr<KDictionary> users = dictionary({{"peer", dictionary({{"name", KSTR("Pat")}})}});
    KSmartPtr<VLChatDialog> group = kNew<VLChatDialog>(chat.get(), KSTR("g2"));
    group->updateFromChat(dictionary({{"chatuid", KSTR("g2")}, {"participants", participants}}), users);
    EXPECT_EQ(std::string(group->title()->UTF8String()), "Box (M-1), Pat, anon");
    struct Case {
        const char* uid;
        const char* name;  // null: no participant has that uid
    };
    const Case cases[] = {{"u4", "Box (M-1)"}, {"peer", "Pat"}, {"anon", "anon"}, {"stranger", nullptr}};
    for (const Case& c : cases) {
        KSmartPtr<KString> name = group->nameForParticipantUID(text(c.uid));
        if (!c.name)
            EXPECT_FALSE(name) << c.uid;
        else
            EXPECT_EQ(std::string(name ? name->UTF8String() : "(null)"), c.name) << c.uid;
    }
}

// A single peer's picture comes from the user directory; a group has none. Dialogs order by their
// first participant's "lastseen": online first, then dates oldest first, then other values, then
// by chatuid.
TEST_F(ChatModelTest, APeersPictureAndTheDialogOrder) {
    KSmartPtr<KDictionary> picture = dictionary({{"url", KSTR("https://example.invalid/p.png")}});
    KSmartPtr<KDictionary> users =
        dictionary({{"peer", dictionary({{"name", KSTR("Pat")}, {"profileimage", picture}})}});
    auto made = [&](const char* chatUID, std::initializer_list<KObject*> participants) {
        KSmartPtr<VLChatDialog> one = kNew<VLChatDialog>(chat.get(), text(chatUID));
        one->updateFromChat(dictionary({{"chatuid", text(chatUID)}, {"participants", array(participants)}}), users);
        return one;
    };
    KSmartPtr<VLChatDialog> single = made("a", {dictionary({{"uid", KSTR("peer")}})});
    KSmartPtr<VLChatDialog> stranger = made("b", {dictionary({{"uid", KSTR("x")}})});
    KSmartPtr<VLChatDialog> group = made("c", {dictionary({{"uid", KSTR("peer")}}), dictionary({{"uid", KSTR("x")}})});
    EXPECT_EQ(single->profileImage().get(), picture.get());
    EXPECT_FALSE(stranger->profileImage());
    EXPECT_FALSE(group->profileImage());

    auto seen = [&](const char* chatUID, KObject* lastSeen) {
        return made(chatUID, {dictionary({{"uid", KSTR("p")}, {"lastseen", lastSeen}})});
    };
    KSmartPtr<VLChatDialog> online = made("m", {dictionary({{"uid", KSTR("p")}})});
    KSmartPtr<VLChatDialog> older = seen("z", KDate::dateWithTimeIntervalSince1970(1000));
    KSmartPtr<VLChatDialog> newer = seen("a", KDate::dateWithTimeIntervalSince1970(2000));
    KSmartPtr<VLChatDialog> odd = seen("b", KSTR("never"));
    struct Case {
        VLChatDialog* first;
        VLChatDialog* second;
        int32_t order;
    };
    const Case cases[] = {{online, older, -1}, {older, online, 1},  {older, newer, -1},   {newer, odd, -1},
                          {odd, older, 1},     {online, single, 1}, {single, online, -1}, {odd, odd, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.first->compare(c.second), c.order)
            << c.first->chatUID()->UTF8String() << " " << c.second->chatUID()->UTF8String();
}

K_CLASS_STATICS(TypingRecorder);
class TypingRecorder : public KInherits<KObject, TypingRecorder_statics::typeNameVal> {
public:
    void typing(VLChatDialog*, bool now) { states.push_back(now); }
    std::vector<bool> states;
};

// A typing notice holds for five seconds, is restarted by the next one and ends with a message.
TEST_F(ChatModelTest, TypingLastsFiveSecondsOrUntilAMessage) {
    cloudtest::MainThread main;
    KSmartPtr<TypingRecorder> typing = kNew<TypingRecorder>();
    dialog->typingObservers.emplace_back(kSelector(typing.get(), &TypingRecorder::typing));
    presence(dictionary({{"type", KSTR("typing")}}));
    EXPECT_TRUE(dialog->isTyping());
    main.advance(4);
    presence(dictionary({{"type", KSTR("typing")}}));
    main.advance(4);
    EXPECT_TRUE(dialog->isTyping());
    main.advance(1.5);
    EXPECT_FALSE(dialog->isTyping());
    presence(dictionary({{"type", KSTR("typing")}}));
    receive({incoming(10, "peer")});
    EXPECT_FALSE(dialog->isTyping());
    main.advance(10);
    EXPECT_EQ(typing->states, std::vector<bool>({true, true, false, true, false}));
}
