// The recording viewer: what each operation the dispatcher and the server connection ask of a
// viewer leaves in its call list (the dispatcher's tests read these lines), what it answers, and
// its failure observers.
#include "VLViewerStandIn.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct StandInCall {
    const char* line;
    std::function<void(VLViewerWithActions*)> call;
};

class FailureListener : public KObject {
public:
    // A null error is kept as "(null)", because a std::string must not be built from a null
    // pointer. It still adds an entry, so the size of errors equals the number of notifications
    // received.
    void failed(KString* error) { errors.push_back(error ? error->UTF8String() : "(null)"); }
    std::vector<std::string> errors;
};

class ViewerStandIn : public ::testing::Test {
protected:
    // The list of made viewers is static and outlasts a single test. Without this reset, a viewer
    // made by one test would still be listed in the next one run in the same process, and the
    // check for exactly one made viewer would depend on test order.
    void TearDown() override { VLViewerStandIn::resetMadeViewers(); }
};

}  // namespace

// All rows run in order on one viewer, and the whole list is compared after each. A call that
// writes nothing, writes twice or disturbs earlier lines therefore fails at its own row. After the
// third row, for example, the list must be "performAction zoomFit", "performAction (null)",
// "setServerConnection".
TEST_F(ViewerStandIn, WritesEachOperationItIsAskedAsOneLine) {
    // Two rows capture bitmap and mapping by reference, so both must be declared before the table
    // and stay alive until the loop has run.
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatUnset);
    KSmartPtr<KDictionary> mapping = KMutableDictionary::dictionary();
    // Flags are expected as 1 or 0 and null names as "(null)". Some arguments leave no trace: the
    // initCursor row passes 16, 8, 1, 2 and 2.0, but its line holds only whether there is a bitmap
    // and the size 16x8.
    const StandInCall rows[] = {
        {"performAction zoomFit", [](VLViewerWithActions* v) { v->performAction(KSTR("zoomFit"), nullptr, false); }},
        {"performAction (null)", [](VLViewerWithActions* v) { v->performAction(nullptr, nullptr, true); }},
        {"setServerConnection", [](VLViewerWithActions* v) { v->setServerConnection(nullptr); }},
        {"closeWindows", [](VLViewerWithActions* v) { v->closeWindows(); }},
        {"screenshotData 0x0", [](VLViewerWithActions* v) { v->screenshotData(0, 0); }},
        {"screenshotData 640x480", [](VLViewerWithActions* v) { v->screenshotData(640, 480); }},
        {"initializeViewOnly 1", [](VLViewerWithActions* v) { v->initializeViewOnly(true); }},
        {"initializeViewOnly 0", [](VLViewerWithActions* v) { v->initializeViewOnly(false); }},
        {"closeViewer 1", [](VLViewerWithActions* v) { v->closeViewer(true); }},
        {"closeViewer 0", [](VLViewerWithActions* v) { v->closeViewer(false); }},
        {"close", [](VLViewerWithActions* v) { v->close(); }},
        {"bringToFront", [](VLViewerWithActions* v) { v->bringToFront(); }},
        {"focusChanged 1", [](VLViewerWithActions* v) { v->focusChanged(true); }},
        {"focusChanged 0", [](VLViewerWithActions* v) { v->focusChanged(false); }},
        {"clipboardSending", [](VLViewerWithActions* v) { v->connectionClipboardSending(); }},
        {"clipboardSendingError -3", [](VLViewerWithActions* v) { v->connectionClipboardSendingError(-3); }},
        {"clipboardSent", [](VLViewerWithActions* v) { v->connectionClipboardSent(); }},
        {"clipboardRequested", [](VLViewerWithActions* v) { v->connectionClipboardRequested(); }},
        {"clipboardReceiving", [](VLViewerWithActions* v) { v->connectionClipboardReceiving(); }},
        {"clipboardReceivingError 7", [](VLViewerWithActions* v) { v->connectionClipboardReceivingError(7); }},
        {"clipboardReceived", [](VLViewerWithActions* v) { v->connectionClipboardReceived(); }},
        {"initCursor bitmap 16x8",
         [&bitmap](VLViewerWithActions* v) { v->initCursor(bitmap.get(), 16, 8, 1, 2, 2.0); }},
        {"initCursor none 0x0", [](VLViewerWithActions* v) { v->initCursor(nullptr, 0, 0, 0, 0, 1.0); }},
        {"refreshConnectionActions", [](VLViewerWithActions* v) { v->refreshConnectionActions(); }},
        {"refreshConnectionInfo", [](VLViewerWithActions* v) { v->refreshConnectionInfo(); }},
        {"appSettingsChanged", [](VLViewerWithActions* v) { v->appSettingsChanged(); }},
        {"shortcutNotice 1", [&mapping](VLViewerWithActions* v) { v->shortcutNotice(mapping.get(), true); }},
        {"shortcutNotice 0", [](VLViewerWithActions* v) { v->shortcutNotice(nullptr, false); }},
    };
    KSmartPtr<VLViewerStandIn> viewer = kNew<VLViewerStandIn>();
    VLViewerWithActions* asked = viewer.get();
    std::vector<std::string> expected;
    for (const StandInCall& row : rows) {
        row.call(asked);
        expected.push_back(row.line);
        // The expected list accumulates and the loop goes on after a mismatch, so one wrong line
        // makes the later rows fail too. The first row reported is the one that matters.
        EXPECT_EQ(viewer->calls(), expected) << row.line;
    }
    // The questions with a fixed answer leave no line.
    EXPECT_EQ(asked->windowHandle(), 0u);
    EXPECT_EQ(asked->recordingTime(), 0.0);
    // Null is a permitted argument for both observer calls, and neither may add a line.
    asked->addFailureObserver(nullptr);
    asked->removeFailureObserversWithTarget(nullptr);
    EXPECT_EQ(viewer->calls(), expected);
}

