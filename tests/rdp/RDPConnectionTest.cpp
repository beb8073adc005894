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
#include "rdpGraphics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace rdptest;

TEST(RDPConnection, IsTheClassFactorysConnectionForRDPEntriesOnly) {
    KSmartPtr<RDPSettings> entry = rdpEntry();
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    EXPECT_STREQ(connection->className(), "RDPConnection");
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    ASSERT_TRUE(rdp);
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
        EXPECT_EQ(answer->object(), static_cast<KObject*>(rdp));
    }
    EXPECT_EQ(&kQueryClass<MVLRemoteConnectionRDP>(connection)->logonNoticeObservers(), &rdp->logonNoticeObservers());
    EXPECT_FALSE(rdp->supportsSettings(nullptr));

    // A VNC entry is not the RDP connection's.
    KSmartPtr<RFBServerSettings> vnc = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KString::stringWithUTF8String("v"), KString::stringWithUTF8String("h"), nullptr);
    EXPECT_FALSE(rdp->supportsSettings(vnc.get()));
    KSmartPtr<VLRemoteConnection> other = VLRemoteConnection::connectionWithInitArgs([&] {
        KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
        args->settings = vnc;
        args->flags = VLRemoteConnectionOptionNoConnectionReporter;
        return args;
    }()
                                                                                         .get());
    EXPECT_FALSE(other && kQueryClass<RDPConnection>(other));
}

TEST(RDPConnection, EveryDynamicChannelPluginIsTheClassFactorysUnderItsName) {
    for (const char* name : {"RDPGFXPlugin", "RDPDispPlugin", "RDPEIPlugin", "RDPAudinPlugin"}) {
        SCOPED_TRACE(name);
        KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(false, name, 0);
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->className(), name);
        EXPECT_TRUE(kQueryClass<VLWTSPlugin>(made));
    }
    EXPECT_GE(KClassFactory::shared()->implementationCount(true, VLWTSPlugin_statics::typeNameVal), 4);
}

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
    EXPECT_FALSE(connection->newSessionClipboard());
}

TEST(RDPConnection, CancelIsFinalAndOnce) {
    KSmartPtr<RDPConnection> connection = kNew<RDPConnection>();
    connection->initWithInitArgs(initArgs(rdpEntry().get(), 0));
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(connection.get());
    connection->cancel();
    connection->cancel();
    EXPECT_TRUE(connection->isCancelled());
    EXPECT_EQ(connection->state(), RDPConnection::stateCancelled);
    EXPECT_EQ(connection->logonNoticeObservers().count(), 0u);
    EXPECT_EQ(connection->errorObservers.count(), 0u);
    EXPECT_EQ(connection->start(), KResultFail);
}
