// The private key of an SSH tunnel server: pasted into the text area, dropped on it as one local
// file, or read from a file chosen in a file dialog. The line under the text tells whether the
// text holds a private key of a known form; it informs and never blocks OK. The dialog always
// opens empty: the stored key is never shown. Main thread.
#pragma once

#include "core/KObject.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>

class KString;
class QLabel;
class QPushButton;

// The dialog's text area: it takes one dropped local file and reports its path; a drop of
// anything that is not a file of this computer is refused and reported as such.
class VLPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit VLPlainTextEdit(QWidget* parent = nullptr);

Q_SIGNALS:
    void fileDropped(QString path);
    void nonLocalURLDropped(QString url);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class VLSSHKeyDialog : public QDialog {
    Q_OBJECT
public:
    explicit VLSSHKeyDialog(QWidget* parent = nullptr);

    // 0 when the text holds the begin line of a private key form the SSH client reads (PKCS #1
    // RSA, SEC1 EC, PKCS #8 plain or encrypted, OpenSSH), letter case aside; -1 otherwise and
    // for null.
    static int privateKeyType(KString* text);

    // The text exactly as it stands; empty when nothing was given.
    KSmartPtr<KString> privateKeyText() const;
    void loadKeyFile(const QString& path);

    VLPlainTextEdit* keyEdit() const { return m_keyEdit; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QPushButton* readFileButton() const { return m_readFileButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public Q_SLOTS:
    void textChangedSlot();
    void readFileSlot();
    void fileDroppedSlot(const QString& path);
    void nonLocalURLDroppedSlot(const QString& url);

private:
    void updateKeyStatus();
    void showFileError(const QString& text);

    VLPlainTextEdit* m_keyEdit = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_readFileButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
