// The interface both VUNE clients share, used through queryClass on what the class factory makes:
// the streams and the peer connection handed over through it carry each client's exchange with
// the tests' VUNE peer under the connection's key, the connection comes back as it was given, and
// cancelling through it ends a wait on a server that does not answer.
#include "session/VLPClientBase.h"
#include "../KeFoundation/PythonPeer.h"
#include "TestSkips.h"
#include "VLHyperConnection.h"
#include "VUNEPeer.h"
#include "relay/VLPClient.h"
#include "session/VLPClientAsync.h"

#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "core/MCancellable.h"
#include "net/KHostEndpoint.h"
#include "net/KSocket.h"
#include "net/KSocketConnector.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

const char kStreamKey[] = "shared-path-key7";

K_CLASS_STATICS(KeyedPath);

// A relayed peer connection (not direct TCP) with the key both ends were given.
class KeyedPath : public KInherits<VLHyperConnection, KeyedPath_statics::typeNameVal> {
public:
    int32_t mode() override { return ModeRelayTunnel; }
    KSmartPtr<KObject> cryptKey() override { return KData::dataWithBytes(kStreamKey, 16); }
    KSmartPtr<KSocket> makeSocket() override { return KSocket::tcpSocket(KSocketAddressFamilyIPv4); }
    KSmartPtr<KSocketEndpoint> peerAddress() override { return nullptr; }
};

struct Streams {
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
};

// The handshake client driven as its connection drives it: the transport source read on this
// thread until the session has started or the reading fails.
struct AsyncDriver {
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
    std::atomic<bool> started{false};
    std::atomic<int> errors{0};

    explicit AsyncDriver(VLPClientAsyncImpl* client) {
        KSmartPtr<VLPClientAuthCredentials> password = kNew<VLPClientAuthCredentials>(
            6, KString::stringWithUTF8String(VUNEPeer::Options().user.c_str()),
            KString::stringWithUTF8String(VUNEPeer::Options().password.c_str()), nullptr, false);
        client->onAuthTypes = [client, password](KArray*) { client->setCredentials(password.get()); };
        client->onStarted = [this] { started = true; };
        client->onError = [this](KResult) { errors++; };
        client->start(101, nullptr, source.get(), destination.get());
    }
    ~AsyncDriver() {
        source->cancel();
        destination->cancel();
    }
    // 0 once started, else the first failing read's result (KResultTimeout when nothing ends
    // the handshake within the bound).
    KResult run() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!started && errors == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return KResultTimeout;
            const KResult r = source->readOnce(1.0);
            if (r < 0)
                return r;
        }
        return started ? KResultOK : KResultFail;
    }
};

struct ClientKind {
    const char* factoryName;
    // Over the streams handed over through the interface: true once the client and the peer have
    // exchanged bytes under the stream cipher of the connection's key.
    std::function<bool(MObject* client, int echoPort, std::string* why)> speakUnderThePathsKey;
    // Starts the client's exchange and waits on this thread for the server's first answer.
    std::function<KResult(MObject* client)> waitForTheServer;
};

const ClientKind kClients[] = {
    {VLPClient_statics::typeNameVal,
     [](MObject* object, int echoPort, std::string* why) {
         VLPClient* client = kQueryClass<VLPClient>(object);
         const KResult hello = client->hello(true);
         if (hello != KResultOK) {
             *why = "hello: " + std::to_string(hello);
             return false;
         }
         Streams relay;
         const KResult started = client->startRelay(uint16_t(echoPort), true, &relay.input, &relay.output);
         if (started != KResultOK || !relay.input || !relay.output) {
             *why = "relay: " + std::to_string(started);
             return false;
         }
         const std::string text = "bytes that go through the relay and come back";
         std::string back(text.size(), '\0');
         uint64_t count = 0;
         relay.input->setTimeout(10);
         if (relay.output->write(text.data(), text.size()) != KResultOK ||
             relay.input->readFully(&back[0], back.size(), &count) != KResultOK || back != text) {
             *why = "the relayed bytes did not come back";
             return false;
         }
         return true;
     },
     [](MObject* object) { return kQueryClass<VLPClient>(object)->hello(false); }},
    {VLPClientAsync_statics::typeNameVal,
     [](MObject* object, int, std::string* why) {
         VLPClientAsyncImpl* client = kQueryClass<VLPClientAsyncImpl>(object);
         AsyncDriver driver(client);
         const KResult r = driver.run();
         if (r != KResultOK || client->cipher() != VLPClientAsyncImpl::CipherStream) {
             *why = "handshake: " + std::to_string(r) + ", errors " + std::to_string(driver.errors.load());
             return false;
         }
         return true;
     },
     [](MObject* object) {
         AsyncDriver driver(kQueryClass<VLPClientAsyncImpl>(object));
         return driver.run();
     }},
};

