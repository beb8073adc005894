// The remote connector: the first hop it picks, Wake-on-LAN and MAC learning on a veth pair in
// network namespaces of the test's own, the process-wide proxy through a proxy client of the
// test's own, the SSH stage against a real sshd, the cloud path with a stand-in gateway
// connector, and cancel at every blocking step.
#include "connection/VLRemoteConnector.h"

#include "KKeychainMemory.h"
#include "KProxySettings.h"
#include "application/KAppSettingsGeneric.h"
#include "connection/VLConnectorGS.h"
#include "connection/VLConnectorSSHImpl.h"
#include "connection/VLSSHKnownHosts.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KMutableData.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "net/KHostEndpoint.h"
#include "net/KProxyClient.h"
#include "net/KProxyInfo.h"
#include "net/KSocket.h"
#include "net/KSocketConnector.h"
#include "streams/KDataInputStream.h"
#include "streams/KDataOutputStream.h"

#include "../KeModules/NetworkNamespaces.h"
#include "VLConnectorTestPeers.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Checks the connector by running it against real sockets and reading the outcome from the far
// side: accepted connections, captured frames, a proxy's request line, or the arguments a fake
// gateway connector was given. The helpers build entries, listeners and observers; the two fakes
// are put into the class factory, where the connector's code can find them by interface. Blocking
// calls run on the test's thread while an acceptor, worker or canceller thread plays the other
// side, so what they share is atomic or under a mutex. The process-wide proxy, the cloud script
// and the policy flag outlive a single connector, so a test sets them before connecting.
KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }
// A null string becomes "(null)", so a missing host can be compared like any other value and shows
// up readably in a failure message.
std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }

// The name "target" is fixed; the tests tell entries apart by address and port.
KSmartPtr<RFBServerSettings> vncEntry(KKeychain* keychain, const std::string& address, int port) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("target"), str(address), keychain);
    entry->setPort(port);
    return entry;
}

// A null host or a port of 0 leaves that setting untouched. An empty host is not null and is
// stored, which is how the first-hop cases get a tunnel server with an empty address and no port.
KSmartPtr<SSHServerSettings> sshServer(KKeychain* keychain, const char* host, int port) {
    KSmartPtr<SSHServerSettings> server = kNew<SSHServerSettings>(keychain);
    if (host)
        server->setTunnelHost(KSTR(host));
    if (port)
        server->setTunnelPort(KNumber::numberWithInt(port));
    return server;
}

// Gives lower-case pairs joined by colons, so the bytes 02 00 0a become "02:00:0a". No address at
// all gives "(none)", which cannot equal a real one.
std::string macText(KData* mac) {
    if (!mac)
        return "(none)";
    std::string out;
    // Room for the longest piece, a colon and two digits, with its terminator.
    char byte[4];
    for (uint64_t i = 0; i < mac->length(); ++i) {
        std::snprintf(byte, sizeof byte, i ? ":%02x" : "%02x", static_cast<const uint8_t*>(mac->bytes())[i]);
        out += byte;
    }
    return out;
}

// Accepts on a listening descriptor (made wherever the test wants it, a namespace included) on
// a thread of its own and hands every connection to the handler, which owns it.
class Acceptor {
public:
    Acceptor(int listener, std::function<void(int)> handler) : m_listener(listener), m_handler(std::move(handler)) {
        // The thread starts in the constructor's body, when all members are initialised; m_stop
        // and m_thread are declared after the members in the initialiser list, and the loop reads
        // m_stop at once.
        m_thread = std::thread([this] {
            while (!m_stop) {
                struct pollfd wait = {m_listener, POLLIN, 0};
                // The 20 ms limit lets the loop look at m_stop again even when nobody connects; a
                // plain blocking accept would keep the destructor's join waiting.
                if (::poll(&wait, 1, 20) <= 0)
                    continue;
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    continue;
                // Counted before the handler runs, so a client that has had an answer from the
                // handler can rely on its connection being in the count.
                ++accepted;
                // The handler runs on this thread, so connections are served one after another and
                // a slow handler delays the next accept.
                m_handler(client);
            }
        });
    }
    ~Acceptor() {
        // The order matters: the thread is told to stop and joined before the listener is closed,
        // as it would otherwise poll a descriptor number that may already belong to something
        // else.
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    // Counts over the acceptor's whole life and is never reset, so a test with several steps
    // expects 1, then 2, and so on.
    std::atomic<int> accepted{0};

private:
    const int m_listener;
    std::function<void(int)> m_handler;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A TCP listener on address:port 0 inside the namespace (empty: this one); -1 on failure.
int listenIn(const std::string& ns, const std::string& address, int* port) {
    // Stays -1 unless bind, listen and getsockname all succeed. The socket belongs to the
    // namespace it was created in and keeps listening there when the descriptor is used from
    // elsewhere.
    int result = -1;
    auto body = [&] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        // The port in sa is still 0 at bind, so the kernel picks a free one; getsockname then
        // overwrites sa with the address in use, from which the port is read.
        socklen_t length = sizeof sa;
        if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(s, 8) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &length) == 0) {
            *port = ntohs(sa.sin_port);
            result = s;
        } else {
            ::close(s);
        }
    };
    if (ns.empty())
        body();
    else if (!inNamespace(ns, body))
        return -1;
    return result;
}

// The UDP port 9 catcher of Wake-on-LAN packets inside the namespace.
int wakeCatcherIn(const std::string& ns) {
    // Also the answer when the namespace cannot be entered or the port cannot be bound; the caller
    // tests for it.
    int result = -1;
    inNamespace(ns, [&] {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // The address stays zero, the wildcard, so the socket takes packets sent to a broadcast
        // address as well as those for the interface's own address.
        struct sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(9);
        if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0)
            result = s;
        else
            ::close(s);
    });
    return result;
}

