// The session controller as the rest of the program meets it: made by the class factory for an
// RDP entry only, answering its interfaces, refusing input before a session and while it
// reconnects, and cancelled once; the dynamic channel plugins the class factory makes by name.
#include "RDPTestSupport.h"

#include "VLWTSInterfaces.h"
#include "connection/MVLClipboardOperations.h"
#include "connection/MVLDesktopSize.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "connection/MVLViewResize.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "entries/RDGServerSettings.h"
#include "rdpGraphics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace rdptest;

// The connection is requested through the general entry point, so the class factory has to choose
// the implementation from the entry alone, and className() shows which one it chose. The last part
// sends a VNC entry down the same path to show the choice is not made for every entry.
TEST(RDPConnection, IsTheClassFactorysConnectionForRDPEntriesOnly) {
    KSmartPtr<RDPSettings> entry = rdpEntry();
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    EXPECT_STREQ(connection->className(), "RDPConnection");
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_TRUE(rdp);
    // Each query result is stored as its MObject base, so the answers of seven different interface
    // types fit one table and one loop can check them alike.
    const std::vector<std::pair<const char*, MObject*>> interfaces = {
        {"MVLRemoteConnectionRDP", kQueryClass<MVLRemoteConnectionRDP>(connection)},
        {"MVLClipboardOperations", kQueryClass<MVLClipboardOperations>(connection)},
        {"MRDPOps", kQueryClass<MRDPOps>(connection)},
        {"MRDPPointerCallbacks", kQueryClass<MRDPPointerCallbacks>(connection)},
        {"MVLViewResize", kQueryClass<MVLViewResize>(connection)},
        {"MVLDesktopSize", kQueryClass<MVLDesktopSize>(connection)},
        {"MVLRemoteConnectionInfo", kQueryClass<MVLRemoteConnectionInfo>(connection)},
    };
    for (const auto& [name, answer] : interfaces) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(answer);
        // Interface pointers into one object may differ in address, so the raw pointers cannot be
        // compared. object() leads each of them back to the KObject, which has to be the
        // connection itself and not a helper standing in for it.
        EXPECT_EQ(answer->object(), static_cast<KObject*>(rdp));
    }
    // Compares addresses, not contents: the interface and the class must hand out the same
    // observer list, or an observer added through one would be missed by the other.
    EXPECT_EQ(&kQueryClass<MVLRemoteConnectionRDP>(connection)->logonNoticeObservers(), &rdp->logonNoticeObservers());
    // Null settings have to be answered with false, not dereferenced.
    EXPECT_FALSE(rdp->supportsSettings(nullptr));

    // A VNC entry is not the RDP connection's.
    KSmartPtr<RFBServerSettings> vnc = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KString::stringWithUTF8String("v"), KString::stringWithUTF8String("h"), nullptr);
    EXPECT_FALSE(rdp->supportsSettings(vnc.get()));
    // The lambda returns a temporary smart pointer that lives until the end of the whole
    // expression, so the plain pointer taken from it stays valid throughout the call.
    KSmartPtr<VLRemoteConnection> other = VLRemoteConnection::connectionWithInitArgs([&] {
        KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
        args->settings = vnc;
        args->flags = VLRemoteConnectionOptionNoConnectionReporter;
        return args;
    }()
                                                                                         .get());
    // Passes when no connection is made and when one of another class is made; only an
    // RDPConnection for the VNC entry fails.
    EXPECT_FALSE(other && kQueryClass<RDPConnection>(other));
}

// Plugins are created by name string, so a class that is no longer registered shows up only at run
// time, as a null result. SCOPED_TRACE tells which name it was.
TEST(RDPConnection, EveryDynamicChannelPluginIsTheClassFactorysUnderItsName) {
    for (const char* name : {"RDPGFXPlugin", "RDPDispPlugin", "RDPEIPlugin", "RDPAudinPlugin"}) {
        SCOPED_TRACE(name);
        KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(false, name, 0);
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->className(), name);
        EXPECT_TRUE(kQueryClass<VLWTSPlugin>(made));
    }
    // A lower bound, so registering a further plugin for this interface does not break the test.
    EXPECT_GE(KClassFactory::shared()->implementationCount(true, VLWTSPlugin_statics::typeNameVal), 4);
}

