// The connection's clipboard exchange against the fixture server: what goes out for each kind
// of server, what the server's clipboard messages turn into, and that hostile lengths in them
// neither end the session nor put the stream out of step.
#include "RFBFixtureServer.h"

#include "../KeFoundation/TestLogCapture.h"

#include "RFBClipboard.h"
#include "RFBConnection.h"
#include "RFBNetworkDest.h"
#include "entries/RFBSettings.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace rfbfixture;

namespace {

// Reaches the connection's inner state so that a test can start with a running session around a
// client it already has, instead of going through a real connect and login.
class TestConnection : public RFBConnection {
public:
    void attach(RFBSettings* settings, RFBClient* client, MVLPRenderer* renderer, int32_t options) {
        // The fields are set together under the connection's own mutex. The client must not be
        // null, as the destination is taken from it.
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_settings = settings;
        m_client = client;
        m_dest = client->dest();
        m_renderer = renderer;
        m_options = options;
        m_state = stateRunning;
    }
    // Puts the connection in the state that a caps message would leave, without the message and so
    // without the client's answer on the wire.
    void enableUltra(uint32_t caps) { m_clipboardExchange.enableExtended(caps); }
    void setRich(bool supported, bool formatsKnown) {
        m_clipboardExchange.setRichSupported(supported);
        m_clipboardExchange.setRichFormatsKnown(formatsKnown);
    }
    bool ultraEnabled() { return m_clipboardExchange.isExtendedEnabled(); }
    uint32_t ultraLimit(int i) { return m_clipboardExchange.extendedLimit(i); }
    KSmartPtr<KObject> pending() { return m_pendingClipboard; }
};

K_CLASS_STATICS(ClipboardObserver);

// Turns each callback into one line of text. A test can then compare the whole list at once, which
// checks the order of the events and that no others came.
class ClipboardObserver : public KInherits<KObject, ClipboardObserver_statics::typeNameVal> {
public:
    std::vector<std::string> heard;

    // Lists the types in the clipboard's own order as type=data, parted by spaces. A type without
    // data, which is a promise, shows as "?", and an object that is no clipboard, or null, as
    // "none".
    static std::string contents(KObject* object) {
        RFBClipboard* clipboard = object ? kQueryClass<RFBClipboard>(static_cast<MObject*>(object)) : nullptr;
        if (!clipboard)
            return "none";
        std::string out;
        KSmartPtr<KArray> types = clipboard->types();
        for (uint64_t i = 0; i < types->count(); ++i) {
            KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i));
            KSmartPtr<KData> data = clipboard->dataForType(type);
            out += std::string(i ? " " : "") + type->UTF8String() + "=" +
                   (data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "?");
        }
        return out;
    }
    void received(VLRemoteConnection*, KObject* clipboard, int32_t) {
        heard.push_back("received " + contents(clipboard));
    }
    void offered(VLRemoteConnection*, KObject* clipboard) { heard.push_back("offered " + contents(clipboard)); }
    void changed(VLRemoteConnection*) { heard.push_back("changed"); }
    void needed(VLRemoteConnection*, KObject* clipboard) { heard.push_back("needed " + contents(clipboard)); }
    void sent(VLRemoteConnection*, KObject*, int32_t code) { heard.push_back("sent " + std::to_string(code)); }
    void bell(VLRemoteConnection*) { heard.push_back("bell"); }
};

struct Fixture {
    // Declared first and so destroyed last: the client outlives the connection that serves as its
    // delegate.
    Session session;
    KSmartPtr<RFBSettings> settings;
    KSmartPtr<TestConnection> connection = kNew<TestConnection>();
    KSmartPtr<ClipboardObserver> observer = kNew<ClipboardObserver>();

