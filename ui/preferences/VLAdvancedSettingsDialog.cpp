/*
 * Runs the single advanced settings window, from opening to its own deletion. The constructor lays
 * out the form and then fills it from the stored switch and the updater; OK writes the switch
 * back. g_openAdvancedDialog is the shared state: showSharedDialog sets it, and finishedAction or
 * the destructor clears it. Both buttons end in close(), whose event first finishes the dialog and
 * then schedules its deletion, so a dialog is used for one showing and never reopened.
 */
#include "preferences/VLAdvancedSettingsDialog.h"

#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLProductName.h"
#include "system/KLocalize.h"
#include "updater/KUpdater.h"
#include "widgets/VLTheme.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kModule[] = "AdvancedSettingsDialog";
const char kDisableCheckKey[] = "adv.disableCheckForUpdates";
const char kActionProperty[] = "__propertyaction__";

// The row labels are not translated.
const char kAppcastURLLabel[] = "Appcast Url:";
const char kCheckIntervalLabel[] = "Check Interval:";

// A plain pointer that does not keep the dialog alive, so it has to be cleared no later than the
// dialog's destruction.
VLAdvancedSettingsDialog* g_openAdvancedDialog = nullptr;

}  // namespace

VLAdvancedSettingsDialog::VLAdvancedSettingsDialog() : QDialog(nullptr) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    setWindowTitle(klocalizeQString("%K preferences", "[Qt] App Advanced Settings - dialog title")
                       .replace(QStringLiteral("%K"), vlProductName()));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumWidth(500);
    // The fields must exist before loadSettings writes into them.
    buildForm();
    loadSettings();
}

VLAdvancedSettingsDialog::~VLAdvancedSettingsDialog() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    // Deletion comes some time after closing, and a newer dialog may be open by then. The
    // comparison keeps this one from clearing the newer one's pointer.
    if (g_openAdvancedDialog == this)
        g_openAdvancedDialog = nullptr;
}

void VLAdvancedSettingsDialog::showSharedDialog() {
    logMessage(kModule, nullptr, kLogDebug, "show.");
    if (g_openAdvancedDialog) {
        g_openAdvancedDialog->activateWindow();
        g_openAdvancedDialog->raise();
        return;
    }
    g_openAdvancedDialog = new VLAdvancedSettingsDialog();
    g_openAdvancedDialog->show();
    g_openAdvancedDialog->activateWindow();
    // show() returns at once even for a modal dialog, so the connection is in place before the
    // user can close the window.
    connect(g_openAdvancedDialog, &QDialog::finished, g_openAdvancedDialog, &VLAdvancedSettingsDialog::finishedAction);
}

VLAdvancedSettingsDialog* VLAdvancedSettingsDialog::sharedDialog() { return g_openAdvancedDialog; }

void VLAdvancedSettingsDialog::buildForm() {
    const QFontMetrics metrics(font());
    // Both labels get the width of the wider one plus 10 pixels, which lines up the fields: texts
    // of 80 and 95 pixels give 105.
    m_labelWidth = std::max(metrics.horizontalAdvance(QString::fromUtf8(kAppcastURLLabel)),
                            metrics.horizontalAdvance(QString::fromUtf8(kCheckIntervalLabel))) +
                   10;

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(20, 10, 20, 10);

    m_checkForUpdatesCheckBox =
        new QCheckBox(klocalizeQString("Check for updates", "[Qt] App Advanced Settings - checkbox"), this);
    m_appcastURLEdit = new QLineEdit(this);
    m_appcastURLEdit->setEnabled(false);
    m_checkIntervalEdit = new QLineEdit(this);
    m_checkIntervalEdit->setEnabled(false);

    m_okButton = createPushButton(klocalizeQString("OK", ""), this);
    m_okButton->setMinimumWidth(128);
    connect(m_okButton, &QPushButton::clicked, this, &VLAdvancedSettingsDialog::okButtonAction);
    m_cancelButton = createPushButton(klocalizeQString("Cancel", ""), this);
    m_cancelButton->setMinimumWidth(128);
    // Goes to close() and not to reject(), because closeEvent is where the deletion is scheduled.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);

    // The channels are shown, not chosen: nothing is connected to their buttons.
    auto* channels = new QHBoxLayout;
    channels->setContentsMargins(0, 0, 0, 0);
    channels->addStretch();
    const struct {
        const char* name;
        int action;
    } channelButtons[] = {{"Standard", 0}, {"Custom", 2}};
    for (const auto& channel : channelButtons) {
        QPushButton* button = createPushButton(QString::fromUtf8(channel.name), this);
        button->setProperty(kActionProperty, channel.action);
        button->setEnabled(false);
        channels->addWidget(button);
    }

    auto* interval = new QHBoxLayout;
    interval->setContentsMargins(0, 0, 0, 0);
    interval->addWidget(m_checkIntervalEdit);
    interval->addWidget(new QLabel(QStringLiteral("seconds (0 - default interval)"), this));

    auto rowLabel = [this](const char* key, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(QString::fromUtf8(key));
        label->setFixedWidth(m_labelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    auto* form = new QFormLayout;
    form->addRow(rowLabel("__appcasturl__", kAppcastURLLabel), m_appcastURLEdit);
    form->addRow(rowLabel("__checkinterval__", kCheckIntervalLabel), interval);
    form->addRow(channels);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    mainLayout->addWidget(m_checkForUpdatesCheckBox);
    mainLayout->addSpacing(10);
    mainLayout->addLayout(form);
    mainLayout->addSpacing(20);
    mainLayout->addLayout(buttons);
}

void VLAdvancedSettingsDialog::loadSettings() {
    // The key says "disable" and the box says "check", so a stored true shows as an empty box.
    m_checkForUpdatesCheckBox->setChecked(!KAppSettings::boolForKey(KAppSettings::defaultSettings().get(),
                                                                    KString::constantString(kDisableCheckKey).get()));
    // Without an updater the URL stays empty and the interval reads 0.
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    KString* url = updater ? updater->appcastURL() : nullptr;
    m_appcastURLEdit->setText(url ? qStringFromKString(url) : QString());
    const double seconds = updater ? double(updater->checkInterval()) : 0.0;
    // The 'g' format drops trailing zeros: 3600.0 shows as 3600.
    m_checkIntervalEdit->setText(QStringLiteral("%1").arg(seconds, 0, 'g'));
}

// The switch is stored and synchronized before the helper applies the channel, so the helper runs
// with the new value in place.
void VLAdvancedSettingsDialog::okButtonAction() {
    logMessage(kModule, this, kLogDebug, "ok.");
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KAppSettings::setBoolForKey(settings.get(), !m_checkForUpdatesCheckBox->isChecked(),
                                KString::constantString(kDisableCheckKey).get());
    // synchronize is a member call and needs a real object, hence the test.
    if (settings)
        settings->synchronize();
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->applyAppcastChannel();
    close();
}

// The base class comes first: it rejects the dialog, which emits finished and clears the shared
// pointer. deleteLater then waits for the event loop, as the object is still handling its own
// event here.
void VLAdvancedSettingsDialog::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    deleteLater();
}

// Clearing at the end of the showing, before the deferred deletion, lets showSharedDialog build a
// new window in between instead of raising a dying one.
void VLAdvancedSettingsDialog::finishedAction(int) {
    if (g_openAdvancedDialog == this)
        g_openAdvancedDialog = nullptr;
}
