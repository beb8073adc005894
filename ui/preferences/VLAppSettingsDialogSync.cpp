// The Sync tab of the preferences window: where computer entries are stored (the local folder or
// the cloud), acting at once; the cloud keychain's block, which follows the keychain's state; and
// the upload switch, which OK stores.
#include "preferences/VLAppSettingsDialog.h"

#include "KKeychainCloud.h"
#include "application/KAppSettings.h"
#include "cloud/VLGSConnection.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "preferences/VLCloudKeychainPasswordDialogs.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLProductName.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "widgets/VLTheme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char kModule[] = "AppSettingsWindow";
const char kFolder[] = "sync.folder";
const char kCloud[] = "sync.vlcloud";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

std::function<int32_t()>& keychainStateQuery() {
    static std::function<int32_t()> query;
    return query;
}

QString cloudServiceName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> name = helper ? helper->cloudServiceName() : nullptr;
    return name ? qStringFromKString(name.get()) : QString();
}

}  // namespace

void VLAppSettingsDialogCallbackListener::appSettingsChanged(KNotification*) {
    if (m_dialog)
        m_dialog->appSettingsChanged();
}

void VLAppSettingsDialogCallbackListener::keychainStateChanged(KNotification* notification) {
    if (!m_dialog)
        return;
    // The notification's object is the keychain whose state changed.
    MKeychainCloud* keychain = notification ? kQueryClass<MKeychainCloud>(notification->object()) : nullptr;
    m_dialog->cloudKeychainStateChanged(keychain);
}

void VLAppSettingsDialog::setCloudKeychainStateQuery(std::function<int32_t()> query) {
    keychainStateQuery() = std::move(query);
}

void VLAppSettingsDialog::buildSyncPane() {
    QWidget* page = addPane(klocalizeQString("Sync", "[qt] App Settings Dialog - label"), true);
    QFormLayout* form = formOf(page);
    auto* locally = new QRadioButton(klocalizeQString("Locally", "[Qt] App Settings - label"), page);
    locally->setObjectName(QStringLiteral("syncLocallyRadio"));
    locally->setProperty("syncMethod", QString::fromUtf8(kFolder));
    auto* cloud =
        new QRadioButton(klocalizeQString("In %K", "[Qt] App Settings - label; store computers in Velmora Cloud")
                             .replace(QStringLiteral("%K"), cloudServiceName()),
                         page);
    cloud->setObjectName(QStringLiteral("syncCloudRadio"));
    cloud->setProperty("syncMethod", QString::fromUtf8(kCloud));
    auto* methods = new QVBoxLayout;
    methods->setContentsMargins(0, 3, 0, 0);
    for (QRadioButton* button : {locally, cloud}) {
        m_controls[button->objectName()] = button;
        connect(button, &QRadioButton::toggled, this, &VLAppSettingsDialog::syncMethodToggled);
        m_syncMethodButtons.push_back(button);
        methods->addWidget(button);
    }
    form->addRow(rowLabel("P.Synchronization", page), methods);

    auto* keychain = new QVBoxLayout;
    keychain->setContentsMargins(0, 3, 0, 0);
    m_keychainEnabledRadio = new QRadioButton(klocalizeQString("Enabled", "[Qt] App Settings - label"), page);
    m_keychainDisabledRadio = new QRadioButton(klocalizeQString("Disabled", "[Qt] App Settings - label"), page);
    auto* group = new QButtonGroup(page);
    for (auto [button, name] : {std::make_pair(m_keychainEnabledRadio, "keychainEnabledRadio"),
                                std::make_pair(m_keychainDisabledRadio, "keychainDisabledRadio")}) {
        button->setObjectName(QString::fromUtf8(name));
        button->setEnabled(false);
        group->addButton(button);
        m_controls[button->objectName()] = button;
        connect(button, &QRadioButton::toggled, this, &VLAppSettingsDialog::cloudKeychainStateToggled);
        keychain->addWidget(button);
    }
    m_keychainStatusLabel = new QLabel(QStringLiteral("Enable to synchronize credentials between your devices."), page);
    m_keychainStatusLabel->setObjectName(QStringLiteral("keychainStatusLabel"));
    m_controls[QStringLiteral("keychainStatusLabel")] = m_keychainStatusLabel;
    keychain->addWidget(m_keychainStatusLabel);
    m_changeKeychainPasswordButton =
        createPushButton(klocalizeQString("Change password", "[qt] App Settings Dialog - button"), page);
    m_deleteKeychainButton =
        createPushButton(klocalizeQString("Delete keychain", "[qt] App Settings Dialog - button"), page);
    for (auto [button, name] : {std::make_pair(m_changeKeychainPasswordButton, "changeKeychainPasswordButton"),
                                std::make_pair(m_deleteKeychainButton, "deleteKeychainButton")}) {
        button->setObjectName(QString::fromUtf8(name));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        button->setEnabled(false);
        m_controls[button->objectName()] = button;
        keychain->addWidget(button);
    }
    connect(m_changeKeychainPasswordButton, &QPushButton::clicked, this,
            &VLAppSettingsDialog::changeKeychainPasswordAction);
    connect(m_deleteKeychainButton, &QPushButton::clicked, this, &VLAppSettingsDialog::deleteKeychainPasswordAction);
    QLabel* keychainLabel = rowLabel("P.Keychain", page);
    form->addRow(keychainLabel, keychain);

    QCheckBox* upload = addCheckBox("uploadConnInfoCheckBox",
                                    klocalizeQString("Upload VNC/RDP session information to %K",
                                                     "[Qt] App Settings - switch; upload to Velmora Hub")
                                        .replace(QStringLiteral("%K"), vlProductName()),
                                    page, boolSetting("uploadConnInfo"));
    form->addRow(rowLabel("P.Connections", page), upload);
    selectSyncMethodFromSettings();
}