// The acceptor's thread takes a connection some time after the client's connect returned. The
// bound only ends a failing test; a loaded machine may keep the acceptor waiting for a while.
template <class T>
bool waitUntil(const std::atomic<T>& value, T expected, double seconds = 20) {
    const auto start = std::chrono::steady_clock::now();
    // Waits for equality, not for at least the expected value: if the counter goes past it, for
    // example to 3 when 2 is expected, the wait runs out and the answer is false. Surplus
    // connections therefore fail the test.
    while (value.load() != expected && secondsSince(start) < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return value.load() == expected;
}

// Takes the datagrams that have reached the socket, waiting (bounded) until at least `expected`
// are there: the sender has sent them all, but their way into the receiver's namespace may lag.
int receivedDatagrams(int s, int expected) {
    int n = 0;
    uint8_t buffer[512];
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Empties the socket before the count is compared, so surplus datagrams that have already
        // arrived are included and the result can exceed the expected number. It also leaves
        // nothing of them for the next step's count.
        while (::recv(s, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
            ++n;
        if (n >= expected || secondsSince(start) > 20)
            return n;
        // Sleeps until more arrives, at most 50 ms, so that the overall time limit is looked at
        // regularly.
        struct pollfd wait = {s, POLLIN, 0};
        ::poll(&wait, 1, 50);
    }
}

// Owns a descriptor and closes it at the end of the scope, also when an ASSERT leaves the test
// early. A negative value is held but not closed, and copying is forbidden because two owners
// would close the same number twice.
struct Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

// What the sender's namespace puts on its end of the veth pair, in the order it goes out. A
// packet socket gets an outgoing frame while the sending thread transmits it, so the order is
// the sender's own whatever the receiving side's scheduling does; the time a listener's
// accept happens to run proves nothing about it.
class OutgoingFrames {
public:
    OutgoingFrames(const std::string& ns, const std::string& link) {
        inNamespace(ns, [&] {
            // Listening for all protocols is required: Linux hands outgoing frames to packet
            // sockets of that kind, not to those opened for one protocol. Non-blocking mode is
            // what lets take end when the queue is empty.
            const int s = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, htons(ETH_P_ALL));
            if (s < 0)
                return;
            // Frames queue here until take is called, and a full queue drops them, so a large
            // buffer of 1 MiB is asked for.
            const int buffer = 1 << 20;
            ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
            struct sockaddr_ll address = {};
            address.sll_family = AF_PACKET;
            address.sll_protocol = htons(ETH_P_ALL);
            address.sll_ifindex = int(::if_nametoindex(link.c_str()));
            // An interface index of 0 means that the link was not found. Binding with it would
            // listen on every interface, so it counts as a failure and ready() answers false.
            if (address.sll_ifindex > 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                m_socket = s;
            else
                ::close(s);
        });
    }
    ~OutgoingFrames() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    bool ready() const { return m_socket >= 0; }

    // The frames sent since the last call: "W" for a datagram to the discard port (a magic
    // packet), "S" for a connection request to `port`; nothing for anything else.
    std::string take(int port) {
        // One letter is added per matching frame in capture order, so ten wake packets followed by
        // a connect read "WWWWWWWWWWS".
        std::string sent;
        uint8_t frame[2048];
        for (;;) {
            struct sockaddr_ll from = {};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(m_socket, frame, sizeof frame, 0, reinterpret_cast<sockaddr*>(&from), &length);
            // With a non-blocking socket, an empty queue makes recvfrom fail, which is the normal
            // way out of the loop.
            if (n < 0)
                return sent;
            // Keeps frames this side sent, long enough for the 14-byte Ethernet header and the
            // smallest IPv4 header of 20 bytes, and with the IPv4 type 0x0800. Replies, ARP and
            // IPv6 are passed over, so neighbour lookups do not disturb the expected text.
            if (from.sll_pkttype != PACKET_OUTGOING || n < 14 + 20 || frame[12] != 0x08 || frame[13] != 0x00)
                continue;
            const uint8_t* ip = frame + 14;
            // The low four bits give the header length in 32-bit words: 5 means 20 bytes, and
            // options make it longer.
            const ssize_t headerLength = (ip[0] & 0x0f) * 4;
            // Fourteen transport bytes must be present because the TCP flags, the furthest byte
            // read below, are at offset 13.
            if (n < 14 + headerLength + 14)
                continue;
            const uint8_t* transport = ip + headerLength;
            // Ports travel high byte first: 0x17 and 0x0c give 5900.
            const int destinationPort = transport[2] << 8 | transport[3];
            // For TCP, the mask 0x12 covers SYN and ACK, and the result 0x02 means SYN without
            // ACK. That is the client's opening segment, so later segments to the same port add no
            // letter.
            if (ip[9] == IPPROTO_UDP && destinationPort == 9)
                sent += 'W';
            else if (ip[9] == IPPROTO_TCP && destinationPort == port && (transport[13] & 0x12) == 0x02)
                sent += 'S';
        }
    }

private:
    int m_socket = -1;
};

// ---- A proxy client of the tests' own, for proxies of the type "velmora-test": it sends
// "CONNECT host:port\n" and wants "OK\n" back.

K_CLASS_STATICS(LineProxyClient);
// Does the exchange on the streams it is given and hands the same streams back, so the data that
// follows the reply travels over the connection to the proxy.
class LineProxyClient : public KInherits<KProxyClient, LineProxyClient_statics::typeNameVal> {
public:
    static KObject* create() { return new LineProxyClient(); }
    bool supportsProxy(KProxyInfo* proxy) override {
        // Claims this one made-up type and rejects a null proxy or one without a type, so proxies
        // of other types are left to other clients.
        return proxy && proxy->type() && proxy->type()->isEqual(KSTR("velmora-test"));
    }
    KResult connectSynchronously(KString*, KInputStream* input, KOutputStream* output, KHostEndpoint* target, KString*,
                                 KString*) override {
        // The streams are kept before the first write, so that cancel can reach an exchange that
        // is still waiting for the proxy's reply.
        m_input = input;
        m_output = output;
        const std::string request = "CONNECT " + text(target->description()) + "\n";
        KResult result = output->write(request.data(), request.size());
        if (result < 0)
            return result;
        // Exactly the length of "OK\n": reading more could swallow the first bytes the target
        // sends after it. There is no terminator, so the comparison below builds its string with
        // an explicit length.
        char reply[3] = {};
        uint64_t count = 0;
        result = input->readFully(reply, sizeof reply, &count);
        if (result < 0)
            return result;
        return std::string(reply, 3) == "OK\n" ? KResultOK : KResultProxyConnectFailed;
    }
    KResult connectAsynchronously(KRunLoop*, KString*, KInputStream*, KOutputStream*, KHostEndpoint*, KString*,
                                  KString*, KProxyClientCompletion*) override {
        return KResultNotImplemented;
    }
    void cancelAsynchronousConnect() override {}
    KSmartPtr<KInputStream> inputStream() override { return m_input; }
    KSmartPtr<KOutputStream> outputStream() override { return m_output; }
    void cancel() override {
        // Before connectSynchronously there are no streams, and cancel then has nothing to do.
        if (m_input)
            m_input->cancel();
        if (m_output)
            m_output->cancel();
    }

private:
    KSmartPtr<KInputStream> m_input;
    KSmartPtr<KOutputStream> m_output;
};

// Raises a flag when the SSH stage asks for a password.
K_CLASS_STATICS(Asked);
struct Asked : public KInherits<KObject, Asked_statics::typeNameVal> {
    // Not owned. It must be set before the observer is added, because requested writes through it
    // without a null test, and the flag must live as long as a request can come. It is atomic
    // because the test's canceller thread polls it.
    std::atomic<bool>* flag = nullptr;
    void requested(VLConnectorSSH*) { *flag = true; }
};

// The shared factory keeps its entries between tests, so the name is looked up first and a
// repeated call adds no second creator. Call it before connecting through a proxy of the test
// type.
void registerLineProxyClient() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (factory->indexOfName(true, LineProxyClient_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(LineProxyClient_statics::typeNameVal, KProxyClient_statics::typeNameVal,
                                             LineProxyClient::create, 1);
}

// Makes settings with the given proxy (none: settings that name no proxy) the process-wide
// ones for one test; no settings at all again after it.
class ProxyScope {
public:
    explicit ProxyScope(KProxyInfo* proxy) { set(proxy); }
    ~ProxyScope() { KProxySettings::setCurrent(nullptr); }
    // Replaces the process-wide settings object as a whole, so a test can switch from a proxy to
    // none in the middle of a scope.
    void set(KProxyInfo* proxy) {
        KSmartPtr<KProxySettingsCustom> settings = kNew<KProxySettingsCustom>();
        settings->addProxyInfo(proxy);
        KProxySettings::setCurrent(settings);
    }
};

// ---- A stand-in cloud gateway connector: it reports what the test told it to, from a worker.

struct CloudScript {
    // Guards every field below. The test's thread writes and reads them, while the fake reads and
    // fills them on whichever thread calls its connect.
    std::mutex mutex;
    bool deliver = true;  // false: never reports
    int32_t code = 0;     // 0: success
    int connects = 0;
    bool fileTransferOnly = false, localTCP = false, udp = false;
    std::string machineUID, url, token;
};

CloudScript& cloudScript() {
    // Allocated once and not deleted, so it stays valid for every connector and thread up to the
    // end of the process.
    static CloudScript* script = new CloudScript;
    return *script;
}

K_CLASS_STATICS(FakeConnectorGS);
// Records the arguments of connect in the shared script and, if told to deliver, reports from a
// thread of its own. The test thus sees the connector wait for a report that comes from another
// thread, as opposed to one made inside connect.
class FakeConnectorGS : public KInheritsImplements1<KObject, VLConnectorGS, FakeConnectorGS_statics::typeNameVal> {
public:
    static KObject* create() { return new FakeConnectorGS(); }
    ~FakeConnectorGS() override {
        // There is a worker only after a connect that delivers. Joining it keeps the object alive
        // until the report is done, so the last reference must be dropped on some other thread
        // than the worker, which cannot join itself.
        if (m_worker.joinable())
            m_worker.join();
    }
    void removeAllHandlers() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        connectedHandlers.clear();
        failedHandlers.clear();
    }
    void connect(KString* machineUID, KString* url, KString* token, bool vlpFlag, bool tcpEnabled,
                 bool udpEnabled) override {
        CloudScript& script = cloudScript();
        // Both are copied under the script's lock and used after it is released, so the worker
        // does not touch the script and a later resetCloudScript cannot change a report already
        // under way.
        bool deliver;
        int32_t code;
        {
            std::lock_guard<std::mutex> lock(script.mutex);
            ++script.connects;
            script.machineUID = text(machineUID);
            script.url = text(url);
            script.token = text(token);
            script.fileTransferOnly = vlpFlag;
            script.localTCP = tcpEnabled;
            script.udp = udpEnabled;
            deliver = script.deliver;
            code = script.code;
        }
        if (!deliver)
            return;
        // One delivering connect per object: assigning a new thread over one that has not been
        // joined ends the process.
        m_worker = std::thread([this, code] {
            // The pause gives the caller time to return from connect and begin its wait before the
            // report comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Under our lock, so that removeAllHandlers waits for a report in progress.
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (code == 0) {
                // Set before the observers run, so that an observer asking for hyperConnection
                // gets it. The mutex is recursive, so such a call from this thread does not block.
                m_connection = kNew<KMutableDictionary>();
                // The contents are a placeholder; the tests check that streams are present after a
                // success and do not read them.
                KSmartPtr<KDataInputStream> input = KDataInputStream::inputStreamWithBytes("x", 1);
                KSmartPtr<KDataOutputStream> output = KDataOutputStream::initWithData(KMutableData::mutableData());
                for (auto& observer : connectedHandlers.snapshot())
                    observer->perform(this, input.get(), output.get());
            } else {
                for (auto& observer : failedHandlers.snapshot())
                    observer->perform(this, code);
            }
        });
    }
    // Counts the call and nothing more: a report already scheduled still comes unless the handlers
    // are removed first.
    void cancel() override { ++cancels; }
    // The fake's connect answers by itself; it sends no cloud request.
    void sendClientConnect() override {}
    KSmartPtr<KObject> hyperConnection() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_connection;
    }
    KSmartPtr<KDictionary> tunnelInfoDictionary() override {
        // The answer is the same before a report, after a success and after a failure, so it says
        // nothing about the outcome.
        return KDictionary::dictionaryWithObjectForKey(KSTR("kudp"), KSTR("mode"));
    }
    std::atomic<int> cancels{0};

private:
    KRecursiveMutex m_mutex;
    KSmartPtr<KObject> m_connection;
    std::thread m_worker;
};

// Follows the same pattern as the proxy client's registration, for the gateway connector's
// interface. It has to run before a cloud entry's connector is made, so that creating one by
// interface can find the fake.
void registerFakeConnectorGS() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (factory->indexOfName(true, FakeConnectorGS_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(FakeConnectorGS_statics::typeNameVal, VLConnectorGS_statics::typeNameVal,
                                             FakeConnectorGS::create, 1);
}

// The machine, address and token set here are the values the cloud test expects the fake to have
// been handed.
KSmartPtr<RFBServerSettings> cloudEntry(KKeychain* keychain) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::cloudSettingsWithConnectionType(
        KSTR("connectionTypeVLP"), KSTR("agent"), KSTR("machine-1"), keychain);
    entry->setUseAgentKind(KSTR("agent.useCloud"));
    entry->setCloudGSURL(KSTR("https://gs.example/"));
    entry->setCloudConnectToken(KSTR("token-1"));
    return entry;
}

// Call this before each attempt. It clears the connect count but leaves the recorded strings and
// flags of the previous attempt, so check those after a connect has been counted.
void resetCloudScript(bool deliver, int32_t code) {
    CloudScript& script = cloudScript();
    std::lock_guard<std::mutex> lock(script.mutex);
    script.deliver = deliver;
    script.code = code;
    script.connects = 0;
}

// Takes the script's mutex, which is not recursive, so it must not be called while the caller
// holds that mutex.
int cloudConnects() {
    std::lock_guard<std::mutex> lock(cloudScript().mutex);
    return cloudScript().connects;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(VLRemoteConnectorTest, FirstHopIsTheTunnelServerTheGatewayOrTheEntry) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RFBServerSettings> rdp = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("win"), KSTR("win.lan"), keychain);
    rdp->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    rdp->setValueForKey(KSTR("gw.example"), KSTR("rdp.tsgHost"));
    rdp->setIntForKey(8443, KSTR("rdp.tsgPort"));
    KSmartPtr<RFBServerSettings> vnc = vncEntry(keychain, "mac.lan", 5901);

    struct Case {
        const char* name;
        // A plain pointer: the entries belong to the local variables above, which outlive the
        // table.
        RFBServerSettings* entry;
        KSmartPtr<SSHServerSettings> tunnel;
        std::string host;
        int64_t port;
    };
    // The expected values show the order of choice: an SSH server wins over the RDP gateway, and
    // the gateway over the entry. A tunnel port left unset becomes 22 and not the entry's 5901,
    // even where the host falls back to the entry's address.
    const Case cases[] = {
        {"direct VNC", vnc, nullptr, "mac.lan", 5901},
        {"RDP through its gateway", rdp, nullptr, "gw.example", 8443},
        {"RDP with an SSH server goes to the SSH server", rdp, sshServer(keychain, "jump.lan", 2222), "jump.lan", 2222},
        {"empty tunnel host: the entry's address on port 22", vnc, sshServer(keychain, "", 0), "mac.lan", 22},
        {"blank tunnel host", vnc, sshServer(keychain, " \t ", 0), "mac.lan", 22},
        {"tunnel host trimmed", vnc, sshServer(keychain, " jump.lan ", 0), "jump.lan", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<VLRemoteConnector> connector =
            VLRemoteConnector::connectorWithSettings(c.entry, c.tunnel, nullptr, 0);
        KSmartPtr<KString> host;
        int64_t port = 0;
        connector->resolveTargetHosts(&host, &port);
        EXPECT_EQ(text(host), c.host);
        EXPECT_EQ(port, c.port);
        // An SSH stage exists exactly when a tunnel server was passed; going through an RDP
        // gateway does not create one.
        EXPECT_EQ(bool(connector->sshConnector()), bool(c.tunnel));
    }
}

// An entry with its own gateway that bypasses it for local servers reaches a local server
// directly, as the RDP session then does; any other server goes through the gateway.
TEST(VLRemoteConnectorTest, AnEntrysOwnGatewayIsBypassedForLocalServers) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    const struct {
        const char* address;
        bool bypassLocal;
        bool direct;
    } cases[] = {
        {"win", true, true},         {"192.168.1.5", true, true},  {"10.1.2.3", true, true},
        {"[fe80::1]", true, true},   {"pc.local", true, true},     {"127.0.0.1", true, true},
        {"win.lan", true, false},    {"203.0.113.7", true, false}, {"win.example.com", true, false},
        {"172.32.0.1", true, false}, {"win", false, false},        {"192.168.1.5", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + (c.bypassLocal ? " bypassing" : " not bypassing"));
        KSmartPtr<RFBServerSettings> rdp = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeRDP"), KSTR("win"), str(c.address), keychain);
        rdp->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
        rdp->setValueForKey(KSTR("gw.example"), KSTR("rdp.tsgHost"));
        rdp->setIntForKey(8443, KSTR("rdp.tsgPort"));
        rdp->setBoolForKey(c.bypassLocal, KSTR("rdp.tsgBypassLocal"));
        KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(rdp, nullptr, nullptr, 0);
        KSmartPtr<KString> host;
        int64_t port = 0;
        connector->resolveTargetHosts(&host, &port);
        // Compared with the address and port the entry itself reports, not with the table's text,
        // so the way an entry stores a bracketed IPv6 address does not matter here.
        EXPECT_EQ(text(host), c.direct ? text(rdp->address()) : "gw.example");
        EXPECT_EQ(port, c.direct ? rdp->port() : 8443);
    }
}

