// The web engine parts of the cloud pages: the page that logs the pages' console messages, the
// view that asks to close on Escape, and the handler of the program's own URL schemes, which fails
// every request of its scheme and reports it instead.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <functional>

class VLWebEnginePage : public QWebEnginePage {
    Q_OBJECT

public:
    VLWebEnginePage(QWebEngineProfile* profile, QObject* parent);

    // Which certificate errors may be overridden; unset, none is (the program never sets it; a
    // test trusts the certificate of its own loopback server this way).
    static void setCertificateErrorCheck(std::function<bool(const QWebEngineCertificateError&)> check);

protected:
    bool certificateError(const QWebEngineCertificateError& error) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
};

class VLWebEngineView : public QWebEngineView {
    Q_OBJECT

public:
    using QWebEngineView::QWebEngineView;

Q_SIGNALS:
    void escapeRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_renderWidget;  // not owned: the last child polished
};

class VLSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* request) override;

Q_SIGNALS:
    // The scheme, the full URL and the page that started the navigation.
    void schemeSignal(QString scheme, QString url, QUrl initiator);
};

// Registers those of the program's URL schemes the web engine does not know yet; must run before
// the application object is created. For programs without the program's entry (tests): the entry
// registers "torvaneconnect" itself, and "velmora" is registered when this library loads.
void vlRegisterCloudURLSchemes();
