// The connection base: the factory over the class factory's "VLRemoteConnection" chain, what
// initWithInitArgs takes over, the option bits, the pointer and cursor state, dock bounces, the
// socket under wrapped streams and the timed condition wait.
#include "ModelTestSupport.h"
#include "VLRemoteConnectionTestConnection.h"

#include "core/KClassFactory.h"
#include "core/KCondition.h"
#include "core/KThread.h"
#include "entries/RDPSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLPSettings.h"
#include "net/KSocket.h"
#include "net/KSocketInputStream.h"
#include "streams/MSubstreamInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <sys/socket.h>
#include <thread>

namespace {

typedef VLRemoteConnectionTestConnection Connection;

// ---- Implementations registered under "VLRemoteConnection" for the factory tests.

std::atomic<int> gLiveFactoryConnections(0);

// Accepts picks the settings class that is supported: 1 for RFBSettings, 2 for RDPSettings, any
// other value for none. Each Name makes a separate class, which the factory can list and
// className() can tell apart.
template <const char* Name, int Accepts>
class FactoryConnection : public KInherits<VLRemoteConnectionTestConnection, Name> {
public:
    // Counted up here and down in the destructor, so a test can see whether an instance that was
    // turned down is still around.
    FactoryConnection() { gLiveFactoryConnections++; }
    ~FactoryConnection() override { gLiveFactoryConnections--; }
    bool supportsSettings(RFBServerSettings* settings) override {
        switch (Accepts) {
        case 1:
            return kQueryClass<RFBSettings>(settings) != nullptr;
        case 2:
            return kQueryClass<RDPSettings>(settings) != nullptr;
        default:
            return false;
        }
    }
};

K_CLASS_STATICS(TestVNCConnection);
K_CLASS_STATICS(TestSecondVNCConnection);
K_CLASS_STATICS(TestRDPConnection);
K_CLASS_STATICS(TestRefusingConnection);

// Needs to refuse all settings: it is registered first and shows that the search goes on after a
// refusal.
typedef FactoryConnection<TestRefusingConnection_statics::typeNameVal, 0> TestRefusingConnection;
typedef FactoryConnection<TestVNCConnection_statics::typeNameVal, 1> TestVNCConnection;
typedef FactoryConnection<TestSecondVNCConnection_statics::typeNameVal, 1> TestSecondVNCConnection;
typedef FactoryConnection<TestRDPConnection_statics::typeNameVal, 2> TestRDPConnection;

// The class factory is shared by the whole process, so the table may be added only once, however
// many tests ask for it.
void registerTestConnections() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    // One name is enough as a marker because all four are registered together.
    if (factory->indexOfName(true, TestRefusingConnection_statics::typeNameVal) != KNotFound)
        return;
    // The order is part of the test. Both VNC classes accept the same entry, and the first one
    // listed must win.
    factory->registerTable({
        {TestRefusingConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal,
         kCreateObject<TestRefusingConnection>, 1},
        {TestVNCConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal,
         kCreateObject<TestVNCConnection>, 1},
        {TestSecondVNCConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal,
         kCreateObject<TestSecondVNCConnection>, 1},
        {TestRDPConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal,
         kCreateObject<TestRDPConnection>, 1},
    });
}

// Fills in only the settings and the option bits; tests set other fields on the result before they
// use it.
KSmartPtr<VLRemoteConnectionInitArgs> argsWith(RFBServerSettings* settings, int32_t options = 0) {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = settings;
    args->flags = options;
    return args;
}

