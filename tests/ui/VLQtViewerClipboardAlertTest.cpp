// A viewer over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py) on
// 127.0.0.1: files the server copies raise the clipboard's question over the session window, and
// the user answers it with the test display's pointer. Its button downloads the files byte for
// byte; its close button leaves them where they are; the "please wait" question that follows is
// taken away by the next one, and a question whose time runs out leaves the screen.
#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../support/TestSkips.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"

#include "VLGLAlert.h"
#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "VLRemoteConnectionVLP.h"
#include "clipboard/VLPClipboardClient.h"
#include "connection/MVLFileDownloadUI.h"
#include "controls/KGLButton.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/VLPSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kSessionWait = 60000;

KSmartPtr<VLPSettings> vuneEntry(const VUNEPeer& peer, const VUNEPeer::Options& options) {
    KSmartPtr<VLPSettings> vlp = vunePasswordEntry("files", peer, options);
    if (vlp)
        vlp->setClipboardAutoSyncEnabled(true);
    return vlp;
}

K_CLASS_STATICS(FolderChoice);
// Saves every download into one folder, as if the user had chosen it in the dialog.
class FolderChoice : public KInheritsImplements1<KObject, MVLFileDownloadUI, FolderChoice_statics::typeNameVal> {
public:
    explicit FolderChoice(std::string folder) : m_folder(std::move(folder)) {}
    KSmartPtr<KString> chooseDestination(KString*, KString*) override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_asked;
        return KString::stringWithUTF8String(m_folder.c_str());
    }
    KSmartPtr<MVLFileDownloadProgress> progressWindow(int64_t, int64_t) override { return nullptr; }
    void showDownloadError(KString*, KString*, KString*) override {}
    int asked() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_asked;
    }

