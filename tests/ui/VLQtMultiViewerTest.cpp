// The multi-viewer's Qt side on the test display: the front that the class factory makes for
// "VLQtMultiViewer" opens its window with the tiles, draws them with OpenGL (a tile whose picture
// is known is found on the screen), hands the toolbar's actions, the dropped entries, the settings
// dialog's changes and the credential dialog's answers to a recording controller, and holds a
// credential request back while the settings dialog is open.
#include "UITestEnvironment.h"

#include "../support/TestSkips.h"

#include "RFBClient.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLMultiViewerItem.h"
#include "VLGLMultiViewerPager.h"
#include "VLGLMultiViewerRenderer.h"
#include "VLMVAuthDialogController.h"
#include "VLMVRendererView.h"
#include "VLMVSettingsDialog.h"
#include "VLQtMultiViewer.h"
#include "connection/RFBFramebuffer.h"
#include "controls/KGLButton.h"
#include "controls/KGLSlider.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "requesters/VLSessionRequest.h"
#include "shell/VLPlatformHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Xlib's macros last.
#include "ViewerScreens.h"

namespace {

std::string text(KString* value) { return value ? KString::UTF8String(value) : ""; }

K_CLASS_STATICS(RecordingMultiViewerController);

// What the front tells its controller, as lines ("observe 2", "setting multiViewerShowUserIcon 0").
class RecordingMultiViewerController
    : public KInheritsImplements1<KObject, MVLMultiViewerFrontDelegate,
                                  RecordingMultiViewerController_statics::typeNameVal> {
public:
    RecordingMultiViewerController() {
        settings = kNew<KMutableDictionary>();
        settings->setObjectForKey(KNumber::numberWithDouble(2.5), KSTR("multiViewerSlideshowPeriod"));
        settings->setObjectForKey(KNumber::numberWithBool(true), KSTR("multiViewerShowServerInfo"));
        settings->setObjectForKey(KNumber::numberWithBool(true), KSTR("multiViewerShowUserIcon"));
        settings->setObjectForKey(KNumber::numberWithInt(1), KSTR("multiViewerServerTitleType"));
        settings->setObjectForKey(KNumber::numberWithBool(false), KSTR("multiViewerMoveMouseOnConnect"));
        settings->setObjectForKey(KNumber::numberWithDouble(0.3), KSTR("multiViewerGridItemWidth"));
        settings->setObjectForKey(KNumber::numberWithInt(1), KSTR("multiViewerImageQuality"));
    }
    void itemSelectionChanged(int32_t index) override { note("selected", index); }
    void itemObserve(int32_t index) override { note("observe", index); }
    void itemControl(int32_t index) override { note("control", index); }
    void itemCurtain(int32_t index) override { note("curtain", index); }
    void itemRemove(int32_t index) override { note("remove", index); }
    void itemDoubleClicked(int32_t index) override { note("double", index); }
    void itemScaleChanged(int32_t index, float) override { note("scale", index); }
    void droppedServers(KArray* uids) override {
        std::string line = "dropped";
        for (uint64_t i = 0; uids && i < uids->count(); ++i)
            line += " " + text(kQueryClass<KString>(uids->objectAtIndex(i)));
        calls.push_back(line);
    }
    void settingChanged(KString* key, KNumber* value) override {
        char number[32];
        snprintf(number, sizeof number, "%g", value ? value->doubleValue() : -1.0);
        calls.push_back("setting " + text(key) + " " + number);
    }
    KDictionary* multiViewerSettings() override { return settings; }
    void viewerWantsToClose() override { calls.push_back("close"); }
    void sheetSkip() override { calls.push_back("skip"); }
    void requestAnswered(const VLSessionAnswer& answer) override {
        calls.push_back(answer.accepted ? "answered accepted" : "answered");
    }
    void sheetCancel() override { calls.push_back("cancel"); }
    void sheetCancelAll() override { calls.push_back("cancel all"); }
    void securityDataReady(KDictionary* data) override { answer("security", data); }
    void sessionSelected(KDictionary* data) override { answer("session", data); }
    void sshKeyPassphraseReady(KDictionary* data) override { answer("passphrase", data); }
    void sshPasswordReady(KDictionary* data) override { answer("ssh password", data); }
    void vlpAuthDataReady(KDictionary* data) override { answer("vlp", data); }
    void vlpSessionSelected(KDictionary* data) override { answer("vlp session", data); }

    bool has(const std::string& line) const {
        for (const std::string& call : calls)
            if (call == line)
                return true;
        return false;
    }

    std::vector<std::string> calls;
    std::vector<std::pair<std::string, KSmartPtr<KDictionary>>> answers;
    KSmartPtr<KMutableDictionary> settings;

private:
    void note(const char* what, int32_t index) { calls.push_back(std::string(what) + " " + std::to_string(index)); }
    void answer(const char* what, KDictionary* data) {
        calls.push_back(what);
        answers.emplace_back(what, data);
    }
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An open multi-viewer of `tiles` tiles with a recording controller; closed (and its widgets
// deleted) at the end.
struct OpenMultiViewer {
    KSmartPtr<RecordingMultiViewerController> controller = kNew<RecordingMultiViewerController>();
    KSmartPtr<VLQtMultiViewer> front;
    bool activated = false;

    explicit OpenMultiViewer(int tiles) {
        KSmartPtr<KObject> made =
            KClassFactory::shared()->createInstance(true, VLQtMultiViewer_statics::typeNameVal, 0);
        front = kQueryClass<VLQtMultiViewer>(made.get());
        if (!front)
            return;
        front->setDelegate(controller);
        KSmartPtr<KObject> copied = controller->settings->mutableCopy();
        KSmartPtr<KMutableDictionary> settings = kQueryClass<KMutableDictionary>(copied.get());
        settings->setObjectForKey(KNumber::numberWithInt(tiles), KSTR("initialItemsCount"));
        activated = front->activate(settings);
        front->setItemCount(tiles, false);
    }
    ~OpenMultiViewer() {
        if (front)
            front->stop();
        front = nullptr;
        settle();
    }
    VLMVRendererView* view() const { return front ? front->rendererView() : nullptr; }
    VLGLMultiViewerRenderer* scene() const { return view() ? view()->sceneRenderer() : nullptr; }
};

KSmartPtr<KMutableDictionary> request(int32_t index, const char* name) {
    KSmartPtr<KMutableDictionary> made = kNew<KMutableDictionary>();
    made->setObjectForKey(KNumber::numberWithInt(index), KSTR("index"));
    made->setObjectForKey(KString::stringWithUTF8String(name), KSTR("name"));
    made->setObjectForKey(KNumber::trueNumber(), KSTR("useTheseCredentials"));
    return made;
}

KSmartPtr<KMutableArray> numbers(std::initializer_list<int> values) {
    KSmartPtr<KMutableArray> array = kNew<KMutableArray>();
    for (int value : values)
        array->addObject(KNumber::numberWithInt(value));
    return array;
}

bool boolAnswer(KDictionary* data, const char* key) {
    KNumber* number = data ? kQueryClass<KNumber>(data->objectForKey(KSTR(key))) : nullptr;
    return number && number->boolValue();
}

std::string textAnswer(KDictionary* data, const char* key) {
    return data ? text(kQueryClass<KString>(data->objectForKey(KSTR(key)))) : "<no data>";
}

QByteArray serversDrop(const QString& source, qint32 count, const QStringList& uids) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << source << count;
    for (const QString& uid : uids)
        stream << uid;
    return bytes;
}

// A drag that enters the view and drops there, as Qt delivers it: the drop goes to the widget
// that accepted the entering drag. Whether the view accepted it is answered.
bool drop(QWidget* target, QMimeData* data) {
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target, &leave);
    return enter.isAccepted();
}

}  // namespace

