/*
 * Stands between the controller, reached through m_delegate, and the Qt widgets of the
 * multi-viewer. activate() builds the window, the credential dialog's controller and the renderer
 * view; the controller's calls then go down to the view, while reports from the view, toolbar and
 * dialogs go up to the delegate. Credential requests that arrive while the settings dialog is open
 * wait in a single slot until it closes. Closing the window, from either side, runs through
 * windowClosed() and tearDown(), which clear the widget pointers. Methods that use those widgets
 * check them first, so late calls do nothing.
 */
#include "VLQtMultiViewer.h"

#include "VLMVAuthDialogController.h"
#include "VLMVRendererView.h"
#include "VLMVSettingsDialog.h"
#include "connection/MVLPRenderer.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLMultiViewerRequests.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPalette>

namespace {

const char* kModule = "MultiViewer";
const char* kWindowModule = "MVWindow";

// Tags a credential request so that it can be put aside and later routed to the right dialog call.
// kKindNone doubles as the mark of an empty waiting slot.
enum RequestKind : int32_t {
    kKindNone = 0,
    kKindSecurityType = 1,
    kKindSessionSelect = 2,
    kKindSSHKeyPassphrase = 3,
    kKindSSHPassword = 4,
    kKindVLPAuthType = 5,
    kKindVLPSessionSelect = 6,
    // A request of another kind (the typed request alone says what it asks).
    kKindOther = 7,
};

}  // namespace

VLMVWindow::VLMVWindow(VLQtMultiViewer* front, QWidget* parent) : QMainWindow(parent), m_front(front) {
    setObjectName(QStringLiteral("multiViewerWindow"));
    logMessage(kWindowModule, this, kLogDebug, "ctor.");
}

VLMVWindow::~VLMVWindow() {
    logMessage(kWindowModule, this, kLogDebug, "dtor.");
    m_front = nullptr;
}

// The front is told before the base class handles the event, so by the time the base call runs the
// front has already dropped its pointers. The window itself is still valid, because tearDown()
// uses deleteLater().
void VLMVWindow::closeEvent(QCloseEvent* event) {
    logMessage(kWindowModule, this, kLogDebug, "close event.");
    // The front may be let go by its controller while it handles the close.
    KSmartPtr<VLQtMultiViewer> front = m_front;
    if (front)
        front->windowClosed();
    QMainWindow::closeEvent(event);
}

bool VLMVWindow::nativeEvent(const QByteArray& eventType, void* message, long* result) {
    return QWidget::nativeEvent(eventType, message, result);
}

VLQtMultiViewer::VLQtMultiViewer() { logMessage(kModule, this, kLogDebug, "ctor."); }

// Tearing down here also covers a front that was never activated or is already closed, as each
// step skips what is not there.
VLQtMultiViewer::~VLQtMultiViewer() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    tearDown();
    m_deferredRequest = nullptr;
}

// These four give null before the object is created and again after tearDown(); the settings
// dialog exists only while it is open.
VLMVWindow* VLQtMultiViewer::window() const { return m_window.data(); }
VLMVRendererView* VLQtMultiViewer::rendererView() const { return m_rendererView.data(); }
VLMVAuthDialogController* VLQtMultiViewer::authDialogController() const { return m_authDialogController.data(); }
VLMVSettingsDialog* VLQtMultiViewer::settingsDialog() const { return m_settingsDialog.data(); }

void VLQtMultiViewer::setDelegate(MVLMultiViewerFrontDelegate* delegate) { m_delegate = delegate; }

