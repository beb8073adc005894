// The handshake's state machine driven message by message, with what it writes collected: the
// varint switch before the authentication-types request, the refusal of a session without a
// key, malformed results, and pings in any state.
#include "session/VLPClientAsync.h"
#include "VUNERegistry.h"

#include "application/KDeviceInfo.h"
#include "core/KClassFactory.h"

#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "crypto/KCryptInputStream.h"
#include "crypto/KCryptOutputStream.h"
#include "streams/KDataInputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a client's handshake by calling handleMessage with server messages built by hand, then
// decodes the bytes it wrote to see how it answered. The fixture owns the output buffer, the
// transport pair and the client; SetUp connects them and starts the session, which writes the
// client hello at once. Errors and offered types come back through callbacks into vectors. Tests
// that need a pre-shared key replace the pair and the client, because the key goes in with
// setStreams ahead of start. The last two tests build their own objects, one of them without
// starting the client.
K_CLASS_STATICS(NoInput);
// The handshake's input is driven by handleMessage in these tests; the stream only has to exist.
class NoInput : public KInherits<KInputStream, NoInput_statics::typeNameVal> {
public:
    // Both calls return at once with a timeout and touch neither buffer nor count, so the client
    // sees no server bytes except those a test passes to handleMessage.
    KResult waitForData(double) override { return KResultTimeout; }
    KResult read(void*, uint64_t, uint64_t*) override { return KResultTimeout; }
};

struct HandshakeFixture : ::testing::Test {
    KSmartPtr<KMutableData> written = KMutableData::mutableData();
    // The order of these members matters: they are initialized as declared, and the source is
    // built from the destination.
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
    KSmartPtr<VLPClientAsyncImpl> client = kNew<VLPClientAsyncImpl>();
    std::vector<KResult> errors;
    std::vector<std::vector<int>> offered;

    void SetUp() override {
        KSmartPtr<KOutputStream> out = KOutputStream::outputStreamToData(written.get());
        KSmartPtr<NoInput> in = kNew<NoInput>();
        // The null third argument leaves the session without a pre-shared key. Tests that need one
        // call setStreams on a new client with the key data.
        client->setStreams(in.get(), out.get(), nullptr);
        // Codes are appended, not overwritten, so a comparison with a one-element list also fails
        // when the client reports a second error.
        client->onError = [this](KResult code) { errors.push_back(code); };
        client->onAuthTypes = [this](KArray* types) {
            std::vector<int> list;
            for (uint64_t i = 0; i < types->count(); i++)
                list.push_back(kQueryClass<KNumber>(types->objectAtIndex(i).get())->intValue());
            offered.push_back(list);
        };
        // Comes last because the hello is written during start: streams and callbacks have to be
        // in place by then.
        client->start(101, nullptr, source.get(), destination.get());
    }
    // Acts on whatever source the member holds now. A test that replaces the source calls this
    // first for the old one, and the framework's own call at the end then reaches the new one.
    void TearDown() override { source->cancel(); }

    void send(uint32_t type, const std::vector<uint8_t>& body) {
        client->handleMessage(type, body.data(), body.size());
    }
    // Takes a string of exactly 14 characters, such as "VLP001.004.000": 15 bytes are copied, the
    // last being the terminating zero, so a shorter string would be read past its end.
    void hello(const char* version) {
        // With the terminating zero, as servers send it.
        send(VLPMessageServerHello, std::vector<uint8_t>(version, version + 15));
    }
    // The frames written so far, in the form the client wrote them.
    std::vector<uint32_t> writtenTypes() {
        // Walks the buffer frame by frame from its start, so it suits output that is still in the
        // clear. It must not be used once enciphered bytes have been appended.
        std::vector<uint32_t> types;
        const uint8_t* p = static_cast<const uint8_t*>(written->bytes());
        uint64_t at = 0;
        // The switch below looks at the destination's mode at the time of the call, not at the
        // time each frame was written. The walk therefore fits sessions that stay legacy, or that
        // write nothing between the client hello and the server's version.
        bool varint = false;
        while (at < written->length()) {
            VLPFrame frame{};
            // A negative result ends the walk and the types found so far are returned, so a frame
            // in the wrong form shows up as a missing entry in the caller's comparison.
            if (vlpDecodeFrame(varint, p + at, written->length() - at, &frame) < 0)
                break;
            types.push_back(frame.type);
            at += frame.consumed;
            // The hello goes out in the legacy form, everything after a 1.3 hello in varints.
            if (frame.type == VLPMessageClientHello && destination->usesVarintFraming())
                varint = true;
        }
        return types;
    }
};

