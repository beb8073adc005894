#include "shell/VLQtUpdaterDialogController.h"

#include "application/KAppSettings.h"
#include "core/KString.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "updater/KUpdater.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

VLQtUpdaterDialogController::DialogHook gDialogHook = nullptr;

const char kSkippedVersionKey[] = "win.skippedUpdateVersion";
const char kProductIcon[] = ":/VelmoraIcon/Velmora_4_48x48x32.png";

int runDialog(QDialog* dialog) {
    if (gDialogHook)
        gDialogHook(dialog);
    return dialog->exec();
}

QString applicationName() {
    return klocalizeQString("%1 for Linux", "[qt] Updater - application name").arg(QString::fromUtf8(kVLProductName));
}

// Puts the values into the "%s" places of a text, in order; what a value brings with it is not
// looked at again.
QString fillPlaceholders(const QString& text, std::initializer_list<QString> values) {
    QString filled;
    int from = 0;
    for (const QString& value : values) {
        const int place = text.indexOf(QLatin1String("%s"), from);
        if (place < 0)
            break;
        filled += text.midRef(from, place - from);
        filled += value;
        from = place + 2;
    }
    return filled + text.midRef(from);
}

}  // namespace

void VLQtUpdaterDialogController::setDialogHook(DialogHook hook) { gDialogHook = hook; }

void* VLQtUpdaterDialogController::queryClass(const char* name) {
    if (name == KUpdaterDialogController_statics::typeNameVal)
        return this;
    return KInherits::queryClass(name);
}

void VLQtUpdaterDialogController::showError(int32_t code, bool canUpdateManually) {
    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(klocalizeQString("%1 Error", "[qt] Updater - error title").arg(applicationName()));
    box.setText(klocalizeQString("Error: %1", "[qt] Updater - error text").arg(code));
    // A package refused by its signature check (2006) is never installed, since an unverified
    // package is not run: the box points the user at the download page instead, where the bare
    // code would leave a refused update no way forward.
    QPushButton* download = nullptr;
    if (code == 2006 && canUpdateManually) {
        box.setEscapeButton(box.addButton(QMessageBox::Ok));
        download = box.addButton(klocalizeQString("Download", "[qt] Updater - button"), QMessageBox::AcceptRole);
        download->setObjectName(QStringLiteral("updaterDownload"));
    }
    runDialog(&box);
    if (download && box.clickedButton() == download)
        if (KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater())
            updater->updateManually(false);
}

void VLQtUpdaterDialogController::showUpToDateMessage(KString* version) {
    QMessageBox box;
    box.setIconPixmap(QPixmap(QString::fromLatin1(kProductIcon)));
    box.setWindowTitle(klocalizeQString("Updater", "[qt] Updater - title"));
    box.setText(fillPlaceholders(
        klocalizeQString("%s %s is currently the latest available version.", "[qt] Updater - up to date"),
        {QString::fromUtf8(kVLProductName), version ? qStringFromKString(version) : QString()}));
    runDialog(&box);
}

void VLQtUpdaterDialogController::showNewUpdateSimple(KString* newVersion, KString* currentVersion) {
    QDialog dialog(nullptr, Qt::Dialog);
    dialog.setObjectName(QStringLiteral("updaterNewVersion"));
    dialog.setWindowTitle(klocalizeQString("Updater", "[qt] Updater - title"));
    dialog.setFixedSize(400, 100);
    QVBoxLayout* layout = new QVBoxLayout(&dialog);

    QHBoxLayout* top = new QHBoxLayout();
    QLabel* icon = new QLabel(&dialog);
    icon->setPixmap(QPixmap(QString::fromLatin1(kProductIcon)));
    top->addWidget(icon);
    QLabel* text = new QLabel(klocalizeQString("A new version is available: ", "[qt] Updater - new version") +
                                  (newVersion ? qStringFromKString(newVersion) : QString()),
                              &dialog);
    text->setObjectName(QStringLiteral("updaterText"));
    text->setAlignment(Qt::AlignCenter);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(text);
    layout->addLayout(top);

    if (m_releaseNotes) {
        QTextBrowser* notes = new QTextBrowser(&dialog);
        notes->setObjectName(QStringLiteral("updaterNotes"));
        notes->setHtml(qStringFromKString(m_releaseNotes.get()));
        layout->addWidget(notes);
        dialog.setFixedSize(400, 400);
    }

    QHBoxLayout* buttons = new QHBoxLayout();
    QPushButton* download = new QPushButton(klocalizeQString("Download", "[qt] Updater - button"), &dialog);
    download->setObjectName(QStringLiteral("updaterDownload"));
    QPushButton* skip = new QPushButton(klocalizeQString("Skip this version", "[qt] Updater - button"), &dialog);
    skip->setObjectName(QStringLiteral("updaterSkip"));
    QPushButton* later = new QPushButton(klocalizeQString("Remind me later", "[qt] Updater - button"), &dialog);
    later->setObjectName(QStringLiteral("updaterLater"));
    buttons->addWidget(download);
    buttons->addWidget(skip);
    buttons->addWidget(later);
    layout->addLayout(buttons);
    QObject::connect(download, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(skip, &QPushButton::clicked, &dialog, [&dialog] {
        if (KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater())
            updater->skipNewVersion();
        dialog.reject();
    });
    QObject::connect(later, &QPushButton::clicked, &dialog, &QDialog::reject);

    if (runDialog(&dialog) == QDialog::Accepted)
        if (KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater()) {
            updater->cancelAllOperations();
            updater->updateManually(false);
        }
}

void VLQtUpdaterDialogController::updateChangelog(KString* releaseNotes) { m_releaseNotes = releaseNotes; }

void VLQtUpdaterDialogController::openUrl(KString* url) {
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->openURL(url, false);
}

void VLQtUpdaterDialogController::setSkipVersion(int32_t build) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KAppSettings::setIntForKey(settings.get(), build, KString::constantString(kSkippedVersionKey).get());
    if (settings)
        settings->synchronize();
}

int32_t VLQtUpdaterDialogController::versionToSkip() {
    return KAppSettings::intForKey(KAppSettings::defaultSettings().get(),
                                   KString::constantString(kSkippedVersionKey).get());
}
