// The framework half of one connection's init dialog: the dispatcher tells it what the
// connection is doing or asking, it has its Qt half show that, and it turns each button of the
// dialog into one answer of the dispatcher. The dispatcher never touches a widget, and the Qt
// half never calls the dispatcher.
#pragma once

#include "core/KObject.h"

#include <cstdint>
#include <memory>
#include <string>

class KArray;
class KDictionary;
class KSSLCertificate;
class KString;
class RFBServerSettings;
class VLConnectionDispatcher;
class VLQtInitDialog;

K_CLASS_STATICS(VLInitDialogController);

// Action numbers of the dialog's answers.
enum VLInitDialogAction : int32_t {
    kVLInitDialogActionReconnect = 0,
    kVLInitDialogActionVNCCredentials = 1,
    kVLInitDialogActionSSHPassphrase = 2,
    kVLInitDialogActionSSHPassword = 3,
    kVLInitDialogActionSessionGuest = 5,
    kVLInitDialogActionSessionVirtual = 6,
    kVLInitDialogActionSessionRetry = 7,
    kVLInitDialogActionRDPCredentials = 8,
    kVLInitDialogActionCertificateAccepted = 9,
    kVLInitDialogActionGatewayCredentials = 10,
    kVLInitDialogActionVUNECredentials = 11,
    kVLInitDialogActionVUNESession = 12,
};

class VLInitDialogController : public KInherits<KObject, VLInitDialogController_statics::typeNameVal> {
public:
    // The dispatcher is not retained: it owns the record that owns this controller.
    VLInitDialogController(VLConnectionDispatcher* dispatcher, RFBServerSettings* settings);
    ~VLInitDialogController() override;

    void showDialog();
    void hideDialog();
    void closeDialog();
    void showConnecting();
    void showReconnecting();
    void showAuthenticating();
    void showProgress(KString* text);
    void setProgress(int32_t percent);
    void showError(KString* text, bool allowReconnect);
    void showAuthError(int32_t code, KString* text);
    // The VNC password requester for the offered security types.
    void requestSecurityType(KArray* types);
    void requestSessionSelect(KString* consoleUser, KString* loginUser, bool wouldAsk, bool wouldLogin);
    void sessionSelectFailed();
    // A certificate that failed verification: its fields and the verification's reason.
    void requestCertificateAcceptance(KDictionary* fields, KString* reason);
    // RDP credentials of the server, or of its RD Gateway: the values known so far (each may be
    // null) and the save switch's first state.
    void requestRDPAuth(KString* user, KString* password, KString* domain, bool save, bool gateway);
    // An RDP server's certificate that could not be verified, or that differs from the one
    // accepted before for the host.
    void requestRDPCertificateAcceptance(KString* host, KSSLCertificate* certificate, bool changed);
    // The VUNE password requester for the offered authentication types.
    void requestVLPAuth(KArray* types);
    // The VUNE session requester for a server's sessions (dictionaries with "sessionID").
    void requestVLPSessionSelect(KArray* sessions);
    // What the VUNE session requester shows for a server's session list: "name", "sessionID",
    // "isConsole", "isNew", "isRoot" of each dictionary of the list, in order.
    static KSmartPtr<KArray> sessionListForRequester(KArray* sessions);
    // The SSH tunnel server's password, or the pass phrase of its private key.
    void requestSSHPassword(bool passphrase);
    // An RDP server's logon notice, shown while the dialog shows progress.
    void showLogonNotice(int32_t code);

    // The Qt half's answers.
    void dialogAction(KDictionary* answer);
    void cancelAction();
    void closeAction();
    // The certificate was refused.
    void certificateRefused();

    // What the dialog shows now, as a short name ("connecting", "error", "vncPassword" ...).
    std::string formName() const;
    VLQtInitDialog* qtDialog() const { return m_dialog.get(); }

private:
    VLConnectionDispatcher* const m_dispatcher;
    KSmartPtr<RFBServerSettings> m_settings;
    std::unique_ptr<VLQtInitDialog> m_dialog;
};
