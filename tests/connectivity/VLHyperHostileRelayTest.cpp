// A hostile rendezvous relay: a loopback listener of the test's own that reads the client's frames
// and answers with what the relay service never sends: lengths that are negative, past the
// rendezvous' largest message or cut short, bodies that are no property list or no rendezvous
// message, unknown names, a peer information or candidate list of hostile size, candidates on
// addresses that are not loopback, floods of messages, silence and a close at each step. Every
// case ends the set-up with its own code within its time-out (the set-up's limit, shortened here,
// or the direct paths' limit) plus a second, or on the relay tunnel where the client may go on;
// none takes more than twice what the largest message costs over a normal set-up's peak, or leaves
// a thread behind.
#include "../vnc/PeakMemory.h"
#include "HyperAgentPeer.h"
#include "HyperRelayPeer.h"
#include "Sanitizers.h"
#include "TestSkips.h"

#include "../support/NetnsThread.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "net/KIOPlistStream.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace hypertest;

namespace {

// The set-up's limit in these cases, in place of its two minutes.
const double kRelayFailSeconds = 3.0;
// What a case may take beyond a normal set-up's peak: twice what the largest message the
// rendezvous takes costs the client, that is its body as read and the objects it decodes into
// (about as many bytes again). Under the checkers every byte costs more (red zones, the
// quarantine of freed chunks).
const double kRelaySanitizerFactor = VELMORA_TSAN ? 5.0 : VELMORA_ASAN ? 3.0 : 1.0;
const double kRelayBoundMiB =
    2 * 2 * double(VLHyperProto::kMaximumMessageLength) / (1024.0 * 1024.0) * kRelaySanitizerFactor;

std::string le32(uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

std::string frameOf(KObject* object) {
    KSmartPtr<KData> body = KPropertyListWriter::dataWithPropertyList(object);
    const std::string bytes(reinterpret_cast<const char*>(body->bytes()), body->length());
    return le32(uint32_t(bytes.size())) + bytes;
}

KSmartPtr<KMutableDictionary> relayMessage(const char* name) {
    KSmartPtr<KMutableDictionary> message = KMutableDictionary::dictionary();
    message->setObjectForKey(KSTR("response"), KSTR("type"));
    message->setObjectForKey(KString::stringWithUTF8String(name), KSTR("message"));
    return message;
}

// The agent as the relay describes it to the client.
KSmartPtr<KMutableDictionary> agentInfo(const char* version = "1.1", const std::string& machineUID = "agent-uid") {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(KSTR("127.0.0.1"), KSTR("external_ip"));
    info->setObjectForKey(KSTR("127.0.0.1"), KSTR("internal_ip"));
    info->setObjectForKey(KSTR("tcp"), KSTR("proto"));
    info->setObjectForKey(KString::stringWithUTF8String(machineUID.c_str()), KSTR("machineuid"));
    info->setObjectForKey(KString::stringWithUTF8String(version), KSTR("hyperversion"));
    info->setObjectForKey(KSTR("relay test"), KSTR("clientinfo"));
    info->setObjectForKey(KMutableArray::arrayWithObject(KSTR("aes128_cbc")), KSTR("crypt_methods"));
    return info;
}

std::string peerinfoFrame(KDictionary* agent) {
    KSmartPtr<KMutableDictionary> message = relayMessage("peerinfo");
    if (agent)
        message->setObjectForKey(agent, KSTR("peerinfo"));
    message->setObjectForKey(KSTR("127.0.0.1"), KSTR("external_ip"));
    message->setObjectForKey(KNumber::numberWithInt(40000), KSTR("external_port"));
    return frameOf(message);
}

std::string candidatesFrame(const std::vector<std::string>& candidates) {
    KSmartPtr<KMutableDictionary> message = relayMessage("candidates");
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (const std::string& text : candidates)
        list->addObject(KString::stringWithUTF8String(text.c_str()));
    message->setObjectForKey(list, KSTR("candidates"));
    message->setObjectForKey(KNumber::numberWithInt(6), KSTR("nat"));
    return frameOf(message);
}

std::string repeated(const std::string& frame, int count) {
    std::string all;
    all.reserve(frame.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        all += frame;
    return all;
}

// One act of the relay: read one frame of the client's, write bytes, or close the stream. After
// the last act the relay reads and drops what comes until the client closes.
struct RelayAct {
    enum Kind { Read, Write, Close } kind;
    std::string bytes;
};
RelayAct readFrame() { return {RelayAct::Read, ""}; }
RelayAct writeBytes(const std::string& bytes) { return {RelayAct::Write, bytes}; }
RelayAct closeStream() { return {RelayAct::Close, ""}; }

// A relay of one stream on 127.0.0.1 (of the namespace the constructing thread is in).
class HostileRelay {
public:
    HostileRelay() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_listener, 4) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~HostileRelay() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    HostileRelay(const HostileRelay&) = delete;
    HostileRelay& operator=(const HostileRelay&) = delete;

    int port() const { return m_port; }

    void play(const std::vector<RelayAct>& acts) {
        m_thread = std::thread([this, &acts] { run(acts); });
    }
    // The names of the client's messages, in order.
    std::vector<std::string> names() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names;
    }

private:
    bool waitReadable(int fd) {
        while (!m_stop) {
            pollfd p = {fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
        return false;
    }
    bool receive(int fd, std::string* out, size_t length) {
        out->clear();
        while (out->size() < length) {
            if (!waitReadable(fd))
                return false;
            char buffer[65536];
            const ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, length - out->size()), 0);
            if (got <= 0)
                return false;
            out->append(buffer, size_t(got));
        }
        return true;
    }
    bool receiveFrame(int fd) {
        std::string head;
        std::string body;
        if (!receive(fd, &head, 4))
            return false;
        const uint32_t length = uint32_t(uint8_t(head[0])) | uint32_t(uint8_t(head[1])) << 8 |
                                uint32_t(uint8_t(head[2])) << 16 | uint32_t(uint8_t(head[3])) << 24;
        if (!receive(fd, &body, length))
            return false;
        KSmartPtr<KData> data = KData::dataWithBytes(body.data(), body.size());
        KSmartPtr<KDictionary> dictionary = kQueryClass<KDictionary>(KPropertyList::propertyListWithData(data));
        KSmartPtr<KString> name = dictionary ? dictionary->stringForKey(KSTR("message")) : nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names.push_back(name ? KString::UTF8String(name.get()) : "?");
        return true;
    }
    void run(const std::vector<RelayAct>& acts) {
        if (!waitReadable(m_listener))
            return;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        bool open = true;
        for (const RelayAct& act : acts) {
            if (act.kind == RelayAct::Read) {
                open = receiveFrame(fd);
            } else if (act.kind == RelayAct::Write) {
                size_t sent = 0;
                while (open && sent < act.bytes.size() && !m_stop) {
                    const ssize_t n = ::send(fd, act.bytes.data() + sent, act.bytes.size() - sent, MSG_NOSIGNAL);
                    open = n > 0;
                    sent += n > 0 ? size_t(n) : 0;
                }
            } else {
                // A close as a peer makes it: the end of the stream after all that was written.
                // What the client still sends is then read until it closes too, so that bytes
                // left unread never turn the close into a reset, whatever the client wrote last.
                ::shutdown(fd, SHUT_WR);
                break;
            }
            if (!open)
                break;
        }
        // Silence: what the client still sends is read and dropped until it closes.
        std::string dropped;
        while (open && receive(fd, &dropped, 1)) {}
        ::close(fd);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_names;
};

struct RelayCase {
    const char* name;
    std::vector<RelayAct> acts;
    int32_t code;       // the failure reported; 0: established
    int32_t mode;       // the path, when established
    double seconds;     // the bound from the start, a second more allowed
    std::string netns;  // run in that namespace (only loopback up)
};

// What one set-up against a relay did.
struct RelayRun {
    bool ended = false;
    int32_t code = 0;
    int32_t mode = 0;
    double seconds = 0;
    double grownMiB = 0;
    int threadsLeft = 0;
    std::vector<std::string> names;
};

RelayRun runAgainstRelay(const RelayCase& c) {
    RelayRun run;
    const int threadsBefore = processThreadCount();
    {
        std::unique_ptr<HostileRelay> relay;
        if (c.netns.empty())
            relay.reset(new HostileRelay());
        else
            inNamespace(c.netns, [&] { relay.reset(new HostileRelay()); });
        if (!relay || relay->port() == 0)
            return run;
        const std::string tcp = "tcp://127.0.0.1:" + std::to_string(relay->port());
        KSmartPtr<KMutableArray> relays = relayList({tcp.c_str()});
        VLHyperSettings settings;
        settings.udpEnabled = false;
        settings.relayWsAllowed = false;
        settings.relayWssAllowed = false;
        // Cases that wait for the direct paths' limit get a set-up limit past it.
        settings.failSeconds = c.seconds > kRelayFailSeconds ? c.seconds + 5 : kRelayFailSeconds;
        KSmartPtr<KData> key = KData::dataWithBytes("0123456789abcdef", 16);
        resetPeakMemory();
        const double memoryBefore = peakMemoryMiB();
        relay->play(c.acts);
        {
            HyperSide client(c.netns, relays, "client-uid", "agent-uid", settings, key, "hostile-token");
            const auto start = std::chrono::steady_clock::now();
            if (client.start() != KResultOK)
                return run;
            run.ended = waitFor([&] { return client.recorder->establishedCount > 0 || client.recorder->failures > 0; },
                                c.seconds + 5);
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.code = client.recorder->failure;
            run.mode = client.recorder->mode;
        }
        run.grownMiB = peakMemoryMiB() - memoryBefore;
        run.names = relay->names();
    }
    waitFor([&] { return processThreadCount() <= threadsBefore; }, 3.0);
    run.threadsLeft = processThreadCount() - threadsBefore;
    return run;
}

// The relay a well-behaved service would be, for a client without UDP: both sides without
// candidates, so the client asks for the tunnel.
std::vector<RelayAct> normalRelay() {
    return {readFrame(), writeBytes(peerinfoFrame(agentInfo())),          readFrame(), writeBytes(candidatesFrame({})),
            readFrame(), writeBytes(frameOf(relayMessage("starttunnel")))};
}

double normalSetUpGrowthMiB() {
    static double grown = -1;
    if (grown < 0) {
        const RelayRun run = runAgainstRelay({"normal", normalRelay(), 0, VLHyperConnection::ModeRelayTunnel, 5.0, ""});
        grown = run.ended ? run.grownMiB : 0;
    }
    return grown;
}

void expectCase(const RelayCase& c, const RelayRun& run, double normal) {
    EXPECT_TRUE(run.ended) << "still running after " << run.seconds << " s";
    EXPECT_EQ(run.code, c.code) << resultDescription(run.code);
    if (c.code == 0) {
        EXPECT_EQ(run.mode, c.mode);
    }
    EXPECT_LT(run.seconds, c.seconds + 1);
    EXPECT_LE(run.grownMiB, normal + kRelayBoundMiB) << "MiB over a normal set-up's " << normal;
    EXPECT_LE(run.threadsLeft, 0) << "threads left";
}

// A namespace of the test's own with only loopback up: addresses elsewhere are unreachable.
class LoopbackOnlyNamespace {
public:
    LoopbackOnlyNamespace() {
        if (::geteuid() != 0) {
            error = "network namespaces need root";
            return;
        }
        name = "hyperhostile" + std::to_string(::getpid());
        // One a killed run of the same process number left is made anew.
        const std::string make =
            "ip netns del " + name + " 2>/dev/null; ip netns add " + name + " && ip -n " + name + " link set lo up";
        if (std::system(make.c_str()) != 0) {
            error = "ip netns add failed";
            std::system(("ip netns del " + name + " 2>/dev/null").c_str());
            name.clear();
        }
    }
    ~LoopbackOnlyNamespace() {
        if (!name.empty())
            std::system(("ip netns del " + name).c_str());
    }
    LoopbackOnlyNamespace(const LoopbackOnlyNamespace&) = delete;
    LoopbackOnlyNamespace& operator=(const LoopbackOnlyNamespace&) = delete;

    std::string name;
    std::string error;
};

}  // namespace

// The relay's first answer, before the client has chosen its main stream: a frame the stream
// cannot take ends that stream, and with it the only relay (no tunnels can be connected); a frame
// that is a property list but no rendezvous message is the relay's error; silence and a frame cut
// short without a close end at the set-up's limit.
TEST(VLHyperHostileRelay, TheFirstAnswerCutShortOrMalformedEndsTheSetUpWithItsCode) {
    const double normal = normalSetUpGrowthMiB();
    const std::string notPlist = le32(8) + "notplist";
    KSmartPtr<KMutableArray> array = KMutableArray::arrayWithObject(KSTR("not a dictionary"));
    KSmartPtr<KMutableDictionary> untyped = KMutableDictionary::dictionary();
    untyped->setObjectForKey(KSTR("peerinfo"), KSTR("message"));
    KSmartPtr<KMutableDictionary> numericType = relayMessage("peerinfo");
    numericType->setObjectForKey(KNumber::numberWithInt(1), KSTR("type"));
    const std::string unknown = frameOf(relayMessage("zork"));
    const RelayCase cases[] = {
        {"a length of -1", {readFrame(), writeBytes(le32(0xFFFFFFFFu))}, KResultGSNoTunnelsConnectable, 0, 0, ""},
        {"a length past the maximum",
         {readFrame(), writeBytes(le32(0x7FFFFFFFu) + "abc")},
         KResultGSNoTunnelsConnectable,
         0,
         0,
         ""},
        {"an empty body", {readFrame(), writeBytes(le32(0))}, KResultGSNoTunnelsConnectable, 0, 0, ""},
        {"a body that is no property list",
         {readFrame(), writeBytes(notPlist)},
         KResultGSNoTunnelsConnectable,
         0,
         0,
         ""},
        {"a frame cut short, then the close",
         {readFrame(), writeBytes(le32(100) + "bplist00"), closeStream()},
         KResultGSNoTunnelsConnectable,
         0,
         0,
         ""},
        {"a close before any answer", {readFrame(), closeStream()}, KResultGSNoTunnelsConnectable, 0, 0, ""},
        {"a close before the client speaks", {closeStream()}, KResultGSNoTunnelsConnectable, 0, 0, ""},
        {"an array for a message", {readFrame(), writeBytes(frameOf(array))}, KResultVLPBadRelayMessage, 0, 0, ""},
        {"a message without a type", {readFrame(), writeBytes(frameOf(untyped))}, KResultVLPBadRelayMessage, 0, 0, ""},
        {"a message whose type is a number",
         {readFrame(), writeBytes(frameOf(numericType))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        // An answer of the agent before the peer information chose a main stream: there is none
        // to answer on or to hand on.
        {"a tunnel answer before the peer information",
         {readFrame(), writeBytes(frameOf(relayMessage("starttunnel")))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"candidates before the peer information",
         {readFrame(), writeBytes(candidatesFrame({}))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"a p2p answer before the peer information",
         {readFrame(), writeBytes(frameOf(relayMessage("p2p")))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"no answer", {readFrame()}, KResultTimeout, 0, kRelayFailSeconds, ""},
        {"a frame cut short, then silence",
         {readFrame(), writeBytes(le32(100) + "bplist00")},
         KResultTimeout,
         0,
         kRelayFailSeconds,
         ""},
        {"unknown names, then silence",
         {readFrame(), writeBytes(repeated(unknown, 3))},
         KResultTimeout,
         0,
         kRelayFailSeconds,
         ""},
    };
    for (const RelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RelayRun run = runAgainstRelay(c);
        expectCase(c, run, normal);
    }
}

// Once the relay's "peerinfo" made its stream the main one: a frame the stream cannot take, a
// message that is none, a peer information missing or too old, the stream cut mid-frame, silence
// after each of the client's messages, and floods (the agent's candidates again and again are
// taken once: the tunnel the client then asks for still comes).
TEST(VLHyperHostileRelay, AHostileMainStreamEndsTheSetUpWithItsCode) {
    const double normal = normalSetUpGrowthMiB();
    const std::string peerinfo = peerinfoFrame(agentInfo());
    const std::string notPlist = le32(8) + "notplist";
    const std::string unknown = frameOf(relayMessage("zork"));
    const std::string closed = std::to_string(closedPort());
    std::vector<std::string> tcpCandidates;
    for (int i = 0; i < 64; ++i)
        tcpCandidates.push_back("tcp://127.0.0.1:" + closed + "?n=" + std::to_string(i));
    const std::string manyCandidates = candidatesFrame(tcpCandidates);
    const RelayCase cases[] = {
        {"a length of -1",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(le32(0xFFFFFFFFu))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"an empty body",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(le32(0))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"a body that is no property list",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(notPlist)},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"an array for a message",
         {readFrame(), writeBytes(peerinfo), readFrame(),
          writeBytes(frameOf(KMutableArray::arrayWithObject(KSTR("x"))))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"a peerinfo without the peer",
         {readFrame(), writeBytes(peerinfoFrame(nullptr))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"a peer of version 1.0",
         {readFrame(), writeBytes(peerinfoFrame(agentInfo("1.0")))},
         KResultGSPeerTooOld,
         0,
         0,
         ""},
        {"a peer of version 1.1.0",
         {readFrame(), writeBytes(peerinfoFrame(agentInfo("1.1.0")))},
         KResultGSPeerTooOld,
         0,
         0,
         ""},
        {"a close mid-frame",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(le32(1000) + std::string(500, 'x')),
          closeStream()},
         KResultEndOfStream,
         0,
         0,
         ""},
        {"a close after the peer information",
         {readFrame(), writeBytes(peerinfo), readFrame(), closeStream()},
         KResultEndOfStream,
         0,
         0,
         ""},
        {"silence after the candidates",
         {readFrame(), writeBytes(peerinfo), readFrame()},
         KResultTimeout,
         0,
         kRelayFailSeconds,
         ""},
        {"a length of -1 after the tunnel request",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(candidatesFrame({})), readFrame(),
          writeBytes(le32(0xFFFFFFFFu))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"a close mid-frame after the tunnel request",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(candidatesFrame({})), readFrame(),
          writeBytes(le32(64) + "bplist00"), closeStream()},
         KResultEndOfStream,
         0,
         0,
         ""},
        {"silence after the tunnel request",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(candidatesFrame({})), readFrame()},
         KResultTimeout,
         0,
         kRelayFailSeconds,
         ""},
        {"a frame cut short, then silence",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(le32(1000) + std::string(500, 'x'))},
         KResultTimeout,
         0,
         kRelayFailSeconds,
         ""},
        // A later peerinfo without the peer keeps the one the first gave: the client answers it
        // with its candidates once more and goes on to the tunnel.
        {"a second peerinfo without the peer",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(peerinfoFrame(nullptr)), readFrame(),
          writeBytes(candidatesFrame({})), readFrame(), writeBytes(frameOf(relayMessage("starttunnel")))},
         0,
         VLHyperConnection::ModeRelayTunnel,
         5.0,
         ""},
        // Floods of a few thousand messages, hundreds of times a real exchange: the address
        // checker's quarantine keeps what each one freed, and that counts against the bound too.
        {"a flood of unknown names, then the close",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(repeated(unknown, 2000)), closeStream()},
         KResultEndOfStream,
         0,
         kRelayFailSeconds,
         ""},
        {"a flood of candidates naming closed loopback ports, then the tunnel",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(repeated(manyCandidates, 100)), readFrame(),
          writeBytes(frameOf(relayMessage("starttunnel")))},
         0,
         VLHyperConnection::ModeRelayTunnel,
         VLHyperConnectionImpl::kDirectInterval,
         ""},
        {"a flood of peer information, then the close",
         {readFrame(), writeBytes(repeated(peerinfo, 200)), closeStream()},
         KResultEndOfStream,
         0,
         kRelayFailSeconds,
         ""},
    };
    for (const RelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RelayRun run = runAgainstRelay(c);
        expectCase(c, run, normal);
    }
}

