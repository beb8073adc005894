// The preferences window: one tab per group of application settings (General, Security, Viewer,
// the lists of shared credentials, SSH tunnel servers and RD gateways, Network) and the buttons
// About, OK and Cancel. At most one is open; opening it again raises
// it. OK writes the tabs' controls to the settings, writes the file once and posts
// "VLAppSettingsChanged"; Cancel writes nothing. The autostart switch, the Security tab's
// buttons, "Open logs folder" and the editors opened from the tabs act at once, whatever button
// closes the window later; so do the list tabs, whose item under edit is stored when the user
// leaves it (another row, another tab, closing the window). Main thread.
#pragma once

#include "core/KObject.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

class KAppSettings;
class KArray;
class KKeychainCloud;
class MKeychainCloud;
class KMutableArray;
class KMutableDictionary;
class QItemSelection;
class QLabel;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class VLKeyMapper;
class KString;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class VLAppSettingsDialogCallbackListener;
class VLCredentialsListView;
class VLCredentialsModel;
class VLServerList;

class KNotification;
class VLAppSettingsDialog;

K_CLASS_STATICS(VLAppSettingsDialogCallbackListener);

// The dialog's observer of the notifications; it does nothing once the dialog is gone.
class VLAppSettingsDialogCallbackListener
    : public KInherits<KObject, VLAppSettingsDialogCallbackListener_statics::typeNameVal> {
public:
    explicit VLAppSettingsDialogCallbackListener(VLAppSettingsDialog* dialog) : m_dialog(dialog) {}
    void clearDialog() { m_dialog = nullptr; }
    void tunnelListChanged(KNotification* notification);
    void appSettingsChanged(KNotification* notification);
    void keychainStateChanged(KNotification* notification);

private:
    VLAppSettingsDialog* m_dialog;
};

class VLAppSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Null settings and server list mean the shared ones.
    explicit VLAppSettingsDialog(QWidget* parent = nullptr, KAppSettings* settings = nullptr,
                                 VLServerList* serverList = nullptr);
    ~VLAppSettingsDialog() override;

    // Opens the dialog, or activates and raises the open one.
    static void showSharedDialog();
    // The open dialog, or null.
    static VLAppSettingsDialog* sharedDialog();
    // Open the dialog on one of the list tabs.
    static void showSharedDialogOnSSHTunnels();
    static void showSharedDialogOnRDGateways();
    static void showSharedDialogOnCredentials();
    void selectSSHTunnelsTab();
    void selectRDGatewaysTab();
    void selectCredentialsTab();

    // The HTTP API link: "http://[address]:port" for an IPv6 literal, else "http://address:port".
    static QString apiURL(const QString& address, int64_t port);
    // Where the autostart entry is looked for and written; null means the user's home. For tests.
    static void setAutostartHomeForTesting(KString* home);
    // Whether the local HTTP interface is running, in place of the running switch's answer
    // (VLWebAPISwitch::runningQuery); unset means nothing runs it. For tests.
    static void setWebAPIRunningQuery(std::function<bool()> query);
    // The key mapper the Keyboard tab edits; null means the shared one. For tests.
    static void setKeyMapperForTesting(VLKeyMapper* mapper);
    // The cloud keychain's state (0 to 7) for the Sync tab; unset means the storage is off (0).
    static void setCloudKeychainStateQuery(std::function<int32_t()> query);
    // The keychain block's look for a state: its status text, and which controls are on.
    struct KeychainBlock {
        const char* status;
        bool radios;
        bool enabledChecked;
        bool disabledChecked;
        bool change;
        bool remove;
    };
    static KeychainBlock keychainBlockForState(int32_t state, bool loggedIn);

    QTabWidget* tabWidget() const { return m_tabWidget; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    int labelWidth() const { return m_labelWidth; }
    // The page's widget of the tab titled `title` (as shown), or null.
    QWidget* paneNamed(const QString& title) const;
    // A control by its member name ("trayIconCheckBox", "connectionModeCombo", ...), or null.
    QWidget* control(const char* name) const;

    // Helpers with which the panes build their rows.
    QWidget* addPane(const QString& title, bool form);
    QLabel* makeRowLabel(const QString& text, QWidget* parent, bool fixed, Qt::Alignment alignment) const;
    QLabel* rowLabel(const char* key, QWidget* parent) const;

    void updateProxySummary();
    void updateGatewaySummary();
    void updateAPISummary();

    // The removal question's text: the item's name, then who uses it (at most three names).
    static KSmartPtr<KString> removalMessage(KString* name, KArray* entries);
    // The list tabs' model and view when one of them is current, else null.
    VLCredentialsModel* currentCredentialsModel() const;
    VLCredentialsListView* currentCredentialsView() const;
    VLCredentialsModel* credentialsModel(int kind) const;
    VLCredentialsListView* credentialsView(int kind) const;
    void reloadCredentialsModels();
    void updateCurrentCredentialsPane();

    // The Keyboard tab: one profile shown at a time, edits kept in working copies until OK.
    void selectKeyboardProfile(const QString& name);
    QString currentKeyboardProfile() const { return m_currentKeyboardProfile; }
    void reloadMappingsTable();
    void updateInputModeButtons();
    void updateInputModeDescription();
    void editKeyMapping(int row);
    void commitKeyboardProfiles();
    QTableWidget* mappingsTable() const { return m_mappingsTable; }

    // The Sync tab (only where the policy allows the cloud).
    void selectSyncMethodFromSettings();
    void updateCloudKeychainState();
    // A keychain told of its new state; only the server list's own keychain is shown here.
    void cloudKeychainStateChanged(MKeychainCloud* keychain);
    // The server list's cloud keychain, the one the block shows, or null.
    KKeychainCloud* shownCloudKeychain() const;
    // The state of the server list's cloud keychain (or of the query set for tests), 0 without one.
    int32_t cloudKeychainState() const;
    void appSettingsChanged();

public Q_SLOTS:
    void aboutAction();
    void okAction();
    void cancelAction();
    void finishedSlot(int result);
    void openLogsFolderAction();
    void changeMasterPasswordAction();
    void resetPasswordsAction();
    void syncMethodToggled(bool checked);
    void cloudKeychainStateToggled(bool checked);
    void changeKeychainPasswordAction();
    void deleteKeychainPasswordAction();
    void checkBoxToggled(bool checked);
    void startupCheckboxToggled(bool checked);
    void editProxyAction();
    void changeGSAction();
    void changeAPIAction();
    void keyboardProfileChanged(int index);
    void keyboardInputModeToggled(bool checked);
    void resetToDefaultsButtonClicked();
    void modifierMappingsButtonClicked();
    void addKeyMappingButtonClicked();
    void removeKeyMappingButtonClicked();
    void mappingItemDoubleClicked(QTableWidgetItem* item);
    void mappingItemClicked(QTableWidgetItem* item);
    void mappingsWidgetSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void addCredentialsSlot();
    void removeTunnelSlot();
    void credentialsTextChangedSlot();
    void sshPrivateKeyButtonClickedSlot();
    void sshAuthTypeChangedSlot(int index);
    void rdgCheckboxToggled(bool toggled);
    void selectedCredentialsChangedSlot(int row);
    void showEditRequestWithTextSlot(const QString& text);
    void credentialsModelReloadedSlot(VLCredentialsModel* model);
    void storeFailedSlot(const QString& text);
    void apiLinkActivated(const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The least width at which every tab's title shows whole.
    void fitToTabs();
    // Invalidates every layout of the widget and of the widgets below it, items and sub-layouts
    // first, and activates it: pages not shown yet get their final geometry.
    static void activateLayouts(QWidget* widget);
    struct ListTab {
        QWidget* page = nullptr;
        QWidget* listColumn = nullptr;
        VLCredentialsListView* view = nullptr;
        VLCredentialsModel* model = nullptr;
        QPushButton* addButton = nullptr;
        QPushButton* removeButton = nullptr;
        int margins = 0;
        bool isUpdating = false;
    };
    enum { kListTabCount = 3 };

    QWidget* buildListTab(int kind, const QString& title, QWidget** inner);
    QWidget* listEdit(const char* name, QWidget* parent, const QString& placeholder, bool password);
    void buildSyncPane();
    void buildKeyboardPane();
    void loadKeyboardProfiles();
    void commitKeyboardProfile(KString* name);
    KSmartPtr<VLKeyMapper> keyMapper() const;
    KMutableArray* workingShortcuts() const;
    void buildCredentialsPane();
    void buildSSHTunnelsPane();
    void buildRDGatewaysPane();
    void equalizeListPaneHeights();
    int currentListKind() const;
    void updateFields(int kind);
    void updateSSHFields();
    void updateRDGFields();
    void updateCredentialFields();
    void commitFields(int kind);
    void commitSSHFields();
    void commitRDGFields();
    void commitCredentialFields();
    void updateRemoveButton(int kind);
    void updateSSHRemoveButton();
    void updateRDGRemoveButton();
    void updateCredentialRemoveButton();
    QLineEdit* lineEdit(const char* name) const;

    void buildLabelTitles();
    void buildGeneralPane();
    void buildSecurityPane();
    void buildViewerPane();
    void buildNetworkPane();
    void updateMasterPasswordRow();
    QComboBox* addCombo(const char* name, QWidget* parent, std::initializer_list<std::pair<QString, QVariant>> items);
    QCheckBox* addCheckBox(const char* name, const QString& text, QWidget* parent, bool checked);
    QFormLayout* formOf(QWidget* page) const;
    bool boolSetting(const char* key) const;

    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<VLServerList> m_serverList;
    KSmartPtr<VLAppSettingsDialogCallbackListener> m_callbackListener;
    ListTab m_listTabs[kListTabCount];
    std::vector<QWidget*> m_panePages;
    KSmartPtr<KMutableDictionary> m_paramsByProfile;
    KSmartPtr<KMutableDictionary> m_modifiersByProfile;
    KSmartPtr<KMutableDictionary> m_shortcutsByProfile;
    QString m_currentKeyboardProfile;
    bool m_updating = false;
    QComboBox* m_profileCombo = nullptr;
    QRadioButton* m_smartKeyboardRadio = nullptr;
    QRadioButton* m_rawKeysRadio = nullptr;
    QLabel* m_modeDescriptionLabel = nullptr;
    QTableWidget* m_mappingsTable = nullptr;
    QPushButton* m_removeMappingButton = nullptr;
    std::vector<QRadioButton*> m_syncMethodButtons;
    bool m_isSelectingSyncMethod = false;
    bool m_isUpdatingKeychainState = false;
    QRadioButton* m_keychainEnabledRadio = nullptr;
    QRadioButton* m_keychainDisabledRadio = nullptr;
    QLabel* m_keychainStatusLabel = nullptr;
    QPushButton* m_changeKeychainPasswordButton = nullptr;
    QPushButton* m_deleteKeychainButton = nullptr;
    QWidget* m_sshKeyRow = nullptr;
    QLabel* m_sshKeyStatusLabel = nullptr;
    QLabel* m_sshPasswordLabel = nullptr;
    QLabel* m_sshKeyLabel = nullptr;
    QLabel* m_sshPassphraseLabel = nullptr;
    QLabel* m_rdgUsernameLabel = nullptr;
    QLabel* m_rdgPasswordLabel = nullptr;
    QLabel* m_rdgDomainLabel = nullptr;
    QLabel* m_rdgCredentialsHeader = nullptr;
    QWidget* m_rdgCredentialsSeparator = nullptr;
    std::map<QString, QString> m_labelTitles;
    std::map<QString, QWidget*> m_controls;
    int m_labelWidth = 0;
    // What the policy said when the window was built: the tabs and rows it was built with. OK
    // asks the policy again.
    bool m_cloudAllowed = true;
    QTabWidget* m_tabWidget = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_masterPasswordLabel = nullptr;
    QPushButton* m_masterPasswordButton = nullptr;
    QLabel* m_proxySummaryLabel = nullptr;
    QLabel* m_gatewaySummaryLabel = nullptr;
    QLabel* m_apiSummaryLabel = nullptr;
};