TEST_F(HandshakeFixture, AVersionAbove12SwitchesBeforeTheAuthTypesRequest) {
    hello("VLP001.004.000");
    EXPECT_TRUE(destination->usesVarintFraming());
    EXPECT_TRUE(source->usesVarintFraming());
    // The second frame is decoded as a varint frame here, so the list matches only if the switch
    // came before the request was written.
    EXPECT_EQ(writtenTypes(), (std::vector<uint32_t>{VLPMessageClientHello, VLPMessageAuthTypesRequest}));
    // The first byte is the count in the wire's varint form, which doubles a non-negative number:
    // 0x06 means three types, and 6, 5 and 9 follow.
    send(VLPMessageAuthTypes, {0x06, 6, 5, 9});
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<int>{6, 5, 9}));
    // The offer alone does not move the state on. The client stays here until the owner answers
    // with setCredentials.
    EXPECT_EQ(client->state(), VLPClientAsyncImpl::stateWaitAuthTypes);
}

TEST_F(HandshakeFixture, AnAuthenticationWithoutAKeyFailsInsteadOfRunningInTheClear) {
    hello("VLP001.004.000");
    // One type is offered (0x02 is the count 1), type 0, which the credentials below answer
    // without a user, a password or a key exchange.
    send(VLPMessageAuthTypes, {0x02, 0});
    KSmartPtr<VLPClientAuthCredentials> none = kNew<VLPClientAuthCredentials>(0, nullptr, nullptr, nullptr, false);
    client->setCredentials(none.get());
    // A result without a Diffie-Hellman exchange before it: nothing to encrypt with.
    send(VLPMessageAuthResult, {0, 0, 0, 0, 0});
    EXPECT_EQ(errors, (std::vector<KResult>{KResultVLPNoSessionKey}));
    const std::vector<uint32_t> types = writtenTypes();
    // The client must stop before it even asks for encryption. The same five-byte result leads to
    // stateWaitEncryption in the next test, where a key was given, so the missing key is what
    // makes the difference.
    EXPECT_EQ(std::count(types.begin(), types.end(), uint32_t(VLPMessageEncryptionRequest)), 0);
}