TEST(VLQtMultiViewerTest, OpensItsWindowWithTheTilesAndDrawsThem) {
    OpenMultiViewer viewer(6);
    ASSERT_TRUE(viewer.front) << "nothing registered for VLQtMultiViewer";
    ASSERT_TRUE(viewer.activated);
    VLMVWindow* window = viewer.front->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->minimumSize(), QSize(640, 480));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - Observing (6)")))
        << window->windowTitle().toStdString();
    ASSERT_TRUE(viewer.scene());
    EXPECT_EQ(viewer.scene()->itemCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(viewer.front->rendererAtIndex(i)) << i;
    EXPECT_FALSE(viewer.front->rendererAtIndex(6));
    EXPECT_FALSE(viewer.front->rendererAtIndex(-1));
    EXPECT_TRUE(pumpUntil([&] { return viewer.view()->framesDrawn() > 0; }, 5000));

    // The title follows the count; a grown count makes the new tiles.
    viewer.front->setItemCount(8, true);
    EXPECT_EQ(viewer.scene()->itemCount(), 8);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("(8)")));
    EXPECT_EQ(viewer.front->windowMenuTitle()->UTF8String(), window->windowTitle().toStdString());
}

// The interface pictures come from the platform helper's caches, decoded once for every window.
TEST(VLQtMultiViewerTest, TheInterfacePicturesAreTheHelpersCachedOnes) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    ASSERT_TRUE(helper);
    KSmartPtr<KBitmap> first;
    {
        OpenMultiViewer viewer(1);
        ASSERT_TRUE(viewer.activated);
        first = viewer.view()->imageForKey("mv_spinner");
        ASSERT_TRUE(first);
        EXPECT_EQ(helper->bitmapNamed(KSTR("images/multiviewer/mv_spinner.png")).get(), first.get());
        EXPECT_TRUE(helper->bitmapNamed(KSTR("images/multiviewer/win_toolbar/icon_play.png")));
    }
    OpenMultiViewer again(1);
    ASSERT_TRUE(again.activated);
    EXPECT_EQ(again.view()->imageForKey("mv_spinner").get(), first.get());
}