// The dictionary is keyed by the entry's host name. An unusable value, such as an empty array or a
// bare string, leaves that name in place, while an array whose first element is no string leaves
// no host at all.
TEST(VLRemoteConnectorTest, HostAliasesReplaceTheHostByTheirFirstElement) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RFBServerSettings> vnc = vncEntry(keychain, "mac.lan", 5900);
    struct Case {
        const char* name;
        KSmartPtr<KObject> value;
        std::string host;
    };
    // A valid address stands second on purpose: the expected null host shows that the connector
    // does not go on to later elements.
    KSmartPtr<KObject> noStrings[] = {KNumber::numberWithInt(7), KSTR("10.0.0.9")};
    KSmartPtr<KObject> twoAddresses[] = {KSTR("10.0.0.8"), KSTR("10.0.0.9")};
    const Case cases[] = {
        {"an array of addresses: its first", kNew<KArray>(twoAddresses, 2), "10.0.0.8"},
        {"empty array", kNew<KArray>(nullptr, 0), "mac.lan"},
        {"not an array", KSTR("10.0.0.8"), "mac.lan"},
        {"first element not a string: no host", kNew<KArray>(noStrings, 2), "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is stored under the entry's own address, so a lookup by that name finds it.
        KSmartPtr<KDictionary> hosts = KDictionary::dictionaryWithObjectForKey(c.value, KSTR("mac.lan"));
        KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(vnc, nullptr, hosts, 0);
        KSmartPtr<KString> host;
        int64_t port = 0;
        connector->resolveTargetHosts(&host, &port);
        EXPECT_EQ(text(host), c.host);
        // No host: the attempt fails at once instead of reaching the entry's own address.
        if (!host) {
            EXPECT_EQ(connector->openConnection(false), KResultInvalidArguments);
            EXPECT_FALSE(connector->inputStream());
        }
    }
}

