// The proxy choice: the system's proxy, a custom SOCKS5 or a custom HTTPS proxy with address,
// port, user name and password, and a check of a custom one. OK stores the choice (the password
// in the keychain, never in the settings file), makes it the proxy of every later connection
// and reconnects the cloud connection. Main thread.
#pragma once

#include "core/KObject.h"
#include "preferences/VLProxyChecker.h"

#include <QDialog>
#include <QString>

class KAppSettings;
class KKeychain;
class KProxyInfo;
class KProxySettings;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class VLProxyEditor : public QDialog, public MVLProxyCheckerDelegate {
    Q_OBJECT
public:
    // Null settings and keychain mean the shared ones.
    explicit VLProxyEditor(QWidget* parent, KAppSettings* settings = nullptr, KKeychain* keychain = nullptr);
    ~VLProxyEditor() override;

    QRadioButton* systemProxyRadio() const { return m_systemProxyRadio; }
    QRadioButton* socksProxyRadio() const { return m_socksProxyRadio; }
    QRadioButton* httpsProxyRadio() const { return m_httpsProxyRadio; }
    QLineEdit* hostEdit() const { return m_hostEdit; }
    QLineEdit* portEdit() const { return m_portEdit; }
    QLineEdit* usernameEdit() const { return m_usernameEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* checkButton() const { return m_checkButton; }
    QLabel* resultLabel() const { return m_resultLabel; }
    QPushButton* okButton() const { return m_okButton; }
    bool isChecking() const { return m_isChecking; }

    void proxyCheckStarted() override;
    void proxyCheckFinished(KResult result) override;

public Q_SLOTS:
    void proxyTypeChanged(bool checked);
    void proxySettingTextChanged(const QString& text);
    void proxyParamAction();
    void checkProxyAction();
    void okAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void loadSettings();
    void applyProxyType(int32_t type);
    void updateButtons();
    void setFieldsEnabled(bool enabled);
    KSmartPtr<KProxyInfo> makeProxyInfo();
    void applySettings();
    void dropChecker();

    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<KKeychain> m_keychain;
    KSmartPtr<VLProxyChecker> m_proxyChecker;
    int m_labelWidth = 0;
    bool m_isChecking = false;
    bool m_isModified = false;
    QString m_hostText, m_portText, m_usernameText, m_passwordText;
    QRadioButton* m_systemProxyRadio = nullptr;
    QRadioButton* m_socksProxyRadio = nullptr;
    QRadioButton* m_httpsProxyRadio = nullptr;
    QLineEdit* m_hostEdit = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QLineEdit* m_usernameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_checkButton = nullptr;
    QLabel* m_resultLabel = nullptr;
    QPushButton* m_okButton = nullptr;
};