// Returns false when the renderer view fails during setup. The window has been shown by then, but
// it is not listed and m_activated stays false, so closing it later does not send
// viewerWantsToClose().
bool VLQtMultiViewer::activate(KDictionary* settings) {
    m_window = new VLMVWindow(this, nullptr);
    m_window->setMinimumSize(640, 480);
    m_window->resize(800, 600);
    updateWindowTitle();
    QPalette palette = m_window->palette();
    palette.setBrush(QPalette::All, m_window->backgroundRole(), QBrush(Qt::white, Qt::SolidPattern));
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);

    m_authDialogController = new VLMVAuthDialogController(this, m_window);

    // Works on a copy so that the two size entries do not end up in the caller's settings. Null
    // settings, or a copy of an unexpected class, lead to a fresh dictionary that holds just those
    // entries.
    KSmartPtr<KObject> copied = settings ? settings->mutableCopy() : nullptr;
    KSmartPtr<KMutableDictionary> copy = kQueryClass<KMutableDictionary>(copied.get());
    if (!copy)
        copy = kNew<KMutableDictionary>();
    // Must match the resize() above, since the view gets its starting size from here and not from
    // the window.
    copy->setObjectForKey(KNumber::numberWithInt(800), KSTR("initWidth"));
    copy->setObjectForKey(KNumber::numberWithInt(600), KSTR("initHeight"));

    m_rendererView = new VLMVRendererView(this, 3, m_window);
    m_window->setCentralWidget(m_rendererView);
    m_window->showNormal();
    m_rendererView->setup(copy);
    // Set by rendererError(), which the view can call while setup() is still running; setup()
    // gives no result that is checked here.
    if (m_rendererFailed) {
        logMessage(kModule, this, kLogDebug, "renderer view failed 1/2, stopping activation.");
        return false;
    }
    m_rendererView->setFocus(Qt::OtherFocusReason);
    setListed(true);
    // Set only after every step that can fail, because windowClosed() uses it to decide whether
    // the controller hears of the close.
    m_activated = true;
    m_rendererView->requestFrame(true);
    return true;
}

// Runs on activation and on each count change. A count of 4 ends the title with "Observing (4)";
// without a platform helper the product name is left empty.
void VLQtMultiViewer::updateWindowTitle() {
    if (!m_window)
        return;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> product = helper ? helper->productName() : KString::stringWithUTF8String("");
    KSmartPtr<KString> title = KString::stringWithFormat(
        klocalize("%K - Observing (%d)", "[qt] Multiviewer - window title"), product.get(), int(m_itemCount));
    m_window->setWindowTitle(QString::fromUtf8(KString::UTF8String(title)));
}

// Asks the dialogs and the window to close. Closing the window comes back through closeEvent() to
// windowClosed(), so for an open viewer this ends in a full teardown and, if it was activated, in
// viewerWantsToClose().
void VLQtMultiViewer::stop() {
    // The waiting request has to go first. Closing the settings dialog below calls
    // settingsDialogClosed(), which would otherwise open a credential dialog in a viewer that is
    // shutting down.
    if (m_deferredKind != kKindNone) {
        m_deferredKind = kKindNone;
        m_deferredRequest = nullptr;
    }
    if (m_authDialogController)
        m_authDialogController->closeDialog();
    if (m_settingsDialog)
        m_settingsDialog->close();
    if (m_window)
        m_window->close();
}

// Can be entered twice in one close: stop() closes the window, whose close event calls
// windowClosed() and so this method again. Each pointer is therefore tested after stop() returns,
// and the outer run finds null where the inner one has finished.
void VLQtMultiViewer::tearDown() {
    logMessage(kModule, this, kLogDebug, "set render status to stopped.");
    setListed(false);
    stop();
    if (m_authDialogController) {
        // Deletion waits for the event loop throughout, since the call may come from inside an
        // event handler of the very object being dropped.
        m_authDialogController->deleteLater();
        m_authDialogController = nullptr;
    }
    if (m_settingsDialog) {
        m_settingsDialog->deleteLater();
        m_settingsDialog = nullptr;
    }
    if (m_rendererView) {
        // The view cleans up while it still exists as the window's central widget, before the
        // window is scheduled for deletion.
        m_rendererView->cleanup();
        m_rendererView->deleteLater();
        m_rendererView = nullptr;
    }
    if (m_window) {
        m_window->deleteLater();
        m_window = nullptr;
    }
}

void VLQtMultiViewer::windowClosed() {
    // The controller may let this front go when told; keep it for the rest of the call.
    KSmartPtr<VLQtMultiViewer> self(this);
    // The flag is read and cleared before tearDown(), so a nested close sees false and the
    // delegate is told once at most. It is told last, when the widgets are already released.
    const bool wasActivated = m_activated;
    m_activated = false;
    setListed(false);
    tearDown();
    if (wasActivated && m_delegate)
        m_delegate->viewerWantsToClose();
}