private:
    std::mutex m_lock;
    const std::string m_folder;
    int m_asked = 0;
};

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class ViewerClipboardAlert : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null") != 0) {
            SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
            return;
        }
        // Room for the question over the remote screen.
        m_options.videoSize = "640x400";
        if (!m_peer.start(m_options)) {
            SKIP_OR_FAIL_IN_CI() << m_peer.failure();
            return;
        }
        m_root = m_peer.runDirectory() + "/alert-files";
        ASSERT_EQ(0, ::mkdir(m_root.c_str(), 0700));
        KSmartPtr<VLPSettings> entry = vuneEntry(m_peer, m_options);
        ASSERT_TRUE(entry);
        ASSERT_NO_FATAL_FAILURE(openShownViewer(entry.get(), kSessionWait, m_dispatcher, m_record, m_viewer));
        ASSERT_TRUE(pumpUntil([&] { return server()->state() == kVLServerConnectionFramebufferFetched; }, kSessionWait))
            << m_peer.logText();
        ASSERT_TRUE(pumpUntil(
            [&] {
                return m_peer.logText().find("clipboard-client-caps autoSync=1 fileContract=1") != std::string::npos;
            },
            kSessionWait))
            << m_peer.logText();
        auto* connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(server()->connection()));
        ASSERT_TRUE(connection);
        ASSERT_TRUE(pumpUntil([&] { return bool(connection->settings()->clipboardCanSendPromises()); }, 20000));
        m_module = connection->clipboardModule();
        ASSERT_TRUE(m_module);
        m_module->setDownloadUI(m_choice.get());
        // The remote screen settles before the picture without a question is taken: two grabs a
        // moment apart agree.
        m_before = area();
        pumpUntil(
            [&] {
                pumpUntil([] { return false; }, 250);
                const bool settled = !m_before.empty() && changedPixels() == 0;
                m_before = area();
                return settled;
            },
            20000);
        ASSERT_FALSE(m_before.empty());
    }

    void TearDown() override {
        m_module = nullptr;
        closeShownViewer(m_dispatcher, m_record, m_viewer);
    }

    VLServerConnection* server() const { return m_record->serverConnection(); }
    VLQtViewerWindow* session() const { return m_viewer->frames().front()->session(); }
    VLGLRenderer* renderer() const { return session()->renderer(); }
    VLGLAlert* alert() const { return renderer()->alert(); }

    std::vector<uint32_t> area() {
        int w = 0, h = 0;
        return grabSessionArea(session(), &w, &h);
    }
    int changedPixels() {
        const std::vector<uint32_t> now = area();
        if (now.size() != m_before.size())
            return int(std::max(now.size(), m_before.size()));
        int count = 0;
        for (size_t i = 0; i < now.size(); ++i)
            if (!samePixel(now[i], m_before[i], 8))
                ++count;
        return count;
    }
    // The question is over the session, fully faded in, and the screen shows it.
    bool questionShown() {
        return pumpUntil([&] { return alert() && alert()->isShowing() && alert()->alphaNonatomic() >= 1.0f; }, 20000) &&
               pumpUntil([&] { return changedPixels() > 500; }, 5000);
    }
    bool questionGone(int milliseconds) {
        return pumpUntil([&] { return (!alert() || !alert()->isShowing()) && changedPixels() == 0; }, milliseconds);
    }

    // The centre of one of the alert's buttons in the session window's pixels (the scene's y
    // goes up).
    void centreOf(KGLSprite* button, int* x, int* y) {
        const KRect frame = alert()->frame();
        const KRect inner = button->frame();
        *x = int(frame.x + inner.x + inner.width / 2);
        *y = int(session()->height() - (frame.y + inner.y + inner.height / 2));
    }
    void pointerTo(int x, int y) {
        runPumping("DISPLAY='" + testDisplay() + "' xdotool mousemove --window " + std::to_string(session()->winId()) +
                   " " + std::to_string(x) + " " + std::to_string(y));
        pumpUntil([] { return false; }, 400);
    }
    void clickAt(int x, int y) {
        pointerTo(x, y);
        runPumping("DISPLAY='" + testDisplay() + "' xdotool click 1");
        pumpUntil([] { return false; }, 200);
    }
    void pressYes() {
        int x = 0, y = 0;
        centreOf(alert()->yesButton(), &x, &y);
        clickAt(x, y);
    }
    // The close button shows once the pointer rests on the question.
    void pressClose() {
        int x = 0, y = 0;
        centreOf(alert()->yesButton(), &x, &y);
        pointerTo(x, y - 20);
        ASSERT_TRUE(pumpUntil([&] { return alert()->closeButton()->isVisible(); }, 5000));
        pumpUntil([] { return false; }, 400);
        centreOf(alert()->closeButton(), &x, &y);
        clickAt(x, y);
    }
    // The pointer away from the question, so that it can fade.
    void pointerAway() { pointerTo(session()->width() - 5, session()->height() - 5); }

    // The server offers files of a folder of its own (the JSON its clipboard side reads).
    void offer(const std::string& folder, const std::vector<std::string>& items, bool hold) {
        std::string list;
        for (const std::string& item : items)
            list += (list.empty() ? "\"" : ", \"") + item + "\"";
        writeFile(m_peer.runDirectory() + "/clipboard-files-offer.json",
                  "{\"root\": \"" + folder + "\", \"items\": [" + list + "]" + (hold ? ", \"hold\": true" : "") + "}");
    }

    VUNEPeer m_peer;
    VUNEPeer::Options m_options;
    std::string m_root;
    KSmartPtr<FolderChoice> m_choice = kNew<FolderChoice>(std::string());
    KSmartPtr<VLPClipboardClient> m_module;
    std::vector<uint32_t> m_before;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

}  // namespace