// For the VNC entry the refusing class comes first and is dropped, then TestVNCConnection accepts.
// Where nobody accepts, or there are no settings, the result is null and no instance stays alive.
TEST(VLRemoteConnection, TheFactoryInitialisesTheFirstImplementationThatSupportsTheSettings) {
    registerTestConnections();
    struct Case {
        const char* name;
        KSmartPtr<RFBServerSettings> settings;
        const char* className;
    } cases[] = {
        {"VNC entry", newEntryOfType<RFBServerSettings>("connectionTypeVNC", "mac", "10.0.0.5"),
         TestVNCConnection_statics::typeNameVal},
        {"RDP entry", newEntryOfType<RFBServerSettings>("connectionTypeRDP", "pc", "10.0.0.6"),
         TestRDPConnection_statics::typeNameVal},
        {"an entry nobody supports", newEntryOfType<RFBServerSettings>("connectionTypeVLP", "agent", "10.0.0.7"),
         nullptr},
        {"no settings", nullptr, nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as a difference, so instances living elsewhere do not disturb the check.
        int before = gLiveFactoryConnections;
        KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(argsWith(c.settings));
        if (!c.className) {
            EXPECT_EQ(nullptr, connection.get());
            EXPECT_EQ(before, gLiveFactoryConnections.load());
            continue;
        }
        ASSERT_NE(nullptr, connection.get());
        EXPECT_STREQ(c.className, connection->className());
        // The instances that refused are gone; only the chosen one lives.
        EXPECT_EQ(before + 1, gLiveFactoryConnections.load());
        // The cast holds because each registered class derives from the test connection.
        auto* test = static_cast<Connection*>(connection.get());
        EXPECT_TRUE(test->connector() != nullptr);
        // The connection works on its own copy of the entry.
        EXPECT_NE(c.settings.get(), test->settings().get());
        EXPECT_STREQ(c.settings->className(), test->settings()->className());
        EXPECT_TRUE(KString::stringsEqual(c.settings->address(), test->settings()->address()));
    }
    // Null arguments give a null connection.
    EXPECT_EQ(nullptr, VLRemoteConnection::connectionWithInitArgs(nullptr).get());
}

TEST(VLRemoteConnection, AnswersForItsClassAndItsInterface) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    // Both sides are brought to the base type, as the query returns a pointer to the base.
    EXPECT_EQ(static_cast<VLRemoteConnection*>(connection.get()), kQueryClass<VLRemoteConnection>(connection));
    MVLRemoteConnectionInfo* info = kQueryClass<MVLRemoteConnectionInfo>(connection);
    ASSERT_NE(nullptr, info);
    // A connection that was never initialised still answers for the interface, but has no info to
    // give.
    EXPECT_EQ(nullptr, info->connectionInfo().get());
}

// The credential, the two servers and the hosts must be the very objects from the args, which is
// why pointers are compared.
TEST(VLRemoteConnection, InitTakesOverTheArgs) {
    KSmartPtr<RFBSettings> settings = kNew<RFBSettings>();
    KSmartPtr<VLRemoteConnectionInitArgs> args = argsWith(settings, 0x5);
    args->commonCredential = VLCommonCredential::initWithDictionary(KMutableDictionary::dictionary(), nullptr);
    args->sshServer = SSHServerSettings::initWithDictionary(KMutableDictionary::dictionary(), nullptr);
    args->rdGateway = RDGServerSettings::initWithDictionary(KMutableDictionary::dictionary(), nullptr);
    args->hosts = KDictionary::dictionaryWithObjectForKey(arr({str("10.0.0.2")}), str("nas"));
    // The fraction is dropped before the change to microseconds: 90.75 becomes 90 and then
    // 90000000.
    args->viewerAutoCloseTimeout = 90.75;
    KSmartPtr<Connection> connection = kNew<Connection>();
    EXPECT_EQ(0, connection->initWithInitArgs(args));
    EXPECT_EQ(args->commonCredential.get(), connection->commonCredential());
    EXPECT_EQ(args->sshServer.get(), connection->sshTunnelServer());
    EXPECT_EQ(args->rdGateway.get(), connection->gatewaySettings());
    EXPECT_EQ(args->hosts.get(), connection->hosts());
    EXPECT_EQ(90 * 1000000LL, connection->idleTimeout());
    // Null arguments are turned down with an error code of their own.
    EXPECT_EQ(KResultInvalidArguments, kNew<Connection>()->initWithInitArgs(nullptr));
}