// ---- The controller's calls.

void VLQtMultiViewer::setItemCount(int32_t count, bool grow) {
    m_itemCount = count;
    updateWindowTitle();
    if (grow && m_rendererView)
        m_rendererView->setItemCount(count);
}

void VLQtMultiViewer::setItemTitle(int32_t index, KString* title) {
    if (m_rendererView)
        m_rendererView->setItemTitle(index, title);
}

void VLQtMultiViewer::setItemStatusText(int32_t index, KString* text) {
    if (m_rendererView)
        m_rendererView->setItemStatusText(index, text);
}

void VLQtMultiViewer::setItemSpinnerVisible(int32_t index, bool visible) {
    if (m_rendererView)
        m_rendererView->setItemSpinnerVisible(index, visible);
}

void VLQtMultiViewer::setItemErrorVisible(int32_t index, bool visible) {
    if (m_rendererView)
        m_rendererView->setItemErrorVisible(index, visible);
}

void VLQtMultiViewer::setItemWaitingForPicture(int32_t index) {
    if (m_rendererView)
        m_rendererView->setItemWaitingForPicture(index);
}

void VLQtMultiViewer::setItemIcon(int32_t index, KBitmap* picture) {
    if (m_rendererView)
        m_rendererView->setItemIcon(index, picture);
}

void VLQtMultiViewer::setMessage(KString* text) {
    if (m_rendererView)
        m_rendererView->setMessage(text);
}

// An index of -1 applies to whatever is selected. Otherwise the call counts only for the selected
// tile: with tile 2 selected, a change for tile 5 leaves the buttons alone.
void VLQtMultiViewer::setItemActions(bool observe, bool control, bool curtain, int32_t index) {
    if (m_rendererView && (index == -1 || index == m_rendererView->selectedItemIndex()))
        m_rendererView->setActionButtonsEnabled(observe, control, curtain);
}

void VLQtMultiViewer::setRemoveButtonEnabled(bool enabled) {
    if (m_rendererView)
        m_rendererView->setRemoveButtonEnabled(enabled);
}

void VLQtMultiViewer::toggleZoom() {
    if (m_rendererView)
        m_rendererView->toggleZoom();
}

// Null when there is no view, and also when the tile's renderer is not a windowed one.
KSmartPtr<MVLPWindowedRenderer> VLQtMultiViewer::rendererAtIndex(int32_t index) {
    if (!m_rendererView)
        return nullptr;
    KSmartPtr<MVLPRenderer> renderer = m_rendererView->rendererAtIndex(index);
    return kQueryClass<MVLPWindowedRenderer>(renderer.get());
}

void VLQtMultiViewer::setManyRequestsPending(bool many) {
    if (m_authDialogController)
        m_authDialogController->setManyRequestsPending(many);
}

// An open settings dialog holds requests back so that two dialogs do not compete for the window.
// There is one slot, so a second request that arrives meanwhile replaces the first.
void VLQtMultiViewer::deferOrShow(int32_t kind, KDictionary* request) {
    if (m_settingsDialog) {
        m_deferredKind = kind;
        m_deferredRequest = request;
        return;
    }
    showRequest(kind, request);
}

// Routes by kind to the matching dialog. kKindNone and unknown kinds fall through to the default
// and show nothing.
void VLQtMultiViewer::showRequest(int32_t kind, KDictionary* request) {
    if (!m_authDialogController)
        return;
    switch (kind) {
    case kKindSecurityType:
        m_authDialogController->showSecurityType(request);
        break;
    case kKindSessionSelect:
        m_authDialogController->showSessionSelect(request);
        break;
    case kKindSSHKeyPassphrase:
        m_authDialogController->showSSHKeyPassphrase(request);
        break;
    case kKindSSHPassword:
        m_authDialogController->showSSHPassword(request);
        break;
    case kKindVLPAuthType:
        m_authDialogController->showVLPAuthType(request);
        break;
    case kKindVLPSessionSelect:
        m_authDialogController->showVLPSessionSelect(request);
        break;
    case kKindOther:
        m_authDialogController->showSessionRequest(request);
        break;
    default:
        break;
    }
}

