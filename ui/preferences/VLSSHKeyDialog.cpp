/*
 * Gathers a private key as text that is typed, pasted, dropped as a file or read from a chosen
 * file, and shows a verdict on it below the text area. The text area does not read a dropped file
 * itself: it signals the path, and the dialog's slot hands that to loadKeyFile, which the Read
 * file button uses too. Loading replaces the text, and the resulting textChanged signal refreshes
 * the verdict, so the loading code leaves the label alone. The text lives in the widget, and
 * privateKeyText reads it from there on each call.
 */
#include "preferences/VLSSHKeyDialog.h"

#include "KSSHHelper.h"
#include "core/KString.h"
#include "shell/VLProductName.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kButtonNote[] = "[Qt] SSH Key Dialog - button";
const char kLabelNote[] = "[Qt] SSH Key Dialog - label";

// Two files dragged together give two URLs and dragged plain text gives none, so both fail the
// test, as does null data.
bool holdsOneURL(const QMimeData* data) { return data && data->urls().size() == 1; }

}  // namespace

VLPlainTextEdit::VLPlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

// Only a single URL is taken; dragged text is refused (pasting stays the editor's own).
void VLPlainTextEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (holdsOneURL(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Move events get the same test as the enter event; the base class would otherwise apply its own
// rule while the pointer moves and could take plain text.
void VLPlainTextEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (holdsOneURL(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void VLPlainTextEdit::dropEvent(QDropEvent* event) {
    // Tested again here because first() below needs a list that is not empty.
    if (!holdsOneURL(event->mimeData())) {
        event->ignore();
        return;
    }
    const QUrl url = event->mimeData()->urls().first();
    // Accepted before either signal goes out, because the connected slots run at once and may hold
    // a modal message box open.
    event->acceptProposedAction();
    // The path of an http or smb URL would name some local file that the user never meant.
    if (!url.isLocalFile()) {
        Q_EMIT nonLocalURLDropped(url.toDisplayString(QUrl::RemoveUserInfo));
        return;
    }
    Q_EMIT fileDropped(url.toLocalFile());
}

VLSSHKeyDialog::VLSSHKeyDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(klocalizeQString("SSH Private Key", "[Qt] SSH Key Dialog - window title"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    m_keyEdit = new VLPlainTextEdit(this);
    m_keyEdit->setObjectName(QStringLiteral("keyEdit"));
    m_keyEdit->setAcceptDrops(true);
    m_keyEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_keyEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(m_keyEdit, &QPlainTextEdit::textChanged, this, &VLSSHKeyDialog::textChangedSlot);
    connect(m_keyEdit, &VLPlainTextEdit::fileDropped, this, &VLSSHKeyDialog::fileDroppedSlot);
    connect(m_keyEdit, &VLPlainTextEdit::nonLocalURLDropped, this, &VLSSHKeyDialog::nonLocalURLDroppedSlot);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    QFont small = m_statusLabel->font();
    small.setPointSizeF(8.0);
    m_statusLabel->setFont(small);

    m_readFileButton = createPushButton(klocalizeQString("Read file", kButtonNote), this);
    connect(m_readFileButton, &QPushButton::clicked, this, &VLSSHKeyDialog::readFileSlot);
    m_okButton = createPushButton(klocalizeQString("OK", kButtonNote), this);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    m_cancelButton = createPushButton(klocalizeQString("Cancel", kButtonNote), this);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_readFileButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    layout->addWidget(m_keyEdit, 1);
    layout->addWidget(m_statusLabel, 0, Qt::AlignLeft);
    layout->addLayout(buttons);
    setFixedSize(500, 250);
    // The new text area is empty and has sent no textChanged yet, so the label gets its first text
    // here.
    updateKeyStatus();
}

int VLSSHKeyDialog::privateKeyType(KString* text) { return KSSHHelper::privateKeyType(text); }

KSmartPtr<KString> VLSSHKeyDialog::privateKeyText() const { return kStringFromQString(m_keyEdit->toPlainText()); }

void VLSSHKeyDialog::textChangedSlot() { updateKeyStatus(); }

void VLSSHKeyDialog::updateKeyStatus() {
    const QString text = m_keyEdit->toPlainText();
    const char* status = "Paste, drop, or import the private key.";
    // Any character counts as text: a single space is judged and gives "Invalid key", not the
    // prompt. The temporary string lives until the whole statement ends, so the pointer from get()
    // stays valid during the call.
    if (!text.isEmpty())
        status = privateKeyType(kStringFromQString(text).get()) < 0 ? "Invalid key" : "Valid key";
    m_statusLabel->setText(klocalizeQString(status, kLabelNote));
}

void VLSSHKeyDialog::readFileSlot() {
    KSmartPtr<KString> home = kStringFromQString(QDir::homePath());
    KSmartPtr<KString> folder = home->stringByAppendingPathComponent(KString::constantString(".ssh").get());
    bool isDirectory = false;
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    // isDirectory is read after the call that fills it in. A plain file named .ssh therefore
    // counts as missing, and the file dialog gets no start folder.
    const bool exists = files && files->fileExistsAtPath(folder.get(), &isDirectory) && isDirectory;
    const QString path = QFileDialog::getOpenFileName(
        this, klocalizeQString("Select a private key file", "[Qt] SSH Key Dialog - dialog title"),
        exists ? qStringFromKString(folder.get()) : QString());
    // A cancelled file dialog gives an empty path, which loadKeyFile ignores, so the present text
    // stays.
    loadKeyFile(path);
}

void VLSSHKeyDialog::fileDroppedSlot(const QString& path) { loadKeyFile(path); }

void VLSSHKeyDialog::nonLocalURLDroppedSlot(const QString& url) {
    // A translation of this text has to keep %1, the place where the URL goes.
    showFileError(klocalizeQString("Only a file on this computer can be read as a key: %1", kLabelNote).arg(url));
}

void VLSSHKeyDialog::loadKeyFile(const QString& path) {
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showFileError(file.errorString());
        return;
    }
    QTextStream stream(&file);
    // Replaces the whole text and clears the undo history, so Undo does not bring the former text
    // back. A file that fails to open returns earlier and leaves the text as it was.
    m_keyEdit->setPlainText(stream.readAll());
    file.close();
}

void VLSSHKeyDialog::showFileError(const QString& text) {
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("keyFileErrorBox"));
    box.setWindowTitle(vlProductName());
    box.setText(text);
    box.setIcon(QMessageBox::Critical);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