// Fields of hostile size: a peer information and a message just within the largest message the
// rendezvous takes, and past it; an agent's candidate list just within it (the client tries the
// first of each kind on closed loopback ports and leaves them for the tunnel) and past it.
TEST(VLHyperHostileRelay, FieldsOfHostileSizeCostNoMoreThanTheBound) {
    const double normal = normalSetUpGrowthMiB();
    const std::string closed = std::to_string(closedPort());
    // Each string of its own (the query is ignored), so that the list takes its full size.
    std::vector<std::string> within;
    while (within.size() < 24000) {
        const std::string query = "?n=" + std::to_string(within.size());
        within.push_back("tcp://127.0.0.1:" + closed + query);
        within.push_back("udp://127.0.0.1:" + closed + query);
    }
    std::vector<std::string> past(within);
    while (past.size() < 40000)
        past.push_back("tcp://127.0.0.1:" + closed + "?n=" + std::to_string(past.size()));
    const size_t maximum = size_t(VLHyperProto::kMaximumMessageLength);
    const std::string uidWithin(maximum - 1024, 'u');
    const std::string uidPast(maximum + 1, 'u');
    KSmartPtr<KMutableDictionary> atMaximum = relayMessage("zork");
    atMaximum->setObjectForKey(KString::stringWithUTF8String(std::string(maximum - 1024, 'm').c_str()), KSTR("pad"));
    KSmartPtr<KMutableDictionary> pastMaximum = relayMessage("zork");
    pastMaximum->setObjectForKey(KString::stringWithUTF8String(std::string(maximum, 'm').c_str()), KSTR("pad"));
    const std::string peerinfo = peerinfoFrame(agentInfo());
    const std::string starttunnel = frameOf(relayMessage("starttunnel"));
    const RelayCase cases[] = {
        {"a machine UID within the maximum",
         {readFrame(), writeBytes(peerinfoFrame(agentInfo("1.1", uidWithin))), readFrame(), closeStream()},
         KResultEndOfStream,
         0,
         0,
         ""},
        // The first answer: the only relay's stream ends.
        {"a machine UID past the maximum",
         {readFrame(), writeBytes(peerinfoFrame(agentInfo("1.1", uidPast)))},
         KResultGSNoTunnelsConnectable,
         0,
         0,
         ""},
        {"a message within the maximum, then the close",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(frameOf(atMaximum)), closeStream()},
         KResultEndOfStream,
         0,
         0,
         ""},
        {"a message past the maximum",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(frameOf(pastMaximum))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
        {"24 000 candidates",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(candidatesFrame(within)), readFrame(),
          writeBytes(starttunnel)},
         0,
         VLHyperConnection::ModeRelayTunnel,
         VLHyperConnectionImpl::kDirectInterval,
         ""},
        {"40 000 candidates",
         {readFrame(), writeBytes(peerinfo), readFrame(), writeBytes(candidatesFrame(past))},
         KResultVLPBadRelayMessage,
         0,
         0,
         ""},
    };
    for (const RelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RelayRun run = runAgainstRelay(c);
        expectCase(c, run, normal);
    }
}