void VLQtMultiViewer::showDeferredRequest() {
    // The slot is emptied before the request is shown, with the local pointer holding the
    // dictionary. Clearing it afterwards would wipe out a request put aside during the show call.
    const int32_t kind = m_deferredKind;
    KSmartPtr<KDictionary> request = m_deferredRequest;
    m_deferredKind = kKindNone;
    m_deferredRequest = nullptr;
    showRequest(kind, request);
}

void VLQtMultiViewer::showSecurityTypeRequest(KDictionary* request) { deferOrShow(kKindSecurityType, request); }
void VLQtMultiViewer::showSessionSelectRequest(KDictionary* request) { deferOrShow(kKindSessionSelect, request); }
void VLQtMultiViewer::showSSHKeyPassphraseRequest(KDictionary* request) { deferOrShow(kKindSSHKeyPassphrase, request); }
void VLQtMultiViewer::showSSHPasswordRequest(KDictionary* request) { deferOrShow(kKindSSHPassword, request); }
void VLQtMultiViewer::showVLPAuthTypeRequest(KDictionary* request) { deferOrShow(kKindVLPAuthType, request); }
void VLQtMultiViewer::showVLPSessionSelectRequest(KDictionary* request) { deferOrShow(kKindVLPSessionSelect, request); }
void VLQtMultiViewer::showSessionRequest(KDictionary* request) { deferOrShow(kKindOther, request); }

// ---- The window list.

