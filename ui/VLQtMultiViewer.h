// The multi-viewer's Qt front: its main window with the GL view of the tiles in the centre, the
// credential dialog and, while open, the settings dialog. What the controller wants shown goes to
// the view or the dialogs; what the view, its toolbar and the dialogs report goes to the
// controller (the delegate). The class factory makes it for "VLQtMultiViewer". Main thread only.
#pragma once

#include "dispatcher/VLMultiViewerFront.h"
#include "shell/VLWindowMenuItem.h"

#include <QMainWindow>
#include <QPointer>

class KDictionary;
class QCloseEvent;
class VLMVAuthDialogController;
class VLMVRendererView;
class VLMVSettingsDialog;
class VLQtMultiViewer;
struct VLSessionAnswer;

// The top-level window; it keeps its front alive until Qt deletes it.
class VLMVWindow : public QMainWindow {
    Q_OBJECT

public:
    VLMVWindow(VLQtMultiViewer* front, QWidget* parent);
    ~VLMVWindow() override;

    VLQtMultiViewer* front() const { return m_front.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

private:
    KSmartPtr<VLQtMultiViewer> m_front;
};

class VLQtMultiViewer : public KInherits<VLMultiViewerFront, VLQtMultiViewer_statics::typeNameVal>,
                        public VLWindowMenuItem {
public:
    VLQtMultiViewer();
    ~VLQtMultiViewer() override;

    // ---- What the controller calls.
    void setDelegate(MVLMultiViewerFrontDelegate* delegate) override;
    bool activate(KDictionary* settings) override;
    void stop() override;
    void setItemCount(int32_t count, bool grow) override;
    void setItemTitle(int32_t index, KString* title) override;
    void setItemStatusText(int32_t index, KString* text) override;
    void setItemSpinnerVisible(int32_t index, bool visible) override;
    void setItemErrorVisible(int32_t index, bool visible) override;
    void setItemWaitingForPicture(int32_t index) override;
    void setItemIcon(int32_t index, KBitmap* picture) override;
    void setMessage(KString* text) override;
    void setItemActions(bool observe, bool control, bool curtain, int32_t index) override;
    void setRemoveButtonEnabled(bool enabled) override;
    void toggleZoom() override;
    KSmartPtr<MVLPWindowedRenderer> rendererAtIndex(int32_t index) override;
    void setManyRequestsPending(bool many) override;
    void showSecurityTypeRequest(KDictionary* request) override;
    void showSessionSelectRequest(KDictionary* request) override;
    void showSSHKeyPassphraseRequest(KDictionary* request) override;
    void showSSHPasswordRequest(KDictionary* request) override;
    void showVLPAuthTypeRequest(KDictionary* request) override;
    void showVLPSessionSelectRequest(KDictionary* request) override;
    void showSessionRequest(KDictionary* request) override;

    // ---- The main window's window list: listed from activation until the window closes.
    void bringWindowToFront();
    KSmartPtr<KString> windowMenuTitle();
    void bringToFront() override { bringWindowToFront(); }
    QString windowTitle() override;

    // ---- What the view reports.
    void rendererError(KString* text, bool silent);
    void rendererDroppedServers(KArray* uids);
    void rendererPageCountChanged(int64_t count);
    void rendererItemRemoved(int32_t index);
    void rendererItemScaleChanged(int32_t index, float scale);
    void rendererSlideshowStopped();
    void rendererSelectedItemChanged(int32_t index);
    void rendererItemDoubleClicked(int32_t index);

    // ---- The toolbar.
    void toolbarControl(int32_t index);
    void toolbarObserve(int32_t index);
    void toolbarCurtain(int32_t index);
    void toolbarRemove(int32_t index);
    void toolbarQualityChanged(int32_t quality);
    void toolbarItemWidthChanged(double width);
    void toolbarPreferences();
    void setFullScreen(bool on);

    // ---- The credential dialog.
    void authDialogCancelled();
    void authDialogCancelledAll();
    void authDialogSkipped();
    void authDialogSecurityDataReady(KDictionary* data);
    void authDialogSessionSelected(KDictionary* data);
    void authDialogSSHKeyPassphraseReady(KDictionary* data);
    void authDialogSSHPasswordReady(KDictionary* data);
    void authDialogVLPDataReady(KDictionary* data);
    void authDialogVLPSessionSelected(KDictionary* data);
    // The answer to a request of another kind than the six above (VLMultiViewerRequestType);
    // it goes to the controller as it stands.
    void authDialogAnswered(int32_t type, const VLSessionAnswer& answer);
    void closeAfterRendererError();
    void enableRendererView();
    void disableRendererView();

    // ---- The settings dialog.
    void settingsSlideshowPeriodChanged(double seconds);
    void settingsShowServerInfoChanged(bool show);
    void settingsShowUserIconChanged(bool show);
    void settingsTitleTypeChanged(int32_t type);
    void settingsMoveMouseChanged(bool move);
    void settingsDialogClosed();

    // From the window's close event.
    void windowClosed();

    bool rendererFailed() const { return m_rendererFailed; }
    bool isFullScreen() const { return m_fullScreen; }
    bool isActivated() const { return m_activated; }
    int32_t itemCount() const { return m_itemCount; }
    int32_t deferredKind() const { return m_deferredKind; }
    VLMVWindow* window() const;
    VLMVRendererView* rendererView() const;
    VLMVAuthDialogController* authDialogController() const;
    VLMVSettingsDialog* settingsDialog() const;

private:
    // Tells the main window that the window opened or went, once each.
    void setListed(bool listed);
    void updateWindowTitle();
    void tearDown();
    void deferOrShow(int32_t kind, KDictionary* request);
    void showRequest(int32_t kind, KDictionary* request);
    void showDeferredRequest();
    void settingChanged(const char* key, KNumber* value);
    void focusView();

    MVLMultiViewerFrontDelegate* m_delegate = nullptr;
    // Qt may delete the widgets first (at shut-down); these then read null.
    QPointer<VLMVRendererView> m_rendererView;
    QPointer<VLMVAuthDialogController> m_authDialogController;
    QPointer<VLMVWindow> m_window;
    QPointer<VLMVSettingsDialog> m_settingsDialog;
    bool m_rendererFailed = false;
    bool m_fullScreen = false;
    bool m_wasMaximized = false;
    bool m_activated = false;
    bool m_listed = false;
    int32_t m_itemCount = 0;
    int32_t m_deferredKind = 0;
    KSmartPtr<KDictionary> m_deferredRequest;
};