// The connection is initialised but start() is not called, so there is no session to take input.
// Each send call has to report KResultNotReady, and the getters have to return null rather than an
// empty object.
TEST(RDPConnection, BeforeASessionInputIsRefusedAndNothingIsKnown) {
    KSmartPtr<RDPConnection> connection = kNew<RDPConnection>();
    connection->initWithInitArgs(initArgs(rdpEntry().get(), 0));
    EXPECT_EQ(connection->state(), RDPConnection::stateIdle);
    EXPECT_FALSE(connection->connectionInfo());
    EXPECT_FALSE(connection->autoReconnectCookie());
    EXPECT_EQ(connection->sendKeyEvent(0x61, true, 0, 0), KResultNotReady);
    EXPECT_EQ(connection->sendPointerEvent(1, 10, 10, false), KResultNotReady);
    EXPECT_EQ(connection->sendScrollEvent(10, 10, false, 0, 1), KResultNotReady);
    EXPECT_EQ(connection->sendString(KSTR("text"), 0, 0), KResultNotReady);
    EXPECT_FALSE(connection->newClipboard());
}

// Cancels a connection that was never started. The second call checks that repeating it does no
// harm, and the empty lists afterwards show that cancelling drops the observers.
TEST(RDPConnection, CancelIsFinalAndOnce) {
    KSmartPtr<RDPConnection> connection = kNew<RDPConnection>();
    connection->initWithInitArgs(initArgs(rdpEntry().get(), 0));
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(connection.get());
    // Registered explicitly, so the zero count checked below for this list proves a removal and
    // not a list that was empty all along.
    connection->gatewayMessageObservers().addObserver(kSelector(observer.get(), &RecordingObserver::gatewayMessage));
    connection->cancel();
    connection->cancel();
    EXPECT_TRUE(connection->isCancelled());
    EXPECT_EQ(connection->state(), RDPConnection::stateCancelled);
    EXPECT_EQ(connection->logonNoticeObservers().count(), 0u);
    EXPECT_EQ(connection->errorObservers.count(), 0u);
    // Nothing of the owner's is called once it has let the connection go.
    EXPECT_EQ(connection->gatewayMessageObservers().count(), 0u);
    // A cancelled connection cannot be brought back: start() fails and the state is not reset to
    // idle for another attempt.
    EXPECT_EQ(connection->start(), KResultFail);
}

namespace {

// What the core settings held when each of pre-connect's progress lines was written.
struct PreConnectTrace {
    // Guards all the fields below. The sink writes them on whichever thread logs, while the test
    // thread resets and reads them.
    std::mutex mutex;
    // The object whose lines are kept. The log is shared by the whole process, so lines from other
    // objects are dropped by this address.
    const void* connection = nullptr;
    // Set only around the preConnect call; while it is null the sink records nothing, so it also
    // serves as the on/off switch.
    const rdpSettings* core = nullptr;
    // These four vectors run in parallel: index i in each belongs to the same log line, so they
    // must be cleared and appended to together.
    std::vector<std::string> lines;
    std::vector<std::string> modules;
    std::vector<std::string> hostAtLine;
    std::vector<bool> compressionAtLine;

