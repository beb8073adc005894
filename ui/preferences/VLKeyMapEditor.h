// One shortcut mapping of a keyboard profile: the key combination pressed here ("From") and the
// one sent to the remote computer in its place ("To"), each four modifier toggles and a key from
// a fixed list that follows the kind of remote computer. The mapping handed in is never changed:
// the dialog builds a new one, read with `mapping` after OK. Main thread.
#pragma once

#include "core/KObject.h"
#include "keyboard/VLShortcutMapping.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class KDictionary;
class KMutableArray;
class QComboBox;
class QLabel;
class QPushButton;
class VLShortcutMapping;

class VLKeyMapEditor : public QDialog {
    Q_OBJECT
public:
    // Parameters: "KEYMAP_KEY_MAC_SERVER", "KEYMAP_KEY_WIN_SERVER", "KEYMAP_KEY_VUNE" (bools) and
    // "KEYMAP_KEY_MAPPING" (the mapping to change); all optional, and null is none of them.
    VLKeyMapEditor(KDictionary* parameters, QWidget* parent);
    ~VLKeyMapEditor() override;

    KSmartPtr<VLShortcutMapping> mapping() const { return m_workingMapping; }
    // A side of a mapping as the tables show it ("Ctrl+Alt+F1"), or "???".
    static QString shortcutText(VLShortcutMapping* mapping, bool remoteSide);

    QComboBox* fromCombo() const { return m_fromCombo; }
    QComboBox* toCombo() const { return m_toCombo; }
    QPushButton* fromToggle(int index) const { return m_fromToggles[index]; }
    QPushButton* toToggle(int index) const { return m_toToggles[index]; }
    QLabel* fromLabel() const { return m_fromLabel; }
    QLabel* toLabel() const { return m_toLabel; }
    QPushButton* revertButton() const { return m_revertButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public Q_SLOTS:
    void fromModifiersActionSlot(bool checked);
    void toModifiersActionSlot(bool checked);
    void comboBoxIndexChangedSlot(int index);
    void resetButtonActionSlot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void loadMapping();
    void updateState();
    void setMapping(uint16_t fromModifiers, uint16_t fromKeysym, uint16_t toModifiers, uint16_t toKeysym);
    uint16_t toggledModifiers(QPushButton* const* toggles, bool remoteSide) const;
    void showModifiers(QPushButton* const* toggles, uint16_t modifiers, bool remoteSide);

    bool m_updating = false;
    bool m_isMacServer = false;
    bool m_isWinServer = false;
    KSmartPtr<VLShortcutMapping> m_editedMapping;
    KSmartPtr<VLShortcutMapping> m_workingMapping;
    KSmartPtr<KMutableArray> m_fromKeys;
    KSmartPtr<KMutableArray> m_toKeys;
    QString m_notSetText;
    QLabel* m_fromLabel = nullptr;
    QPushButton* m_fromToggles[4] = {};
    QComboBox* m_fromCombo = nullptr;
    QLabel* m_toLabel = nullptr;
    QPushButton* m_toToggles[4] = {};
    QComboBox* m_toCombo = nullptr;
    QPushButton* m_revertButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