TEST(VLQtMultiViewerTest, ShowsATilesPictureOnTheScreen) {
    OpenMultiViewer viewer(1);
    ASSERT_TRUE(viewer.activated);
    KSmartPtr<MVLPWindowedRenderer> tile = viewer.front->rendererAtIndex(0);
    ASSERT_TRUE(tile);
    // A remote screen in one known colour, drawn after the layer joined the tile, as a protocol
    // client does it.
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(RFBClient::formatBGRA32);
    frameBuffer->setPhysicalSize(640, 400);
    tile->setDesktopRect(KIntRect{0, 0, 640, 400});
    KSmartPtr<VLGLFrameBufferLayer> layer = VLGLFrameBufferLayer::layerWithFramebuffer(frameBuffer);
    layer->setFrame(KIntRect{0, 0, 640, 400});
    tile->addLayer(layer);
    viewer.front->setItemWaitingForPicture(0);
    pumpUntil([] { return false; }, 200);
    {
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        KBitmap* bitmap = frameBuffer->bitmap();
        for (int64_t y = 0; y < 400; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bitmap->rowPointer(y));
            for (int64_t x = 0; x < 640; ++x)
                row[x] = 0xFF1E90C8u;
        }
        frameBuffer->addDirtyRect(KIntRect{0, 0, 640, 400});
    }
    frameBuffer->setComplete(true);
    pumpUntil([] { return false; }, 200);
    // The controller's word once the tile's connection is up.
    viewer.front->setItemStatusText(0, KSTR("Connected"));
    viewer.front->setItemSpinnerVisible(0, false);

    // Somewhere in the window a solid block of that colour appears, as large as a tile.
    const unsigned long windowId = viewer.front->window()->winId();
    std::string why = "never drawn";
    const bool shown = pumpUntil(
        [&] {
            const ScreenGrab grab = grabWindow(testDisplay(), windowId);
            if (grab.empty())
                return false;
            int left = grab.width, top = grab.height, right = -1, bottom = -1;
            for (int y = 0; y < grab.height; ++y)
                for (int x = 0; x < grab.width; ++x)
                    if (samePixel(grab.at(x, y), 0x1E90C8, 2)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            if (right - left < 100 || bottom - top < 60) {
                char seen[160];
                snprintf(seen, sizeof seen, "block %dx%d in %dx%d; centre 0x%06x, top 0x%06x", right - left + 1,
                         bottom - top + 1, grab.width, grab.height, grab.at(grab.width / 2, grab.height / 2),
                         grab.at(grab.width / 2, 5));
                why = seen;
                VLGLMultiViewerItem* item = viewer.scene()->itemAtIndex(0);
                VLGLLayerHolder* holder = item ? item->layerHolder() : nullptr;
                KSmartPtr<KArray> layers = holder ? holder->valueForKey11() : nullptr;
                why += " layers " + std::to_string(layers ? layers->count() : 0) + " ready " +
                       std::to_string(holder && holder->allLayersReadyNonatomic()) + " frame " +
                       std::to_string(item ? item->frame().width : -1) + "x" +
                       std::to_string(item ? item->frame().height : -1) + " desktop " +
                       std::to_string(holder ? holder->desktopRect().width : -1);
                return false;
            }
            // The block is the whole picture scaled (640 by 400), solid inside.
            const double aspect = double(right - left + 1) / double(bottom - top + 1);
            if (aspect < 1.6 * 0.98 || aspect > 1.6 * 1.02) {
                why = "aspect " + std::to_string(aspect);
                return false;
            }
            for (int y = top + 2; y < bottom - 2; ++y)
                for (int x = left + 2; x < right - 2; ++x)
                    if (!samePixel(grab.at(x, y), 0x1E90C8, 2)) {
                        why = "hole at " + std::to_string(x) + "," + std::to_string(y);
                        return false;
                    }
            return true;
        },
        10000);
    EXPECT_TRUE(shown) << why;
}

// Every set-up shows its settings: the quality buttons follow the quality it is given, as the
// footers and icons do, and a set-up sends no quality change of its own.
TEST(VLQtMultiViewerTest, EachSetUpShowsItsQualityOnTheToolbar) {
    OpenMultiViewer viewer(2);
    ASSERT_TRUE(viewer.activated);
    VLMVRendererView* view = viewer.view();
    ASSERT_TRUE(view->toolbar());
    KGLButton* low = view->toolbarButton(VLMVRendererView::kTagLowQuality);
    KGLButton* high = view->toolbarButton(VLMVRendererView::kTagHighQuality);
    ASSERT_TRUE(low && high);
    EXPECT_FALSE(low->isActive());
    EXPECT_TRUE(high->isActive());

    const auto setUp = [&](int quality, bool show) {
        KSmartPtr<KMutableDictionary> settings = kNew<KMutableDictionary>();
        settings->setObjectForKey(KNumber::numberWithBool(show), KSTR("multiViewerShowServerInfo"));
        settings->setObjectForKey(KNumber::numberWithBool(show), KSTR("multiViewerShowUserIcon"));
        settings->setObjectForKey(KNumber::numberWithInt(2), KSTR("initialItemsCount"));
        settings->setObjectForKey(KNumber::numberWithInt(quality), KSTR("multiViewerImageQuality"));
        settings->setObjectForKey(KNumber::numberWithInt(800), KSTR("initWidth"));
        settings->setObjectForKey(KNumber::numberWithInt(600), KSTR("initHeight"));
        settings->setObjectForKey(KNumber::numberWithDouble(0.3), KSTR("multiViewerGridItemWidth"));
        settings->setObjectForKey(KNumber::numberWithDouble(2.5), KSTR("multiViewerSlideshowPeriod"));
        view->setup(settings);
    };
    viewer.controller->calls.clear();
    setUp(0, false);
    EXPECT_TRUE(low->isActive());
    EXPECT_FALSE(high->isActive());
    EXPECT_FALSE(viewer.scene()->footersShown());
    EXPECT_FALSE(viewer.scene()->iconsShown());
    // The quality set up is the view's own: tapping its button sends nothing, the other one does.
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagLowQuality));
    EXPECT_TRUE(viewer.controller->calls.empty());
    setUp(1, true);
    EXPECT_FALSE(low->isActive());
    EXPECT_TRUE(high->isActive());
    EXPECT_TRUE(viewer.scene()->footersShown());
    EXPECT_TRUE(viewer.controller->calls.empty());
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagLowQuality));
    EXPECT_TRUE(viewer.controller->has("setting multiViewerImageQuality 0"));
    // The view still draws after being set up again.
    view->requestFrame(true);
    settle();
}