// Seconds are cut to whole numbers and multiplied by a million, so 0.9 gives 0 and -1.0 gives
// -1000000. Values that do not fit, such as 1e300 or not-a-number, end up as plain -1.
TEST(VLRemoteConnection, IdleLimits) {
    const std::pair<double, int64_t> cases[] = {
        {-1.0, -1000000}, {0.0, 0}, {0.9, 0}, {1800.0, 1800000000LL}, {1e300, -1}, {std::nan(""), -1},
    };
    for (const auto& c : cases) {
        KSmartPtr<VLRemoteConnectionInitArgs> args = argsWith(kNew<RFBSettings>());
        args->viewerAutoCloseTimeout = c.first;
        KSmartPtr<Connection> connection = kNew<Connection>();
        connection->initWithInitArgs(args);
        EXPECT_EQ(c.second, connection->idleTimeout()) << c.first;
    }
}

// Bits 0x1, 0x2 and 0x4 switch a feature on, while 0x80 and 0x200 switch one off. With no bits
// set, clipboard sync and the sleep notification are therefore on. The last row, 0x287, is all
// five together.
TEST(VLRemoteConnection, OptionBits) {
    struct Case {
        int32_t options;
        bool clipboard, dragAndDrop, fileTransfer, autoSync, sleepNotification;
    } cases[] = {
        {0, false, false, false, true, true},     {0x1, true, false, false, true, true},
        {0x2, false, true, false, true, true},    {0x4, false, false, true, true, true},
        {0x80, false, false, false, false, true}, {0x200, false, false, false, true, false},
        {0x287, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        KSmartPtr<Connection> connection = kNew<Connection>();
        connection->initWithInitArgs(argsWith(kNew<RFBSettings>(), c.options));
        EXPECT_EQ(c.clipboard, connection->isClipboardAllowed());
        EXPECT_EQ(c.dragAndDrop, connection->isDragAndDropAllowed());
        EXPECT_EQ(c.fileTransfer, connection->isFileTransferAllowed());
        EXPECT_EQ(c.autoSync, connection->isClipboardAutoSyncEnabled());
        EXPECT_EQ(c.sleepNotification, connection->isSleepNotificationEnabled());
    }
}

// Runs with and without bit 0x80000: setting it is not enough to get a reporter.
TEST(VLRemoteConnection, NoReporterIsMadeWhenNoneIsRegistered) {
    for (int32_t options : {0, 0x80000}) {
        KSmartPtr<Connection> connection = kNew<Connection>();
        connection->initWithInitArgs(argsWith(kNew<RFBSettings>(), options));
        EXPECT_EQ(nullptr, connection->connectionInfoReporter());
    }
}

// The pointer starts at -1,-1, which cannot be mistaken for the corner 0,0. The hotspot starts at
// 0,0 and the scale at 1. The operations that the base does not carry out answer with KResultFail.
TEST(VLRemoteConnection, StartingState) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    EXPECT_EQ(-1, connection->cursorPosition().x);
    EXPECT_EQ(-1, connection->cursorPosition().y);
    EXPECT_EQ(0, connection->cursorHotspot().x);
    EXPECT_EQ(0, connection->cursorHotspot().y);
    EXPECT_EQ(1.0, connection->cursorScale());
    EXPECT_EQ(nullptr, connection->cursorImage().get());
    EXPECT_EQ(0, connection->bitmapFormat32());
    EXPECT_EQ(3, connection->bitmapFormat16());
    connection->setBitmapFormats(2, 1);
    EXPECT_EQ(2, connection->bitmapFormat32());
    EXPECT_EQ(1, connection->bitmapFormat16());
    // Already set on a new connection, so an idle time counted from it does not start at zero on
    // the clock.
    EXPECT_GT(connection->lastActivity(), 0);
    EXPECT_TRUE(connection->usesWindowsKeymap());
    EXPECT_FALSE(connection->isObserveModeForced());
    EXPECT_FALSE(connection->isFileTransferInProgress());
    EXPECT_EQ(KResultFail, connection->setServerScale(0, 2.0));
    EXPECT_EQ(KResultFail, connection->reservedOperation());
    EXPECT_EQ(nullptr, connection->transportName().get());
    EXPECT_EQ(nullptr, connection->renderer().get());
}

