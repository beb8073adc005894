// The modal dialog of one settings-editor run: the section list on the left, the page of the
// selected section on the right, Save (only while the settings are valid) and Cancel under it.
#pragma once

#include "entries/VLCommonSettings.h"

#include <QDialog>

class QPushButton;
class VLSettingsEditorView;

class VLSettingsEditorSheet : public QDialog {
    Q_OBJECT

public:
    VLSettingsEditorSheet(VLCommonSettings* settings, bool isNew, bool hasPendingConnection, QWidget* parent);

    VLSettingsEditorView* editorView() const { return m_editorView; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public Q_SLOTS:
    void done(int code) override;
    void cancelAction();
    void saveAction();
    void validityChanged(bool isValid);
    void editorViewSizeChangedSlot();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    VLSettingsEditorView* m_editorView = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