// A missing MAC address is no reason to give up: the wake is skipped with two log lines, one
// giving the cause and one the result, and the TCP connect still goes ahead.
TEST(VLRemoteConnectorTest, DirectConnectWithoutMACLogsTheSkippedWakeAndConnects) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    int port = 0;
    const int listener = listenIn("", "127.0.0.1", &port);
    ASSERT_GE(listener, 0);
    Acceptor acceptor(listener, [](int fd) {
        ::write(fd, "hello", 5);
        ::close(fd);
    });
    KSmartPtr<RFBServerSettings> entry = vncEntry(keychain, "127.0.0.1", port);
    // Installed before the connector is made, so that the lines written during openConnection are
    // counted.
    ThreadSafeLogCapture log;
    KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(entry, nullptr, nullptr, 0);
    ASSERT_EQ(connector->openConnection(false), KResultOK);
    EXPECT_EQ(log.count("RemoteConnector: WoL disabled - don't have mac address"), 1);
    EXPECT_EQ(log.count("RemoteConnector: Failed to WoL"), 1);
    EXPECT_EQ(text(connector->hostEndpoint()->description()), "127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(connector->inputStream() && connector->outputStream());
    // Bounds the read, so that a connection which delivers nothing fails the test instead of
    // hanging it.
    connector->inputStream()->setTimeout(5);
    char hello[5];
    uint64_t count = 0;
    ASSERT_EQ(connector->inputStream()->readFully(hello, 5, &count), KResultOK);
    EXPECT_EQ(std::string(hello, 5), "hello");
    // The option is read back from the kernel through the live descriptor, which proves that it
    // was set on the socket in use.
    KSmartPtr<KSocket> socket = connector->socketConnector()->socket();
    ASSERT_TRUE(socket);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(::getsockopt(socket->descriptor(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_EQ(noDelay, 1) << "small input messages must not wait for the peer's delayed acknowledgement";
}

// Wake-on-LAN before the connect, the MAC address learnt from the entry itself or its SSH
// tunnel server (never from a proxy or an RD Gateway), and the proxy used for direct connects
// only: on a veth pair between two namespaces of the test.
TEST(VLRemoteConnectorTest, WakesLearnsFromTheEntryOrItsTunnelServerAndProxiesOnlyDirectConnects) {
    NetworkNamespaces namespaces;
    if (!namespaces.ready)
        SKIP_OR_FAIL_IN_CI_WHEN(namespaces.toolMissing) << namespaces.skipReason;
    registerLineProxyClient();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();

    // Opened before anything is sent, since a datagram that finds no socket on its port is dropped
    // and would be missing from the counts below.
    const Descriptor catcher(wakeCatcherIn(namespaces.receiver));
    ASSERT_GE(catcher.fd, 0);
    // Also in place before the first attempt, so that its capture starts with the first frame of
    // interest.
    OutgoingFrames sent(namespaces.sender, namespaces.senderLink);
    ASSERT_TRUE(sent.ready());
    int entryPort = 0, proxyPort = 0;
    const int entryListener = listenIn(namespaces.receiver, namespaces.receiverAddress, &entryPort);
    const int proxyListener = listenIn(namespaces.receiver, namespaces.receiverAddress, &proxyPort);
    ASSERT_GE(entryListener, 0);
    ASSERT_GE(proxyListener, 0);
    Acceptor entryAcceptor(entryListener, [](int fd) { ::close(fd); });
    // Declared before the proxy acceptor, whose handler uses both by reference: locals are
    // destroyed in reverse order, so the acceptor's thread is joined while they still exist.
    std::mutex requestMutex;
    std::string proxyRequest;
    Acceptor proxyAcceptor(proxyListener, [&](int fd) {
        std::string line;
        char c;
        // Reads byte by byte up to the newline, which is left out of the stored line.
        while (::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        {
            std::lock_guard<std::mutex> lock(requestMutex);
            proxyRequest = line;
        }
        ::write(fd, "OK\n", 3);
        ::close(fd);
    });
    const std::string receiver = namespaces.receiverAddress;
    const std::string tenWakesThenTheConnect = std::string(10, 'W') + "S";

    // Direct, no MAC yet: no magic packet, connects, learns the receiver's MAC.
    KSmartPtr<RFBServerSettings> entry = vncEntry(keychain, receiver, entryPort);
    // Starts as a failure, so that a body which did not run cannot pass for a successful connect.
    KResult result = KResultFail;
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        result = VLRemoteConnector::connectorWithSettings(entry, nullptr, nullptr, 0)->openConnection(false);
    }));
    EXPECT_EQ(result, KResultOK);
    EXPECT_EQ(macText(entry->macAddress()), namespaces.receiverMAC);
    // Each take empties the capture, so the next step sees its own frames alone. No W here: at the
    // time of the wake the address was not yet known.
    EXPECT_EQ(sent.take(entryPort), "S");
    // Connect returns once the kernel has completed the handshake, which can be before the
    // acceptor's thread has run, hence the wait.
    EXPECT_TRUE(waitUntil(entryAcceptor.accepted, 1));

    // With the MAC known: all ten magic packets are out before the connect, and they reach
    // the entry's network.
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        result = VLRemoteConnector::connectorWithSettings(entry, nullptr, nullptr, 0)->openConnection(false);
    }));
    EXPECT_EQ(result, KResultOK);
    EXPECT_EQ(sent.take(entryPort), tenWakesThenTheConnect);
    EXPECT_EQ(receivedDatagrams(catcher.fd, 10), 10);
    EXPECT_TRUE(waitUntil(entryAcceptor.accepted, 2));

    // connectStreams wakes as well.
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        result = VLRemoteConnector::connectorWithSettings(entry, nullptr, nullptr, 0)->connectStreams(nullptr);
    }));
    EXPECT_EQ(result, KResultOK);
    EXPECT_EQ(sent.take(entryPort), tenWakesThenTheConnect);
    EXPECT_EQ(receivedDatagrams(catcher.fd, 10), 10);
    EXPECT_TRUE(waitUntil(entryAcceptor.accepted, 3));

    // The proxy is the second listener in the receiver's namespace, so a connection's route shows
    // in which of the two counters rises.
    KSmartPtr<KProxyInfo> proxy = kNew<KProxyInfo>(KSTR("velmora-test"), str(receiver), proxyPort, nullptr, nullptr);
    // Stays in force to the end of the test, so the following steps show which attempts ignore a
    // proxy that is set.
    ProxyScope scope(proxy);

    // Through the proxy: the proxy is asked for the entry, and its MAC is not the entry's.
    KSmartPtr<RFBServerSettings> remote = vncEntry(keychain, "far.example", 5900);
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        result = VLRemoteConnector::connectorWithSettings(remote, nullptr, nullptr, 0)->openConnection(false);
    }));
    EXPECT_EQ(result, KResultOK);
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        // The name appears as the entry has it, so the proxy is given the host name and port and
        // not a resolved address.
        EXPECT_EQ(proxyRequest, "CONNECT far.example:5900");
        proxyRequest.clear();
    }
    // No wait is needed: the proxy's OK is sent after its connection has been counted, and
    // openConnection needs that reply to succeed.
    EXPECT_EQ(proxyAcceptor.accepted.load(), 1);
    EXPECT_FALSE(remote->macAddress());

    // connectStreams never takes the proxy.
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        result = VLRemoteConnector::connectorWithSettings(entry, nullptr, nullptr, 0)->connectStreams(nullptr);
    }));
    EXPECT_EQ(result, KResultOK);
    EXPECT_TRUE(waitUntil(entryAcceptor.accepted, 4));
    EXPECT_EQ(proxyAcceptor.accepted.load(), 1);

    // Nor does the connection to an SSH server; behind a tunnel the entry's MAC address is the
    // tunnel host's, the computer the next attempt's first hop wakes.
    KSmartPtr<RFBServerSettings> behind = vncEntry(keychain, "far.example", 5900);
    // The entry's listener now plays the SSH server, so a counted connection there shows that the
    // first hop went straight to the tunnel host.
    KSmartPtr<SSHServerSettings> jump = sshServer(keychain, receiver.c_str(), entryPort);
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        // The listener hangs up at once: the SSH stage fails, the first hop has been made.
        result = VLRemoteConnector::connectorWithSettings(behind, jump, nullptr, 0)->openConnection(false);
    }));
    // The kind of error is left open, but it must not look like a cancel, because nobody
    // cancelled.
    EXPECT_LT(result, 0);
    EXPECT_NE(result, KResultCancelled);
    EXPECT_TRUE(waitUntil(entryAcceptor.accepted, 5));
    EXPECT_EQ(proxyAcceptor.accepted.load(), 1);
    EXPECT_EQ(macText(behind->macAddress()), namespaces.receiverMAC);

    // Nor an RD Gateway's, reached directly when the settings name no proxy.
    KSmartPtr<RFBServerSettings> rdp = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("win"), KSTR("far.example"), keychain);
    rdp->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    rdp->setValueForKey(str(receiver), KSTR("rdp.tsgHost"));
    rdp->setIntForKey(entryPort, KSTR("rdp.tsgPort"));
    // Drops the proxy for this step, so the gateway address is reached directly. That rules out
    // the proxy as the reason why no MAC address is learnt.
    scope.set(nullptr);
    ASSERT_TRUE(inNamespace(namespaces.sender, [&] {
        result = VLRemoteConnector::connectorWithSettings(rdp, nullptr, nullptr, 0)->openConnection(false);
    }));
    EXPECT_EQ(result, KResultOK);
    EXPECT_TRUE(waitUntil(entryAcceptor.accepted, 6));
    EXPECT_EQ(proxyAcceptor.accepted.load(), 1);
    EXPECT_FALSE(rdp->macAddress());
}