    // A log sink is a plain function without a context argument, so its state has to be reachable
    // from a static. The object is never deleted, so a line logged during process exit still finds
    // a live mutex.
    static PreConnectTrace& shared() {
        static PreConnectTrace* trace = new PreConnectTrace;
        return *trace;
    }
    static void sink(int32_t, const char* module, const void* object, const char* message) {
        PreConnectTrace& trace = shared();
        std::lock_guard<std::mutex> lock(trace.mutex);
        // Tested under the lock because the tests change connection and core. Comparing 10
        // characters matches the bare "preconnect" as well as the numbered lines such as
        // "preconnect8".
        if (object != trace.connection || !trace.core || !message || std::strncmp(message, "preconnect", 10) != 0)
            return;
        trace.lines.emplace_back(message);
        trace.modules.emplace_back(module ? module : "");
        // Copied at the moment the line is written. Reading the settings after the run would show
        // only their final values, not when they were applied.
        trace.hostAtLine.push_back(trace.core->serverHostname);
        trace.compressionAtLine.push_back(trace.core->compressionEnabled);
    }
};

}  // namespace

// The progress lines come in their order under the connection's own tag, and the entry's
// settings, compression and server address reach the core between "preconnect5" and
// "preconnect6", after every channel is chosen.
TEST(RDPConnection, PreConnectAppliesTheCoreSettingsBetweenItsFifthAndSixthLines) {
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.9", 3391);
    entry->setBoolForKey(true, KSTR("rdp.compression"));
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    KSmartPtr<ScriptedConnection> connection = kNew<ScriptedConnection>();
    ASSERT_EQ(connection->initWithInitArgs(initArgs(entry.get(), 0)), KResultOK);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(connection.get());
    // The trace is shared by the tests of this process, so what an earlier test left has to be
    // cleared before this connection's address is put in.
    PreConnectTrace& trace = PreConnectTrace::shared();
    {
        std::lock_guard<std::mutex> lock(trace.mutex);
        trace.connection = static_cast<const void*>(connection.get());
        trace.lines.clear();
        trace.modules.clear();
        trace.hostAtLine.clear();
        trace.compressionAtLine.clear();
    }
    // Starts at -1 so that a script that never ran cannot be mistaken for a preConnect that
    // returned 0.
    std::atomic<int32_t> preConnected{-1};
    std::atomic<bool> pipelineOffered{false};
    // The script is stored inside the connection, so it uses a plain pointer; a counted one would
    // make the connection keep itself alive.
    ScriptedConnection* raw = connection.get();
    connection->script = [&, raw](rdpInstance* instance, int) {
        {
            std::lock_guard<std::mutex> lock(trace.mutex);
            // The two watched settings are blanked first, so any value the sink sees later was put
            // there by preConnect and was not a default.
            trace.core = instance->settings();
            instance->settings()->serverHostname.clear();
            instance->settings()->compressionEnabled = false;
        }
        // The sink is installed only around preConnect and the previous one is put back, so
        // logging elsewhere in the run is left as it was.
        const KLogSink previous = setLogSink(&PreConnectTrace::sink);
        preConnected = raw->preConnect(instance);
        setLogSink(previous);
        pipelineOffered = instance->settings()->supportGraphicsPipeline;
        {
            std::lock_guard<std::mutex> lock(trace.mutex);
            // Cleared before the script returns, so a later log line is ignored instead of being
            // read through a pointer to settings that may be gone.
            trace.core = nullptr;
        }
        // The attempt has no real server to go on with, so it is ended here; the wait below
        // depends on the connection finishing.
        raw->cancel();
        return KResult(KResultCancelled);
    };
    ASSERT_EQ(connection->start(), KResultOK);
    ASSERT_TRUE(waitUntil([&] { return connection->isFinished(); }, 20));
    // After the join, nothing on the connection's thread can still write to the locals captured by
    // reference, so the checks below read final values.
    connection->joinThread();

    EXPECT_EQ(preConnected.load(), 0);
    EXPECT_TRUE(pipelineOffered);
    std::lock_guard<std::mutex> lock(trace.mutex);
    const std::vector<std::string> expected = {"preconnect",  "preconnect1", "preconnect2",
                                               "preconnect3", "preconnect4", "preconnect5",
                                               "preconnect6", "preconnect7", "preconnect8"};
    // A fatal check, because the loop below indexes the recorded vectors by the expected length
    // and would run past the end of shorter ones.
    ASSERT_EQ(trace.lines, expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(trace.modules[i], "RDPConnection");
        const bool applied = i >= 6;
        EXPECT_EQ(trace.hostAtLine[i], applied ? "127.0.0.9" : "");
        EXPECT_EQ(trace.compressionAtLine[i], applied);
    }
}

