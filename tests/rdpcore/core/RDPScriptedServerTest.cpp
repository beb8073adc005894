// The session receive path against a scripted server on 127.0.0.1: the connection sequence
// with standard security at encryption level none, then the session PDUs a server may send
// (heartbeat, channel data, logon info with its auto-reconnect cookie and logon errors,
// fast-path output, error info, deactivation and reactivation), what the client sends back
// (input, channel chunks), and every malformed session PDU ending the session with a sentence.
#include "RDPXrdpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes le16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes tpkt(const Bytes& x224) {
    const size_t n = x224.size() + 4;
    return cat({{3, 0, uint8_t(n >> 8), uint8_t(n)}, x224});
}
Bytes x224Data(const Bytes& mcs) { return tpkt(cat({{2, 0xF0, 0x80}, mcs})); }
// A send data indication on `channel`, its user data given whole.
Bytes indication(uint16_t channel, const Bytes& user) {
    Bytes length = user.size() < 0x80 ? Bytes{uint8_t(user.size())}
                                      : Bytes{uint8_t(0x80 | user.size() >> 8), uint8_t(user.size())};
    return x224Data(cat({{0x68, 0x00, 0x06, uint8_t(channel >> 8), uint8_t(channel), 0x70}, length, user}));
}
Bytes shareControl(uint16_t type, const Bytes& body) {
    return cat({le16(uint32_t(body.size() + 6)), le16(type | 0x10), le16(0x03EA), body});
}
Bytes shareData(uint8_t type2, const Bytes& body) {
    return shareControl(7, cat({le32(0x000103EA), {0, 1}, le16(uint32_t(body.size() + 4)), {type2, 0}, le16(0), body}));
}

Bytes demandActive() {
    const Bytes general = cat({le16(1), le16(24), Bytes(10), le16(0x0001), Bytes(8)});
    const Bytes bitmap = cat({le16(2), le16(28), le16(24), le16(1), le16(1), le16(1), le16(800), le16(600), Bytes(12)});
    const Bytes input = cat({le16(0x0D), le16(88), le16(0x0015), Bytes(82)});  // no fast-path input
    const Bytes vc = cat({le16(0x14), le16(12), le32(0), le32(8)});            // 8-byte chunks
    const Bytes caps = cat({general, bitmap, input, vc});
    return shareControl(1, cat({le32(0x000103EA),
                                le16(4),
                                le16(uint32_t(caps.size() + 4)),
                                {'R', 'D', 'P', 0},
                                le16(4),
                                le16(0),
                                caps,
                                le32(0)}));
}

