// The groups of an entry: every group name with a check box, the entry's groups checked, and a
// field to add a new name (compared without regard to case). The checked names are the result.
#pragma once

#include "core/KArray.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;

class VLCategoriesEditor : public QDialog {
    Q_OBJECT

public:
    VLCategoriesEditor(const QStringList& entryNames, const QStringList& allNames, QWidget* parent);

    // The checked names in table order, trimmed, each once.
    KSmartPtr<KMutableArray> selectedCategories() const;

    QTableWidget* categoriesTable() const { return m_categoriesTable; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public Q_SLOTS:
    void addButtonClickedSlot();
    void newCategoryLineEditTextChangedSlot(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendRow(const QString& name, bool checked);

    QStringList m_knownNames;
    QTableWidget* m_categoriesTable = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