void VLAppSettingsDialog::selectSyncMethodFromSettings() {
    m_isSelectingSyncMethod = true;
    KSmartPtr<KString> stored = KAppSettings::stringForKey(m_settings.get(), key("syncMethod").get());
    const QString method = stored ? qStringFromKString(stored.get()) : QString();
    for (QRadioButton* button : m_syncMethodButtons)
        if (button->property("syncMethod").toString() == method) {
            button->setChecked(true);
            break;
        }
    m_isSelectingSyncMethod = false;
    updateCloudKeychainState();
}

VLAppSettingsDialog::KeychainBlock VLAppSettingsDialog::keychainBlockForState(int32_t state, bool loggedIn) {
    static const char kEnable[] = "Enable synchronizing credentials between your devices";
    switch (state) {
    case 0:
        return loggedIn
                   ? KeychainBlock{kEnable, true, false, true, false, true}
                   : KeychainBlock{
                         "Log in to synchronize credentials between your devices.", false, false, true, false, false};
    case 1:
        return {"No cloud connection", false, false, true, false, false};
    case 2:
        return {"Synchronizing...", false, false, false, false, true};
    case 3:
        return {"Cloud credentials storage is disabled.", true, false, true, false, true};
    case 4:
        return {"Password is not set.", true, false, true, false, true};
    case 5:
        return {"Invalid password.", true, false, true, false, true};
    case 6:
        return {"Credentials synchronized with cloud.", true, true, false, true, true};
    case 7:
        return {"You are using an old version; please upgrade.", true, false, true, false, true};
    default:
        return {kEnable, true, false, true, false, true};
    }
}

void VLAppSettingsDialog::updateCloudKeychainState() {
    if (!m_keychainStatusLabel)
        return;
    m_isUpdatingKeychainState = true;
    KSmartPtr<KString> stored = KAppSettings::stringForKey(m_settings.get(), key("syncMethod").get());
    KeychainBlock block{"Enable synchronizing credentials between your devices", false, false, true, false, false};
    if (stored && qStringFromKString(stored.get()) == QString::fromUtf8(kCloud)) {
        KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection();
        const bool loggedIn = connection && connection->loginState() == 3;
        block = keychainBlockForState(cloudKeychainState(), loggedIn);
    }
    m_keychainStatusLabel->setText(klocalizeQString(block.status, "[qt] App Settings Dialog - label"));
    m_keychainEnabledRadio->setEnabled(block.radios);
    m_keychainDisabledRadio->setEnabled(block.radios);
    // Both may be off (while synchronising): the group must let go of its checked button first.
    m_keychainEnabledRadio->group()->setExclusive(false);
    m_keychainEnabledRadio->setChecked(block.enabledChecked);
    m_keychainDisabledRadio->setChecked(block.disabledChecked);
    m_keychainEnabledRadio->group()->setExclusive(true);
    m_changeKeychainPasswordButton->setEnabled(block.change);
    m_deleteKeychainButton->setEnabled(block.remove);
    m_isUpdatingKeychainState = false;
}

KKeychainCloud* VLAppSettingsDialog::shownCloudKeychain() const {
    KSmartPtr<VLServerStorage> storage = m_serverList ? m_serverList->storage() : nullptr;
    return storage ? storage->cloudKeychainObject() : nullptr;
}

int32_t VLAppSettingsDialog::cloudKeychainState() const {
    if (keychainStateQuery())
        return keychainStateQuery()();
    KKeychainCloud* keychain = shownCloudKeychain();
    return keychain ? keychain->state() : KCloudKeychainStateOff;
}

void VLAppSettingsDialog::cloudKeychainStateChanged(MKeychainCloud* keychain) {
    // Another keychain's state (say, of a storage the server list has left) says nothing about
    // the one the block shows, and its number must not be logged as this one's.
    KKeychainCloud* shown = shownCloudKeychain();
    if (!keychain || !shown || keychain != static_cast<MKeychainCloud*>(shown))
        return;
    logMessage(kModule, this, kLogDebug, "cloud keychain changed state to [%d].", cloudKeychainState());
    updateCloudKeychainState();
}