// One listening socket and one scripted connection on a thread of its own.
class ScriptedServer {
public:
    // `session`: the PDUs sent once the session is active, in order.
    explicit ScriptedServer(std::vector<Bytes> session) : m_session(std::move(session)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~ScriptedServer() {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // What the client sent after the connection sequence: each PDU whole.
    std::vector<Bytes> received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // The client info PDU, whole.
    Bytes clientInfo() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clientInfo;
    }
    // Sends more once the script has run.
    void send(const Bytes& bytes) {
        if (::write(m_fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            failure = "a write to the client failed";
    }
    std::atomic<bool> clientInfoHadInfoFlag{false};
    std::string failure;
    int port = 0;

private:
    bool readExactly(uint8_t* out, size_t n) {
        while (n) {
            const ssize_t got = ::read(m_fd, out, n);
            if (got <= 0)
                return false;
            out += got;
            n -= size_t(got);
        }
        return true;
    }
    bool readPDU(Bytes* pdu) {
        uint8_t header[2];
        if (!readExactly(header, 2))
            return false;
        size_t length = 0;
        Bytes start(header, header + 2);
        if (header[0] == 3) {
            uint8_t more[2];
            if (!readExactly(more, 2))
                return false;
            start.insert(start.end(), more, more + 2);
            length = size_t(more[0]) << 8 | more[1];
        } else {
            length = header[1];
            if (length & 0x80) {
                uint8_t more;
                if (!readExactly(&more, 1))
                    return false;
                start.push_back(more);
                length = (length & 0x7F) << 8 | more;
            }
        }
        if (length < start.size())
            return false;
        pdu->assign(start.begin(), start.end());
        pdu->resize(length);
        return readExactly(pdu->data() + start.size(), length - start.size());
    }
    bool expect(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            Bytes pdu;
            if (!readPDU(&pdu))
                return false;
        }
        return true;
    }

    void run() {
        m_fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_fd < 0)
            return;
        Bytes pdu;
        // Negotiation: standard security.
        if (!readPDU(&pdu))
            return;
        send(tpkt({0x0E, 0xD0, 0, 0, 0x12, 0x34, 0, 0x02, 0, 0x08, 0, 0, 0, 0, 0}));
        // Conference: no encryption, the client's channel as 1004, the message channel 1006.
        if (!readPDU(&pdu))
            return;
        const Bytes blocks =
            cat({le16(0x0C01), le16(12), le32(0x00080004), le32(0), le16(0x0C02), le16(12), le32(0), le32(0),
                 le16(0x0C03), le16(12), le16(1003), le16(1), le16(1004), le16(0), le16(0x0C04), le16(6), le16(1006)});
        Bytes create = {0x14,
                        0x76,
                        0x0A,
                        0x01,
                        0x01,
                        0x00,
                        0x01,
                        0xC0,
                        0x00,
                        'M',
                        'c',
                        'D',
                        'n',
                        uint8_t(0x80 | blocks.size() >> 8),
                        uint8_t(blocks.size())};
        create = cat({create, blocks});
        const Bytes gcc =
            cat({{0x00, 0x05, 0x00, 0x14, 0x7C, 0x00, 0x01, uint8_t(0x80 | create.size() >> 8), uint8_t(create.size())},
                 create});
        const Bytes body = cat({{0x0A, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x00, 0x04, 0x82, uint8_t(gcc.size() >> 8),
                                 uint8_t(gcc.size())},
                                gcc});
        send(x224Data(cat({{0x7F, 0x66, 0x82, uint8_t(body.size() >> 8), uint8_t(body.size())}, body})));
        // Erect domain, attach user, four joins.
        if (!expect(2))
            return;
        send(x224Data({0x2E, 0x00, 0x00, 0x06}));
        for (int i = 0; i < 4; ++i) {
            if (!readPDU(&pdu) || pdu.size() < 12)
                return;
            send(x224Data({0x3E, 0x00, 0x00, 0x06, pdu[10], pdu[11], pdu[10], pdu[11]}));
        }
        // Client info, with its security header.
        if (!readPDU(&pdu) || pdu.size() < 16)
            return;
        clientInfoHadInfoFlag = (pdu[12] & 0x40) != 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clientInfo = pdu;
        }
        // Licensing: the valid-client alert.
        send(
            indication(1003, cat({le16(0x0080), le16(0), {0xFF, 0x03}, le16(16), le32(7), le32(2), le16(0), le16(0)})));
        send(x224DataShare(demandActive()));
        // Confirm active, synchronize, cooperate, request control, font list.
        if (!expect(5))
            return;
        send(x224DataShare(shareData(0x1F, cat({le16(1), le16(1002)}))));
        send(x224DataShare(shareData(0x14, cat({le16(4), le16(0), le32(0)}))));
        send(x224DataShare(shareData(0x14, cat({le16(2), le16(1007), le32(0x03EA)}))));
        send(x224DataShare(shareData(0x28, cat({le16(0), le16(0), le16(3), le16(4)}))));
        for (const Bytes& next : m_session)
            send(next);
        while (readPDU(&pdu)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(pdu);
        }
    }
    static Bytes x224DataShare(const Bytes& share) { return indication(1003, share); }

    int m_listener = -1;
    // Set by the server thread, read by the destructor to end a read that is still waiting.
    std::atomic<int> m_fd{-1};
    std::thread m_thread;
    std::vector<Bytes> m_session;
    std::mutex m_mutex;
    std::vector<Bytes> m_received;
    Bytes m_clientInfo;
};

struct ScriptedClient : RDPXrdpClient {
    ScriptedClient() {
        rdpSettings* s = instance->settings();
        s->tlsSecurity = false;
        s->username = "user";
        s->password = "secret";
        rdpChannelDef channel = {"cliprdr", 0x00200000, 0, false};
        s->channels.push_back(channel);
    }
};

}  // namespace