K_CLASS_STATICS(TestRenderer);

// Supplies a fixed desktop rectangle, from which dockBounce works out where the edges are.
class TestRenderer : public KInheritsImplements1<KObject, MVLPRenderer, TestRenderer_statics::typeNameVal> {
public:
    explicit TestRenderer(KIntRect rect) : m_rect(rect) {}
    KIntRect desktopRect() override { return m_rect; }

private:
    KIntRect m_rect;
};

// The desktop is 1601 by 900, so the last column is 1600 and the last row 899. Edge 0 goes to the
// top, 1 to the left and 2 to the right, each at the middle of the side. Edge 3 touches the
// bottom, steps back one row and touches it again. The unlisted value 7 is handled like the right
// edge.
TEST(VLRemoteConnection, DockBounceMovesThePointerToTheEdge) {
    struct Case {
        int32_t edge;
        const char* sent;
    } cases[] = {
        {0, "move 0 800,0"},    {1, "move 0 0,450"},
        {2, "move 0 1600,450"}, {3, "move 0 800,899 move 0 800,898 move 0 800,899"},
        {7, "move 0 1600,450"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        KSmartPtr<Connection> connection = kNew<Connection>();
        connection->setRenderer(kNew<TestRenderer>(KIntRect{0, 0, 1601, 900}));
        EXPECT_EQ(0, connection->dockBounce(c.edge));
        EXPECT_EQ(c.sent, connection->sent());
    }
    KSmartPtr<Connection> connection = kNew<Connection>();
    // Without a renderer there is no desktop size, so the call fails.
    EXPECT_EQ(KResultFail, connection->dockBounce(0));
    connection->setRenderer(kNew<TestRenderer>(KIntRect{0, 0, 1600, 900}));
    // The second of the three moves fails. The first one stands, the third is not tried, and the
    // pointer keeps x = 800, half of 1600.
    connection->failSend(1, KResultConnectionReset);
    EXPECT_EQ(KResultConnectionReset, connection->dockBounce(3));
    EXPECT_EQ("move 0 800,899", connection->sent());
    EXPECT_EQ(800, connection->cursorPosition().x);
}

// The retain count shows who holds a renderer: 2 means the test and the connection, 1 the test
// alone. Setting another renderer, or null, must give the old one back.
TEST(VLRemoteConnection, RendererIsReplaced) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    KSmartPtr<TestRenderer> first = kNew<TestRenderer>(KIntRect{0, 0, 1, 1});
    KSmartPtr<TestRenderer> second = kNew<TestRenderer>(KIntRect{0, 0, 2, 2});
    connection->setRenderer(first);
    EXPECT_EQ(2, first->retainCount());
    connection->setRenderer(second);
    EXPECT_EQ(1, first->retainCount());
    EXPECT_EQ(2, connection->renderer()->desktopRect().width);
    connection->setRenderer(nullptr);
    EXPECT_EQ(1, second->retainCount());
}

// ---- The socket under a stack of wrapping streams.

K_CLASS_STATICS(WrappingStream);

// Only the way to the inner stream matters here, so waiting and reading simply fail.
class WrappingStream : public KInheritsImplements1<KInputStream, MSubstreamInfo, WrappingStream_statics::typeNameVal> {
public:
    explicit WrappingStream(KStream* inner) : m_inner(inner) {}
    KResult waitForData(double) override { return KResultFail; }
    KResult read(void*, uint64_t, uint64_t*) override { return KResultFail; }
    // With nothing inside it returns itself. Code that follows substreams has to take that as the
    // end of the chain, or it would never stop.
    KSmartPtr<KStream> substream() override { return m_inner ? m_inner.get() : static_cast<KStream*>(this); }

private:
    KSmartPtr<KStream> m_inner;
};