    // The defaults give a generic server with the clipboard allowed. Tests pass 0 as options for a
    // connection on which it is not.
    explicit Fixture(const char* serverType = "generic", int32_t options = 1) {
        KSmartPtr<RFBServerSettings> made = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("fixture"), KSTR("127.0.0.1"), nullptr);
        settings = kQueryClass<RFBSettings>(made);
        settings->setServerType(KSTR(serverType));
        settings->setSecurityType(1);
        settings->setClipboardAutoSyncEnabled(true);
        session.renderer->desktop = KIntRect{0, 0, 640, 480};
        // Attaching comes before the delegate is set, so the connection already has its settings,
        // client and renderer when the client first calls it.
        connection->attach(settings.get(), session.client.get(), static_cast<MVLPRenderer*>(session.renderer.get()),
                           options);
        session.client->setDelegate(static_cast<MRFBClientDelegate*>(connection.get()));
        connection->clipboardReceivedObservers().addObserver(kSelector(observer.get(), &ClipboardObserver::received));
        connection->clipboardPromiseObservers().addObserver(kSelector(observer.get(), &ClipboardObserver::offered));
        connection->clipboardReceivingObservers().addObserver(kSelector(observer.get(), &ClipboardObserver::changed));
        connection->clipboardRequestObservers().addObserver(kSelector(observer.get(), &ClipboardObserver::needed));
        connection->clipboardSentResultObservers().addObserver(kSelector(observer.get(), &ClipboardObserver::sent));
        connection->bellObservers.addObserver(kSelector(observer.get(), &ClipboardObserver::bell));
    }
    ~Fixture() {
        // The delegate is taken off before the connection is cancelled and released, so the
        // client, which lives longer, has nothing left to call.
        session.client->setDelegate(nullptr);
        connection->cancel();
    }

    // Takes one message off the stream for each call, so a test calls it as often as it sent
    // messages.
    KResult readMessage() { return session.client->processServerMessage(nullptr, nullptr); }

    KSmartPtr<RFBClipboard> clipboardWithText(const char* text) {
        // Needs a connection that allows the clipboard: newClipboard gives null otherwise, and the
        // next line would use it.
        KSmartPtr<RFBClipboard> clipboard(kQueryClass<RFBClipboard>(connection->newClipboard()));
        clipboard->setString(KString::stringWithUTF8String(text).get());
        return clipboard;
    }
    // What the loop does with a queued clipboard.
    KResult sendQueued() {
        // Reading the queued clipboard and sending it happen under one lock, as sendClipboard is
        // called with the mutex held. The local pointer keeps the clipboard alive even if the
        // connection lets go of its own during the call.
        KLocker<KRecursiveMutex> lock(connection->mutex());
        KSmartPtr<KObject> queued = connection->pending();
        return connection->sendClipboard(queued.get());
    }
};

std::string zlibCompress(const std::string& plain) {
    // compressBound gives the most that the packed data can take. compress2 then writes the real
    // length back, and the string is cut to it, so no spare bytes reach the wire.
    uLongf length = compressBound(uLong(plain.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(plain.data()),
              uLong(plain.size()), 6);
    out.resize(length);
    return out;
}

std::string zlibInflate(const std::string& packed) {
    // The packed data does not tell its unpacked size, so a buffer far larger than the texts used
    // here is offered and then cut to what came out.
    std::string out(65536, '\0');
    uLongf length = out.size();
    uncompress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(packed.data()),
               uLong(packed.size()));
    out.resize(length);
    return out;
}

// An UltraVNC extended ServerCutText: the negative length counts the flags and the content.
std::string ultraCutText(uint32_t flags, const std::string& content) {
    // Empty content gives -4, the flags alone, and eight bytes of content give -12. The sign is
    // what sets the extended form apart from plain cut text.
    return u8(3) + zeros(3) + s32(-int32_t(4 + content.size())) + u32(flags) + content;
}

// How the observer hears an ASCII text: its UTF-8, big-endian and little-endian UTF-16 forms.
std::string textForms(const std::string& ascii) {
    // For "hi" the big-endian form is 00 68 00 69 and the little-endian one 68 00 69 00. Putting a
    // zero byte beside each character is right for ASCII alone.
    std::string big;
    std::string little;
    for (char c : ascii) {
        big += std::string(1, '\0') + c;
        little += std::string(1, c) + '\0';
    }
    return "public.utf8-plain-text=" + ascii + " public.utf16-external-plain-text=" + big +
           " public.utf16-plain-text=" + little;
}

TEST(RFBClipboardExchangeTest, ServerCutTextBecomesAClipboard) {
    Fixture f;
    f.session.server.send(u8(3) + zeros(3) + u32(5) + "hello");
    ASSERT_EQ(f.readMessage(), KResultOK);
    // One text from the server is offered in three encodings, so that a local program can pick the
    // one it knows.
    EXPECT_EQ(f.observer->heard, std::vector<std::string>{"received " + textForms("hello")});

    // Without automatic synchronisation nothing is handed on.
    f.settings->setClipboardAutoSyncEnabled(false);
    f.observer->heard.clear();
    f.session.server.send(u8(3) + zeros(3) + u32(2) + "hi");
    // The message is still read to its end and counts as handled; just the observers hear nothing.
    ASSERT_EQ(f.readMessage(), KResultOK);
    EXPECT_TRUE(f.observer->heard.empty());
}

