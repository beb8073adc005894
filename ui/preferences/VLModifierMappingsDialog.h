// Which remote modifier each modifier key of this computer becomes, for one keyboard profile:
// the left and right Win, Alt, Ctrl and Shift keys each, "None" keeping a key here. The
// dictionary handed in is only read; `modifierMapping` gives a new one after OK. Main thread.
#pragma once

#include "core/KObject.h"

#include <QDialog>
#include <QString>

#include <map>

class KDictionary;
class KMutableDictionary;
class QComboBox;

class VLModifierMappingsDialog : public QDialog {
    Q_OBJECT
public:
    // Input: "kModifierMappingKeyIsMacServer" (bool) and "kModifierMappingKeyOriginalMapping"
    // (the profile's modifier dictionary), both optional.
    VLModifierMappingsDialog(KDictionary* input, QWidget* parent);
    ~VLModifierMappingsDialog() override;

    // The choices that differ from each key's own modifier.
    KSmartPtr<KMutableDictionary> modifierMapping() const;

    // The combo box of a row ("modifier_win", ...), left or right; null for another name.
    QComboBox* comboBox(const QString& rowName, bool right) const;

private:
    void buildLayout();
    // One combo box offering `targets` (remote modifier names) in their order.
    QComboBox* createModifierComboBox(const QStringList& targets, QWidget* parent);
    void loadMappings();

    bool m_isMacServer = false;
    KSmartPtr<KDictionary> m_storedMapping;
    QStringList m_localModifiers;
    std::map<QString, int> m_rowByModifier;
    std::map<int, QComboBox*> m_leftCombos;
    std::map<int, QComboBox*> m_rightCombos;
};
