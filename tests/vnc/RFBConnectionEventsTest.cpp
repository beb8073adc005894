// What the connection does with the engine's reports: desktop sizes and display lists, the
// pointer position, and the first-frame progress.
#include "RFBConnectionTestRenderer.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

namespace {

// A w x h cursor of one colour, RGBA32.
KSmartPtr<KBitmap> plainCursor(int64_t width, int64_t height, uint32_t rgba) {
    std::vector<uint32_t> pixels(size_t(width * height), rgba);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

uint32_t pixelAt(KBitmap* bitmap, int64_t x, int64_t y) {
    uint32_t value = 0;
    std::memcpy(&value, bitmap->rowPointer(y) + x * 4, 4);
    return value;
}

// The built-in arrow: 24 x 24, hot spot (4, 4) at its tip, a dark outline round a light fill,
// clear away from it.
void expectArrow(KBitmap* image, KIntPoint hotspot) {
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), KBitmapFormatRGBA32);
    EXPECT_EQ(image->size().width, 24);
    EXPECT_EQ(image->size().height, 24);
    EXPECT_EQ(hotspot.x, 4);
    EXPECT_EQ(hotspot.y, 4);
    EXPECT_EQ(pixelAt(image, 4, 4), 0xFF000000u);
    EXPECT_EQ(pixelAt(image, 6, 8), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(image, 20, 4) >> 24, 0u);
}

}  // namespace

TEST(RFBConnectionEvents, ThePointerIsTheBuiltInArrowUntilTheServerSendsAShape) {
    EventsFixture f;
    RFBConnection* c = f.connection.get();
    expectArrow(c->cursorImage().get(), c->cursorHotspot());

    struct Row {
        const char* name;
        bool rich;
        double scale;
        const char* shown;  // the cursor-shape event
        int64_t width;      // 0: the arrow
    };
    const Row rows[] = {
        {"an Apple cursor is shown as sent", false, 2.0, "shape 16x16 at 6,8", 16},
        {"a rich cursor at scale 1 is shown as sent", true, 1.0, "shape 16x16 at 6,8", 16},
        {"a rich cursor on a doubled screen is halved", true, 2.0, "shape 8x8 at 3,4", 8},
        {"a rich cursor on a screen scaled by 1.6 shrinks as much", true, 1.6, "shape 10x10 at 3,5", 10},
        {"a rich cursor on a screen scaled down is the arrow", true, 0.5, "shape 24x24 at 4,4", 0},
    };
    KSmartPtr<KBitmap> sent = plainCursor(16, 16, 0xFF0000FFu);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        c->framebuffer()->setScale(row.scale);
        const uint64_t before = f.recorder->count("shape");
        EXPECT_EQ(c->rfbClientDidChangeCursorShape(nullptr, sent.get(), 6, 8, row.rich), KResultOK);
        ASSERT_EQ(f.recorder->count("shape"), before + 1);
        EXPECT_EQ(f.recorder->lines().back(), row.shown);
        KSmartPtr<KBitmap> image = c->cursorImage();
        if (row.width == 0) {
            expectArrow(image.get(), c->cursorHotspot());
            continue;
        }
        ASSERT_TRUE(image);
        // The session keeps a copy: the decoder's bitmap is rewritten by the next shape.
        EXPECT_NE(image.get(), sent.get());
        EXPECT_EQ(image->size().width, row.width);
        EXPECT_EQ(pixelAt(image.get(), 0, 0), 0xFF0000FFu);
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