TEST(RFBClipboardExchangeTest, ExtendedClipboardMessagesKeepTheStreamInStep) {
    // The record is a big-endian length of 6 and then the text with its CR LF and closing zero.
    // The local text loses the CR and the zero and becomes "a\nbc".
    const std::string good = zlibCompress(u32(6) + std::string("a\r\nbc\0", 6));
    struct Row {
        const char* what;
        std::string message;
        // "changed" comes as soon as a provide arrives, before its content is known to be good, so
        // it stands in the failing rows too. In the row with flags 0x10000003 two formats are
        // declared but one record is there, and then not even the good text is handed on. The
        // notify row has the text and HTML bits, 1 + 4, which become three text types and one HTML
        // type.
        std::vector<std::string> heard;
    } rows[] = {
        {"provide", ultraCutText(0x10000001, good), {"changed", "received " + textForms("a\nbc"), "bell"}},
        {"provide, not zlib", ultraCutText(0x10000001, "\x01\x02\x03\x04garbage"), {"changed", "bell"}},
        {"provide, hostile record length",
         ultraCutText(0x10000001, zlibCompress(u32(0xFFFFFFFFu) + "x")),
         {"changed", "bell"}},
        {"provide, record past the content", ultraCutText(0x10000003, good), {"changed", "bell"}},
        {"provide, nothing after the flags", ultraCutText(0x10000001, ""), {"changed", "bell"}},
        {"notify",
         ultraCutText(0x08000005, ""),
         {"offered public.utf8-plain-text=? public.utf16-external-plain-text=? public.utf16-plain-text=? public.html=?",
          "bell"}},
        {"request", ultraCutText(0x02000001, "xyz"), {"bell"}},
        {"unknown flags with content", ultraCutText(0x00000001, "12345678"), {"bell"}},
        // Lengths -1 to -3 are too short for the flags: the bytes they declare are dropped.
        {"length -2", u8(3) + zeros(3) + s32(-2) + "zz", {"bell"}},
    };
    for (const Row& row : rows) {
        // A new fixture for each row keeps events apart. It has had no caps from the server, so
        // the provide and notify rows also show that these messages are taken without them.
        Fixture f;
        // The single byte 2 is a bell message and marks the place. It is heard as a bell just when
        // the message before it was read to its exact end; a byte too few or too many would make
        // something else of it.
        f.session.server.send(row.message + u8(2));
        // Bad content inside a message of known length is not an error of the session, so the read
        // still returns OK.
        EXPECT_EQ(f.readMessage(), KResultOK) << row.what;
        EXPECT_EQ(f.readMessage(), KResultOK) << row.what;
        EXPECT_EQ(f.observer->heard, row.heard) << row.what;
    }
}

TEST(RFBClipboardExchangeTest, ExtendedClipboardBeyondTheEnginesLimitIsSkipped) {
    Fixture f;
    // The message declares 104 bytes, 4 of flags and 100 of content, which is above this limit.
    // Not even "changed" is heard, as the content is passed over without being looked at, while
    // the bell behind it still arrives.
    f.session.client->setMaximumMessageLength(32);
    f.session.server.send(ultraCutText(0x10000001, std::string(100, 'z')) + u8(2));
    EXPECT_EQ(f.readMessage(), KResultOK);
    EXPECT_EQ(f.readMessage(), KResultOK);
    EXPECT_EQ(f.observer->heard, std::vector<std::string>{"bell"});
}

