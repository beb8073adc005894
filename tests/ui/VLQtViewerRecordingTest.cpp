// A viewer over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py) on
// 127.0.0.1, read back from the test display: while the session records, the blinking recording
// indicator with "REC: " and the recorded time stands at the top right of the session area, and
// it goes when the recording stops; the recording is written. The connection card tells the
// remote user and the session's connected time that the server connection keeps.
#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../support/TestSkips.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"

#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "connection/VLRemoteConnection.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/VLPSettings.h"

#include <QAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kSessionWait = 60000;

std::string text(KString* value) { return value && value->UTF8String() ? value->UTF8String() : ""; }

K_CLASS_STATICS(ReconnectCount);

// Counts the reconnections of a connection that have ended (the protocol thread tells them).
class ReconnectCount : public KInherits<KObject, ReconnectCount_statics::typeNameVal> {
public:
    void ended(VLRemoteConnection*) { ++ends; }
    std::atomic<int> ends{0};
};

class ViewerRecording : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_peer.start(m_options))
            SKIP_OR_FAIL_IN_CI() << m_peer.failure();
        KSmartPtr<VLPSettings> entry = vunePasswordEntry("recorded", m_peer, m_options);
        ASSERT_TRUE(entry);
        ASSERT_NO_FATAL_FAILURE(openShownViewer(entry.get(), kSessionWait, m_dispatcher, m_record, m_viewer));
        ASSERT_TRUE(pumpUntil([&] { return server()->state() == kVLServerConnectionFramebufferFetched; }, kSessionWait))
            << m_peer.logText();
    }

    void TearDown() override { closeShownViewer(m_dispatcher, m_record, m_viewer); }

    VLServerConnection* server() const { return m_record->serverConnection(); }
    VLQtViewerWindow* session() const { return m_viewer->frames().front()->session(); }

    // The session area's top-right corner, where the indicator stands.
    std::vector<uint32_t> corner(int* width) {
        int w = 0, h = 0;
        const std::vector<uint32_t> all = grabSessionArea(session(), &w, &h);
        std::vector<uint32_t> part;
        const int cw = std::min(w, 240), ch = std::min(h, 80);
        for (int y = 0; y < ch; ++y)
            for (int x = w - cw; x < w; ++x)
                part.push_back(all[size_t(y) * size_t(w) + size_t(x)]);
        *width = cw;
        return part;
    }
    static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size())
            return int(std::max(a.size(), b.size()));
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (!samePixel(a[i], b[i], 8))
                ++count;
        return count;
    }

    VUNEPeer m_peer;
    VUNEPeer::Options m_options;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

}  // namespace

TEST_F(ViewerRecording, TheBlinkingIndicatorShowsTheRecordedTimeWhileTheSessionRecords) {
    int width = 0;
    // The corner as drawn once the first picture stands: two grabs a moment apart agree.
    std::vector<uint32_t> before = corner(&width);
    pumpUntil(
        [&] {
            pumpUntil([] { return false; }, 200);
            std::vector<uint32_t> now = corner(&width);
            const bool same = !now.empty() && differing(before, now) == 0;
            before = std::move(now);
            return same;
        },
        10000);
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(m_viewer->recordingText()) << "nothing records yet";
    // The toolbar offers the recording of a VUNE session, not yet ticked.
    ASSERT_FALSE(m_viewer->frames().empty());
    QAction* record = m_viewer->frames().front()->actionForKey("recording");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isVisible());
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(record->isChecked());

    // A VUNE session starts recording on a new connection: the window shows the reconnection until
    // it ends, and only then the indicator alone.
    KSmartPtr<ReconnectCount> reconnects = kNew<ReconnectCount>();
    ASSERT_TRUE(server()->connection());
    server()->connection()->reconnectEndObservers.addObserver(kSelector(reconnects.get(), &ReconnectCount::ended));
    const std::string path = m_peer.runDirectory() + "/viewer.vrec";
    server()->recordingPathChosen(KString::stringWithUTF8String(path.c_str()));
    ASSERT_GT(server()->recordingStartTime(), 0) << "the VUNE connection did not take the recording";
    EXPECT_TRUE(pumpUntil([&] { return reconnects->ends > 0; }, kSessionWait))
        << "the recording's connection never came";
    // A slow machine can still draw the new connection's first picture without the indicator for a
    // moment: the blinking counts once the indicator has stood in three grabs in a row.
    std::vector<uint32_t> now;
    int shownInARow = 0;
    EXPECT_TRUE(pumpUntil(
        [&] {
            pumpUntil([] { return false; }, 100);
            now = corner(&width);
            shownInARow = differing(before, now) > 100 ? shownInARow + 1 : 0;
            return shownInARow == 3;
        },
        10000))
        << "the indicator did not appear: " << differing(before, now) << " pixels changed";
    EXPECT_EQ(text(m_viewer->recordingText()).rfind("REC: 00:0", 0), 0u) << text(m_viewer->recordingText());

    // Over five seconds the picture blinks: some grabs show it, some only the text.
    int most = 0, fewest = int(before.size());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        pumpUntil([] { return false; }, 250);
        const int changed = differing(before, corner(&width));
        most = std::max(most, changed);
        fewest = std::min(fewest, changed);
    }
    EXPECT_GT(most - fewest, 50) << "the indicator's picture did not blink (" << fewest << " to " << most << ")";
    EXPECT_GT(fewest, 0) << "the text should stay while the picture blinks";
    const std::string later = text(m_viewer->recordingText());
    // Five seconds of blinking after the reconnection and the indicator's wait.
    EXPECT_TRUE(later >= "REC: 00:05" && later <= "REC: 00:09") << later;

    m_viewer->performAction(KSTR("recordingStop"), nullptr, false);
    EXPECT_FALSE(m_viewer->recordingText());
    EXPECT_TRUE(pumpUntil(
        [&] {
            now = corner(&width);
            return differing(before, now) == 0;
        },
        5000))
        << "the indicator stayed: " << differing(before, now) << " pixels";
    std::ifstream file(path, std::ios::binary);
    std::string header(15, '\0');
    file.read(&header[0], 15);
    EXPECT_EQ(header.substr(0, 3), "VLP") << "the recording was not written";
}

TEST_F(ViewerRecording, TheCardTellsTheRemoteUserAndTheSessionsTime) {
    auto* info = kQueryClass<VLRemoteConnectionInfo>(server()->connectionInfo());
    ASSERT_TRUE(info);
    // The remote user as the session reports it, and two seconds of session.
    info->setUserInfo(nullptr, KSTR("Remote Tester"));
    pumpUntil([] { return false; }, 2200);
    m_viewer->performAction(KSTR("connectionInfoShow"), nullptr, false);
    const std::string card = text(m_viewer->connectionInfoText());
    EXPECT_NE(card.find("Remote Tester"), std::string::npos) << card;
    int minutes = -1, seconds = -1;
    const size_t at = card.find("Duration: ");
    ASSERT_NE(at, std::string::npos) << card;
    ASSERT_EQ(2, std::sscanf(card.c_str() + at, "Duration: %d:%d", &minutes, &seconds)) << card;
    const double counted = info->connectedDuration();
    EXPECT_GE(counted, 2.0);
    EXPECT_NEAR(double(minutes * 60 + seconds), counted, 1.5) << card;
    // The shown card follows the time.
    pumpUntil([&] { return text(m_viewer->connectionInfoText()) != card; }, 10000);
    const std::string next = text(m_viewer->connectionInfoText());
    EXPECT_NE(next, card);
    m_viewer->performAction(KSTR("connectionInfoHide"), nullptr, false);
}
