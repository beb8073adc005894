#include "VLAppleDrag.h"

#include "core/KData.h"
#include "core/KString.h"

#include <gtest/gtest.h>

namespace {

KSmartPtr<KData> scrap() {
    static const uint8_t bytes[] = {0, 0, 0, 1, 'T', 'E', 'X', 'T'};
    return KData::dataWithBytes(bytes, sizeof bytes);
}

TEST(VLAppleDrag, SessionsHaveNonZeroIDsAndEachStartReplacesTheLast) {
    KSmartPtr<VLAppleDrag> drag = kNew<VLAppleDrag>();
    EXPECT_EQ(drag->sessionID(), 0u);
    const uint32_t first = drag->startDragSession();
    const uint32_t second = drag->startDragSession();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_EQ(drag->sessionID(), second);
    EXPECT_NE(drag->startDropSession(), 0u);
}

// A reply is taken only while a drag session is open and has not expired.
TEST(VLAppleDrag, RepliesOutsideAnOpenDragAreRefusedAndLeaveTheItems) {
    struct Case {
        const char* what;
        double lifetime;
        bool open;
        bool drop;
    } cases[] = {
        {"no session open", 10, false, false},
        {"the session expired", -1, true, false},
        {"a drop session", 10, true, true},
        {"after the session finished", 10, true, false},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLAppleDrag> drag = kNew<VLAppleDrag>(c.lifetime);
        uint32_t id = 7;
        if (c.open)
            id = c.drop ? drag->startDropSession() : drag->startDragSession();
        if (std::string(c.what) == "after the session finished")
            drag->finishSession();
        drag->contents()->setString(KSTR("kept"));
        EXPECT_EQ(drag->processServerDragReply(id, scrap()), KResultFail) << c.what;
        KSmartPtr<KString> kept = drag->contents()->string();
        ASSERT_TRUE(kept) << c.what;
        EXPECT_STREQ(kept->UTF8String(), "kept") << c.what;
    }
}

TEST(VLAppleDrag, TheSessionsOwnReplyReplacesTheItemsWithTheScrapData) {
    KSmartPtr<VLAppleDrag> drag = kNew<VLAppleDrag>();
    const uint32_t id = drag->startDragSession();
    drag->contents()->setString(KSTR("old"));
    // A list that runs past its bytes is refused, and nothing old is left that could pass for
    // the server's items.
    EXPECT_EQ(drag->processServerDragReply(id, scrap()), KResultFail);
    EXPECT_TRUE(drag->contents()->isEmpty());
    // One text flavour with no tags: the server's items replace the old ones.
    drag->contents()->setString(KSTR("old"));
    static const uint8_t text[] = {0,   0,   0,   1,   0,   0,   0,   22,  'p', 'u', 'b', 'l', 'i', 'c', '.',
                                   'u', 't', 'f', '8', '-', 'p', 'l', 'a', 'i', 'n', '-', 't', 'e', 'x', 't',
                                   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   3,   'n', 'e', 'w'};
    EXPECT_EQ(drag->processServerDragReply(id, KData::dataWithBytes(text, sizeof text)), KResultOK);
    KSmartPtr<KString> items = drag->contents()->string();
    ASSERT_TRUE(items);
    EXPECT_STREQ(items->UTF8String(), "new");
}

// The reply's session ID is not compared: while the drag is open, a reply under any ID (the
// drag's own, another, 0) fills the contents.
TEST(VLAppleDrag, AReplyUnderAnySessionIDIsTakenWhileTheDragIsOpen) {
    static const uint8_t text[] = {0,   0,   0,   1,   0,   0,   0,   22,  'p', 'u', 'b', 'l', 'i', 'c', '.',
                                   'u', 't', 'f', '8', '-', 'p', 'l', 'a', 'i', 'n', '-', 't', 'e', 'x', 't',
                                   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   3,   'n', 'e', 'w'};
    KSmartPtr<VLAppleDrag> drag = kNew<VLAppleDrag>();
    const uint32_t id = drag->startDragSession();
    for (const uint32_t replyID : {id ^ 0x5A5A5A5Au, id + 1, 0u}) {
        drag->contents()->setString(KSTR("old"));
        EXPECT_EQ(drag->processServerDragReply(replyID, KData::dataWithBytes(text, sizeof text)), KResultOK) << replyID;
        KSmartPtr<KString> items = drag->contents()->string();
        ASSERT_TRUE(items);
        EXPECT_STREQ(items->UTF8String(), "new");
    }
}

// Files go to the server only from a pending drop, and only those the user dropped.
TEST(VLAppleDrag, DroppedFilesAreHandedOutOnlyWhileTheDropIsPending) {
    const std::vector<std::string> files = {"/home/user/report 1.pdf", "/home/user/Fotos/Über.jpg"};
    KSmartPtr<VLAppleDrag> drag = kNew<VLAppleDrag>();
    drag->setDroppedFiles(files);
    EXPECT_TRUE(drag->pendingDroppedFiles().empty()) << "no drop yet";
    drag->startDragSession();
    EXPECT_TRUE(drag->pendingDroppedFiles().empty()) << "a drag is no drop";
    drag->startDropSession();
    EXPECT_EQ(drag->pendingDroppedFiles(), files);
    drag->finishSession();
    EXPECT_TRUE(drag->pendingDroppedFiles().empty()) << "after the drop";

    KSmartPtr<VLAppleDrag> expired = kNew<VLAppleDrag>(-1);
    expired->setDroppedFiles(files);
    expired->startDropSession();
    EXPECT_TRUE(expired->pendingDroppedFiles().empty()) << "expired drop";
}

}  // namespace
