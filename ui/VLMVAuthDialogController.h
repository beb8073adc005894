// The multi-viewer's credential dialog: one small window above the multi-viewer that shows one
// tile's request at a time, drawn by the request form of its typed request (VLRequestForm, the
// init dialog's requester widgets), and the buttons Skip, Connect, Cancel and Cancel all around
// them; the answer to one of the six kinds the dialog has named answers for goes to the Qt
// front's operation of that kind as the kind's dictionary, any other as the form gives it. A
// request of any kind shows here. It also shows the multi-viewer's error message. Main thread
// only.
#pragma once

#include "core/KObject.h"
#include "requesters/VLRequestForm.h"
#include "requesters/VLSessionRequest.h"

#include <QObject>
#include <QPointer>

class KDictionary;
class KString;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VLQtMultiViewer;

class VLMVAuthDialogController : public QObject {
    Q_OBJECT

public:
    VLMVAuthDialogController(VLQtMultiViewer* owner, QWidget* parent);
    ~VLMVAuthDialogController() override;

    void showSecurityType(KDictionary* request);
    void showSessionSelect(KDictionary* request);
    void showSSHKeyPassphrase(KDictionary* request);
    void showSSHPassword(KDictionary* request);
    void showVLPAuthType(KDictionary* request);
    void showVLPSessionSelect(KDictionary* request);
    // A request of another kind, by its typed request under "request".
    void showSessionRequest(KDictionary* request);
    void showError(KString* message);
    void setManyRequestsPending(bool many);
    void closeDialog();

    QDialog* dialog() const { return m_dialog; }
    QWidget* content() const { return m_content; }
    QLabel* label() const { return m_label; }
    QPushButton* skipButton() const { return m_skipButton; }
    QPushButton* cancelAllButton() const { return m_cancelAllButton; }
    QPushButton* connectButton() const { return m_connectButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    bool useTheseCredentials() const { return m_useTheseCredentials; }

    // The form of the shown request, while shown.
    VLRequestForm* form() const { return m_form.data(); }

public Q_SLOTS:
    void dialogRejectAction();
    void buttonAction();
    // Connect: the shown request's named answer below, or for a request of another kind the
    // form's answer as it stands.
    void connectAction();
    // The named answers of the six kinds: each reads the form's answer, hides the dialog and
    // hands the answer's dictionary to the front's operation of that kind.
    void securityDataReadyAction();
    void sessionSelectGuestAction();
    void sessionSelectVirtualAction();
    void sshKeyPassphraseReadyAction();
    void sshPasswordReadyAction();
    void vlpDataReadyAction();
    void vlpSessionSelected(KString* sessionID);
    void updateDialogSize(QWidget* widget);
    void validateConnectButton(bool isValid);

private:
    void createDialog();
    void cleanupDialog();
    void setContent(QWidget* widget, bool modal);
    // Shows the request of the kind (VLMultiViewerRequestType) in the current dialog.
    void showRequest(int32_t type, KDictionary* request);
    // A form that answers by itself (a session choice) gave its answer.
    void formAnswered(const VLSessionAnswer& answer);
    void answerShown(const VLSessionAnswer& answer);
    // The credentials the shown form holds, read before it goes inert, as the kind's dictionary
    // (null: no form of that kind is shown); the dialog is hidden.
    KSmartPtr<KDictionary> takeCredentials(int32_t type);
    // The session choice the form gave (or holds), as the kind's dictionary; the dialog is hidden.
    KSmartPtr<KDictionary> takeChoice(int32_t type, const VLSessionAnswer& answer);
    // The VNC session choice's answer so far: the apply-to-all box.
    VLSessionAnswer shownChoice() const;
    void hideDialog();

    KSmartPtr<VLQtMultiViewer> m_owner;
    bool m_manyRequestsPending = false;
    bool m_useTheseCredentials = true;
    QWidget* m_parentWidget = nullptr;
    QDialog* m_dialog = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_skipButton = nullptr;
    QPushButton* m_cancelAllButton = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // The shown request, its kind and its form (which its widget, the content, owns).
    KSmartPtr<VLSessionRequest> m_shown;
    int32_t m_shownType = -1;
    QPointer<VLRequestForm> m_form;
    // The answer a form that answers by itself gave, while its named answer reads it.
    VLSessionAnswer m_formAnswer;
    bool m_hasFormAnswer = false;
};