// From the outer wrapper the way leads through the inner one to the socket stream and its socket.
// A chain that ends without a socket stream gives null, and so does a null stream.
TEST(VLRemoteConnection, SocketOfInputStreamFollowsWrappedStreams) {
    KSmartPtr<KSocket> socket = KSocket::socketWithFamily(AF_INET, SOCK_STREAM, false);
    // Stops here if no socket could be made; the checks below would otherwise compare null with
    // null and mean nothing.
    ASSERT_NE(nullptr, socket.get());
    KSmartPtr<KSocketInputStream> plain = KSocketInputStream::inputStreamWithSocket(socket);
    KSmartPtr<WrappingStream> once = kNew<WrappingStream>(plain.get());
    KSmartPtr<WrappingStream> twice = kNew<WrappingStream>(once.get());
    EXPECT_EQ(socket.get(), VLRemoteConnection::socketOfInputStream(plain).get());
    EXPECT_EQ(socket.get(), VLRemoteConnection::socketOfInputStream(twice).get());
    EXPECT_EQ(nullptr, VLRemoteConnection::socketOfInputStream(kNew<WrappingStream>(nullptr)).get());
    EXPECT_EQ(nullptr, VLRemoteConnection::socketOfInputStream(nullptr).get());
}

// ---- The timed condition wait.

struct WaitFixture {
    KRecursiveMutex mutex;
    KSmartPtr<KCondition> condition = kNew<KCondition>();
    bool signalled = false;

    // Sleeps before taking the mutex, so the waiter can get in first. The flag is set and the
    // broadcast sent under the lock, so a waiter cannot miss the change between its check and its
    // wait.
    void signalAfter(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        KLocker<KRecursiveMutex> lock(mutex);
        signalled = true;
        condition->broadcast();
    }
    // The flag decides, not the wake-up: a condition may wake without a signal, and then the loop
    // waits again. Each round starts with the full time, so seconds limits one wait and not the
    // whole call.
    KResult waitForSignal(double seconds) {
        // Held from the first look at the flag; the wait gives the mutex up while it sleeps, which
        // lets the signaller in.
        KLocker<KRecursiveMutex> lock(mutex);
        KResult result = KResultOK;
        while (!signalled && result == KResultOK)
            result = waitConditionWithTimeout(condition, mutex, seconds);
        return result;
    }
};

TEST(VLRemoteConnection, WaitConditionWithTimeout) {
    {
        WaitFixture f;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(KResultTimeout, f.waitForSignal(0.03));
        // The limit is 30 milliseconds; one less is accepted to leave room for rounding.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
    }
    {
        WaitFixture f;
        // The signal comes after about 20 milliseconds, well inside the limit of 100.
        std::thread signaller([&] { f.signalAfter(20); });
        EXPECT_EQ(0, f.waitForSignal(0.1));
        // Joined before the fixture goes out of scope, as the thread still uses its mutex and
        // condition.
        signaller.join();
        EXPECT_TRUE(f.signalled);
    }
    {
        // A negative time waits for as long as it takes and never times out.
        WaitFixture f;
        std::thread signaller([&] { f.signalAfter(30); });
        EXPECT_EQ(0, f.waitForSignal(-1.0));
        signaller.join();
        EXPECT_TRUE(f.signalled);
    }
    {
        // Below a millisecond nothing is left to wait for.
        WaitFixture f;
        // 0.0004 seconds is 0.4 milliseconds, which leaves 0 whole ones, so the call times out
        // although nobody signals.
        EXPECT_EQ(KResultTimeout, f.waitForSignal(0.0004));
    }
    // A missing condition gives a failure, not a timeout. The cast gives the null mutex a pointer
    // type, which a bare nullptr does not have.
    EXPECT_EQ(KResultFail, waitConditionWithTimeout(nullptr, static_cast<pthread_mutex_t*>(nullptr), 1.0));
}

}  // namespace