TEST(RFBClipboardExchangeTest, CapsEnableTheExtendedClipboardOnce) {
    Fixture f;
    // Text and RTF limits; a short content gives what it holds and no more.
    f.session.server.send(ultraCutText(0x01000003, u32(0x1000) + u32(0x2000)) + u8(2));
    ASSERT_EQ(f.readMessage(), KResultOK);
    ASSERT_EQ(f.readMessage(), KResultOK);
    EXPECT_TRUE(f.connection->ultraEnabled());
    EXPECT_EQ(f.connection->ultraLimit(0), 0x1000u);
    EXPECT_EQ(f.connection->ultraLimit(1), 0x2000u);
    // The client answers with its own caps, sizes wanted as synchronisation is on.
    EXPECT_EQ(hex(f.session.server.receiveAvailable()),
              hex(u8(6) + zeros(3) + s32(-12) + u32(0x1B000003) + std::string("\x00\x00\x10\x00\x00\x00\x10\x00", 8)));
    EXPECT_FALSE(f.settings->clipboardCanUserSend());

    // Four formats are declared, but the content has one whole word and two stray bytes. The text
    // limit becomes 7 and the RTF limit keeps its earlier value.
    f.session.server.send(ultraCutText(0x0100000F, u32(7) + "\x01\x02") + u8(2));
    ASSERT_EQ(f.readMessage(), KResultOK);
    ASSERT_EQ(f.readMessage(), KResultOK);
    EXPECT_EQ(f.connection->ultraLimit(0), 7u);
    EXPECT_EQ(f.connection->ultraLimit(1), 0x2000u);
    // A second caps message updates the limits but is not answered, since the exchange has already
    // started.
    EXPECT_EQ(f.session.server.receiveAvailable(), "");
}

TEST(RFBClipboardExchangeTest, ServerClipboardsStayOutWhileTheClipboardIsNotAllowed) {
    // The extended clipboard is not asked for then, but a server may send its messages anyway:
    // they are read past, answered with nothing and never reach the local clipboard.
    Fixture f("generic", 0);
    // The 7 counts the six letters and the closing zero.
    const std::string provide = zlibCompress(u32(7) + "pushed" + std::string(1, '\0'));
    // Sends caps, a provide, a notify and a rich clipboard message, each of which would have an
    // effect on a connection that allows the clipboard. The bell at the end shows that the four
    // were read past to their exact ends.
    f.session.server.send(ultraCutText(0x01000001, u32(0x1000)) + ultraCutText(0x10000001, provide) +
                          ultraCutText(0x08000001, "") + u8(133) + zeros(3) + u32(0) + u32(7) + "general" + u32(22) +
                          "public.utf8-plain-text" + u32(6) + "pushed" + u8(2));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(f.readMessage(), KResultOK) << i;
    EXPECT_EQ(f.observer->heard, std::vector<std::string>{"bell"});
    EXPECT_FALSE(f.connection->ultraEnabled());
    EXPECT_EQ(f.session.server.receiveAvailable(), "");
}

TEST(RFBClipboardExchangeTest, QueuedClipboardsGoOutInTheServersForm) {
    {
        Fixture f;
        // Plain cut text is Latin-1: the euro sign has no place in it.
        f.connection->sendClipboardData(f.clipboardWithText("hello \xe2\x82\xac").get());
        // Handing over a clipboard just queues it; the bytes go out with this call.
        EXPECT_EQ(f.sendQueued(), KResultOK);
        // The euro sign is three bytes in UTF-8 but one character, so it becomes one "?" and the
        // length is 7, not 9.
        EXPECT_EQ(hex(f.session.server.receiveAvailable()), hex(u8(6) + zeros(3) + u32(7) + "hello ?"));
        EXPECT_EQ(f.observer->heard, std::vector<std::string>{"sent 0"});
    }
    {
        Fixture f;
        // Says that the server takes text, so the clipboard goes out in the extended form although
        // nothing was read from the wire.
        f.connection->enableUltra(0x01000001);
        f.connection->sendClipboardData(f.clipboardWithText("a\nb").get());
        EXPECT_EQ(f.sendQueued(), KResultOK);
        std::string wire = f.session.server.receiveAvailable();
        // The formats are announced first, then provided.
        ASSERT_GE(wire.size(), 24u);
        EXPECT_EQ(hex(wire.substr(0, 12)), hex(u8(6) + zeros(3) + s32(-4) + u32(0x08000001)));
        wire = wire.substr(12);
        EXPECT_EQ(hex(wire.substr(0, 4)), "06000000");
        // The length, taken as positive, must equal what is left after the 8 bytes of type,
        // padding and length. So the provide is the last message and nothing trails it.
        EXPECT_EQ(int32_t(be32(wire, 4)), -int32_t(wire.size() - 8));
        EXPECT_EQ(be32(wire, 8), 0x10000001u);
        // The newline goes out as CR LF and a zero is added: "a\nb" grows from 3 to 5 bytes, and
        // the record's length counts them all.
        EXPECT_EQ(hex(zlibInflate(wire.substr(12))), hex(u32(5) + "a\r\nb" + std::string(1, '\0')));
    }
    {
        // A rich-clipboard server first hears of the types, then gets the data it asks for
        // under the same counter.
        Fixture f;
        f.connection->setRich(true, false);
        KSmartPtr<RFBClipboard> promise(kQueryClass<RFBClipboard>(f.connection->newClipboard()));
        // Null as data names the type without its content, which makes this a promise.
        promise->setDataForType(KSTR("public.utf8-plain-text"), nullptr);
        f.connection->sendClipboardPromises(promise.get());
        EXPECT_EQ(f.sendQueued(), KResultOK);
        // The first announcement has counter 1. It carries the type's name alone, no data, under a
        // pasteboard name of 26 characters.
        EXPECT_EQ(hex(f.session.server.receiveAvailable()),
                  hex(u8(131) + zeros(3) + u32(1) + u32(26) + "Apple CFPasteboard general" + u32(22) +
                      "public.utf8-plain-text"));
        // The server's request passes 9, but the answer below carries 1, the counter of the
        // announcement. The name "general" does come back as the server gave it. As the content is
        // not there yet, the request is passed on to the observer.
        ASSERT_EQ(f.connection->rfbClientDidReceiveRichClipboardRequest(nullptr, 9, KSTR("general").get(),
                                                                        KSTR("public.utf8-plain-text").get()),
                  KResultOK);
        EXPECT_EQ(f.observer->heard, std::vector<std::string>{"needed public.utf8-plain-text=?"});
        f.connection->sendClipboardData(f.clipboardWithText("rich").get());
        EXPECT_EQ(f.sendQueued(), KResultOK);
        EXPECT_EQ(hex(f.session.server.receiveAvailable()), hex(u8(133) + zeros(3) + u32(1) + u32(7) + "general" +
                                                                u32(22) + "public.utf8-plain-text" + u32(4) + "rich"));
    }
}

