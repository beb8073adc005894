// The page that shows the cloud account's web pages: a web view on a private profile, a busy
// spinner and a message face, chosen by the cloud connection's state. The cloud's pages hand back
// sign-in tokens ("gsauth") and ask for pages in the desktop browser ("redirect") through the
// program's own URL schemes; both are checked by the page policy first.
#pragma once

#include "mainwindow/VLCloudPagePolicy.h"

#include "core/KObject.h"
#include "core/KString.h"

#include <QFrame>
#include <QIcon>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QStackedWidget;
class QWebEngineProfile;
class VLInfoPageCloud;
class VLInfoPageScanner;
class VLNetScannerInet;
class VLSpinner;
class VLWebEngineView;

// The name of the notification that carries the sign-in tokens (its object: the parameters).
extern const char kVLGSAuthTokensNotification[];

// What the page asks of the rest of the program; the main-window controller sets it once. Unset
// members give: no URLs, the cloud scanner of the shared server list, the shared cloud
// connection's session identifier, the desktop browser. Without a cloud scanner the state is 12
// (waiting for the network).
struct VLCloudPageServices {
    std::function<KSmartPtr<KString>()> loginURL;
    std::function<KSmartPtr<KString>()> startPageURL;
    std::function<KSmartPtr<VLNetScannerInet>()> cloudScanner;
    std::function<KSmartPtr<KString>()> sessionID;
    std::function<void(const QUrl&)> openExternal;
};

K_CLASS_STATICS(VLInfoPageCloudCallbackListener);

// The framework-side listener of a cloud page; its page pointer is cleared when the page stops.
class VLInfoPageCloudCallbackListener
    : public KInherits<KObject, VLInfoPageCloudCallbackListener_statics::typeNameVal> {
public:
    explicit VLInfoPageCloudCallbackListener(VLInfoPageCloud* page) : m_page(page) {}
    // Performed on the main thread after each state change of the page's cloud scanner.
    void cloudStateChanged(VLNetScannerInet* scanner);
    void clearPage() { m_page = nullptr; }

private:
    VLInfoPageCloud* m_page;
};

class VLInfoPageCloud : public QFrame {
    Q_OBJECT

public:
    enum Face { FaceWebView = 0, FaceSpinner = 1, FaceMessage = 2 };

    explicit VLInfoPageCloud(QWidget* parent);
    ~VLInfoPageCloud() override;

    static void setServices(const VLCloudPageServices& services);
    static const VLCloudPageServices& services();

    void setPageURL(KString* url);
    void setPageTitle(KString* title);
    void setMainPage(bool mainPage);
    void refresh(bool force);
    void stop();

    int currentFace() const;
    VLInfoPageScanner* messagePage() const { return m_messagePage; }
    VLWebEngineView* webView() const { return m_view; }
    const VLCloudPagePolicy& policy() const { return m_policy; }
    void updateForCloudState();

Q_SIGNALS:
    void iconChanged(QIcon icon);
    void escapeRequested();
    void urlReloadRequested();

public Q_SLOTS:
    void urlSchemeActivated(const QString& scheme, const QString& url, const QUrl& initiator);
    void renderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus terminationStatus, int exitCode);
    void reloadButtonClicked();
    void appAboutToQuit();

private Q_SLOTS:
    void pageLoadStarted();
    void pageLoadFinished(bool ok);
    void pageUrlChanged(const QUrl& url);

private:
    void setupWebView();
    void installSchemeHandler(const QString& scheme);
    void removeSchemeHandler(const QString& scheme);
    void loadURL(KString* url, bool signIn);
    void showSpinner();
    void showWebPage();
    void showMessage(const QString& message, const QString& comment, bool withButton);
    void updateCloudHosts();

    bool m_loadStarted = false;
    bool m_mainPage = true;
    bool m_spinnerOnNextLoad = true;
    bool m_blockedByHandler = false;
    KSmartPtr<VLInfoPageCloudCallbackListener> m_listener;
    KSmartPtr<VLNetScannerInet> m_cloudScanner;
    KSmartPtr<KString> m_pageURL;
    KSmartPtr<KString> m_pageTitle;
    QStackedWidget* m_stack = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    VLWebEngineView* m_view = nullptr;
    QWidget* m_spinnerPage = nullptr;
    VLSpinner* m_spinner = nullptr;
    VLInfoPageScanner* m_messagePage = nullptr;
    bool m_stopped = false;
    VLCloudPagePolicy m_policy;
};