// The server's offer shows as a question with its button; pressing it asks the server for the
// files, the "please wait" question stands until the server's files are ready, which replaces
// it, and the files arrive whole in the chosen folder. The last question fades after its time.
TEST_F(ViewerClipboardAlert, PressingTheOffersButtonDownloadsTheServersFiles) {
    if (HasFatalFailure() || IsSkipped())
        return;
    const std::string remote = m_root + "/remote";
    const std::string downloads = m_root + "/downloads";
    ASSERT_EQ(0, ::mkdir(remote.c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(downloads.c_str(), 0700));
    m_choice = kNew<FolderChoice>(downloads);
    m_module->setDownloadUI(m_choice.get());
    const std::string big = randomBytes(1536 * 1024 + 11, 7);
    writeFile(remote + "/big.bin", big);
    writeFile(remote + "/note.txt", "a note");

    pointerAway();
    offer(remote, {"big.bin", "note.txt"}, false);
    ASSERT_TRUE(questionShown()) << "the offer's question did not show: " << changedPixels() << " pixels\n"
                                 << m_peer.logText();
    EXPECT_EQ(VLPClipboardClient::FileAskReceive, m_module->fileContractState());
    EXPECT_TRUE(alert()->yesButton()->isEnabled());
    EXPECT_DOUBLE_EQ(20.0, alert()->timeout());
    EXPECT_EQ(std::string::npos, m_peer.logText().find("clipboard-accept")) << "nothing is asked before the user says";

    pressYes();
    ASSERT_TRUE(pumpUntil([&] { return m_peer.logText().find("clipboard-accept") != std::string::npos; }, 10000))
        << m_peer.logText();
    ASSERT_TRUE(pumpUntil([&] { return fileBytes(downloads + "/big.bin").size() == big.size(); }, 60000))
        << m_peer.logText();
    EXPECT_EQ(big, fileBytes(downloads + "/big.bin"));
    EXPECT_EQ("a note", fileBytes(downloads + "/note.txt"));
    EXPECT_EQ(1, m_choice->asked());
    // "Files are ready to transfer." (four seconds) took the place of the "please wait" question
    // that stays until answered, and goes by itself.
    EXPECT_DOUBLE_EQ(4.0, alert()->timeout());
    pointerAway();
    EXPECT_TRUE(questionGone(15000)) << changedPixels() << " pixels still differ";
    EXPECT_EQ(VLPClipboardClient::FileIdle, m_module->fileContractState());
}

// Closing the offer's question downloads nothing; accepting an offer and then closing the
// "please wait" question that stays withdraws the request from the server, nothing arrives, and
// the "canceled" question that follows leaves the screen after its time.
TEST_F(ViewerClipboardAlert, ClosingTheQuestionDownloadsNothing) {
    if (HasFatalFailure() || IsSkipped())
        return;
    const std::string remote = m_root + "/remote";
    const std::string downloads = m_root + "/downloads";
    ASSERT_EQ(0, ::mkdir(remote.c_str(), 0700));
    m_choice = kNew<FolderChoice>(downloads);
    m_module->setDownloadUI(m_choice.get());
    writeFile(remote + "/kept.txt", "stays on the server");

    pointerAway();
    offer(remote, {"kept.txt"}, false);
    ASSERT_TRUE(questionShown()) << m_peer.logText();
    ASSERT_NO_FATAL_FAILURE(pressClose());
    pointerAway();
    EXPECT_TRUE(questionGone(5000)) << "the closed question stayed: " << changedPixels() << " pixels";
    // Time for a wrong accept to reach the server: none may come.
    pumpUntil([] { return false; }, 1500);
    EXPECT_EQ(std::string::npos, m_peer.logText().find("clipboard-accept")) << m_peer.logText();
    EXPECT_FALSE(exists(downloads + "/kept.txt"));

    offer(remote, {"kept.txt"}, true);
    ASSERT_TRUE(questionShown()) << m_peer.logText();
    pressYes();
    ASSERT_TRUE(pumpUntil([&] { return m_peer.logText().find("clipboard-accept") != std::string::npos; }, 10000))
        << m_peer.logText();
    // The "please wait" question stays until it is answered.
    ASSERT_TRUE(pumpUntil([&] { return alert()->isShowing() && alert()->timeout() < 0; }, 5000));
    EXPECT_FALSE(alert()->yesButton()->isEnabled());
    EXPECT_EQ(VLPClipboardClient::FileRemoteIndexing, m_module->fileContractState());
    ASSERT_NO_FATAL_FAILURE(pressClose());
    EXPECT_TRUE(pumpUntil([&] { return m_peer.logText().find("clipboard-cancel") != std::string::npos; }, 10000))
        << m_peer.logText();
    EXPECT_EQ(VLPClipboardClient::FileIdle, m_module->fileContractState());
    // "Clipboard canceled on remote device" for four seconds.
    EXPECT_TRUE(pumpUntil([&] { return alert()->isShowing() && alert()->timeout() == 4.0; }, 5000));
    pointerAway();
    EXPECT_TRUE(questionGone(15000)) << changedPixels() << " pixels still differ";
    EXPECT_FALSE(exists(downloads + "/kept.txt"));
    EXPECT_EQ(0, m_choice->asked());
    EXPECT_EQ(0u, m_module->receiveContractCount());
}
