// The preferences window: one tab per group of application settings (General, Security, Viewer,
// Network) and the buttons About, OK and Cancel. At most one is open; opening it again raises
// it. OK writes the tabs' controls to the settings, writes the file once and posts
// "VLAppSettingsChanged"; Cancel writes nothing. The autostart switch, the Security tab's
// buttons, "Open logs folder" and the editors opened from the tabs act at once, whatever button
// closes the window later. Main thread.
#pragma once

#include "core/KObject.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

class KAppSettings;
class KString;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;

class VLAppSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Null settings mean the shared ones.
    explicit VLAppSettingsDialog(QWidget* parent = nullptr, KAppSettings* settings = nullptr);
    ~VLAppSettingsDialog() override;

    // Opens the dialog, or activates and raises the open one.
    static void showSharedDialog();
    // The open dialog, or null.
    static VLAppSettingsDialog* sharedDialog();

    // The HTTP API link: "http://[address]:port" for an IPv6 literal, else "http://address:port".
    static QString apiURL(const QString& address, int64_t port);
    // Where the autostart entry is looked for and written; null means the user's home. For tests.
    static void setAutostartHomeForTesting(KString* home);
    // Whether the local HTTP interface is running; unset means it is taken as running when on.
    static void setWebAPIRunningQuery(std::function<bool()> query);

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

public Q_SLOTS:
    void aboutAction();
    void okAction();
    void cancelAction();
    void finishedSlot(int result);
    void openLogsFolderAction();
    void changeMasterPasswordAction();
    void resetPasswordsAction();
    void checkBoxToggled(bool checked);
    void startupCheckboxToggled(bool checked);
    void editProxyAction();
    void changeGSAction();
    void changeAPIAction();
    void apiLinkActivated(const QString& link);

private:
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
    std::map<QString, QString> m_labelTitles;
    std::map<QString, QWidget*> m_controls;
    int m_labelWidth = 0;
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