TEST(VLQtMultiViewerTest, ToolbarActionsReachTheController) {
    OpenMultiViewer viewer(3);
    ASSERT_TRUE(viewer.activated);
    VLMVRendererView* view = viewer.view();
    RecordingMultiViewerController* controller = viewer.controller;
    ASSERT_TRUE(view->toolbar());

    // The session actions work once the controller enables them, with the selected tile.
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagObserve));
    EXPECT_TRUE(controller->calls.empty());
    viewer.front->setItemActions(true, true, true, -1);
    EXPECT_TRUE(view->toolbarButton(VLMVRendererView::kTagObserve)->isEnabled());
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagObserve));
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagControl));
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagCurtain));
    const std::string selected = std::to_string(view->selectedItemIndex());
    EXPECT_TRUE(controller->has("observe " + selected));
    EXPECT_TRUE(controller->has("control " + selected));
    EXPECT_TRUE(controller->has("curtain " + selected));

    // The quality buttons are a radio pair: the active one sends nothing.
    controller->calls.clear();
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagHighQuality));
    EXPECT_TRUE(controller->calls.empty());
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagLowQuality));
    EXPECT_TRUE(controller->has("setting multiViewerImageQuality 0"));
    EXPECT_TRUE(view->toolbarButton(VLMVRendererView::kTagLowQuality)->isActive());
    EXPECT_FALSE(view->toolbarButton(VLMVRendererView::kTagHighQuality)->isActive());

    // The slider's value is the width stored; the same width again changes nothing.
    controller->calls.clear();
    view->itemSizeSlider()->setValue(0.75f);
    view->sliderValueChanged(view->itemSizeSlider());
    EXPECT_TRUE(controller->has("setting multiViewerGridItemWidth 0.75"));
    EXPECT_DOUBLE_EQ(view->itemWidth(), 0.75);
    EXPECT_FLOAT_EQ(view->itemSizeSlider()->value(), 0.75f);

    // Full screen and back, by the button and by double taps on the toolbar.
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagFullScreen));
    EXPECT_TRUE(viewer.front->isFullScreen());
    view->toolbarDoubleTapped();
    EXPECT_FALSE(viewer.front->isFullScreen());
    EXPECT_FALSE(view->isFullScreenActive());
    view->toolbarDoubleTapped();
    view->toolbarDoubleTapped();
    EXPECT_FALSE(viewer.front->isFullScreen());

    // Paging works only with two pages or more; a single page stops a running slide show.
    EXPECT_FALSE(view->toolbarButton(VLMVRendererView::kTagPlay)->isEnabled());
    viewer.front->rendererPageCountChanged(2);
    EXPECT_TRUE(view->toolbarButton(VLMVRendererView::kTagPlay)->isEnabled());
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagPlay));
    EXPECT_TRUE(view->isSlideshowPlaying());
    viewer.front->rendererPageCountChanged(1);
    EXPECT_FALSE(view->isSlideshowPlaying());
    EXPECT_FALSE(view->toolbarButton(VLMVRendererView::kTagNextPage)->isEnabled());

    // The settings button opens the settings dialog over a disabled view.
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagSettings));
    ASSERT_TRUE(viewer.front->settingsDialog());
    EXPECT_FALSE(view->isEnabled());
}

TEST(VLQtMultiViewerTest, DroppedEntriesReachTheController) {
    OpenMultiViewer viewer(1);
    ASSERT_TRUE(viewer.activated);
    RecordingMultiViewerController* controller = viewer.controller;
    struct Case {
        const char* name;
        QString source;
        qint32 count;
        QStringList uids;
        const char* wanted;  // null: nothing reaches the controller
    };
    const Case cases[] = {
        {"two entries",
         QStringLiteral("list"),
         2,
         {QStringLiteral("uid-a"), QStringLiteral("uid-b")},
         "dropped uid-a uid-b"},
        {"empty identifiers skipped", QString(), 2, {QString(), QStringLiteral("uid-c")}, "dropped uid-c"},
        {"count of zero", QStringLiteral("list"), 0, {}, nullptr},
        {"only empty identifiers", QStringLiteral("list"), 1, {QString()}, nullptr},
        {"count beyond the data", QStringLiteral("list"), 1000000, {QStringLiteral("uid-d")}, "dropped uid-d"},
    };
    ASSERT_TRUE(viewer.view()->isEnabled());
    for (const Case& c : cases) {
        controller->calls.clear();
        QMimeData data;
        data.setData(QStringLiteral("application/vlservers"), serversDrop(c.source, c.count, c.uids));
        EXPECT_TRUE(drop(viewer.view(), &data)) << c.name;
        if (c.wanted) {
            EXPECT_EQ(controller->calls, std::vector<std::string>{c.wanted}) << c.name;
        } else {
            EXPECT_TRUE(controller->calls.empty()) << c.name;
        }
    }
    // Other data is refused.
    controller->calls.clear();
    QMimeData plain;
    plain.setText(QStringLiteral("uid-x"));
    EXPECT_FALSE(drop(viewer.view(), &plain));
    EXPECT_TRUE(controller->calls.empty());
}

