#include "mainwindow/VLStorageDialogWindow.h"

#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kModule[] = "StorageDlgWnd";

VLStorageDialogWindow* gCurrentWindow = nullptr;

QString offerProductName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> name = helper ? helper->productName() : nullptr;
    return name ? qStringFromKString(name.get()) : QStringLiteral("Velmora");
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QLatin1String(name));
    result->setFixedWidth(120);
    result->setAutoDefault(false);
    return result;
}

}  // namespace

VLStorageDialogWindow::VLStorageDialogWindow(QWidget* parent) : QDialog(parent) {
    logMessage(kModule, nullptr, kLogDebug, "ctor.");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setWindowTitle(offerProductName());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);

    QString text = klocalizeQString("%K uses separate storage for each account. You can import computers and "
                                    "settings from the legacy storage by using the File > Import legacy storage "
                                    "menu. If you want to import them now, click Import.",
                                    "[Desktop] Storage Dialog - label");
    text.replace(QLatin1String("%K"), offerProductName());
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("offerText"));
    label->setAlignment(Qt::AlignLeft);
    label->setWordWrap(true);
    label->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(label, 1);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QPushButton* dontShow =
        button(this, klocalizeQString("Don't show again", "[qt] Storage Dialog - checkbox"), "dontShowAgain");
    QPushButton* importButton = button(this, klocalizeQString("Import", "[qt] Storage Dialog - button"), "import");
    QPushButton* cancelButton = button(this, klocalizeQString("Cancel", ""), "cancel");
    row->addWidget(dontShow);
    row->addStretch();
    row->addSpacing(40);
    row->addWidget(importButton);
    row->addSpacing(8);
    row->addWidget(cancelButton);
    layout->addLayout(row, 0);

    connect(dontShow, &QPushButton::clicked, this, &VLStorageDialogWindow::dontShowAgain);
    connect(importButton, &QPushButton::clicked, this, &VLStorageDialogWindow::import);
    connect(cancelButton, &QPushButton::clicked, this, &VLStorageDialogWindow::cancel);
}

VLStorageDialogWindow::~VLStorageDialogWindow() {
    if (gCurrentWindow == this)
        gCurrentWindow = nullptr;
    logMessage(kModule, nullptr, kLogDebug, "dtor.");
}

VLStorageDialogWindow* VLStorageDialogWindow::currentWindow() { return gCurrentWindow; }

void VLStorageDialogWindow::showWindow() {
    if (gCurrentWindow) {
        logMessage(kModule, nullptr, kLogDebug, "showing nag dialog.");
        gCurrentWindow->activateWindow();
        gCurrentWindow->raise();
        return;
    }
    logMessage(kModule, nullptr, kLogDebug, "showing new nag dialog.");
    auto* window = new VLStorageDialogWindow(nullptr);
    gCurrentWindow = window;
    window->setModal(true);
    // Escape and the close button finish the window as Cancel does; a finished window is never
    // shown again, so it goes in every case.
    connect(window, &QDialog::finished, window, [window](int) {
        logMessage(kModule, nullptr, kLogDebug, "finished.");
        if (gCurrentWindow == window)
            gCurrentWindow = nullptr;
        window->deleteLater();
    });
    window->show();
    window->activateWindow();
}

void VLStorageDialogWindow::dontShowAgain() {
    logAction(kModule, nullptr, "don't show again.");
    if (KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings()) {
        settings->setBoolForKey(true, KString::constantString("doNotShowStorageImportDialog").get());
        settings->synchronize();
    }
    close();
    deleteLater();
}

void VLStorageDialogWindow::import() {
    logMessage(kModule, nullptr, kLogDebug, "import.");
    close();
    deleteLater();
    if (KSmartPtr<VLMainWindowController> controller = VLMainWindowController::sharedController())
        controller->importLocalStorage();
}

void VLStorageDialogWindow::cancel() {
    logAction(kModule, nullptr, "cancel.");
    close();
    deleteLater();
}
