// The Qt half of a connection's init dialog: one small, non-modal dialog with a status line,
// one exchangeable content widget and two buttons whose texts and targets change with the form
// (progress, error, authentication error, credentials, certificate, session choice). Every
// button ends in the framework half, VLInitDialogController.
#pragma once

#include "core/KObject.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <map>
#include <string>

class KString;
class QDialog;
class QEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
class RFBServerSettings;
class VLInitDialogController;
class VLRequestForm;
class VLSessionRequest;
struct VLSessionAnswer;

class VLQtInitDialogController : public QObject {
    Q_OBJECT

public:
    VLQtInitDialogController(VLInitDialogController* controller, RFBServerSettings* settings);
    ~VLQtInitDialogController() override;

    void closeDialog();
    void showDialog();
    void hideDialog();
    void showProgressLabel(const QString& label);
    void showProgress(const QString& text);
    void setProgress(int32_t value);
    void showError(const QString& text, bool allowReconnect);
    // The authentication-error form with the message of the result code.
    void showAuthError(int32_t code, const QString& text);
    void showDeclined();
    // A notice of the program's own with a progress bar and "Stop"; an error of one, with "Close".
    void showNotice(const QString& text);
    void showNoticeError(const QString& text);
    void setSettings(RFBServerSettings* settings);
    // Closes the dialog and deletes its window now; only destruction may follow.
    void releaseDialog();
    // The form for what the session asks; its answer goes to the controller with the request.
    void ask(VLSessionRequest* request);

    QDialog* dialog() const { return m_dialog; }
    QWidget* content() const { return m_content; }
    const char* formName() const { return m_form; }
    // The request the dialog shows (null once it shows something else or closed).
    VLSessionRequest* request() const { return m_request.get(); }

public Q_SLOTS:
    void dialogRejectAction();
    void closeAction();
    void cancelAction();
    void reconnectAction();
    void validateConnectButton(bool isValid);
    void updateDialogSize();
    void sessionSelectRetryAction();
    // The answer button of a request's form.
    void requestAnswerAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepareButtons();
    void installContent(QWidget* widget);
    void installProgressBar();
    void installErrorText(const QString& text);
    void installAuthErrorText(const QString& text);
    // A dialog taller than the free area of its screen scrolls its content, so that its buttons
    // stay on the screen.
    void fitIntoScreen();
    void setTitle(const char* text, const char* comment);
    void askQuestion(VLSessionRequest* request);
    void answer(int32_t action);
    // Hands the answer with its request to the controller, once.
    void answerRequest(const VLSessionAnswer& answer);

    VLInitDialogController* const m_controller;
    KSmartPtr<RFBServerSettings> m_settings;
    QString m_name;
    QDialog* m_dialog = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_statusArea = nullptr;
    QWidget* m_content = nullptr;
    // The scroll area that holds the content of a dialog too tall for its screen, or null.
    QWidget* m_contentScroll = nullptr;
    QProgressBar* m_progressBar = nullptr;
    // The request the dialog shows and its form; null once it was answered or replaced.
    KSmartPtr<VLSessionRequest> m_request;
    QPointer<VLRequestForm> m_requestForm;
    // The user names last confirmed in a form, by the request's remember key (the server's, its
    // gateway's).
    std::map<std::string, KSmartPtr<KString>> m_rememberedUsernames;
    QPushButton* m_actionButton = nullptr;
    QPushButton* m_dismissButton = nullptr;
    // 0: closing the window does nothing; 1: it means Close; 2: it means Cancel.
    int32_t m_closeMode = 0;
    const char* m_form = "none";
    // The name of the asked request's form, which m_form points to.
    std::string m_askedForm;
    // The size the dialog last gave itself, and how often it asked the window system for it again
    // after a late report of an older size left it smaller than its layout allows.
    QSize m_ownSize;
    int32_t m_sizeRequests = 0;
    bool m_requestingSize = false;
};