// With a pre-shared key the session's streams become the crypt streams once the server has
// answered the encryption request, and the client information is the first message written
// through them.
TEST_F(HandshakeFixture, TheEncryptionReplySwitchesTheClientToTheCryptStreams) {
    // Taken from the fixture's client before that client is replaced; the input is handed on to
    // the new one.
    KSmartPtr<KInputStream> plainInput = client->inputStream();
    KSmartPtr<KOutputStream> plainOutput = client->outputStream();
    ASSERT_TRUE(plainInput && plainOutput);
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    KSmartPtr<KData> keyData = KData::dataWithBytes(key, sizeof key);
    TearDown();
    written->setLength(0);
    // The destination is replaced first because the new source is constructed from it.
    destination = kNew<VLPTransportDest>();
    source = kNew<VLPTransportSrc>(destination.get());
    client = kNew<VLPClientAsyncImpl>();
    client->setStreams(plainInput.get(), KOutputStream::outputStreamToData(written.get()).get(), keyData.get());
    client->start(101, nullptr, source.get(), destination.get());
    // Read again because the new client was given a new output stream; the pointer taken from the
    // first client would not match it below.
    plainOutput = client->outputStream();
    hello("VLP001.004.000");
    send(VLPMessageAuthTypes, {0x02, 0});
    KSmartPtr<VLPClientAuthCredentials> none = kNew<VLPClientAuthCredentials>(0, nullptr, nullptr, nullptr, false);
    client->setCredentials(none.get());
    send(VLPMessageAuthResult, {0, 0, 0, 0, 0});
    EXPECT_EQ(client->state(), VLPClientAsyncImpl::stateWaitEncryption);
    // Having a key is not enough to switch: until the server's reply arrives, both directions must
    // still be the plain streams given to setStreams.
    EXPECT_EQ(client->inputStream().get(), plainInput.get());
    EXPECT_EQ(client->outputStream().get(), plainOutput.get());
    send(VLPMessageEncryptionReply, {0, 0, 0, 0, 1});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(client->state(), VLPClientAsyncImpl::stateWaitServerInfo);
    EXPECT_EQ(client->cipher(), VLPClientAsyncImpl::CipherStream);
    // The accessor returns the stream under its base type, so the object is asked for its actual
    // class.
    EXPECT_TRUE(kQueryClass<KCryptInputStream>(static_cast<KObject*>(client->inputStream().get())));
    EXPECT_TRUE(kQueryClass<KCryptOutputStream>(static_cast<KObject*>(client->outputStream().get())));
}