TEST(VLQtMultiViewerTest, SettingsDialogStoresTheSettingsAndHoldsARequestBack) {
    OpenMultiViewer viewer(2);
    ASSERT_TRUE(viewer.activated);
    RecordingMultiViewerController* controller = viewer.controller;
    viewer.front->toolbarPreferences();
    VLMVSettingsDialog* dialog = viewer.front->settingsDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(pumpUntil([&] { return dialog->isVisible(); }));

    // A stored 2.5 s shows the slider at 2 and the label at 2.5 until the slider moves.
    EXPECT_EQ(dialog->periodSlider()->value(), 2);
    EXPECT_EQ(dialog->periodLabel()->text(), QStringLiteral("2.5 sec"));
    EXPECT_EQ(dialog->titleTypeBox()->currentIndex(), 1);
    dialog->periodSlider()->setValue(4);
    EXPECT_EQ(dialog->periodLabel()->text(), QStringLiteral("4.0 sec"));
    EXPECT_TRUE(controller->has("setting multiViewerSlideshowPeriod 4"));

    // Without the computer information the name/address choice and the icon switch go grey.
    dialog->showServerInfoBox()->setChecked(false);
    EXPECT_TRUE(controller->has("setting multiViewerShowServerInfo 0"));
    EXPECT_FALSE(dialog->titleTypeBox()->isEnabled());
    EXPECT_FALSE(dialog->showUserIconBox()->isEnabled());
    EXPECT_FALSE(viewer.scene()->footersShown());
    dialog->showServerInfoBox()->setChecked(true);
    EXPECT_TRUE(dialog->titleTypeBox()->isEnabled());
    dialog->titleTypeBox()->setCurrentIndex(0);
    EXPECT_TRUE(controller->has("setting multiViewerServerTitleType 0"));
    dialog->showUserIconBox()->setChecked(false);
    EXPECT_TRUE(controller->has("setting multiViewerShowUserIcon 0"));
    EXPECT_FALSE(viewer.scene()->iconsShown());
    dialog->moveMouseBox()->setChecked(true);
    EXPECT_TRUE(controller->has("setting multiViewerMoveMouseOnConnect 1"));

    // A tile asks meanwhile: the request waits for the dialog to close.
    KSmartPtr<KMutableDictionary> asked = request(1, "Held back");
    asked->setObjectForKey(numbers({2}), KSTR("availableTypes"));
    viewer.front->showSecurityTypeRequest(asked);
    EXPECT_EQ(viewer.front->deferredKind(), 1);
    QDialog* authDialog = viewer.front->authDialogController()->dialog();
    EXPECT_FALSE(authDialog && authDialog->isVisible());
    EXPECT_FALSE(viewer.view()->isEnabled());

    // OK closes the dialog; the view comes back and the held request shows.
    QPushButton* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_TRUE(ok);
    ok->click();
    EXPECT_FALSE(viewer.front->settingsDialog());
    EXPECT_EQ(viewer.front->deferredKind(), 0);
    authDialog = viewer.front->authDialogController()->dialog();
    ASSERT_TRUE(authDialog);
    EXPECT_TRUE(authDialog->isVisible());
    EXPECT_TRUE(authDialog->windowTitle().endsWith(QStringLiteral(": Held back")));
    settle();
}