void VLQtMultiViewer::bringWindowToFront() {
    if (!m_window)
        return;
    // Raising does not restore a minimized window. The test matters the other way too:
    // showNormal() on every call would take a maximized or full-screen window out of that state.
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

KSmartPtr<KString> VLQtMultiViewer::windowMenuTitle() {
    return KString::stringWithUTF8String(m_window ? m_window->windowTitle().toUtf8().constData() : "");
}

QString VLQtMultiViewer::windowTitle() { return m_window ? m_window->windowTitle() : QString(); }

// Reports only real changes to the main window's list. A close calls this with false from both
// windowClosed() and tearDown(), and the second call returns at the comparison.
void VLQtMultiViewer::setListed(bool listed) {
    if (listed == m_listed)
        return;
    m_listed = listed;
    KSmartPtr<VLMainWindowController> main = VLMainWindowController::sharedController();
    if (!main)
        return;
    if (listed)
        main->viewerWindowOpened(this);
    else
        main->viewerWindowClosed(this);
}

// ---- The view's reports.

void VLQtMultiViewer::rendererError(KString* text, bool silent) {
    logMessage(kModule, this, kLogWarn, "renderer error [%s].", text ? KString::UTF8String(text) : "");
    m_rendererFailed = true;
    if (!silent && m_authDialogController)
        m_authDialogController->showError(text);
}

void VLQtMultiViewer::rendererDroppedServers(KArray* uids) {
    logMessage(kModule, this, kLogDebug, "renderer dropped servers.");
    if (m_delegate)
        m_delegate->droppedServers(uids);
}

// A slide show needs something to turn to, so one page or none disables it.
void VLQtMultiViewer::rendererPageCountChanged(int64_t count) {
    if (m_rendererView)
        m_rendererView->setSlideshowEnabled(count > 1);
}

// The way the delegate learns of a removed tile; toolbarRemove() only asks the view and does not
// tell the delegate itself.
void VLQtMultiViewer::rendererItemRemoved(int32_t index) {
    logMessage(kModule, this, kLogDebug, "renderer: item removed.");
    if (m_delegate)
        m_delegate->itemRemove(index);
}

void VLQtMultiViewer::rendererItemScaleChanged(int32_t index, float scale) {
    logMessage(kModule, this, kLogDebug, "renderer: item scale changed.");
    if (m_delegate)
        m_delegate->itemScaleChanged(index, scale);
}

void VLQtMultiViewer::rendererSlideshowStopped() {
    logMessage(kModule, this, kLogDebug, "renderer: slideshow stopped.");
    if (m_rendererView)
        m_rendererView->setSlideshowPlaying(false);
}

void VLQtMultiViewer::rendererSelectedItemChanged(int32_t index) {
    logMessage(kModule, this, kLogDebug, "renderer: selected item changed.");
    if (m_delegate)
        m_delegate->itemSelectionChanged(index);
}

void VLQtMultiViewer::rendererItemDoubleClicked(int32_t index) {
    logMessage(kModule, this, kLogDebug, "renderer: item double clicked.");
    if (m_delegate)
        m_delegate->itemDoubleClicked(index);
}

// ---- The toolbar.

void VLQtMultiViewer::toolbarControl(int32_t index) {
    logMessage(kModule, this, kLogDebug, "toolbar: action control.");
    if (m_delegate)
        m_delegate->itemControl(index);
}

void VLQtMultiViewer::toolbarObserve(int32_t index) {
    logMessage(kModule, this, kLogDebug, "toolbar: action observe.");
    if (m_delegate)
        m_delegate->itemObserve(index);
}

void VLQtMultiViewer::toolbarCurtain(int32_t index) {
    logMessage(kModule, this, kLogDebug, "toolbar: action curtain.");
    if (m_delegate)
        m_delegate->itemCurtain(index);
}

// The index is ignored because the view removes its own selected tile.
void VLQtMultiViewer::toolbarRemove(int32_t index) {
    (void)index;
    logMessage(kModule, this, kLogDebug, "toolbar: action remove.");
    if (m_rendererView)
        m_rendererView->removeSelectedItem();
}

// The common path for toolbar and dialog changes: the delegate gets the key and value. Callers
// whose setting also affects the picture then pass it to the view themselves.
void VLQtMultiViewer::settingChanged(const char* key, KNumber* value) {
    if (m_delegate)
        m_delegate->settingChanged(KSTR(key), value);
}

void VLQtMultiViewer::toolbarQualityChanged(int32_t quality) {
    logMessage(kModule, this, kLogDebug, "toolbar: quality change.");
    settingChanged("multiViewerImageQuality", KNumber::numberWithInt(quality));
}

void VLQtMultiViewer::toolbarItemWidthChanged(double width) {
    logMessage(kModule, this, kLogDebug, "toolbar: item width change.");
    settingChanged("multiViewerGridItemWidth", KNumber::numberWithDouble(width));
    if (m_rendererView)
        m_rendererView->setItemWidth(width);
}

// A second press does nothing while the dialog is open. With no delegate the dialog gets null
// settings and starts from zero and unchecked values.
void VLQtMultiViewer::toolbarPreferences() {
    logMessage(kModule, this, kLogDebug, "toolbar: preferences.");
    if (m_settingsDialog || !m_window)
        return;
    m_settingsDialog = new VLMVSettingsDialog(this, m_delegate ? m_delegate->multiViewerSettings() : nullptr, m_window);
    // The view stays disabled until settingsDialogClosed() enables it again. Since
    // m_settingsDialog is already set here, credential requests wait from this point on.
    disableRendererView();
    m_settingsDialog->show();
}

// Remembers on the way in whether the window was maximized, because that is lost once it is full
// screen. Maximized, then full screen, then off gives maximized again; a normal window comes back
// normal.
void VLQtMultiViewer::setFullScreen(bool on) {
    if (on == m_fullScreen || !m_window)
        return;
    m_fullScreen = on;
    if (on) {
        m_wasMaximized = m_window->isMaximized();
        m_window->showFullScreen();
    } else {
        if (m_wasMaximized)
            m_window->showMaximized();
        else
            m_window->showNormal();
        m_wasMaximized = false;
    }
}

// ---- The credential dialog.

void VLQtMultiViewer::focusView() {
    if (m_rendererView)
        m_rendererView->setFocus(Qt::OtherFocusReason);
}

// Unlike the answers and the skip below, the two cancels do not move the focus to the view.
void VLQtMultiViewer::authDialogCancelled() {
    logMessage(kModule, this, kLogDebug, "auth dialog cancelled.");
    if (m_delegate)
        m_delegate->sheetCancel();
}

void VLQtMultiViewer::authDialogCancelledAll() {
    logMessage(kModule, this, kLogDebug, "auth dialog cancelled all.");
    if (m_delegate)
        m_delegate->sheetCancelAll();
}

void VLQtMultiViewer::authDialogSkipped() {
    logMessage(kModule, this, kLogDebug, "auth dialog skipped.");
    if (m_delegate)
        m_delegate->sheetSkip();
    focusView();
}

void VLQtMultiViewer::authDialogSecurityDataReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "auth dialog security data ready.");
    if (m_delegate)
        m_delegate->securityDataReady(data);
    focusView();
}