class VLPClientBaseTest : public ::testing::Test {
protected:
    // A client of that kind from the class factory, seen through the shared interface.
    static KSmartPtr<VLPClientBase> make(const ClientKind& kind) {
        KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(false, kind.factoryName, 0);
        return KSmartPtr<VLPClientBase>(kQueryClass<VLPClientBase>(made));
    }

    // A new TCP connection to the peer.
    bool connect(Streams* streams) {
        KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
        if (connector->connectSynchronously(KHostEndpoint::endpointWithHost(KSTR("127.0.0.1"), peer.port()), nullptr,
                                            10) != KResultOK)
            return false;
        streams->input = connector->inputStream();
        streams->output = connector->outputStream();
        streams->input->setTimeout(20);
        return true;
    }

    VUNEPeer peer;
};

}  // namespace

TEST_F(VLPClientBaseTest, BothClientsAnswerForTheSharedInterface) {
    for (const ClientKind& kind : kClients) {
        SCOPED_TRACE(kind.factoryName);
        KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(false, kind.factoryName, 0);
        ASSERT_TRUE(made);
        VLPClientBase* base = kQueryClass<VLPClientBase>(made);
        ASSERT_TRUE(base);
        EXPECT_EQ(static_cast<KObject*>(base), made.get());
        EXPECT_TRUE(kQueryClass<MCancellable>(made));
        EXPECT_FALSE(base->connection());
    }
}

// The connection given with the streams comes back, and its key is the one the session runs
// under: the peer enciphers with that key alone, so nothing gets through without it.
TEST_F(VLPClientBaseTest, TheStreamsAndTheConnectionGivenThroughItCarryTheExchangeUnderThePathsKey) {
    PythonPeer echo;
    if (!echo.start(peer_scripts::threadedTcpEcho(), {}, 20.0, 300))
        SKIP_OR_FAIL_IN_CI() << "the echo service did not start";
    for (const ClientKind& kind : kClients) {
        SCOPED_TRACE(kind.factoryName);
        VUNEPeer::Options options;
        options.streamKey = kStreamKey;
        if (!peer.start(options))
            SKIP_OR_FAIL_IN_CI() << peer.failure();
        KSmartPtr<VLPClientBase> client = make(kind);
        ASSERT_TRUE(client);
        Streams streams;
        ASSERT_TRUE(connect(&streams));
        KSmartPtr<KeyedPath> path = kNew<KeyedPath>();
        client->setStreams(streams.input, streams.output, path);
        EXPECT_EQ(client->connection().get(), static_cast<VLHyperConnection*>(path.get()));
        std::string why;
        EXPECT_TRUE(kind.speakUnderThePathsKey(client.get(), echo.port(), &why)) << why << "\n" << peer.logText();
        client->cancel();
        peer.stop();
    }
}

// Cancelling through the interface, or through MCancellable, from another thread ends the
// client's wait for a server that has taken the client's hello and answers nothing.
TEST_F(VLPClientBaseTest, CancellingThroughItEndsAWaitOnTheServer) {
    for (const ClientKind& kind : kClients) {
        for (const bool throughCancellable : {false, true}) {
            SCOPED_TRACE(std::string(kind.factoryName) + (throughCancellable ? " as MCancellable" : ""));
            VUNEPeer::Options options;
            options.fault = "stall";
            if (!peer.start(options))
                SKIP_OR_FAIL_IN_CI() << peer.failure();
            KSmartPtr<VLPClientBase> client = make(kind);
            ASSERT_TRUE(client);
            MCancellable* cancellable = kQueryClass<MCancellable>(client);
            ASSERT_TRUE(cancellable);
            Streams streams;
            ASSERT_TRUE(connect(&streams));
            streams.input->setTimeout(60);
            client->setStreams(streams.input, streams.output, nullptr);
            EXPECT_FALSE(client->connection());
            KResult waited = KResultOK;
            std::thread waiting([&] { waited = kind.waitForTheServer(client.get()); });
            const bool heard = peer.waitForLine("hello version=", 20);
            if (throughCancellable)
                cancellable->cancel();
            else
                client->cancel();
            waiting.join();
            EXPECT_TRUE(heard) << peer.logText();
            EXPECT_EQ(waited, KResultCancelled);
            EXPECT_TRUE(streams.input->isCancelled());
            peer.stop();
        }
    }
}
