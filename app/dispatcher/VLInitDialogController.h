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
class KString;
class RFBServerSettings;
class VLConnectionDispatcher;
class VLQtInitDialogController;
class VLSessionRequest;
struct VLSessionAnswer;

K_CLASS_STATICS(VLInitDialogController);

// Action numbers of the dialog's answers (the "action" of an answer dictionary). Each protocol's
// adapter names the numbers its requests answer, the keys they read and the dispatcher's answer
// they call (VLSessionRequestAdapter::dialogAction); 0 is the dialog's own.
enum VLInitDialogAction : int32_t {
    kVLInitDialogActionReconnect = 0,
    kVLInitDialogActionConnect = 1,
    kVLInitDialogActionSSHKeyPassphrase = 2,
    kVLInitDialogActionSSHPassword = 3,
    kVLInitDialogActionSessionGuest = 5,
    kVLInitDialogActionSessionVirtual = 6,
    kVLInitDialogActionSessionRetry = 7,
    kVLInitDialogActionRDPAuth = 8,
    kVLInitDialogActionCertificateAccepted = 9,
    kVLInitDialogActionRDPGatewayAuth = 10,
    kVLInitDialogActionVLPAuth = 11,
    kVLInitDialogActionVLPSession = 12,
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
    // Shows what the session asks (credentials, a certificate, a session choice): the answer
    // goes out through the request's reply, by way of the dispatcher.
    void ask(VLSessionRequest* request);
    void sessionSelectFailed();
    // A server's logon notice (a result code), shown while the dialog shows progress.
    void showLogonNotice(int32_t code);
    // A notice of the program's own (a progress bar under the text, "Stop" closes): at once, or after
    // half a second unless another notice, an error or hideNotice came first.
    void showNotice(KString* text, bool delayed);
    void showNoticeError(KString* text);
    // Hides the dialog; a delayed notice still waiting is not shown.
    void hideNotice();
    // The settings the dialog takes its titles from.
    void setSettings(RFBServerSettings* settings);
    // Closes the dialog and deletes its window now; no other dialog operation may follow.
    void releaseDialog();

    // The Qt half's answers.
    void dialogAction(KDictionary* answer);
    void cancelAction();
    void closeAction();
    // The user answered the request the dialog shows: its action's named answer of the
    // dispatcher, or the dispatcher's answer of any request when no action number answers it.
    void answerRequest(VLSessionRequest* request, const VLSessionAnswer& answer);

    // The request the dialog shows, which the dispatcher's answers answer (null when none).
    VLSessionRequest* pendingRequest() const;

    // What the dialog shows now, as a short name ("connecting", "error", "vncPassword" ...).
    std::string formName() const;
    VLQtInitDialogController* qtDialog() const { return m_dialog.get(); }

private:
    VLConnectionDispatcher* const m_dispatcher;
    void showPendingNotice();

    KSmartPtr<RFBServerSettings> m_settings;
    std::unique_ptr<VLQtInitDialogController> m_dialog;
    // The text of a delayed notice while it waits.
    KSmartPtr<KString> m_pendingNotice;
};