// The client information names the platform and the OS version that the device information
// reports, and comes after the switch to the key: it is read back through the cipher.
TEST_F(HandshakeFixture, TheClientInformationCarriesTheDeviceInformationsPlatformAndVersion) {
    // The expected platform and version are read from the same source at run time, which keeps the
    // test independent of the machine it runs on.
    KSmartPtr<KDeviceInfo> info = KDeviceInfo::sharedInfo();
    ASSERT_TRUE(info);
    const uint8_t key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    KSmartPtr<KData> keyData = KData::dataWithBytes(key, sizeof key);
    KSmartPtr<KInputStream> input = client->inputStream();
    TearDown();
    // Drops the hello that the fixture's first client wrote, so the buffer holds this session's
    // bytes alone.
    written->setLength(0);
    destination = kNew<VLPTransportDest>();
    source = kNew<VLPTransportSrc>(destination.get());
    client = kNew<VLPClientAsyncImpl>();
    client->setStreams(input.get(), KOutputStream::outputStreamToData(written.get()).get(), keyData.get());
    client->setClientCaps({0});
    KSmartPtr<KString> config = KString::stringWithUTF8String("cfg");
    client->start(101, config.get(), source.get(), destination.get());
    hello("VLP001.004.000");
    send(VLPMessageAuthTypes, {0x02, 0});
    KSmartPtr<VLPClientAuthCredentials> none = kNew<VLPClientAuthCredentials>(0, nullptr, nullptr, nullptr, false);
    client->setCredentials(none.get());
    send(VLPMessageAuthResult, {0, 0, 0, 0, 0});
    // Marks the end of the clear bytes. The reply below makes the client write its information
    // through the cipher, so deciphering has to begin at exactly this offset; a start one byte off
    // would put the cipher out of step.
    const uint64_t plainBytes = written->length();
    send(VLPMessageEncryptionReply, {0, 0, 0, 0, 1});
    ASSERT_EQ(client->state(), VLPClientAsyncImpl::stateWaitServerInfo);

    const uint8_t* bytes = static_cast<const uint8_t*>(written->bytes());
    KSmartPtr<KCryptInputStream> decipher = kNew<KCryptInputStream>(
        KDataInputStream::inputStreamWithBytes(bytes + plainBytes, written->length() - plainBytes).get());
    ASSERT_EQ(decipher->setKey(keyData.get()), KResultOK);
    std::vector<uint8_t> plain;
    uint8_t chunk[256];
    uint64_t got = 0;
    // Collects the deciphered bytes in chunks, since one read need not return them all. An error
    // or an empty read ends the loop.
    while (decipher->read(chunk, sizeof chunk, &got) == KResultOK && got > 0)
        plain.insert(plain.end(), chunk, chunk + got);
    VLPFrame frame{};
    // The frame inside the cipher is in varint form, because version 1.4 switched the framing
    // before encryption began.
    ASSERT_GE(vlpDecodeFrame(true, plain.data(), plain.size(), &frame), 0);
    ASSERT_EQ(frame.type, uint32_t(VLPMessageClientInfo));
    VLPReader reader(frame.body, frame.length);
    const uint8_t* text = nullptr;
    uint64_t count = 0;
    ASSERT_GE(reader.readCounted(&text, &count), 0);
    // Counted text has no terminating zero, so the string is built from the pointer and its
    // length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), count), info->platformTag()->UTF8String());
    ASSERT_GE(reader.readCounted(&text, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), count), info->osVersionString()->UTF8String());
    int64_t value = 0;
    ASSERT_GE(reader.readVarint(&value), 0);
    // The count and then the single entry of the list given to setClientCaps({0}): 1, then 0.
    EXPECT_EQ(value, 1);
    ASSERT_GE(reader.readVarint(&value), 0);
    EXPECT_EQ(value, 0);
    ASSERT_GE(reader.readCounted(&text, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), count), "cfg");
    ASSERT_GE(reader.readVarint(&value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_GE(reader.readVarint(&value), 0);
    EXPECT_EQ(value, int64_t(VLPMessagePing));
    // A field added to the message after the last one read here makes this fail, so the test has
    // to follow changes to the layout.
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(HandshakeFixture, MalformedMessagesFailWithTheirCodes) {
    struct Case {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> body;
        KResult expected;
    } cases[] = {
        {"short hello", VLPMessageServerHello, std::vector<uint8_t>(14, 'V'), KResultInsufficientData},
        {"unexpected type", VLPMessageSessionList, {}, KResultVLPUnexpectedMessage},
    };
    // Each case runs in a session of its own, so an earlier case's error, state or output cannot
    // affect the next. The members are replaced before SetUp, which works on whatever they hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        errors.clear();
        written->setLength(0);
        destination = kNew<VLPTransportDest>();
        source = kNew<VLPTransportSrc>(destination.get());
        client = kNew<VLPClientAsyncImpl>();
        SetUp();
        send(c.type, c.body);
        EXPECT_EQ(errors, (std::vector<KResult>{c.expected}));
    }
}

// Pings once before the server's hello and once while the client waits for the types. Version
// 1.2.9 stays on legacy framing, since the patch number does not lift it above 1.2, so the whole
// output reads in one form.
TEST_F(HandshakeFixture, PingsAreAnsweredInEveryState) {
    send(VLPMessagePing, {});
    hello("VLP001.002.009");
    EXPECT_FALSE(destination->usesVarintFraming());
    send(VLPMessagePing, {});
    EXPECT_EQ(writtenTypes(), (std::vector<uint32_t>{VLPMessageClientHello, VLPMessagePong, VLPMessageAuthTypesRequest,
                                                     VLPMessagePong}));
}

// Before start there is no transport destination: the client frames what it sends itself, on the
// output stream and in the legacy form, instead of dropping it.
TEST(VLPClientAsync, MessagesBeforeStartAreFramedOnTheOutputStream) {
    KSmartPtr<KMutableData> written = KMutableData::mutableData();
    KSmartPtr<KOutputStream> out = KOutputStream::outputStreamToData(written.get());
    KSmartPtr<NoInput> in = kNew<NoInput>();
    KSmartPtr<VLPClientAsyncImpl> client = kNew<VLPClientAsyncImpl>();
    client->setStreams(in.get(), out.get(), nullptr);
    client->sendBooleanOption(true);
    client->close(-10141);

    struct Sent {
        uint32_t type;
        std::vector<uint8_t> body;
        bool operator==(const Sent& other) const { return type == other.type && body == other.body; }
    };
    std::vector<Sent> sent;
    const uint8_t* p = static_cast<const uint8_t*>(written->bytes());
    uint64_t at = 0;
    while (at < written->length()) {
        VLPFrame frame{};
        // Unlike the fixture's walk, a frame that does not decode as legacy fails the test at
        // once.
        ASSERT_GE(vlpDecodeFrame(false, p + at, written->length() - at, &frame), 0);
        sent.push_back({frame.type, std::vector<uint8_t>(frame.body, frame.body + frame.length)});
        at += frame.consumed;
    }
    // The expected close body is made with the same writer, while the boolean is pinned to its
    // byte: true is 1, doubled to 2.
    VLPWriter close;
    close.varint(-10141);
    EXPECT_EQ(sent, (std::vector<Sent>{{VLPMessageBoolean, {2}}, {VLPMessageClose, close.bytes}}));
}

// The owner drives the client that the class factory makes under "VLPClientAsync" through that
// interface alone: the hello goes out on start, the server's version and the offered types come
// back, and the credentials answer moves it on.
TEST(VLPClientAsync, TheFactorysClientIsDrivenThroughItsInterface) {
    registerVUNEClasses();
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, VLPClientAsync_statics::typeNameVal, 0);
    // A borrowed pointer into the object that made holds, valid only as long as made keeps it
    // alive.
    VLPClientAsync* client = kQueryClass<VLPClientAsync>(made.get());
    ASSERT_NE(client, nullptr);
    KSmartPtr<KMutableData> written = KMutableData::mutableData();
    KSmartPtr<KOutputStream> out = KOutputStream::outputStreamToData(written.get());
    KSmartPtr<NoInput> in = kNew<NoInput>();
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
    // The cast gives the null a type, choosing the form of setStreams that takes a peer connection
    // instead of key data.
    client->setStreams(in.get(), out.get(), static_cast<VLHyperConnection*>(nullptr));
    client->start(101, nullptr, source.get(), destination.get());
    EXPECT_EQ(client->transportSource().get(), source.get());
    EXPECT_EQ(client->transportDestination().get(), destination.get());
    EXPECT_EQ(client->outputStream().get(), out.get());
    EXPECT_EQ(client->inputStream().get(), in.get());

    VLPClientAsyncImpl* impl = kQueryClass<VLPClientAsyncImpl>(made.get());
    ASSERT_NE(impl, nullptr);
    const char* hello = "VLP001.002.009";
    impl->handleMessage(VLPMessageServerHello, reinterpret_cast<const uint8_t*>(hello), 15);
    int32_t major = 0, minor = 0, patch = 0;
    client->serverVersion(&major, &minor, &patch);
    EXPECT_EQ((std::vector<int32_t>{major, minor, patch}), (std::vector<int32_t>{1, 2, 9}));
    const std::vector<uint8_t> types{0x02, 6};
    impl->handleMessage(VLPMessageAuthTypes, types.data(), types.size());
    // Measured after the types request has gone out, so any growth below comes from setCredentials
    // alone.
    const uint64_t before = written->length();
    KSmartPtr<KString> user = KString::stringWithUTF8String("user");
    KSmartPtr<KString> password = KString::stringWithUTF8String("secret");
    KSmartPtr<VLPClientAuthCredentials> credentials =
        kNew<VLPClientAuthCredentials>(6, user.get(), password.get(), nullptr, false);
    client->setCredentials(credentials.get());
    EXPECT_EQ(impl->state(), VLPClientAsyncImpl::stateAuthenticating);
    EXPECT_GT(written->length(), before);
    EXPECT_FALSE(client->isCancelled());
    EXPECT_STREQ(client->errorText()->UTF8String(), "N/A");
    // There is no fixture here to cancel the source, so the test does it itself.
    source->cancel();
}

}  // namespace