TEST(VLQtMultiViewerTest, CredentialDialogsGiveTheAnswersBack) {
    OpenMultiViewer viewer(3);
    ASSERT_TRUE(viewer.activated);
    RecordingMultiViewerController* controller = viewer.controller;
    VLMVAuthDialogController* auth = viewer.front->authDialogController();

    // A VNC password: typed into the form and sent with Connect, which the form enables.
    KSmartPtr<KMutableDictionary> vnc = request(0, "First");
    vnc->setObjectForKey(numbers({2}), KSTR("availableTypes"));
    viewer.front->setManyRequestsPending(false);
    viewer.front->showSecurityTypeRequest(vnc);
    ASSERT_TRUE(auth->dialog()->isVisible());
    EXPECT_FALSE(viewer.view()->isEnabled());
    EXPECT_FALSE(auth->skipButton()->isVisible());
    EXPECT_FALSE(auth->cancelAllButton()->isVisible());
    QLineEdit* password = auth->dialog()->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    ASSERT_TRUE(password);
    QTest::keyClicks(password, QStringLiteral("s3cret"));
    QCheckBox* useThese = auth->dialog()->findChild<QCheckBox*>(QStringLiteral("requesterUseThese"));
    ASSERT_TRUE(useThese);
    EXPECT_TRUE(useThese->isChecked());
    // The multi-viewer's VNC dialog offers no save switch.
    EXPECT_FALSE(auth->dialog()->findChild<QCheckBox*>(QStringLiteral("requesterSave")));
    useThese->setChecked(false);
    ASSERT_TRUE(auth->connectButton()->isEnabled());
    auth->connectButton()->click();
    ASSERT_EQ(controller->answers.size(), 1u);
    KDictionary* answer = controller->answers[0].second;
    EXPECT_EQ(controller->answers[0].first, "security");
    EXPECT_EQ(textAnswer(answer, "password"), "s3cret");
    KNumber* type = kQueryClass<KNumber>(answer->objectForKey(KSTR("selectedSecurityType")));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->intValue(), 2);
    EXPECT_FALSE(boolAnswer(answer, "useTheseCredentials"));
    ASSERT_TRUE(answer->objectForKey(KSTR("storeAuth")));
    EXPECT_FALSE(boolAnswer(answer, "storeAuth"));
    EXPECT_FALSE(auth->dialog()->isVisible());
    EXPECT_TRUE(viewer.view()->isEnabled());

    // A user name method keeps Connect off until a name is there; the switch remembers "off".
    KSmartPtr<KMutableDictionary> login = request(1, "Second");
    login->setObjectForKey(numbers({30}), KSTR("availableTypes"));
    viewer.front->setManyRequestsPending(true);
    viewer.front->showSecurityTypeRequest(login);
    EXPECT_TRUE(auth->skipButton()->isVisible());
    EXPECT_TRUE(auth->cancelAllButton()->isVisible());
    EXPECT_FALSE(auth->connectButton()->isEnabled());
    useThese = auth->dialog()->findChild<QCheckBox*>(QStringLiteral("requesterUseThese"));
    ASSERT_TRUE(useThese);
    EXPECT_FALSE(useThese->isChecked());
    QLineEdit* user = auth->dialog()->findChild<QLineEdit*>(QStringLiteral("requesterUsername"));
    ASSERT_TRUE(user);
    QTest::keyClicks(user, QStringLiteral("alice"));
    EXPECT_TRUE(auth->connectButton()->isEnabled());
    // Skip and Cancel all reach the controller.
    auth->skipButton()->click();
    EXPECT_TRUE(controller->has("skip"));
    viewer.front->showSecurityTypeRequest(login);
    auth->cancelAllButton()->click();
    EXPECT_TRUE(controller->has("cancel all"));

    // Escape cancels like the Cancel button.
    viewer.front->setManyRequestsPending(false);
    KSmartPtr<KMutableDictionary> ssh = request(2, "Third");
    ssh->setObjectForKey(KNumber::trueNumber(), KSTR("storeAuth"));
    viewer.front->showSSHPasswordRequest(ssh);
    ASSERT_TRUE(auth->dialog()->isVisible());
    controller->calls.clear();
    QTest::keyClick(auth->dialog(), Qt::Key_Escape);
    EXPECT_EQ(controller->calls, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(auth->dialog()->isVisible());
    EXPECT_TRUE(viewer.view()->isEnabled());

    // The SSH password comes back with the stored switch as the request gave it.
    viewer.front->showSSHPasswordRequest(ssh);
    QLineEdit* secret = auth->dialog()->findChild<QLineEdit*>();
    ASSERT_TRUE(secret);
    QTest::keyClicks(secret, QStringLiteral("tunnel-pw"));
    auth->connectButton()->click();
    ASSERT_FALSE(controller->answers.empty());
    EXPECT_EQ(controller->answers.back().first, "ssh password");
    EXPECT_EQ(textAnswer(controller->answers.back().second, "sshPassword"), "tunnel-pw");
    EXPECT_TRUE(boolAnswer(controller->answers.back().second, "storeAuth"));
    settle();
}

TEST(VLQtMultiViewerTest, ClosingTheWindowTellsTheControllerOnlyOnce) {
    OpenMultiViewer viewer(2);
    ASSERT_TRUE(viewer.activated);
    KSmartPtr<KMutableDictionary> asked = request(0, "Pending");
    asked->setObjectForKey(numbers({2}), KSTR("availableTypes"));
    viewer.front->showSecurityTypeRequest(asked);
    QDialog* authDialog = viewer.front->authDialogController()->dialog();
    ASSERT_TRUE(authDialog && authDialog->isVisible());
    viewer.front->window()->close();
    EXPECT_EQ(viewer.controller->calls, std::vector<std::string>{"close"});
    EXPECT_FALSE(viewer.front->window());
    EXPECT_FALSE(viewer.front->rendererView());
    settle();
    // Later calls of a closing controller find nothing to do.
    viewer.front->setItemTitle(0, KSTR("late"));
    viewer.front->stop();
    EXPECT_EQ(viewer.controller->calls, std::vector<std::string>{"close"});
}

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Xlib's event names would stand for Qt's here.
#undef KeyRelease

void sendKeyRelease(QWidget* widget, int key, bool autoRepeat) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

