// What the connection does with the engine's reports: desktop sizes and display lists, the
// pointer position, and the first-frame progress.
#include "RFBConnectionTestRenderer.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

namespace {

// A running session without a thread: a 100 x 100 frame buffer whose first frame arrived.
class EventsTestConnection : public RFBConnection {
public:
    explicit EventsTestConnection(SessionTestRenderer* renderer) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_settings = vncEntry("127.0.0.1", 5900);
        m_rfbSettings = kQueryClass<RFBSettings>(m_settings);
        m_renderer = renderer;
        ensureFramebufferLayer();
        m_framebuffer->setInternalFormat(RFBClient::formatRGBA32);
        m_framebuffer->setPhysicalSize(100, 100);
        renderer->setDesktopRect(KIntRect{0, 0, 100, 100});
        m_state = stateRunning;
        m_firstFrameComplete = true;
    }
    void setFirstFrameComplete(bool complete) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_firstFrameComplete = complete;
    }
    void setReconnected(bool reconnected) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_reconnected = reconnected;
    }
    RFBSettings* entry() { return m_rfbSettings.get(); }
    bool fullUpdateWanted() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_fullUpdateWanted;
    }
};

KSmartPtr<KArray> displayList(std::initializer_list<uint32_t> ids) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (uint32_t id : ids)
        list->addObject(KDictionary::dictionaryWithObjectForKey(KNumber::numberWithUnsignedInt(id), KSTR("displayId")));
    return KSmartPtr<KArray>(list.get());
}

struct EventsFixture {
    KSmartPtr<SessionTestRenderer> renderer = kNew<SessionTestRenderer>();
    KSmartPtr<EventsTestConnection> connection = kNew<EventsTestConnection>(renderer.get());
    KSmartPtr<SessionEventRecorder> recorder = kNew<SessionEventRecorder>();
    EventsFixture() { recorder->observe(connection.get()); }
    ~EventsFixture() { connection->cancel(); }
};

}  // namespace

TEST(RFBConnectionEvents, DesktopSizesAndDisplayLists) {
    EventsFixture f;
    RFBConnection* c = f.connection.get();
    // A display information that cannot be real changes nothing.
    EXPECT_EQ(c->rfbClientDidReceiveDisplayInfo(nullptr, 6000, 6004, nullptr, false, 6000, 6004, 1),
              KResultRFBInvalidServerData);
    EXPECT_EQ(c->framebuffer()->size().width, 100);
    EXPECT_EQ(f.recorder->count("size"), 0u);

    EXPECT_EQ(c->rfbClientDidResizeDesktop(nullptr, 200, 150, 200, 150), KResultOK);
    EXPECT_EQ(c->framebuffer()->size().width, 200);
    EXPECT_EQ(c->framebuffer()->size().height, 150);
    EXPECT_FALSE(c->framebuffer()->isComplete());
    EXPECT_EQ(f.renderer->desktopRect().height, 150);
    EXPECT_EQ(c->framebufferLayer()->frame().width, 200);
    EXPECT_TRUE(f.connection->fullUpdateWanted());
    EXPECT_EQ(f.recorder->lines(), std::vector<std::string>{"size 200x150"});

    // The same size again: nothing to tell.
    EXPECT_EQ(c->rfbClientDidResizeDesktop(nullptr, 200, 150, 200, 150), KResultOK);
    EXPECT_EQ(f.recorder->count("size"), 1u);

    // A first display list is a change, the same list again is not.
    EXPECT_EQ(c->rfbClientDidReceiveDisplayInfo(nullptr, 200, 150, displayList({5, 6}), false, 200, 150, 5), KResultOK);
    EXPECT_EQ(f.recorder->count("size"), 2u);
    EXPECT_EQ(c->rfbClientDidReceiveDisplayInfo(nullptr, 200, 150, displayList({5, 6}), false, 200, 150, 5), KResultOK);
    EXPECT_EQ(f.recorder->count("size"), 2u);

    // A logical size beside the physical one: the frame buffer is scaled.
    EXPECT_EQ(c->rfbClientDidReceiveDisplayInfo(nullptr, 400, 300, displayList({5, 6}), false, 200, 150, 5), KResultOK);
    EXPECT_DOUBLE_EQ(c->framebuffer()->scale(), 0.5);
    EXPECT_EQ(f.renderer->desktopRect().width, 400);
    EXPECT_EQ(f.recorder->lines().back(), "size 400x300");
    // The layer's frame stays the picture's pixels; its logical rectangle is the desktop's.
    EXPECT_EQ(c->framebufferLayer()->frame().width, 200);
    const KIntRect logical = c->framebufferLayer()->logicalRect();
    EXPECT_EQ(logical.width, 400);
    EXPECT_EQ(logical.height, 300);
}

TEST(RFBConnectionEvents, ThePointerPosition) {
    {
        EventsFixture f;
        f.connection->rfbClientDidMoveCursor(nullptr, 10, 20);
        EXPECT_EQ(f.recorder->lines(), std::vector<std::string>{"cursor 10,20"});
        EXPECT_EQ(f.connection->cursorPosition().x, 10);
        // Right after a reconnect the server's (0, 0) is not where the user left the pointer.
        f.connection->setReconnected(true);
        f.connection->rfbClientDidMoveCursor(nullptr, 0, 0);
        f.connection->rfbClientDidMoveCursor(nullptr, 3, 4);
        EXPECT_EQ(f.recorder->lines(), (std::vector<std::string>{"cursor 10,20", "cursor 3,4"}));
    }
    {
        EventsFixture f;
        // An UltraVNC server's pointer reports do not move the local cursor.
        f.connection->entry()->setServerType(KSTR("ultra"));
        f.connection->rfbClientDidMoveCursor(nullptr, 1, 1);
        EXPECT_EQ(f.recorder->count("cursor"), 0u);
    }
}

TEST(RFBConnectionEvents, ProgressStopsWithTheFirstFullFrame) {
    EventsFixture f;
    f.recorder->continueOnEstablished = true;
    f.connection->setFirstFrameComplete(false);
    f.connection->rfbClientDidUpdateFramebuffer(nullptr, false, KIntRect{0, 0, 100, 25});
    f.connection->rfbClientDidUpdateFramebuffer(nullptr, false, KIntRect{0, 0, 100, 50});
    EXPECT_EQ(f.connection->rfbClientDidUpdateFramebuffer(nullptr, true, KIntRect{0, 0, 100, 100}), KResultOK);
    f.connection->rfbClientDidUpdateFramebuffer(nullptr, false, KIntRect{0, 0, 10, 10});
    f.connection->rfbClientDidUpdateFramebuffer(nullptr, true, KIntRect{0, 0, 10, 10});
    EXPECT_EQ(f.recorder->lines(), (std::vector<std::string>{"progress 25", "progress 50", "established"}));
}