// The attempt blocks on the test's thread while a second thread cancels it, and the time is
// measured from just before the cancel to the return. The second part cancels a connector before
// its first attempt.
TEST(VLRemoteConnectorTest, CancelEndsTheTCPConnectAndIsFinal) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    UnansweredListener unanswered;
    // Without a full queue the connect would succeed at once, and there would be no wait to
    // cancel.
    if (!unanswered.ready)
        GTEST_SKIP() << "could not fill a listener's accept queue";
    KSmartPtr<RFBServerSettings> entry = vncEntry(keychain, "127.0.0.1", unanswered.port);
    KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(entry, nullptr, nullptr, 0);
    ThreadSafeLogCapture log;
    std::atomic<double> cancelledAt{0};
    const auto start = std::chrono::steady_clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Stored before cancel is called, so it is already set when openConnection returns because
        // of that cancel.
        cancelledAt = secondsSince(start);
        connector->cancel();
        // A repeated cancel must have no further effect; the log counts of 1 below check this.
        connector->cancel();
    });
    EXPECT_EQ(connector->openConnection(false), KResultCancelled);
    const double took = secondsSince(start) - cancelledAt;
    canceller.join();
    std::cout << "[ time ] cancel during the TCP connect ended it after " << took * 1000 << " ms\n";
    EXPECT_LT(took, 2.0);
    EXPECT_EQ(log.count("RemoteConnector: cancelling..."), 1);
    EXPECT_EQ(log.count("RemoteConnector: cancelled"), 1);

    // Once cancelled, no attempt starts: a cancel that came just before an attempt must not
    // be lost.
    int port = 0;
    const int listener = listenIn("", "127.0.0.1", &port);
    Acceptor acceptor(listener, [](int fd) { ::close(fd); });
    KSmartPtr<VLRemoteConnector> early =
        VLRemoteConnector::connectorWithSettings(vncEntry(keychain, "127.0.0.1", port), nullptr, nullptr, 0);
    // Cancelled before any attempt, so both ways of connecting must refuse without touching the
    // network.
    early->cancel();
    EXPECT_EQ(early->openConnection(false), KResultCancelled);
    EXPECT_EQ(early->connectStreams(nullptr), KResultCancelled);
    // Gives the acceptor's thread time to notice a stray connection; without the pause a count of
    // 0 could simply mean that it had not run yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(acceptor.accepted.load(), 0);
}