TEST(VLQtMultiViewerTest, PointerWheelAndKeysDriveTheScene) {
    OpenMultiViewer viewer(4);
    ASSERT_TRUE(viewer.activated);
    VLMVRendererView* view = viewer.view();
    RecordingMultiViewerController* controller = viewer.controller;

    // A press, then moves: inside the toolbar's band (less than 40 from the top) they only move;
    // below it the first one starts a pan, which stops the slide show, and the release ends it.
    viewer.front->rendererPageCountChanged(2);
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagPlay));
    ASSERT_TRUE(view->isSlideshowPlaying());
    sendMouse(view, QEvent::MouseButtonPress, QPoint(300, 20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(view->panState(), 1);
    sendMouse(view, QEvent::MouseMove, QPoint(310, 39), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->panState(), 1);
    EXPECT_TRUE(view->isSlideshowPlaying());
    sendMouse(view, QEvent::MouseMove, QPoint(320, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->panState(), 2);
    EXPECT_FALSE(view->isSlideshowPlaying());
    sendMouse(view, QEvent::MouseMove, QPoint(330, 80), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(view->panState(), 2);
    sendMouse(view, QEvent::MouseButtonRelease, QPoint(330, 80), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view->panState(), 0);
    // Right presses do nothing; a wheel step (even of zero) ends a press.
    sendMouse(view, QEvent::MouseButtonPress, QPoint(300, 300), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(view->panState(), 0);
    sendMouse(view, QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    QWheelEvent still(QPointF(300, 300), QPointF(view->mapToGlobal(QPoint(300, 300))), QPoint(), QPoint(0, 0),
                      Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &still);
    EXPECT_EQ(view->panState(), 0);

    // Arrow keys move the selection, which the controller hears of on the next turn.
    controller->calls.clear();
    sendKeyRelease(view, Qt::Key_Right, false);
    EXPECT_TRUE(pumpUntil([&] {
        for (const std::string& call : controller->calls)
            if (call.rfind("selected ", 0) == 0 && call != "selected -1")
                return true;
        return false;
    }));
    EXPECT_GE(view->selectedItemIndex(), 0);
    // Space enlarges the selected tile; Escape leaves the zoom.
    sendKeyRelease(view, Qt::Key_Space, false);
    EXPECT_TRUE(pumpUntil([&] { return viewer.scene()->isZoomed(); }));
    // Keys wait while the zoom moves.
    EXPECT_TRUE(pumpUntil([&] { return !viewer.scene()->isBusy(); }));
    sendKeyRelease(view, Qt::Key_Escape, false);
    EXPECT_TRUE(pumpUntil([&] { return !viewer.scene()->isZoomed(); }));

    // After cleanup every event is inert.
    view->cleanup();
    view->cleanup();
    sendKeyRelease(view, Qt::Key_Left, false);
    sendMouse(view, QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(view->panState(), 0);
    EXPECT_FALSE(view->sceneRenderer());
    view->toolbarAction(view->toolbarButton(VLMVRendererView::kTagSettings));
    EXPECT_FALSE(viewer.front->settingsDialog());
    // A closed view takes no drag, even of entries.
    QMimeData entries;
    entries.setData(QStringLiteral("application/vlservers"),
                    serversDrop(QStringLiteral("list"), 1, {QStringLiteral("uid-late")}));
    controller->calls.clear();
    EXPECT_FALSE(drop(view, &entries));
    EXPECT_TRUE(controller->calls.empty());
}

// The wheel pages by the axis turned the more: a touchpad's motion mostly to the left with a
// little up goes back a page (from the first, round to the last), a plain turn up goes on.
TEST(VLQtMultiViewerTest, TheWheelPagesByTheAxisTurnedTheMore) {
    OpenMultiViewer viewer(80);
    ASSERT_TRUE(viewer.activated);
    VLMVRendererView* view = viewer.view();
    ASSERT_TRUE(viewer.scene());
    KGLPageRenderTree* pager = viewer.scene()->pager();
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pumpUntil([&] { return pager->pageCount() >= 3; })) << pager->pageCount() << " pages";
    const int64_t last = pager->pageCount() - 1;
    auto wheel = [&](QPoint angle) {
        const QPoint at(300, 300);
        QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    };
    wheel(QPoint(-120, 30));
    EXPECT_TRUE(pumpUntil([&] { return pager->currentPage() == last; })) << pager->currentPage();
    wheel(QPoint(0, 120));
    EXPECT_TRUE(pumpUntil([&] { return pager->currentPage() == 0; })) << pager->currentPage();
}

// A touchpad's small steps page once they make a notch together: seven eighths of a notch up
// leave the page, the eighth goes on; half a notch up is forgotten when the wheel turns down, whose
// two halves go back a page; ten steps of 12 down go back one more (round to the last).
TEST(VLQtMultiViewerTest, ATouchpadsSmallStepsPageOnceTheyMakeANotch) {
    OpenMultiViewer viewer(80);
    ASSERT_TRUE(viewer.activated);
    VLMVRendererView* view = viewer.view();
    ASSERT_TRUE(viewer.scene());
    KGLPageRenderTree* pager = viewer.scene()->pager();
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pumpUntil([&] { return pager->pageCount() >= 3; })) << pager->pageCount() << " pages";
    const int64_t last = pager->pageCount() - 1;
    auto steps = [&](int count, int delta) {
        const QPoint at(300, 300);
        for (int i = 0; i < count; ++i) {
            QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(0, delta / 8), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
            QCoreApplication::sendEvent(view, &event);
        }
    };
    struct Row {
        const char* what;
        std::vector<std::pair<int, int>> steps;  // count, delta
        int64_t page;
    } rows[] = {
        {"seven eighths of a notch up", {{7, 15}}, 0},
        {"the eighth eighth", {{1, 15}}, 1},
        {"half a notch up, then a notch down in two halves", {{1, 60}, {2, -60}}, 0},
        {"ten steps of 12 down", {{10, -12}}, last},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& step : row.steps)
            steps(step.first, step.second);
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(pumpUntil([&] { return pager->currentPage() == row.page; })) << pager->currentPage();
    }
}

// A renderer error after activation: the error shows modally; its Close closes the multi-viewer,
// and the controller hears of the close once. A long text gets the taller, wrapping form.
TEST(VLQtMultiViewerTest, ARendererErrorShowsAndItsCloseEndsTheMultiViewer) {
    OpenMultiViewer viewer(1);
    ASSERT_TRUE(viewer.activated);
    VLMVAuthDialogController* auth = viewer.front->authDialogController();
    struct Seen {
        QString title, heading, close;
        QSize minimum;
        bool viewEnabled = true;
        bool leftAligned = false;
    } seen;
    const std::string longText(300, 'x');
    QTimer::singleShot(100, [&] {
        QDialog* dialog = auth->dialog();
        if (!dialog)
            return;
        seen.title = dialog->windowTitle();
        seen.heading = auth->label()->text();
        seen.close = auth->cancelButton()->text();
        seen.minimum = dialog->minimumSize();
        seen.viewEnabled = viewer.view()->isEnabled();
        if (QLabel* message = dialog->findChild<QLabel*>(QStringLiteral("authDialogMessage")))
            seen.leftAligned = (message->alignment() & Qt::AlignLeft) != 0;
        auth->cancelButton()->click();
    });
    viewer.front->rendererError(KString::stringWithUTF8String(longText.c_str()), false);
    EXPECT_TRUE(viewer.front->rendererFailed());
    EXPECT_EQ(seen.title, QStringLiteral("Observer error"));
    EXPECT_EQ(seen.heading, QStringLiteral("Error"));
    EXPECT_EQ(seen.close, QStringLiteral("Close"));
    EXPECT_FALSE(seen.viewEnabled);
    EXPECT_GE(seen.minimum.width(), 400);
    // The label's own height plus the 100 of a text that does not fit on one line.
    EXPECT_GT(seen.minimum.height(), 110);
    EXPECT_TRUE(seen.leftAligned);
    // Close stopped the multi-viewer.
    EXPECT_FALSE(viewer.front->window());
    EXPECT_EQ(viewer.controller->calls, std::vector<std::string>{"close"});
    settle();
}

// A VUNE server's types: the system logon needs a name and a password before Connect works, and
// the answer carries the chosen type with both.
TEST(VLQtMultiViewerTest, TheVUNECredentialDialogGivesTheChosenTypeBack) {
    OpenMultiViewer viewer(1);
    ASSERT_TRUE(viewer.activated);
    VLMVAuthDialogController* auth = viewer.front->authDialogController();
    KSmartPtr<KMutableDictionary> asked = request(0, "Vune");
    asked->setObjectForKey(numbers({0, 5, 6}), KSTR("availableTypes"));
    viewer.front->showVLPAuthTypeRequest(asked);
    ASSERT_TRUE(auth->dialog()->isVisible());
    EXPECT_EQ(auth->dialog()->windowTitle(), QStringLiteral("Authentication: Vune"));
    EXPECT_TRUE(auth->connectButton()->isEnabled());  // without authentication, first offered
    QRadioButton* logon = auth->dialog()->findChild<QRadioButton*>(QStringLiteral("authType6"));
    ASSERT_TRUE(logon);
    logon->setChecked(true);
    EXPECT_FALSE(auth->connectButton()->isEnabled());
    QLineEdit* user = auth->dialog()->findChild<QLineEdit*>(QStringLiteral("requesterUsername"));
    QLineEdit* password = auth->dialog()->findChild<QLineEdit*>(QStringLiteral("requesterPassword"));
    ASSERT_TRUE(user && password);
    // No save switch in the multi-viewer's VUNE dialog either.
    EXPECT_FALSE(auth->dialog()->findChild<QCheckBox*>(QStringLiteral("requesterSave")));
    QTest::keyClicks(user, QStringLiteral("bob"));
    // The username is what must be there; the server says when a password is wanted.
    EXPECT_TRUE(auth->connectButton()->isEnabled());
    QTest::keyClicks(password, QStringLiteral("pw"));
    ASSERT_TRUE(auth->connectButton()->isEnabled());
    auth->connectButton()->click();
    ASSERT_EQ(viewer.controller->answers.size(), 1u);
    KDictionary* answer = viewer.controller->answers[0].second;
    EXPECT_EQ(viewer.controller->answers[0].first, "vlp");
    KNumber* type = kQueryClass<KNumber>(answer->objectForKey(KSTR("vlpSelectedAuthType")));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->intValue(), 6);
    EXPECT_EQ(textAnswer(answer, "vlpUsername"), "bob");
    EXPECT_EQ(textAnswer(answer, "vlpPassword"), "pw");
    EXPECT_TRUE(answer->objectForKey(KSTR("storeAuth")));
    EXPECT_FALSE(boolAnswer(answer, "storeAuth"));
    EXPECT_TRUE(boolAnswer(answer, "useTheseCredentials"));
    EXPECT_FALSE(auth->dialog()->isVisible());
    settle();
}

// Under the window manager: leaving full screen gives back the maximized window of before, and
// the Window menu's entry brings a minimized window back.
TEST(VLQtMultiViewerTest, FullScreenAndTheWindowMenuRestoreTheWindow) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    OpenMultiViewer viewer(2);
    ASSERT_TRUE(viewer.activated);
    VLMVWindow* window = viewer.front->window();
    window->showMaximized();
    ASSERT_TRUE(pumpUntil([&] { return window->isMaximized(); }));
    viewer.front->setFullScreen(true);
    EXPECT_TRUE(pumpUntil([&] { return window->isFullScreen(); }));
    viewer.front->setFullScreen(false);
    EXPECT_TRUE(pumpUntil([&] { return !window->isFullScreen() && window->isMaximized(); }));

    window->showMinimized();
    ASSERT_TRUE(pumpUntil([&] { return window->isMinimized(); }));
    viewer.front->bringWindowToFront();
    EXPECT_TRUE(pumpUntil([&] { return !window->isMinimized() && window->isVisible(); }));
}