void VLQtMultiViewer::authDialogSessionSelected(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "auth dialog session selected.");
    if (m_delegate)
        m_delegate->sessionSelected(data);
    focusView();
}

void VLQtMultiViewer::authDialogSSHKeyPassphraseReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "auth dialog ssh key passphrase ready.");
    if (m_delegate)
        m_delegate->sshKeyPassphraseReady(data);
    focusView();
}

void VLQtMultiViewer::authDialogSSHPasswordReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "auth dialog ssh password ready.");
    if (m_delegate)
        m_delegate->sshPasswordReady(data);
    focusView();
}

void VLQtMultiViewer::authDialogVLPDataReady(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "auth dialog vlp data ready.");
    if (m_delegate)
        m_delegate->vlpAuthDataReady(data);
    focusView();
}

void VLQtMultiViewer::authDialogVLPSessionSelected(KDictionary* data) {
    logMessage(kModule, this, kLogDebug, "auth dialog vlp session selected.");
    if (m_delegate)
        m_delegate->vlpSessionSelected(data);
    focusView();
}

// Takes the answers that come with a type number and leaves it to deliverAnswer() to pick the
// delegate call, where the methods above each have a fixed one.
void VLQtMultiViewer::authDialogAnswered(int32_t type, const VLSessionAnswer& answer) {
    logMessage(kModule, this, kLogDebug, "auth dialog answered (%d).", type);
    VLMultiViewerRequests::deliverAnswer(m_delegate, type, answer);
    focusView();
}

// Lets events already queued run before the window goes. Those handlers may themselves close the
// viewer, in which case stop() finds null pointers and skips them.
void VLQtMultiViewer::closeAfterRendererError() {
    QCoreApplication::processEvents();
    stop();
}

void VLQtMultiViewer::enableRendererView() {
    if (!m_rendererView)
        return;
    // Enabled first, as a disabled widget does not accept the focus.
    m_rendererView->setEnabled(true);
    m_rendererView->setFocus(Qt::OtherFocusReason);
}

void VLQtMultiViewer::disableRendererView() {
    if (m_rendererView)
        m_rendererView->setEnabled(false);
}

// ---- The settings dialog.

void VLQtMultiViewer::settingsSlideshowPeriodChanged(double seconds) {
    settingChanged("multiViewerSlideshowPeriod", KNumber::numberWithDouble(seconds));
    if (m_rendererView)
        m_rendererView->setSlideshowPeriod(seconds);
}

void VLQtMultiViewer::settingsShowServerInfoChanged(bool show) {
    settingChanged("multiViewerShowServerInfo", KNumber::numberWithBool(show));
    if (m_rendererView)
        m_rendererView->setShowServerInfo(show);
}

void VLQtMultiViewer::settingsShowUserIconChanged(bool show) {
    settingChanged("multiViewerShowUserIcon", KNumber::numberWithBool(show));
    if (m_rendererView)
        m_rendererView->setShowUserIcon(show);
}

// Only the delegate is told; unlike the settings above, this one is not passed to the view from
// here.
void VLQtMultiViewer::settingsTitleTypeChanged(int32_t type) {
    settingChanged("multiViewerServerTitleType", KNumber::numberWithInt(type));
}

void VLQtMultiViewer::settingsMoveMouseChanged(bool move) {
    settingChanged("multiViewerMoveMouseOnConnect", KNumber::numberWithBool(move));
}

// Called from the dialog's own reject(), hence deleteLater(). The order counts: the view takes the
// focus first, then the pointer is cleared so that new requests no longer wait, and last the
// waiting one is shown. An SSH password request that came while the dialog was open (kind 4)
// appears at this point.
void VLQtMultiViewer::settingsDialogClosed() {
    enableRendererView();
    if (m_settingsDialog) {
        m_settingsDialog->deleteLater();
        m_settingsDialog = nullptr;
    }
    if (m_deferredKind != kKindNone)
        showDeferredRequest();
}