// Three connectors share one SSH server: the first runs through to the echoed data, the others are
// cancelled at a later stage than the TCP connect, namely the password request and the opening of
// the channel.
TEST(VLRemoteConnectorTest, OpensTheChannelThroughTheSSHServerAndCancelsItsWaits) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<KAppSettings> store;
    // Makes new, empty known-hosts settings that accept new host keys, so no question about the
    // server's key holds up the stages under test.
    auto trusting = [] {
        KSmartPtr<KAppSettings> settings = kNew<KAppSettingsGeneric>();
        KAppSettings::setBoolForKey(settings, true, KSTR(VLSSHKnownHosts::kAcceptNewHostKeysKey));
        return kNew<VLSSHKnownHosts>(settings);
    };
    // Without the password the SSH stage has to ask for one, which is the wait the second block
    // cancels.
    auto jumpServer = [&](bool withPassword) {
        KSmartPtr<SSHServerSettings> server = sshServer(keychain, "127.0.0.1", peer.port);
        server->setTunnelUsername(str(peer.value("SSH_USER")));
        if (withPassword)
            server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
        return server;
    };

    // The whole path: TCP to the SSH server, SSH, a channel to the echo server.
    {
        KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(
            vncEntry(keychain, "127.0.0.1", peer.echoPort), jumpServer(true), nullptr, 0);
        KSmartPtr<VLConnectorSSH> ssh = connector->sshConnector();
        ASSERT_TRUE(ssh);
        // Must come before openConnection, as the server's key is checked during that call.
        kQueryClass<VLConnectorSSHImpl>(ssh)->setKnownHosts(trusting());
        ASSERT_EQ(connector->openConnection(false), KResultOK);
        KSmartPtr<KInputStream> input = connector->inputStream();
        KSmartPtr<KOutputStream> output = connector->outputStream();
        ASSERT_TRUE(input && output);
        input->setTimeout(10);
        // The reply can only come from the echo server behind the tunnel, so reading the same five
        // bytes back proves both directions of the channel.
        ASSERT_EQ(output->write("echo\n", 5), KResultOK);
        char echoed[5];
        uint64_t count = 0;
        ASSERT_EQ(input->readFully(echoed, 5, &count), KResultOK);
        EXPECT_EQ(std::string(echoed, 5), "echo\n");
    }

    // Cancel while the SSH stage waits for the user's password.
    {
        KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(
            vncEntry(keychain, "127.0.0.1", peer.echoPort), jumpServer(false), nullptr, 0);
        KSmartPtr<VLConnectorSSH> ssh = connector->sshConnector();
        kQueryClass<VLConnectorSSHImpl>(ssh)->setKnownHosts(trusting());
        std::atomic<bool> asked{false};
        KSmartPtr<Asked> observer = kNew<Asked>();
        // Set before the observer is added, since the request may come as soon as the attempt
        // runs.
        observer->flag = &asked;
        ssh->addPasswordRequestObserver(kSelector(observer.get(), &Asked::requested).get());
        std::atomic<double> cancelledAt{0};
        const auto start = std::chrono::steady_clock::now();
        std::thread canceller([&] {
            // If no request comes within 20 seconds the thread goes on and cancels anyway, so the
            // test ends and the check of asked below reports the failure.
            while (!asked && secondsSince(start) < 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The observer is told about the request before the wait for an answer need have
            // begun; the pause lets the stage reach that wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancelledAt = secondsSince(start);
            connector->cancel();
        });
        EXPECT_EQ(connector->openConnection(false), KResultCancelled);
        const double took = secondsSince(start) - cancelledAt;
        canceller.join();
        EXPECT_TRUE(asked);
        std::cout << "[ time ] cancel during the password wait ended it after " << took * 1000 << " ms\n";
        EXPECT_LT(took, 2.0);
    }

    // Cancel while the channel to an unanswering target is polled for.
    {
        // This target stands behind the SSH server: the login succeeds, but opening the channel
        // gets no answer.
        UnansweredListener unanswered;
        if (!unanswered.ready)
            GTEST_SKIP() << "could not fill a listener's accept queue";
        KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(
            vncEntry(keychain, "127.0.0.1", unanswered.port), jumpServer(true), nullptr, 0);
        kQueryClass<VLConnectorSSHImpl>(connector->sshConnector())->setKnownHosts(trusting());
        std::atomic<double> cancelledAt{0};
        const auto start = std::chrono::steady_clock::now();
        std::thread canceller([&] {
            // No observer announces this stage, so a fixed time is allowed for the login. On a
            // slow machine the cancel may land in an earlier stage, and the expected result is the
            // same.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            cancelledAt = secondsSince(start);
            connector->cancel();
        });
        EXPECT_EQ(connector->openConnection(false), KResultCancelled);
        const double took = secondsSince(start) - cancelledAt;
        canceller.join();
        std::cout << "[ time ] cancel during the channel polling ended it after " << took * 1000 << " ms\n";
        EXPECT_LT(took, 2.0);
        // A cancelled attempt must not leave a half-opened stream for the caller.
        EXPECT_FALSE(connector->inputStream());
    }
}