namespace {

// Has to stand before the class, whose base list already uses the typeNameVal declared here.
K_CLASS_STATICS(AutofitSizeAnswer);

// Answers the request for the view's size at once, noting how many of pre-connect's progress
// lines had been written by then.
class AutofitSizeAnswer : public KInherits<KObject, AutofitSizeAnswer_statics::typeNameVal> {
public:
    // The request arrives while preConnect runs on the connection's side. The counter is atomic,
    // and linesWhenAsked is read only after that thread has been joined.
    std::atomic<int> asked{0};
    size_t linesWhenAsked = 0;

    void sizeWanted(VLRemoteConnection* connection) {
        {
            // The lock is confined to this block. The sink takes the same mutex before it filters
            // anything, so a line logged on this thread inside setDesktopSize would deadlock if
            // the lock were still held.
            PreConnectTrace& trace = PreConnectTrace::shared();
            std::lock_guard<std::mutex> lock(trace.mutex);
            linesWhenAsked = trace.lines.size();
        }
        ++asked;
        kQueryClass<MVLDesktopSize>(static_cast<MObject*>(static_cast<KObject*>(connection)))
            ->setDesktopSize(1280, 800, 1.0, 1.0);
    }
};

}  // namespace

// The owner is asked for the view's size while the entry's settings are applied, once every
// channel is chosen, and its answer becomes the desktop size of the attempt.
TEST(RDPConnection, PreConnectAsksForTheAutofitSizeWhenItAppliesTheCoreSettings) {
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.9", 3391);
    // The entry asks for an autofit size and gives no width or height here, so 1280 x 800 can only
    // come from the observer's answer.
    entry->setValueForKey(KSTR("rdp.desktopSizeProfileAutofit"), KSTR("rdp.desktopSizeProfile"));
    KSmartPtr<ScriptedConnection> connection = kNew<ScriptedConnection>();
    ASSERT_EQ(connection->initWithInitArgs(initArgs(entry.get(), 0)), KResultOK);
    KSmartPtr<AutofitSizeAnswer> answer = kNew<AutofitSizeAnswer>();
    connection->autofitSizeRequestObservers().addObserver(kSelector(answer.get(), &AutofitSizeAnswer::sizeWanted));
    PreConnectTrace& trace = PreConnectTrace::shared();
    {
        std::lock_guard<std::mutex> lock(trace.mutex);
        trace.connection = static_cast<const void*>(connection.get());
        trace.lines.clear();
        trace.modules.clear();
        trace.hostAtLine.clear();
        trace.compressionAtLine.clear();
    }
    std::atomic<int32_t> preConnected{-1};
    uint32_t width = 0;
    uint32_t height = 0;
    ScriptedConnection* raw = connection.get();
    connection->script = [&, raw](rdpInstance* instance, int) {
        {
            std::lock_guard<std::mutex> lock(trace.mutex);
            // The settings are not blanked this time, since only the number of lines matters, but
            // the pointer is still needed: the sink drops every line while it is null.
            trace.core = instance->settings();
        }
        const KLogSink previous = setLogSink(&PreConnectTrace::sink);
        preConnected = raw->preConnect(instance);
        setLogSink(previous);
        // Read as soon as preConnect has returned, which shows that an answer given during the
        // request is used in the same attempt.
        width = instance->settings()->desktopWidth;
        height = instance->settings()->desktopHeight;
        {
            std::lock_guard<std::mutex> lock(trace.mutex);
            trace.core = nullptr;
        }
        raw->cancel();
        return KResult(KResultCancelled);
    };
    ASSERT_EQ(connection->start(), KResultOK);
    ASSERT_TRUE(waitUntil([&] { return connection->isFinished(); }, 20));
    connection->joinThread();

    EXPECT_EQ(preConnected.load(), 0);
    // Exactly one request: a second would mean the size is asked for again within one preConnect.
    EXPECT_EQ(answer->asked.load(), 1);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 800u);
    std::lock_guard<std::mutex> lock(trace.mutex);
    // "preconnect" to "preconnect5" were written before the question, "preconnect6" after it.
    EXPECT_EQ(answer->linesWhenAsked, 6u);
}