TEST(RDPScriptedServerTest, SessionPDUsReachTheirHandlersAndInputAndChannelsGoOut) {
    const Bytes cookie = cat({le32(28), le32(1), le32(0x11), Bytes(16, 0xAB)});
    const std::vector<Bytes> session = {
        // Heartbeat on the message channel.
        indication(1006, cat({le16(0x4000), le16(0), {0, 5, 2, 3}})),
        // A whole channel message in one chunk.
        indication(1004, cat({le32(5), le32(3), {'h', 'e', 'l', 'l', 'o'}})),
        // Extended logon info: the auto-reconnect cookie and a logon error.
        indication(1003, shareData(0x26, cat({le32(3), le16(0), le32(3), le32(28), cookie, le32(8), le32(0),
                                              le32(0xFFFFFFFE)}))),
        // A fast-path synchronize update.
        {0x00, 0x05, 0x03, 0x00, 0x00},
        // The server's error info: the user logged off.
        indication(1003, shareData(0x2F, le32(0x0C))),
    };
    ScriptedServer server(session);
    ScriptedClient client;
    std::vector<uint8_t> heartbeat;
    client.instance->context()->heartbeatCallbacks.push_back(
        [&](rdpContext*, uint8_t period, uint8_t count1, uint8_t count2) {
            heartbeat = {period, count1, count2};
        });
    std::vector<std::pair<uint32_t, uint32_t>> logonErrors;
    client.instance->appendLogonErrorCallback(
        [&](rdpInstance*, uint32_t data, uint32_t type) { logonErrors.emplace_back(data, type); });
    ASSERT_EQ(client.connect(server.port, nullptr, 10), KResultOK) << client.error();
    EXPECT_TRUE(server.clientInfoHadInfoFlag);
    EXPECT_EQ(client.instance->settings()->channels[0].channelId, 1004);
    EXPECT_TRUE(client.instance->settings()->channels[0].joined);
    EXPECT_EQ(client.instance->channelChunkSize(), 8u);

    EXPECT_TRUE(client.pump(5, [&] { return client.instance->serverErrorInfo() != 0; })) << client.error();
    EXPECT_EQ(heartbeat, (std::vector<uint8_t>{5, 2, 3}));
    EXPECT_EQ(client.ops->channelChunks, 1);
    ASSERT_EQ(logonErrors.size(), 1u);
    EXPECT_EQ(logonErrors[0], std::make_pair(0xFFFFFFFEu, 0u));
    EXPECT_EQ(
        Bytes(client.instance->settings()->autoReconnectCookie, client.instance->settings()->autoReconnectCookie + 28),
        cookie);
    EXPECT_EQ(client.instance->updatesReceived(), 1u);
    EXPECT_EQ(client.instance->lastError(), KResultRDPServerError);
    EXPECT_EQ(std::string(client.instance->errorText()->UTF8String()), "The user logged off from the session.");

    // Slow-path input (the server offered no fast-path input) and a 20-byte message in 8-byte
    // chunks with the show-protocol flag.
    EXPECT_EQ(client.instance->input_send_keyboard_event_ex(true, 0x11D), 0);
    const Bytes message(20, 'x');
    EXPECT_EQ(client.instance->sendChannelData(1004, message.data(), message.size()), 0);
    client.instance->disconnect(true);
    for (int i = 0; i < 1500 && server.received().size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<Bytes> sent = server.received();
    ASSERT_EQ(sent.size(), 5u);
    // Input: the extended key down, in a slow-path input PDU.
    const Bytes& key = sent[0];
    ASSERT_EQ(key.size(), 14u + 18 + 16);
    EXPECT_EQ(key[28], 0x1C);  // the data PDU's type: input
    EXPECT_EQ(Bytes(key.end() - 8, key.end()), cat({le16(4), le16(0x4100), le16(0x1D), le16(0)}));
    // The chunks: total length 20 each time, flags first / none / last with show protocol.
    const uint32_t flags[] = {0x11, 0x10, 0x12};
    const size_t sizes[] = {8, 8, 4};
    for (int i = 0; i < 3; ++i) {
        const Bytes& chunk = sent[size_t(1 + i)];
        ASSERT_EQ(chunk.size(), 7u + 6 + 1 + 8 + sizes[i]) << i;
        EXPECT_EQ(Bytes(chunk.begin() + 14, chunk.begin() + 22), cat({le32(20), le32(flags[i])})) << i;
    }
    // The disconnect ultimatum.
    EXPECT_EQ(sent[4], x224Data({0x21, 0x80}));
}

TEST(RDPScriptedServerTest, AMalformedSessionPDUEndsTheSessionWithAnError) {
    struct Case {
        const char* name;
        Bytes pdu;
        const char* text;
    };
    const Case cases[] = {
        {"share control longer than its PDU", indication(1003, cat({le16(60), le16(0x17), le16(0x03EA), Bytes(10)})),
         "a share control PDU from the server is truncated"},
        {"data PDU shorter than its header", indication(1003, shareControl(7, Bytes(6))),
         "a share data header from the server is truncated"},
        {"error info of two bytes", indication(1003, shareData(0x2F, le16(1))),
         "an error info PDU from the server is truncated"},
        {"channel PDU without its header", indication(1004, Bytes(6)),
         "a virtual channel PDU from the server is truncated"},
        {"logon info cut short", indication(1003, shareData(0x26, cat({le32(3), le16(0), le32(2), le32(8), le32(1)}))),
         "the logon errors info from the server is truncated"},
        {"heartbeat cut short", indication(1006, cat({le16(0x4000), le16(0), {0, 5}})),
         "a heartbeat from the server is truncated"},
        {"MCS user data past the PDU", x224Data({0x68, 0x00, 0x06, 0x03, 0xEB, 0x70, 0x20, 0x01}),
         "an MCS send data indication from the server is truncated"},
        {"fast-path PDU shorter than its header", {0x00, 0x01}, "the server sent data that is not an RDP PDU"},
        {"a TPKT shorter than its header", {0x03, 0x00, 0x00, 0x02}, "the server sent data that is not an RDP PDU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server({c.pdu});
        ScriptedClient client;
        ASSERT_EQ(client.connect(server.port, nullptr, 10), KResultOK) << client.error();
        client.pump(5, [&] { return client.instance->lastError() != 0; });
        EXPECT_EQ(client.instance->lastError(), KResultRDPProtocolError) << client.error();
        KSmartPtr<KString> text = client.instance->errorText();
        ASSERT_TRUE(text);
        EXPECT_EQ(std::string(text->UTF8String()), c.text);
        client.instance->disconnect(false);
    }
}

TEST(RDPScriptedServerTest, DeactivationAndANewDemandActiveReactivate) {
    const std::vector<Bytes> session = {
        indication(1003, shareControl(6, cat({le32(0x000103EA), le16(1), {0}}))),
        indication(1003, demandActive()),
    };
    ScriptedServer server(session);
    ScriptedClient client;
    ASSERT_EQ(client.connect(server.port, nullptr, 10), KResultOK) << client.error();
    EXPECT_EQ(client.ops->postConnects, 1);
    // The client answers the new Demand Active with its confirm and the finalisation.
    for (int i = 0; i < 1500 && server.received().size() < 5; ++i)
        client.pump(0.05, [] { return false; });
    EXPECT_EQ(server.received().size(), 5u);
    // Input waits for the reactivation to finish: taken, not sent yet, and no session error.
    EXPECT_EQ(client.instance->input_send_keyboard_event_ex(true, 0x1E), 0);
    EXPECT_EQ(server.received().size(), 5u);
    EXPECT_EQ(client.instance->lastError(), 0);
    server.send(indication(1003, shareData(0x28, cat({le16(0), le16(0), le16(3), le16(4)}))));
    EXPECT_TRUE(client.pump(5, [&] { return client.ops->postConnects == 2; })) << client.error();
    // Then it goes out: the key down in a slow-path input PDU.
    for (int i = 0; i < 100 && server.received().size() < 6; ++i)
        client.pump(0.05, [] { return false; });
    const std::vector<Bytes> sent = server.received();
    ASSERT_EQ(sent.size(), 6u);
    ASSERT_EQ(sent[5].size(), 14u + 18 + 16);
    EXPECT_EQ(sent[5][28], 0x1C);
    EXPECT_EQ(Bytes(sent[5].end() - 8, sent[5].end()), cat({le16(4), le16(0x4000), le16(0x1E), le16(0)}));
    EXPECT_EQ(client.instance->lastError(), 0);
    client.instance->disconnect(true);
}

namespace {

// Accepts one connection and never says a word.
class SilentServer {
public:
    SilentServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_listener); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port = 0;

private:
    int m_listener = -1;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(RDPScriptedServerTest, ASilentServerEndsWithTheTimeLimitOrAnAbortFromAnotherThread) {
    {
        SilentServer server;
        ScriptedClient client;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.connect(server.port, nullptr, 0.5), kRDPConnectResultSeeErrorCode);
        EXPECT_LT(secondsSince(start), 10.0);
        EXPECT_EQ(client.instance->lastError(), KResultRDPConnectTimeout) << client.error();
        EXPECT_EQ(client.instance->connectErrorCode(), kRDPConnectErrorConnectUndefined);
    }
    {
        SilentServer server;
        ScriptedClient client;
        std::thread aborter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            client.instance->abort();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.connect(server.port, nullptr, 30), kRDPConnectResultSeeErrorCode);
        const double took = secondsSince(start);
        aborter.join();
        EXPECT_LT(took, 15.0) << "the abort, not the 30 s limit, ended the connect";
        EXPECT_EQ(client.instance->connectErrorCode(), kRDPConnectErrorConnectCancelled) << client.error();
    }
}

TEST(RDPScriptedServerTest, MissingCredentialsAreAskedForAndARefusalEndsTheConnection) {
    {
        ScriptedServer server({});
        ScriptedClient client;
        client.instance->settings()->username.clear();
        client.instance->settings()->password.clear();
        client.ops->answerUser = "asked";
        client.ops->answerPassword = "pw";
        ASSERT_EQ(client.connect(server.port, nullptr, 10), KResultOK) << client.error();
        EXPECT_EQ(client.ops->authentications, 1);
        // Once sent, the password is no longer kept.
        EXPECT_TRUE(client.instance->settings()->password.empty());
        // The user name and password of the answer travel in the client info (UTF-16).
        const Bytes info = server.clientInfo();
        const Bytes user = {'a', 0, 's', 0, 'k', 0, 'e', 0, 'd', 0, 0, 0};
        EXPECT_NE(std::search(info.begin(), info.end(), user.begin(), user.end()), info.end());
        const Bytes password = {'p', 0, 'w', 0, 0, 0};
        EXPECT_NE(std::search(info.begin(), info.end(), password.begin(), password.end()), info.end());
        client.instance->disconnect(true);
    }
    {
        ScriptedServer server({});
        ScriptedClient client;
        client.instance->settings()->password.clear();
        EXPECT_EQ(client.connect(server.port, nullptr, 10), kRDPConnectResultSeeErrorCode);
        EXPECT_EQ(client.ops->authentications, 1);
        EXPECT_EQ(client.instance->lastError(), KResultRDPAuthenticationCancelled) << client.error();
        EXPECT_EQ(client.instance->connectErrorCode(), kRDPConnectErrorAuthenticationFailed);
    }
}

TEST(RDPScriptedServerTest, APDUThatDoesNotDecompressIsDroppedAndTheSessionGoesOn) {
    // Compression type 3 is not one the client decompresses: a slow-path data PDU and a fast-path
    // update that carry it are dropped, and the error info after them still arrives.
    const Bytes body = {0xFF, 0xFF, 0xFF};
    const Bytes compressed =
        shareControl(7, cat({le32(0x000103EA), {0, 1}, le16(uint32_t(body.size() + 4)), {0x2F, 0x23}, le16(0), body}));
    const std::vector<Bytes> session = {
        indication(1003, compressed),
        {0x00, 0x09, 0x80, 0x23, 0x03, 0x00, 0xFF, 0xFF, 0xFF},
        indication(1003, shareData(0x2F, le32(0x0C))),
    };
    ScriptedServer server(session);
    ScriptedClient client;
    client.instance->settings()->compressionEnabled = true;
    ASSERT_EQ(client.connect(server.port, nullptr, 10), KResultOK) << client.error();
    EXPECT_TRUE(client.pump(5, [&] { return client.instance->serverErrorInfo() != 0; })) << client.error();
    EXPECT_EQ(client.instance->serverErrorInfo(), 0x0Cu);
    EXPECT_EQ(client.instance->lastError(), KResultRDPServerError) << client.error();
    client.instance->disconnect(false);
}