// Candidates on addresses that are not loopback, in a namespace where nothing else is reachable:
// the client tries the agent's TCP entry points as it must, nothing answers, and it takes the
// relay tunnel once its direct paths' limit is over.
TEST(VLHyperHostileRelay, CandidatesElsewhereLeadToTheTunnel) {
    LoopbackOnlyNamespace ns;
    if (ns.name.empty()) {
        SKIP_OR_FAIL_IN_CI() << ns.error;
    }
    const double normal = normalSetUpGrowthMiB();
    const RelayCase c = {
        "candidates elsewhere",
        {readFrame(), writeBytes(peerinfoFrame(agentInfo())), readFrame(),
         writeBytes(candidatesFrame({"tcp://203.0.113.7:443", "tcp://10.1.2.3:22", "tcp://[2001:db8::1]:80",
                                     "udp://198.51.100.9:5000", "tcp://192.168.1.1:0", "ftp://203.0.113.8:21"})),
         readFrame(), writeBytes(frameOf(relayMessage("starttunnel")))},
        0,
        VLHyperConnection::ModeRelayTunnel,
        VLHyperConnectionImpl::kDirectInterval,
        ns.name};
    const RelayRun run = runAgainstRelay(c);
    expectCase(c, run, normal);
    // The client said what it gave up on: after its candidates, the tunnel request.
    ASSERT_GE(run.names.size(), 3u);
    EXPECT_EQ(run.names[0], "clientinfo");
    EXPECT_EQ(run.names[1], "candidates");
    EXPECT_EQ(run.names[2], "starttunnel");
}