TEST(RFBClipboardExchangeTest, AClipboardCopiedBeforeTheCapsCameGoesOutWithItsText) {
    // The user copies while the server's caps are still on their way (TigerVNC sends them
    // right after the encodings): the clipboard was made knowing none of the server's formats,
    // and is sent once the caps are in.
    Fixture f;
    KSmartPtr<RFBClipboard> early = f.clipboardWithText("early");
    // Queued before the caps are read, so the form to send it in must be chosen when it goes out
    // and not when it was copied.
    f.connection->sendClipboardData(early.get());
    f.session.server.send(ultraCutText(0x01000001, u32(0x1000)));
    ASSERT_EQ(f.readMessage(), KResultOK);
    ASSERT_TRUE(f.connection->ultraEnabled());
    // Takes the client's own caps answer off the wire; otherwise it would stand before the
    // announcement checked below.
    f.session.server.receiveAvailable();
    EXPECT_EQ(f.sendQueued(), KResultOK);
    std::string wire = f.session.server.receiveAvailable();
    ASSERT_GE(wire.size(), 24u);
    EXPECT_EQ(hex(wire.substr(0, 12)), hex(u8(6) + zeros(3) + s32(-4) + u32(0x08000001)))
        << "the text is announced first";
    wire = wire.substr(12);
    EXPECT_EQ(be32(wire, 8), 0x10000001u) << "and provided, not an empty provide";
    // The record holds the five letters and the closing zero, so the text was found although the
    // clipboard was made before the server's formats were known.
    EXPECT_EQ(hex(zlibInflate(wire.substr(12))), hex(u32(6) + "early" + std::string(1, '\0')));

    // A server that takes none of the clipboard's formats (RTF only here) gets nothing rather
    // than an empty provide it would drop the session for.
    Fixture rtfOnly;
    // The flags name RTF and no text, while the clipboard holds just text, so no format is left to
    // send. That must end in an error result and in silence, not even an announcement.
    rtfOnly.connection->enableUltra(0x01000002);
    rtfOnly.connection->sendClipboardData(rtfOnly.clipboardWithText("plain").get());
    EXPECT_LT(rtfOnly.sendQueued(), 0);
    EXPECT_EQ(rtfOnly.session.server.receiveAvailable(), "");
}

