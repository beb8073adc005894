// The Qt half of a connection's init dialog: one small, non-modal dialog with a status line,
// one exchangeable content widget and two buttons whose texts and targets change with the form
// (progress, error, authentication error, credentials, certificate, session choice). Every
// button ends in the framework half, VLInitDialogController.
#pragma once

#include "core/KObject.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class KArray;
class KDictionary;
class KSSLCertificate;
class KString;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
class RFBServerSettings;
class VLInitDialogController;
class VLPasswordRequester;
class VLRDPPasswordRequester;
class VLSSHPasswordRequester;
class VLSessionSelectRequester;
class VLVLPPasswordRequester;
class VLVLPSessionSelectRequester;

class VLQtInitDialog : public QObject {
    Q_OBJECT

public:
    VLQtInitDialog(VLInitDialogController* controller, RFBServerSettings* settings);
    ~VLQtInitDialog() override;

    void closeDialog();
    void showDialog();
    void hideDialog();
    void showProgressLabel(const QString& label);
    void showProgress(const QString& text);
    void setProgress(int32_t value);
    void showError(const QString& text, bool allowReconnect);
    void showAuthError(const QString& text);
    void showDeclined();
    void requestSecurityType(KArray* types);
    // The user logging in may be null; would-login picks the login hint without that user.
    void requestSessionSelect(KString* consoleUser, KString* userLoggingIn, bool wouldAsk, bool wouldLogin);
    void requestCertificateAcceptance(KDictionary* fields, const QString& reason);
    // The RDP requester for the server or its RD Gateway. The password the connection knows is
    // never put into the form: what the form can show is only what the user typed.
    void requestRDPAuth(KString* user, KString* password, KString* domain, bool gateway, bool save);
    // The VUNE requester for the offered authentication types.
    void requestVLPAuth(KArray* types);
    // The VUNE session requester; `sessions` is the requester's list (sessionListForRequester).
    void requestVLPSessionSelect(KArray* sessions);
    // The SSH requester: the tunnel server's password, or the pass phrase of its private key.
    void requestSSHPassword(bool passphrase);
    // An RDP server's certificate: unknown (cannot be verified) or changed since it was accepted.
    void requestRDPCertificateAcceptance(KString* host, KSSLCertificate* certificate, bool changed);

    QDialog* dialog() const { return m_dialog; }
    QWidget* content() const { return m_content; }
    const char* formName() const { return m_form; }

    // HTML-escaped text of every certificate field: a certificate names itself, so its fields
    // are data, never markup.
    static QString certificateHTML(KDictionary* fields, const QString& reason);
    // The details of an RDP server's certificate, every value HTML-escaped.
    static QString rdpCertificateHTML(KSSLCertificate* certificate);

public Q_SLOTS:
    void dialogRejectAction();
    void closeAction();
    void cancelAction();
    void reconnectAction();
    void securityDataReadyAction();
    void certificateAcceptedAction();
    void rdpAuthDataReadyAction();
    void sshKeyPassphraseReadyAction();
    void sshPasswordReadyAction();
    void rdpCertificateAcceptedAction();
    void validateConnectButton(bool isValid);
    void sessionSelectGuestAction();
    void sessionSelectVirtualAction();
    void sessionSelectRetryAction();
    void vlpDataReadyAction();
    void vlpSessionSelected(KString* sessionID);

private:
    void prepareButtons();
    void installContent(QWidget* widget);
    void setTitle(const char* text, const char* comment);
    void askQuestion(const char* form, const char* actionText, void (VLQtInitDialog::*action)(), const char* title,
                     const char* titleComment);
    void answer(int32_t action);
    // The SSH requester's secret and save switch, with the action number.
    void sshAnswer(int32_t action);

    VLInitDialogController* const m_controller;
    KSmartPtr<RFBServerSettings> m_settings;
    QString m_name;
    QDialog* m_dialog = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_statusArea = nullptr;
    QWidget* m_content = nullptr;
    QProgressBar* m_progressBar = nullptr;
    VLPasswordRequester* m_requester = nullptr;
    QPointer<VLSessionSelectRequester> m_sessionRequester;
    QPointer<VLRDPPasswordRequester> m_rdpRequester;
    QPointer<VLSSHPasswordRequester> m_sshRequester;
    QPointer<VLVLPPasswordRequester> m_vlpRequester;
    QPointer<VLVLPSessionSelectRequester> m_vlpSessionRequester;
    // The user names last confirmed in the RDP requester, for the server and for its gateway.
    KSmartPtr<KString> m_rememberedUsername;
    KSmartPtr<KString> m_rememberedGatewayUsername;
    QPushButton* m_actionButton = nullptr;
    QPushButton* m_dismissButton = nullptr;
    // 0: closing the window does nothing; 1: it means Close; 2: it means Cancel.
    int32_t m_closeMode = 0;
    const char* m_form = "none";
};
