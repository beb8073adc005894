// "Curtain": a connection opened with the curtain locks the remote screen with the program's
// message before its session starts, on every connection that can lock its screen; without the
// curtain nothing is locked. Against the tests' VUNE server, which reports the lock request its
// video channel receives, and a scripted connection that stands for an Apple VNC server (the
// tests have no VNC server of Apple's kind).
#include "DispatcherTestSupport.h"
#include "TestSkips.h"
#include "VUNEPeer.h"
#include "VUNETestEntry.h"
#include "connection/MVLScreenLocking.h"
#include "entries/VLPSettings.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(LockingConnection);

// A scripted connection of the address "curtain.invalid" that records the lock requests.
class LockingConnection
    : public KInheritsImplementsN<FakeConnection, LockingConnection_statics::typeNameVal, MVLScreenLocking> {
public:
    bool supportsSettings(RFBServerSettings* settings) override {
        KSmartPtr<KString> address = settings ? settings->address() : nullptr;
        return address && KString::stringsEqual(address, KSTR("curtain.invalid"));
    }
    bool isScreenLockingSupported() override { return true; }
    bool isScreenLockStateKnown() override { return false; }
    KResult setScreenLocked(bool locked, KString* message) override {
        std::lock_guard<std::mutex> lock(requestsMutex());
        requests().push_back(std::string(locked ? "lock " : "unlock ") + (message ? message->UTF8String() : "-"));
        return 0;
    }
    bool isScreenLocked() override { return false; }
    VLScreenLockObserverList& screenLockObservers() override { return m_lockObservers; }

    static std::vector<std::string>& requests() {
        static std::vector<std::string> list;
        return list;
    }
    static std::mutex& requestsMutex() {
        static std::mutex mutex;
        return mutex;
    }

private:
    VLScreenLockObserverList m_lockObservers{m_mutex};
};

class DispatcherCurtainTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            KClassFactory::shared()->registerCreatorForInterface(LockingConnection_statics::typeNameVal,
                                                                 VLRemoteConnection_statics::typeNameVal,
                                                                 kCreateObject<LockingConnection>, 0);
        }
        std::lock_guard<std::mutex> lock(LockingConnection::requestsMutex());
        LockingConnection::requests().clear();
    }
    static std::string expectedMessage() {
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        KSmartPtr<KString> product = helper ? helper->productName() : nullptr;
        return std::string("Screen locked by ") + (product ? product->UTF8String() : "(null)");
    }
};

}  // namespace

TEST_F(DispatcherCurtainTest, TheCurtainLocksTheScreenOfAConnectionThatCanLockIt) {
    for (bool curtain : {false, true}) {
        SCOPED_TRACE(curtain ? "curtain" : "control");
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("Mac"), KSTR("curtain.invalid"), nullptr);
        KSmartPtr<VLConnection> record =
            m_dispatcher->openConnection(entry, curtain ? uint32_t(kVLConnectionFlagCurtain) : 0u);
        ASSERT_TRUE(record);
        ASSERT_TRUE(kQueryClass<LockingConnection>(static_cast<KObject*>(record->serverConnection()->connection())));
        {
            std::lock_guard<std::mutex> lock(LockingConnection::requestsMutex());
            EXPECT_EQ(LockingConnection::requests(),
                      curtain ? std::vector<std::string>{"lock " + expectedMessage()} : std::vector<std::string>{});
            LockingConnection::requests().clear();
        }
        m_dispatcher->dropConnection(record, nullptr);
        record = nullptr;
        settle();
    }
}

TEST_F(DispatcherCurtainTest, ACurtainedVUNESessionSendsTheLockWithItsMessage) {
    for (bool curtain : {false, true}) {
        SCOPED_TRACE(curtain ? "curtain" : "control");
        VUNEPeer peer;
        const VUNEPeer::Options options = lockingMacPeerOptions();
        if (!peer.start(options))
            SKIP_OR_FAIL_IN_CI() << peer.failure();
        KSmartPtr<VLPSettings> entry = vunePasswordEntry("Mac over VUNE", peer, options);
        ASSERT_TRUE(entry);
        KSmartPtr<VLConnection> record =
            m_dispatcher->openConnection(entry, curtain ? uint32_t(kVLConnectionFlagCurtain) : 0u);
        ASSERT_TRUE(record);
        ASSERT_TRUE(pumpUntil(
            [&] { return record->serverConnection()->state() == kVLServerConnectionFramebufferFetched; }, 60000))
            << record->serverConnection()->state() << peer.logText();
        if (curtain) {
            EXPECT_TRUE(pumpUntil(
                [&] { return peer.waitForLine("video-lock locked=1 message=" + expectedMessage() + " channel=", 0); },
                20000))
                << peer.logText();
        } else {
            // The picture is up and more: nothing asked to lock on the way.
            settle();
            EXPECT_EQ(peer.logText().find("video-lock"), std::string::npos) << peer.logText();
        }
        m_dispatcher->dropConnection(record, nullptr);
        record = nullptr;
        settle();
    }
}