TEST_F(ViewerStandIn, AnswersTheScreenshotItWasGivenAndIsListedAsMade) {
    KSmartPtr<VLViewerStandIn> viewer = kNew<VLViewerStandIn>();
    VLViewerWithActions* asked = viewer.get();
    // Until a picture is set, the answer is null, whatever size is asked for.
    EXPECT_FALSE(asked->screenshotData(10, 10));
    KSmartPtr<KData> picture = KData::dataWithBytes("png", 3);
    viewer->setScreenshotData(picture.get());
    // The pointers are compared, so the viewer must hand back the very object it was given, not a
    // copy with equal bytes.
    EXPECT_EQ(asked->screenshotData(10, 10).get(), picture.get());
    // This has to be an ASSERT: the next line indexes element 0, which must not happen on an empty
    // list.
    ASSERT_EQ(VLViewerStandIn::madeViewers().size(), 1u);
    EXPECT_EQ(VLViewerStandIn::madeViewers()[0].get(), viewer.get());
}

TEST_F(ViewerStandIn, TellsItsFailureObserversUntilTheirTargetIsRemoved) {
    KSmartPtr<VLViewerStandIn> viewer = kNew<VLViewerStandIn>();
    VLViewerWithActions* asked = viewer.get();
    KSmartPtr<FailureListener> first = kNew<FailureListener>();
    KSmartPtr<FailureListener> second = kNew<FailureListener>();
    // The smart pointer returned by kSelector is a temporary that ends with this statement, so a
    // later fail() can reach the listener only through what the viewer itself has kept.
    asked->addFailureObserver(kSelector(first.get(), &FailureListener::failed).get());
    asked->addFailureObserver(kSelector(second.get(), &FailureListener::failed).get());
    viewer->fail(KSTR("broken"));
    // Removal goes by target and falls between the two failures. The first listener thus ends with
    // one error and the second with two, which shows that removing one target leaves the other
    // registered.
    asked->removeFailureObserversWithTarget(first.get());
    viewer->fail(nullptr);
    EXPECT_EQ(first->errors, std::vector<std::string>({"broken"}));
    EXPECT_EQ(second->errors, std::vector<std::string>({"broken", "(null)"}));
    // Each fail() writes one line however many observers it tells, and adding or removing
    // observers writes none.
    EXPECT_EQ(viewer->calls(), std::vector<std::string>({"fail broken", "fail (null)"}));
}