TEST(RFBClipboardExchangeTest, ClipboardsThatCannotGoAreRefused) {
    Fixture f;
    KSmartPtr<RFBClipboard> empty(kQueryClass<RFBClipboard>(f.connection->newClipboard()));
    {
        // sendClipboard is called here directly, past the queue, so the test has to hold the mutex
        // as the caller would.
        KLocker<KRecursiveMutex> lock(f.connection->mutex());
        EXPECT_EQ(f.connection->sendClipboard(empty.get()), KResultFail);
        EXPECT_EQ(f.connection->sendClipboard(nullptr), KResultFail);
    }
    // Only other types than text: plain cut text has nothing to send.
    KSmartPtr<RFBClipboard> html(kQueryClass<RFBClipboard>(f.connection->newClipboard()));
    // This connection has learned of no extended or rich clipboard, so its route is plain text,
    // which has no place for HTML.
    html->setHTMLData(KData::dataWithBytes("<p>", 3).get());
    {
        KLocker<KRecursiveMutex> lock(f.connection->mutex());
        EXPECT_EQ(f.connection->sendClipboard(html.get()), KResultFail);
    }
    EXPECT_EQ(f.session.server.receiveAvailable(), "");

    // Promises wait for automatic synchronisation; data does not. Through the clipboard
    // interface the refusal is the answer.
    f.settings->setClipboardAutoSyncEnabled(false);
    // This call has no result to look at, so the empty queue is what shows the refusal.
    f.connection->sendClipboardPromises(f.clipboardWithText("x").get());
    EXPECT_FALSE(f.connection->pending());
    MVLClipboardOperations* operations = kQueryClass<MVLClipboardOperations>(f.connection);
    ASSERT_TRUE(operations);
    KSmartPtr<VLClipboard> made = operations->newClipboard();
    ASSERT_TRUE(made);
    made->setString(KSTR("x").get());
    // The same promises, offered through the interface, are refused with a result that the caller
    // can act on, and again nothing is queued.
    EXPECT_EQ(operations->sendClipboardPromises(made), KResultNoPermission);
    EXPECT_FALSE(f.connection->pending());
    // Data given outright is taken even with synchronisation off.
    EXPECT_EQ(operations->sendClipboardData(made), KResultOK);
    EXPECT_TRUE(f.connection->pending());

    // Without the clipboard allowed there is no clipboard at all.
    Fixture closed("generic", 0);
    EXPECT_FALSE(closed.connection->newClipboard());
    // Made without the connection's help, this clipboard gets past the refusal to create one. It
    // still must not be queued, so the permission has to be checked when sending as well.
    KSmartPtr<RFBClipboard> foreign = kNew<RFBClipboard>(false, false);
    closed.connection->sendClipboardData(foreign.get());
    EXPECT_FALSE(closed.connection->pending());
}

TEST(RFBClipboardExchangeTest, ClipboardRequests) {
    {
        Fixture f;
        f.connection->enableUltra(0x01000007);
        KSmartPtr<RFBClipboard> wanted(kQueryClass<RFBClipboard>(f.connection->newClipboard()));
        // Setting null adds a type without content, and so names what is wanted. Text is bit 1 and
        // HTML bit 4, which gives the request flags 0x02000005. RTF is known to the server but not
        // asked for.
        wanted->setString(nullptr);
        wanted->setHTMLData(nullptr);
        EXPECT_EQ(f.connection->requestClipboardData(wanted.get()), KResultOK);
        // Without a clipboard to name the types, text alone is asked for, which is 0x02000001.
        EXPECT_EQ(f.connection->requestClipboardData(nullptr), KResultOK);
        EXPECT_EQ(hex(f.session.server.receiveAvailable()),
                  hex(u8(6) + zeros(3) + s32(-4) + u32(0x02000005) + u8(6) + zeros(3) + s32(-4) + u32(0x02000001)));
    }
    {
        Fixture f;
        // A server known just for plain cut text cannot be asked for its clipboard, so the request
        // fails and writes nothing.
        EXPECT_EQ(f.connection->requestClipboardData(nullptr), KResultFail);
        EXPECT_EQ(f.session.server.receiveAvailable(), "");
    }
    {
        Fixture f("apple");
        // A changed pasteboard makes the client ask for promises at once. The request is 8 bytes:
        // type 11, a 1 that marks it as a promise request, two zero bytes and an id, which must
        // not be 0.
        ASSERT_EQ(f.connection->rfbClientPasteboardDidChange(nullptr), KResultOK);
        const std::string promiseRequest = f.session.server.receive(8);
        EXPECT_EQ(hex(promiseRequest.substr(0, 4)), "0b010000");
        EXPECT_NE(be32(promiseRequest, 4), 0u);
        // The first data request ends the open promise request and so carries id 0. The second
        // finds none open and carries the fixed id 0x12345678.
        EXPECT_EQ(f.connection->requestClipboardData(nullptr), KResultOK);
        EXPECT_EQ(f.connection->requestClipboardData(nullptr), KResultOK);
        EXPECT_EQ(hex(f.session.server.receiveAvailable()),
                  hex(u8(11) + u8(0) + u16(0) + u32(0) + u8(11) + u8(0) + u16(0) + u32(0x12345678)));
    }
}

