// A viewer window whose GL context is lost, against a real TigerVNC Xvnc (started by the peer
// scripts on 127.0.0.1): the window makes its context anew, the renderer loads its assets into it
// and the session area shows the server's screen again, pixel for pixel, and follows it; when the
// assets cannot be loaded the window logs the failure and gives the context up.
#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TestThreadLogCapture.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../vnc/VNCPeers.h"

#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct ContextLossPeers : VNCPeers {};

void startContextLossPeers(ContextLossPeers& peers) { startVNCSessionPeers(peers, "viewercontextloss", "none"); }

void stopContextLossPeers(ContextLossPeers& peers) { stopVNCPeers(peers); }

using ContextLossPeersRun = SharedPeerRun<ContextLossPeers, startContextLossPeers, stopContextLossPeers>;
ContextLossPeers& contextLossPeers() { return ContextLossPeersRun::get(); }
::testing::Environment* const kContextLossPeersEnvironment = ContextLossPeersRun::registerEnvironment();

const int kSessionWait = 60000;

// A GPU resource that cannot be built again in a new context.
K_CLASS_STATICS(UnreloadableResource);
class UnreloadableResource : public KInherits<KGLPlatformObject, UnreloadableResource_statics::typeNameVal> {
public:
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
    KResult reloadResources() override { return -5; }
};

class ViewerContextLoss : public ::testing::Test {
protected:
    void SetUp() override {
        if (!contextLossPeers().ready)
            SKIP_OR_FAIL_IN_CI() << contextLossPeers().skipReason;
        m_serverDisplay = contextLossPeers().value("TIGERVNC_NONE_DISPLAY");
        ASSERT_FALSE(m_serverDisplay.empty());
        const int port = contextLossPeers().port("TIGERVNC_NONE_PORT");
        ASSERT_NO_FATAL_FAILURE(openShownViewer(vncSessionEntry("contextloss", port, true).get(), kSessionWait,
                                                m_dispatcher, m_record, m_viewer));
        ASSERT_TRUE(showsServer(20000)) << compareSessionAreaWithServer(session(), m_serverDisplay);
    }

    void TearDown() override { closeShownViewer(m_dispatcher, m_record, m_viewer); }

    VLQtViewerWindow* session() const { return m_viewer->frames().front()->session(); }

    bool showsServer(int milliseconds) {
        return pumpUntil([&] { return compareSessionAreaWithServer(session(), m_serverDisplay).empty(); },
                         milliseconds);
    }

    // Draws a new picture on the server's screen.
    void changeServerScreen(const char* colour) {
        const std::string command = "DISPLAY=" + m_serverDisplay + " xsetroot -solid '" + std::string(colour) + "'";
        ASSERT_EQ(runPumping(command), "") << command;
    }

    std::string m_serverDisplay;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

}  // namespace

TEST_F(ViewerContextLoss, TheWindowMakesALostContextAnewAndShowsTheServerAgain) {
    if (std::system("command -v xsetroot >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "xsetroot is needed";
    LogCapture log;
    // Twice: a context made anew can be lost again.
    for (const char* colour : {"#3060a0", "#a06030"}) {
        SCOPED_TRACE(colour);
        const uint64_t before = session()->contextRecreations();
        session()->reportContextLostAtNextFrame();
        ASSERT_TRUE(pumpUntil([&] { return session()->contextRecreations() == before + 1; }, 5000));
        EXPECT_FALSE(session()->contextGivenUp());
        // The textures of the frame buffer went with the old context: the desktop is uploaded
        // whole again, and what the server draws next comes through the new context.
        EXPECT_TRUE(showsServer(10000)) << compareSessionAreaWithServer(session(), m_serverDisplay);
        ASSERT_NO_FATAL_FAILURE(changeServerScreen(colour));
        EXPECT_TRUE(showsServer(10000)) << compareSessionAreaWithServer(session(), m_serverDisplay);
    }
    EXPECT_TRUE(LogCapture::contains("Viewer: GL context lost: making it anew."));
    EXPECT_FALSE(LogCapture::contains("Viewer: assets reload failed with result [-5]."));
}

TEST_F(ViewerContextLoss, AWindowWhoseAssetsCannotBeLoadedAgainLogsItAndGivesTheContextUp) {
    KGLRenderManager* manager = session()->renderer()->renderManager();
    ASSERT_NE(manager, nullptr);
    KGLStateManager* state = manager->stateManager();
    ASSERT_NE(state, nullptr);
    KSmartPtr<UnreloadableResource> resource = kNew<UnreloadableResource>();
    state->registerPlatformObject(resource.get());
    LogCapture log;
    session()->reportContextLostAtNextFrame();
    EXPECT_TRUE(pumpUntil([&] { return session()->contextGivenUp(); }, 5000));
    state->unregisterPlatformObject(resource.get());
    EXPECT_TRUE(LogCapture::contains("Viewer: assets reload failed with result [-5]."));
    // No frame is drawn into a context given up.
    const uint64_t asked = session()->framesAsked();
    session()->frameWanted();
    settle();
    EXPECT_EQ(session()->framesAsked(), asked);
    EXPECT_FALSE(session()->makeCurrent());
}