void VLAppSettingsDialog::syncMethodToggled(bool checked) {
    if (m_isSelectingSyncMethod || !checked)
        return;
    auto* button = qobject_cast<QRadioButton*>(sender());
    if (!button)
        return;
    const QString method = button->property("syncMethod").toString();
    int32_t number = 0;
    if (method == QString::fromUtf8(kFolder)) {
        logMessage(kModule, this, kLogDebug, "selected Folder method.");
    } else if (method == QString::fromUtf8(kCloud)) {
        logMessage(kModule, this, kLogDebug, "selected VLCloud method.");
        number = 3;
    }
    m_settings->setObjectForKey(kStringFromQString(method).get(), key("syncMethod").get());
    m_settings->synchronize();
    KNotificationCenter::defaultCenter()->postNotificationName(key("VLAppSettingsChanged").get(), KNull::null().get(),
                                                               nullptr);
    if (m_serverList)
        m_serverList->setSyncMethod(number);
}

void VLAppSettingsDialog::cloudKeychainStateToggled(bool checked) {
    if (m_isUpdatingKeychainState || !checked)
        return;
    bool enabled = false;
    if (sender() == m_keychainEnabledRadio) {
        const int32_t state = cloudKeychainState();
        QDialog* dialog = nullptr;
        if (state == KCloudKeychainStateNoRecord) {
            logMessage(kModule, this, kLogDebug, "showing keychain password editor dialog.");
            dialog = new VLCloudKeychainPasswordEditor(true, this, m_serverList.get());
        } else if (state == KCloudKeychainStateNeedsPassword) {
            logMessage(kModule, this, kLogDebug, "showing keychain password requester dialog.");
            dialog = new VLCloudKeychainPasswordRequester(this, m_serverList.get());
        } else {
            // Nothing can be switched on in this state: the block shows the keychain as it is.
            updateCloudKeychainState();
            return;
        }
        if (dialog->exec() != QDialog::Accepted) {
            logAction(kModule, this, "keychain dialog cancel.");
            if (m_serverList)
                m_serverList->setCloudKeychainPassword(nullptr, false);
            // Nothing was switched on: the block shows the keychain as it is.
            updateCloudKeychainState();
            return;
        }
        logAction(kModule, this, "keychain dialog ok.");
        enabled = true;
    } else if (m_serverList) {
        m_serverList->setCloudKeychainPassword(nullptr, false);
    }
    KAppSettings::setBoolForKey(m_settings.get(), enabled, key("isCloudKeychainEnabled").get());
    m_settings->synchronize();
}

void VLAppSettingsDialog::changeKeychainPasswordAction() {
    if (!m_serverList)
        return;
    logAction(kModule, this, "change cloud keychain password.");
    auto* requester = new VLCloudKeychainPasswordRequester(this, m_serverList.get());
    if (requester->exec() != QDialog::Accepted) {
        logAction(kModule, this, "cloud keychain requester cancel.");
        return;
    }
    logAction(kModule, this, "cloud keychain requester ok.");
    auto* editor = new VLCloudKeychainPasswordEditor(false, this, m_serverList.get());
    logAction(kModule, this,
              editor->exec() == QDialog::Accepted ? "cloud keychain editor ok." : "cloud keychain editor cancel.");
}

void VLAppSettingsDialog::deleteKeychainPasswordAction() {
    if (!m_serverList)
        return;
    logAction(kModule, this, "delete cloud keychain.");
    QMessageBox box(QMessageBox::Warning,
                    klocalizeQString("Delete cloud keychain", "[qt] App Settings Dialog - message box title"),
                    klocalizeQString("You will keep the credentials you have on your device and delete the "
                                     "credentials from the cloud. Do you want to continue?",
                                     "[qt] App Settings Dialog - message box text"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("deleteKeychainBox"));
    box.setButtonText(QMessageBox::Yes, klocalizeQString("Yes", ""));
    box.setButtonText(QMessageBox::No, klocalizeQString("No", ""));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) {
        logAction(kModule, this, "delete keychain: no.");
        return;
    }
    logAction(kModule, this, "delete keychain: yes.");
    KSmartPtr<VLServerStorage> storage = m_serverList->storage();
    if (KKeychainCloud* keychain = storage ? storage->cloudKeychainObject() : nullptr) {
        const KResult result = keychain->deleteAllItems();
        if (result < 0)
            logMessage(kModule, this, kLogDebug, "failed to delete keychain with result [%d].", result);
    }
    m_serverList->setCloudKeychainPassword(nullptr, false);
    KAppSettings::setBoolForKey(m_settings.get(), false, key("isCloudKeychainEnabled").get());
    m_settings->synchronize();
}

void VLAppSettingsDialog::appSettingsChanged() {
    // The policy is asked at each change: once it forbids the cloud, the tab built while it was
    // allowed no longer follows the stored method.
    if (!m_syncMethodButtons.empty() && globalPolicyAllowsCloud())
        selectSyncMethodFromSettings();
}
