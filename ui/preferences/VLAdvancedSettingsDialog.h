// The advanced settings window, opened in place of the preferences when the Preferences command
// is chosen with Alt held: the "Check for updates" switch (stored inverted as
// "adv.disableCheckForUpdates"), the updater's appcast URL and check interval (read only) and two
// channel buttons that are never enabled. OK stores the switch, writes the settings file and has
// the platform helper apply the update channel again; Cancel and the close button store nothing.
// At most one is open; opening it again raises it. Main thread.
#pragma once

#include <QDialog>

class QCheckBox;
class QCloseEvent;
class QLineEdit;
class QPushButton;

class VLAdvancedSettingsDialog : public QDialog {
    Q_OBJECT
public:
    VLAdvancedSettingsDialog();
    ~VLAdvancedSettingsDialog() override;

    // Opens the dialog, or activates and raises the open one.
    static void showSharedDialog();
    // The open dialog, or null.
    static VLAdvancedSettingsDialog* sharedDialog();

    QCheckBox* checkForUpdatesCheckBox() const { return m_checkForUpdatesCheckBox; }
    QLineEdit* appcastURLEdit() const { return m_appcastURLEdit; }
    QLineEdit* checkIntervalEdit() const { return m_checkIntervalEdit; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    int labelWidth() const { return m_labelWidth; }

public Q_SLOTS:
    void okButtonAction();
    void finishedAction(int result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void loadSettings();

    QCheckBox* m_checkForUpdatesCheckBox = nullptr;
    QLineEdit* m_appcastURLEdit = nullptr;
    QLineEdit* m_checkIntervalEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_labelWidth = 0;
};