TEST(RFBClipboardExchangeTest, RichOffersFromTheServer) {
    Fixture f;
    // An announcement without a pasteboard tells that the server speaks the rich clipboard.
    ASSERT_EQ(f.connection->rfbClientDidReceiveRichClipboardAvailable(nullptr, 0, nullptr, nullptr), KResultOK);
    // The message changes the stored server type, so the settings hold what was learned about the
    // server.
    EXPECT_TRUE(KString::stringsEqual(f.settings->serverType(), KSTR("serverType.vine")));
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    // A type that the client does not know is left out of the offer, so the observer hears just of
    // RTF.
    types->addObject(KSTR("com.example.private").get());
    types->addObject(KSTR("public.rtf").get());
    ASSERT_EQ(f.connection->rfbClientDidReceiveRichClipboardAvailable(nullptr, 4, KSTR("general").get(), types.get()),
              KResultOK);
    EXPECT_EQ(f.observer->heard, std::vector<std::string>{"offered public.rtf=?"});
    // With no clipboard given, the pasteboard last announced is asked for by its name, "general",
    // and the type goes out as an empty text of length 0.
    EXPECT_EQ(f.connection->requestClipboardData(nullptr), KResultOK);
    EXPECT_EQ(hex(f.session.server.receiveAvailable()),
              hex(u8(132) + zeros(3) + u32(0xFFFFFFFF) + u32(7) + "general" + u32(0)));

    // Clears the offer heard above, so the next check sees the data alone. The data arrives as a
    // clipboard with the one type that the server sent.
    f.observer->heard.clear();
    ASSERT_EQ(f.connection->rfbClientDidReceiveRichClipboardData(
                  nullptr, KSTR("general").get(), KSTR("public.rtf").get(), KData::dataWithBytes("{r}", 3).get()),
              KResultOK);
    EXPECT_EQ(f.observer->heard, std::vector<std::string>{"received public.rtf={r}"});
}

TEST(RFBClipboardExchangeTest, ClipboardContentsNeverReachTheLog) {
    LogCapture capture;
    // A text that no ordinary log line would contain, so a match can come just from the
    // clipboard's content.
    const std::string secret = "s3cr3t-clipboard-marker";
    {
        Fixture f;
        f.session.server.send(u8(3) + zeros(3) + u32(uint32_t(secret.size())) + secret);
        ASSERT_EQ(f.readMessage(), KResultOK);
        f.session.server.send(
            ultraCutText(0x10000001, zlibCompress(u32(uint32_t(secret.size() + 1)) + secret + std::string(1, '\0'))));
        ASSERT_EQ(f.readMessage(), KResultOK);
        // The same text goes out twice, first as plain cut text and then, once the caps are set,
        // in the extended form, so both ways of sending are covered as well as both ways of
        // receiving. Typing it as keys comes last.
        f.connection->sendClipboardData(f.clipboardWithText(secret.c_str()).get());
        EXPECT_EQ(f.sendQueued(), KResultOK);
        f.connection->enableUltra(0x01000001);
        f.connection->sendClipboardData(f.clipboardWithText(secret.c_str()).get());
        EXPECT_EQ(f.sendQueued(), KResultOK);
        EXPECT_EQ(f.connection->sendString(KString::stringWithUTF8String(secret.c_str()).get(), nullptr), KResultOK);
        // Counts the events to prove that each path did its work: "received" for the cut text,
        // "changed" and "received" for the provide, and one "sent" for each of the two clipboards.
        // Typing adds none.
        EXPECT_EQ(f.observer->heard.size(), 5u);
    }
    // An empty log would let the search below pass without having looked at a line.
    ASSERT_FALSE(gLog.empty());
    for (const LogLine& line : gLog)
        EXPECT_EQ(line.message.find(secret), std::string::npos) << line.module << ": " << line.message;
}

}  // namespace
