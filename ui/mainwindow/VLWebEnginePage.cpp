#include "mainwindow/VLWebEnginePage.h"

#include "core/KLog.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <initializer_list>

namespace {

std::function<bool(const QWebEngineCertificateError&)>& certificateErrorCheck() {
    static std::function<bool(const QWebEngineCertificateError&)> check;
    return check;
}

void registerMissingWebSchemes(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (QWebEngineUrlScheme::schemeByName(name).name() == name)
            continue;
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

// "torvaneconnect" is the program entry's to register, after this has run: registering it here
// too makes the entry's registration a second one, which the web engine warns about.
void registerLibraryWebSchemes() { registerMissingWebSchemes({"velmora"}); }

}  // namespace

// The schemes must be known to the web engine before the application object exists.
Q_CONSTRUCTOR_FUNCTION(registerLibraryWebSchemes)

void vlRegisterCloudURLSchemes() { registerMissingWebSchemes({"velmora", "torvaneconnect"}); }

VLWebEnginePage::VLWebEnginePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

void VLWebEnginePage::setCertificateErrorCheck(std::function<bool(const QWebEngineCertificateError&)> check) {
    certificateErrorCheck() = std::move(check);
}

bool VLWebEnginePage::certificateError(const QWebEngineCertificateError& error) {
    const bool accepted = certificateErrorCheck() && certificateErrorCheck()(error);
    logMessage("WebEnginePage", this, kLogDebug, "certificate error [%d] for [%s], %s.", int(error.error()),
               error.url()
                   .adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                   .toString()
                   .toUtf8()
                   .constData(),
               accepted ? "accepted" : "refused");
    return accepted;
}

void VLWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                               int lineNumber, const QString& sourceID) {
    logMessage("WebEnginePage", this, kLogDebug, "js message, level [%d]: %s (line [%d], source [%s]).", int(level),
               message.toUtf8().constData(), lineNumber, sourceID.toUtf8().constData());
}

// The keys go to the view's render widget, a child made by the engine: the view watches the last
// child polished, which is the one the engine renders into. Only there is Escape reported; a key
// the view receives itself goes on like any other.
bool VLWebEngineView::event(QEvent* event) {
    if (event->type() == QEvent::ChildPolished) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        m_renderWidget = child;
        if (child)
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

// Escape is reported and still goes on to the page, whose own script may want it.
bool VLWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_renderWidget.data() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        Q_EMIT escapeRequested();
    return QWebEngineView::eventFilter(watched, event);
}

void VLSchemeHandler::requestStarted(QWebEngineUrlRequestJob* request) {
    const QUrl url = request->requestUrl();
    const QUrl initiator = request->initiator();
    logMessage("SchemeHandler", nullptr, kLogDebug, "silently stopping request for scheme [%s].",
               url.scheme().toUtf8().constData());
    // The job is ended before the page hears of it: the page may stop listening for the scheme
    // in its slot, which deletes this handler. The URL goes as sent (fully encoded), so that a
    // token in its query reaches the parser unaltered, and with the page that asked for it, which
    // the page checks before it acts.
    request->fail(QWebEngineUrlRequestJob::RequestAborted);
    Q_EMIT schemeSignal(url.scheme(), url.toString(QUrl::FullyEncoded), initiator);
}
