#include "mainwindow/VLWebEnginePage.h"

#include <QKeyEvent>
#include <QWebEngineUrlRequestJob>

VLWebEnginePage::VLWebEnginePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
void VLWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}
void VLWebEngineView::keyPressEvent(QKeyEvent* event) { QWebEngineView::keyPressEvent(event); }
bool VLWebEngineView::event(QEvent* event) { return QWebEngineView::event(event); }
bool VLWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    return QWebEngineView::eventFilter(watched, event);
}
void VLSchemeHandler::requestStarted(QWebEngineUrlRequestJob* request) {
    request->fail(QWebEngineUrlRequestJob::RequestAborted);
}
void vlRegisterCloudURLSchemes() {}
