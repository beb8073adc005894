// The SSH private key dialog under Xvfb: the status line over pasted texts and over every key
// file form ssh-keygen writes, drops of one local file, of two files and of a URL that is no
// local file, a file that cannot be read, the file dialog's start folder, and OK and Cancel.
#include "preferences/VLSSHKeyDialog.h"

#include "core/KString.h"
#include "system/KLocalize.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../support/TestSkips.h"
#include "../AppTestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace {

const QString kHint = QStringLiteral("Paste, drop, or import the private key.");

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Sends a drop of `urls` to the text area as a drag would, and says whether it was taken.
bool drop(VLSSHKeyDialog& dialog, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QWidget* target = dialog.keyEdit()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return enter.isAccepted() && event.isAccepted();
}

// Closes the next message box and hands back its text.
void readNextMessageBox(QString* text) {
    QTimer::singleShot(0, [text] {
        pumpUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, 3000);
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
}

struct SSHKeyDialogFixture : ::testing::Test {
    TemporaryDirectory folder;
    void SetUp() override { ASSERT_TRUE(testApplication()); }
    std::string status(VLSSHKeyDialog& dialog) { return dialog.statusLabel()->text().toStdString(); }
};

TEST_F(SSHKeyDialogFixture, TheStatusLineFollowsThePastedText) {
    VLSSHKeyDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("SSH Private Key"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.size(), QSize(500, 250));
    EXPECT_TRUE(dialog.keyEdit()->toPlainText().isEmpty()) << "the dialog opens empty";
    EXPECT_EQ(dialog.statusLabel()->text(), kHint);
    const struct {
        const char* text;
        const char* status;
    } cases[] = {
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaA==\n-----END OPENSSH PRIVATE KEY-----\n", "Valid key"},
        {"-----begin openssh private key-----", "Valid key"},
        {"-----BEGIN RSA PRIVATE KEY-----", "Valid key"},
        {"-----BEGIN EC PRIVATE KEY-----", "Valid key"},
        {"-----BEGIN PRIVATE KEY-----", "Valid key"},
        {"-----BEGIN ENCRYPTED PRIVATE KEY-----", "Valid key"},
        {"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOr4 user@host", "Invalid key"},
        {"-----BEGIN PUBLIC KEY-----", "Invalid key"},
        {"PuTTY-User-Key-File-3: ssh-ed25519", "Invalid key"},
        {"not a key", "Invalid key"},
        {"", "Paste, drop, or import the private key."},
    };
    for (const auto& entry : cases) {
        dialog.keyEdit()->setPlainText(QString::fromUtf8(entry.text));
        EXPECT_EQ(status(dialog), entry.status) << entry.text;
        EXPECT_EQ(qStringFromKString(dialog.privateKeyText().get()), QString::fromUtf8(entry.text))
            << "kept exactly as typed";
    }
    EXPECT_EQ(VLSSHKeyDialog::privateKeyType(nullptr), -1);
}

TEST_F(SSHKeyDialogFixture, EveryKeyFileFormIsRecognisedAndAPublicKeyIsNot) {
    const struct {
        const char* name;
        const char* options;
        const char* passphrase;
    } forms[] = {
        {"rsa-pem", "-t rsa -b 2048 -m PEM", ""},
        {"rsa-pem-pw", "-t rsa -b 2048 -m PEM", "phrase-1"},
        {"rsa-openssh", "-t rsa -b 2048", ""},
        {"rsa-pkcs8", "-t rsa -b 2048 -m PKCS8", ""},
        {"rsa-pkcs8-pw", "-t rsa -b 2048 -m PKCS8", "phrase-1"},
        {"ecdsa-pem", "-t ecdsa -m PEM", ""},
        {"ecdsa-pem-pw", "-t ecdsa -m PEM", "phrase-1"},
        {"ecdsa-openssh", "-t ecdsa", ""},
        {"ecdsa-openssh-pw", "-t ecdsa", "phrase-1"},
        {"ed25519", "-t ed25519", ""},
        {"ed25519-pw", "-t ed25519", "phrase-1"},
    };
    for (const auto& form : forms)
        if (!run(std::string("ssh-keygen -q ") + form.options + " -N '" + form.passphrase + "' -f " +
                 folder.path(form.name)))
            SKIP_OR_FAIL_IN_CI() << "ssh-keygen could not make " << form.name;

    VLSSHKeyDialog dialog;
    dialog.show();
    for (const auto& form : forms) {
        // Read from a file, as "Read file" does after the file dialog.
        dialog.keyEdit()->clear();
        dialog.loadKeyFile(QString::fromStdString(folder.path(form.name)));
        EXPECT_EQ(status(dialog), "Valid key") << form.name;
        EXPECT_EQ(dialog.keyEdit()->toPlainText().toStdString(), folder.read(form.name)) << form.name;
        // Dropped as one local file.
        dialog.keyEdit()->setPlainText(QStringLiteral("old text"));
        EXPECT_TRUE(drop(dialog, {QUrl::fromLocalFile(QString::fromStdString(folder.path(form.name)))}));
        EXPECT_EQ(status(dialog), "Valid key") << form.name;
        EXPECT_EQ(dialog.keyEdit()->toPlainText().toStdString(), folder.read(form.name)) << "the whole text replaced";
        // Its public half is no private key.
        dialog.loadKeyFile(QString::fromStdString(folder.path(std::string(form.name) + ".pub")));
        EXPECT_EQ(status(dialog), "Invalid key") << form.name << ".pub";
    }
}

TEST_F(SSHKeyDialogFixture, DropsThatAreRefusedChangeNothing) {
    ASSERT_TRUE(folder.write("a", "-----BEGIN OPENSSH PRIVATE KEY-----\n"));
    ASSERT_TRUE(folder.write("b", "-----BEGIN RSA PRIVATE KEY-----\n"));
    // A name that needs percent-encoding in its URL.
    ASSERT_TRUE(folder.write("my key #1", "-----BEGIN EC PRIVATE KEY-----\n"));
    VLSSHKeyDialog dialog;
    dialog.show();
    dialog.keyEdit()->setPlainText(QStringLiteral("kept"));

    const QUrl a = QUrl::fromLocalFile(QString::fromStdString(folder.path("a")));
    const QUrl b = QUrl::fromLocalFile(QString::fromStdString(folder.path("b")));
    EXPECT_FALSE(drop(dialog, {a, b})) << "two files at once";
    EXPECT_EQ(dialog.keyEdit()->toPlainText(), QStringLiteral("kept"));

    // Dragged text is not taken either.
    QMimeData text;
    text.setText(QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.keyEdit()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // A URL of another machine is not read as a local path, and the user is told why.
    QString told;
    readNextMessageBox(&told);
    drop(dialog,
         {QUrl(QStringLiteral("http://user:secret@example.invalid") + QString::fromStdString(folder.path("a")))});
    EXPECT_TRUE(told.contains(QStringLiteral("Only a file on this computer"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("secret"))) << "the URL's credentials are not shown";
    EXPECT_EQ(dialog.keyEdit()->toPlainText(), QStringLiteral("kept"));

    // A file that cannot be read shows the system's reason and keeps the text.
    told.clear();
    readNextMessageBox(&told);
    EXPECT_TRUE(drop(dialog, {QUrl::fromLocalFile(QString::fromStdString(folder.path("missing")))}));
    EXPECT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.contains(QStringLiteral("No such file"), Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_EQ(dialog.keyEdit()->toPlainText(), QStringLiteral("kept"));

    EXPECT_TRUE(drop(dialog, {QUrl::fromLocalFile(QString::fromStdString(folder.path("my key #1")))}));
    EXPECT_EQ(dialog.keyEdit()->toPlainText(), QStringLiteral("-----BEGIN EC PRIVATE KEY-----\n"));
}

// Answers the file dialog that comes up next: records its folder, then picks `file` or cancels.
void answerFileDialog(QString* directory, const QString& file) {
    QTimer::singleShot(0, [directory, file] {
        pumpUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *directory = dialog->directory().absolutePath();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
    });
}

TEST_F(SSHKeyDialogFixture, ReadFileStartsInTheSSHFolderAndCancelKeepsTheText) {
    const QByteArray savedHome = qgetenv("HOME");
    ::mkdir(folder.path("home").c_str(), 0700);
    qputenv("HOME", QByteArray::fromStdString(folder.path("home")));
    {
        VLSSHKeyDialog dialog;
        dialog.show();
        dialog.keyEdit()->setPlainText(QStringLiteral("kept"));
        // Without a .ssh folder the file dialog starts where it would by itself.
        QString directory;
        answerFileDialog(&directory, QString());
        dialog.readFileButton()->click();
        EXPECT_FALSE(directory.isEmpty());
        EXPECT_NE(directory, QString::fromStdString(folder.path("home/.ssh")));
        EXPECT_EQ(dialog.keyEdit()->toPlainText(), QStringLiteral("kept")) << "cancelling changes nothing";

        ::mkdir(folder.path("home/.ssh").c_str(), 0700);
        ASSERT_TRUE(folder.write("home/.ssh/id_test", "-----BEGIN OPENSSH PRIVATE KEY-----\nAAAA\n"));
        directory.clear();
        answerFileDialog(&directory, QString::fromStdString(folder.path("home/.ssh/id_test")));
        dialog.readFileButton()->click();
        EXPECT_EQ(directory, QString::fromStdString(folder.path("home/.ssh")));
        EXPECT_EQ(dialog.keyEdit()->toPlainText(), QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nAAAA\n"));
        EXPECT_EQ(status(dialog), "Valid key");
    }
    qputenv("HOME", savedHome);
}

TEST_F(SSHKeyDialogFixture, OKAcceptsAnyTextAndCancelRejects) {
    {
        VLSSHKeyDialog dialog;
        dialog.show();
        dialog.keyEdit()->setPlainText(QStringLiteral("not a key"));
        EXPECT_TRUE(dialog.okButton()->isEnabled()) << "the status never blocks OK";
        QTimer::singleShot(0, [&dialog] { dialog.okButton()->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(qStringFromKString(dialog.privateKeyText().get()), QStringLiteral("not a key"));
    }
    {
        VLSSHKeyDialog dialog;
        dialog.show();
        QTimer::singleShot(0, [&dialog] { dialog.cancelButton()->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.privateKeyText()->length(), 0u);
    }
}

}  // namespace