namespace {

K_CLASS_STATICS(GatewayCredentialsAnswer);

// Records what each credentials request was given and answers it at once with `user`.
class GatewayCredentialsAnswer : public KInherits<KObject, GatewayCredentialsAnswer_statics::typeNameVal> {
public:
    std::string user = "alice";
    std::vector<std::string> sessionAsked;
    std::vector<std::string> gatewayAsked;

    // Notes the request as "name/password", then gives back the password it received and adds only
    // the name. The password that ends up at the gateway therefore shows what the request carried.
    void session(VLRemoteConnection* connection, KString* name, KString* password, KString*) {
        sessionAsked.push_back(textOf(name) + "/" + textOf(password));
        rdpOf(connection)->setCredentials(KString::stringWithUTF8String(user.c_str()), password, nullptr, false);
    }
    // Does the same for the gateway's own request, answering through setGatewayCredentials so that
    // the two routes stay distinguishable.
    void gateway(VLRemoteConnection* connection, KString* name, KString* password, KString*) {
        gatewayAsked.push_back(textOf(name) + "/" + textOf(password));
        rdpOf(connection)->setGatewayCredentials(KString::stringWithUTF8String(user.c_str()), password, nullptr);
    }
};

}  // namespace

// A gateway credentials request carries the password that is known already (a user name is
// missing), so that the owner's dialog need only ask for what is missing; either request's
// answer then reaches the gateway.
TEST(RDPConnection, AGatewayCredentialsRequestCarriesTheKnownPassword) {
    // An empty expected text means that this request must not be made at all, not that it carries
    // empty values.
    struct Row {
        const char* name;
        bool sameCredentials;
        const char* expectedSession;
        const char* expectedGateway;
    };
    const Row rows[] = {
        {"the gateway's own credentials", false, "", "(null)/gateway-secret"},
        {"the session's credentials", true, "(null)/session-secret", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.9", 3391);
        setText(entry.get(), "rdp.password", "session-secret");
        KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(nullptr);
        gateway->setValueForKey(KSTR("127.0.0.8"), KSTR("rdp.tsgHost"));
        gateway->setBoolForKey(row.sameCredentials, KSTR("rdp.tsgUseSameCredentials"));
        // Set in both rows. In the second one it is a decoy: the gateway shares the session's
        // credentials, so "gateway-secret" must turn up neither in the request nor in the result.
        gateway->setValueForKey(KSTR("gateway-secret"), KSTR("rdp.tsgPassword"));
        KSmartPtr<VLRemoteConnectionInitArgs> args = initArgs(entry.get(), 0);
        args->rdGateway = gateway;
        KSmartPtr<ScriptedConnection> connection = kNew<ScriptedConnection>();
        ASSERT_EQ(connection->initWithInitArgs(args.get()), KResultOK);
        KSmartPtr<GatewayCredentialsAnswer> answer = kNew<GatewayCredentialsAnswer>();
        // Both handlers are registered for both rows, so a request that takes the wrong route is
        // recorded and fails the comparison instead of going unanswered.
        connection->credentialsRequestObservers().addObserver(
            kSelector(answer.get(), &GatewayCredentialsAnswer::session));
        connection->gatewayCredentialsRequestObservers().addObserver(
            kSelector(answer.get(), &GatewayCredentialsAnswer::gateway));
        std::atomic<int32_t> preConnected{-1};
        std::string gatewayUser;
        std::string gatewayPassword;
        ScriptedConnection* raw = connection.get();
        connection->script = [&, raw](rdpInstance* instance, int) {
            preConnected = raw->preConnect(instance);
            // Copied inside the script, while the instance is certain to exist; the test keeps no
            // reference to it.
            gatewayUser = instance->settings()->gatewayUsername;
            gatewayPassword = instance->settings()->gatewayPassword;
            raw->cancel();
            return KResult(KResultCancelled);
        };
        ASSERT_EQ(connection->start(), KResultOK);
        ASSERT_TRUE(waitUntil([&] { return connection->isFinished(); }, 20));
        connection->joinThread();

        EXPECT_EQ(preConnected.load(), 0);
        const std::vector<std::string> noRequest;
        // Comparing whole vectors checks the count too: a request made twice fails just as one not
        // made.
        EXPECT_EQ(answer->sessionAsked,
                  *row.expectedSession ? std::vector<std::string>{row.expectedSession} : noRequest);
        EXPECT_EQ(answer->gatewayAsked,
                  *row.expectedGateway ? std::vector<std::string>{row.expectedGateway} : noRequest);
        EXPECT_EQ(gatewayUser, "alice");
        // The name comes from the answer in both rows, while the password shows which set of
        // credentials was used: "gateway-secret" for the gateway's own, "session-secret" for
        // shared ones.
        EXPECT_EQ(gatewayPassword, row.sameCredentials ? "session-secret" : "gateway-secret");
    }
}

namespace {

K_CLASS_STATICS(CancellingCredentialsAnswer);

// Answers a credentials request by cancelling the connection, as a user who closes the dialog.
class CancellingCredentialsAnswer : public KInherits<KObject, CancellingCredentialsAnswer_statics::typeNameVal> {
public:
    // Serves both observer lists, as their signatures agree. It supplies no credentials, so
    // preConnect has to notice the cancellation itself instead of waiting for an answer.
    void cancel(VLRemoteConnection* connection, KString*, KString*, KString*) { connection->cancel(); }
};

}  // namespace

// Pre-connect tells the core why it stops: cancelled (-3) when the connection was cancelled while
// it waited for the gateway's credentials, whichever request asked for them.
TEST(RDPConnection, PreConnectAnswersCancelledWhenCancelledDuringAGatewayCredentialsRequest) {
    for (const bool sameCredentials : {false, true}) {
        SCOPED_TRACE(sameCredentials ? "the session's credentials" : "the gateway's own credentials");
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.9", 3391);
        KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(nullptr);
        gateway->setValueForKey(KSTR("127.0.0.8"), KSTR("rdp.tsgHost"));
        gateway->setBoolForKey(sameCredentials, KSTR("rdp.tsgUseSameCredentials"));
        KSmartPtr<VLRemoteConnectionInitArgs> args = initArgs(entry.get(), 0);
        args->rdGateway = gateway;
        KSmartPtr<ScriptedConnection> connection = kNew<ScriptedConnection>();
        ASSERT_EQ(connection->initWithInitArgs(args.get()), KResultOK);
        KSmartPtr<CancellingCredentialsAnswer> answer = kNew<CancellingCredentialsAnswer>();
        connection->credentialsRequestObservers().addObserver(
            kSelector(answer.get(), &CancellingCredentialsAnswer::cancel));
        connection->gatewayCredentialsRequestObservers().addObserver(
            kSelector(answer.get(), &CancellingCredentialsAnswer::cancel));
        // Starts at 0, the success value, so a script that never ran cannot pass for a cancelled
        // one.
        std::atomic<int32_t> preConnected{0};
        ScriptedConnection* raw = connection.get();
        connection->script = [&, raw](rdpInstance* instance, int) {
            preConnected = raw->preConnect(instance);
            // There is no cancel() here, unlike in the other scripts: the observer has already
            // cancelled the connection from inside preConnect.
            return KResult(KResultCancelled);
        };
        ASSERT_EQ(connection->start(), KResultOK);
        ASSERT_TRUE(waitUntil([&] { return connection->isFinished(); }, 20));
        connection->joinThread();

        EXPECT_EQ(preConnected.load(), KResultCancelled);
    }
}
