// The multi-viewer's credential dialog: one small window above the multi-viewer that shows one
// tile's request at a time with the init dialog's requester widgets inside, and the buttons
// Skip, Connect, Cancel and Cancel all around them; the answer goes to the Qt front as a
// dictionary. It also shows the multi-viewer's error message. Main thread only.
#pragma once

#include "core/KObject.h"

#include <QObject>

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

public Q_SLOTS:
    void dialogRejectAction();
    void buttonAction();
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
    void prepareRequest(KDictionary* request, const char* title, const char* note);
    void wireConnect(void (VLMVAuthDialogController::*slot)());
    void hideDialog();
    void sshReady(bool passphrase);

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
};