// Connect has to block until the fake reports, pass a failure code on unchanged, and offer
// streams, connection and gateway information after a success alone.
TEST(VLRemoteConnectorTest, CloudPathWaitsForTheGatewayConnectorsReport) {
    registerFakeConnectorGS();
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();

    struct Case {
        const char* name;
        int32_t code;
    };
    const Case cases[] = {{"success", 0}, {"failure code passes through", KResultGSTargetOffline}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before connect, because the fake reads the script at the moment it is
        // started.
        resetCloudScript(true, c.code);
        KSmartPtr<VLRemoteConnector> connector = VLRemoteConnector::connectorWithSettings(
            cloudEntry(keychain), nullptr, nullptr,
            VLRemoteConnector::kOptionFileTransferOnly | VLRemoteConnector::kOptionNoPeerToPeerUDP);
        EXPECT_EQ(connector->connect(), c.code);
        EXPECT_EQ(cloudConnects(), 1);
        EXPECT_EQ(bool(connector->inputStream()), c.code == 0);
        EXPECT_EQ(bool(connector->outputStream()), c.code == 0);
        EXPECT_EQ(bool(connector->cloudConnection()), c.code == 0);
        EXPECT_EQ(bool(connector->gatewayInfo()), c.code == 0);
        // Held to the end of the loop's body. The count was checked earlier because cloudConnects
        // takes the same mutex and would block for ever from here on.
        std::lock_guard<std::mutex> lock(cloudScript().mutex);
        EXPECT_EQ(cloudScript().machineUID, "machine-1");
        EXPECT_EQ(cloudScript().url, "https://gs.example/");
        EXPECT_EQ(cloudScript().token, "token-1");
        // The two options passed above show up here: file transfer only is on and UDP is off,
        // while TCP stays on because neither option touches it.
        EXPECT_TRUE(cloudScript().fileTransferOnly);
        EXPECT_TRUE(cloudScript().localTCP);
        EXPECT_FALSE(cloudScript().udp);
    }

    // Cancel ends the wait; a connect after cancel does not start the gateway connector.
    resetCloudScript(false, 0);
    KSmartPtr<VLRemoteConnector> waiting =
        VLRemoteConnector::connectorWithSettings(cloudEntry(keychain), nullptr, nullptr, 0);
    std::atomic<double> cancelledAt{0};
    const auto start = std::chrono::steady_clock::now();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelledAt = secondsSince(start);
        waiting->cancel();
    });
    EXPECT_EQ(waiting->connect(), KResultCancelled);
    const double took = secondsSince(start) - cancelledAt;
    canceller.join();
    std::cout << "[ time ] cancel during the cloud wait ended it after " << took * 1000 << " ms\n";
    EXPECT_LT(took, 2.0);
    // Delivery is switched back on and the count set to 0, so a gateway connector started after
    // the cancel would be counted and could even succeed.
    resetCloudScript(true, 0);
    EXPECT_EQ(waiting->connect(), KResultCancelled);
    EXPECT_EQ(cloudConnects(), 0);

    // An entry that is not a cloud entry has no gateway connector: an error at once, no wait.
    KSmartPtr<VLRemoteConnector> direct =
        VLRemoteConnector::connectorWithSettings(vncEntry(keychain, "127.0.0.1", 5900), nullptr, nullptr, 0);
    EXPECT_EQ(direct->connect(), KResultFail);
    EXPECT_FALSE(direct->gatewayInfo());
}

// The policy is checked before the gateway connector is started: the fake is ready to report
// success, yet the result is the policy's error and the connect count stays 0.
TEST(VLRemoteConnectorTest, GroupPolicyForbiddingCloudStopsBeforeTheGatewayConnector) {
    registerFakeConnectorGS();
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    if (!policy)
        GTEST_SKIP() << "no policy object registered";
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    resetCloudScript(true, 0);
    // The policy object is shared by the whole process, so the old value is kept and put back
    // right after the connect. An EXPECT in between does not leave the function, but an ASSERT
    // there would skip the restoring and affect later tests.
    const bool was = policy->cloudEnabled();
    policy->setCloudEnabled(false);
    KSmartPtr<VLRemoteConnector> connector =
        VLRemoteConnector::connectorWithSettings(cloudEntry(keychain), nullptr, nullptr, 0);
    EXPECT_EQ(connector->connect(), KResultCloudDisabledByPolicy);
    policy->setCloudEnabled(was);
    EXPECT_EQ(cloudConnects(), 0);
}
