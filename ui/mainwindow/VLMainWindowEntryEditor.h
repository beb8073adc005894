// The entry editor the main window opens for a new or changed computer: its name, address and
// port, edited in a modal dialog over the main window.
#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;
class VLCommonSettings;

class VLMainWindowEntryEditor : public QDialog {
    Q_OBJECT

public:
    VLMainWindowEntryEditor(VLCommonSettings* entry, bool isNew, QWidget* parent);

    // Edits the entry in place; true when the user saved.
    static bool edit(VLCommonSettings* entry, bool isNew, QWidget* parent);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* addressField() const { return m_address; }
    QSpinBox* portField() const { return m_port; }
    // Writes the fields into the entry.
    void apply();

private:
    VLCommonSettings* m_entry;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QSpinBox* m_port;
};
