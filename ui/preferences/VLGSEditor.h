// The choice of the cloud service's base URL: the built-in default, or a custom https URL that
// must pass a connectivity check before OK takes it. OK hands the URL to the server list (which
// reconnects) and stores it as "gsURL". Only the newest check's result is applied: each check
// has a listener of its own carrying a serial number, and a result of an older check or one
// arriving after the dialog is gone is dropped. Main thread.
#pragma once

#include "cloud/VLGSConnectivityCheck.h"
#include "core/KNumber.h"
#include "core/KObject.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

class KString;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VLGSEditor;

K_CLASS_STATICS(VLGSEditorCallbackListener);

class VLGSEditorCallbackListener : public KInherits<KObject, VLGSEditorCallbackListener_statics::typeNameVal> {
public:
    VLGSEditorCallbackListener(VLGSEditor* editor, uint64_t serial) : m_editor(editor), m_serial(serial) {}
    // From the check's observers; the result reaches the editor through its event queue.
    void connectivityCheckFinished(int32_t state);

private:
    QPointer<VLGSEditor> m_editor;
    const uint64_t m_serial;
};

class VLGSEditor : public QDialog {
    Q_OBJECT
public:
    using CheckFactory = std::function<KSmartPtr<VLGSConnectivityCheck>(KString* url)>;

    explicit VLGSEditor(QWidget* parent);
    ~VLGSEditor() override;

    // The custom URL as it is checked and stored: trimmed, scheme and host in lower case, the
    // rest as typed; empty for anything but an absolute https URL with a host.
    static QString normalizedURL(const QString& text);
    // The URL of the shared server list's gateway connection without its default port (":443",
    // ":80"); empty without one.
    static QString currentURL();
    // How checks are made; the default asks the shared server list. Tests give their own.
    static void setCheckFactory(CheckFactory factory);

    QRadioButton* defaultRadio() const { return m_defaultRadio; }
    QRadioButton* customRadio() const { return m_customRadio; }
    QLineEdit* urlEdit() const { return m_urlEdit; }
    QPushButton* validateButton() const { return m_validateButton; }
    QLabel* resultLabel() const { return m_resultLabel; }
    QPushButton* okButton() const { return m_okButton; }
    VLGSConnectivityCheck* connectivityCheck() const { return m_check.get(); }

    // The result of check `serial`; dropped unless it is the running check's.
    void connectivityCheckFinished(uint64_t serial, int32_t state);

public Q_SLOTS:
    void customGSAction(bool checked);
    void customGSUrlChanged(const QString& text);
    void checkAction();
    void okAction();

private:
    void buildForm();
    void loadCurrentURL();
    void updateButtons();
    void dropCheck();

    bool m_isLoading = false;
    bool m_isModified = false;
    bool m_isValidated = false;
    bool m_isChecking = false;
    uint64_t m_checkSerial = 0;
    KSmartPtr<VLGSConnectivityCheck> m_check;
    // Every check's listener, kept for the dialog's life: a check may still hold a copy of its
    // observer list (which does not retain the listener) after the dialog dropped it.
    std::vector<KSmartPtr<VLGSEditorCallbackListener>> m_listeners;
    QRadioButton* m_defaultRadio = nullptr;
    QRadioButton* m_customRadio = nullptr;
    QLineEdit* m_urlEdit = nullptr;
    QPushButton* m_validateButton = nullptr;
    QLabel* m_resultLabel = nullptr;
    QPushButton* m_okButton = nullptr;
};
