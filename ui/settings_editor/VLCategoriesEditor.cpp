/*
 * Lets the user tick names in a one-column table and append new ones, with the check boxes
 * themselves holding the state of the choice. Rows present at the start and rows added later both
 * go through appendRow, which keeps the lower-case list of known names in step with the table.
 * That list decides whether Add is enabled and whether a click on it adds a row. No button is a
 * default one, so the event filter decides when Enter closes the dialog. The result is built from
 * the table on each call to selectedCategories.
 */
#include "settings_editor/VLCategoriesEditor.h"

#include "core/KString.h"
#include "system/KLocalize.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

VLCategoriesEditor::VLCategoriesEditor(const QStringList& entryNames, const QStringList& allNames, QWidget* parent)
    : QDialog(parent) {
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setWindowTitle(klocalizeQString("Edit groups", "[Qt] Categories editor dialog - title"));

    m_categoriesTable = new QTableWidget(0, 1, this);
    // Rows come from allNames alone: a name that stands only in entryNames gets no row and so
    // cannot be in the result. The match for the check mark is exact, letter case included.
    for (const QString& name : allNames)
        appendRow(name, entryNames.contains(name));
    m_categoriesTable->resizeRowsToContents();
    m_categoriesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_categoriesTable->horizontalHeader()->hide();
    m_categoriesTable->verticalHeader()->hide();
    m_categoriesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_categoriesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setPlaceholderText(klocalizeQString("Group name", "[Qt] Group editor - placeholder"));
    connect(m_nameEdit, &QLineEdit::textChanged, this, &VLCategoriesEditor::newCategoryLineEditTextChangedSlot);
    m_addButton = new QPushButton(klocalizeQString("Add", "[Qt] Group editor - label"), this);
    // An empty field has sent no textChanged, so the button has to start disabled by hand.
    m_addButton->setEnabled(false);
    connect(m_addButton, &QPushButton::clicked, this, &VLCategoriesEditor::addButtonClickedSlot);

    m_okButton = new QPushButton(klocalizeQString("OK", ""), this);
    m_cancelButton = new QPushButton(klocalizeQString("Cancel", ""), this);
    // Push buttons in a QDialog are auto-default, and Enter would press one of them. With both
    // properties off, Enter is left to eventFilter.
    for (QPushButton* button : {m_okButton, m_cancelButton, m_addButton}) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    auto* column = new QVBoxLayout();
    column->addWidget(new QLabel(klocalizeQString("Groups:", "[Qt] Group editor- label"), this));
    column->addSpacing(3);
    column->addWidget(m_categoriesTable, 1);
    column->addSpacing(6);
    column->addWidget(new QLabel(klocalizeQString("Add new group:", "[Qt] Group editor - label"), this));
    column->addSpacing(3);
    auto* addRow = new QHBoxLayout();
    addRow->addWidget(m_nameEdit, 1);
    addRow->addWidget(m_addButton);
    column->addLayout(addRow, 1);
    column->addSpacing(12);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    column->addLayout(buttons);
    layout->addLayout(column);

    // With the focus here from the start, Enter accepts the dialog at once.
    m_categoriesTable->setFocus();
    m_categoriesTable->installEventFilter(this);
    m_nameEdit->installEventFilter(this);
}

void VLCategoriesEditor::appendRow(const QString& name, bool checked) {
    // The count before the insertion is the index of the new row: with three rows, 0 to 2, the new
    // one is row 3.
    const int row = m_categoriesTable->rowCount();
    m_categoriesTable->insertRow(row);
    auto* item = new QTableWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The table takes ownership of the item.
    m_categoriesTable->setItem(row, 0, item);
    m_knownNames.append(name.toLower());
}

void VLCategoriesEditor::newCategoryLineEditTextChangedSlot(const QString& text) {
    const QString name = text.trimmed();
    // With "Work" in the table, typing " work " gives "work" after trimming and lowering, which is
    // known, so Add stays disabled.
    m_addButton->setEnabled(!name.isEmpty() && !m_knownNames.contains(name.toLower()));
}

void VLCategoriesEditor::addButtonClickedSlot() {
    const QString name = m_nameEdit->text().trimmed();
    // The slot is public and can be called without the button, so it repeats the button's test.
    if (name.isEmpty() || m_knownNames.contains(name.toLower()))
        return;
    appendRow(name, true);
    m_categoriesTable->scrollToBottom();
    // Clearing sends textChanged, which disables Add again.
    m_nameEdit->clear();
}

KSmartPtr<KMutableArray> VLCategoriesEditor::selectedCategories() const {
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    // Names are compared after trimming but with letter case: " Work" and "Work" give one result,
    // "Work" and "work" give two.
    QStringList taken;
    for (int row = 0; row < m_categoriesTable->rowCount(); ++row) {
        QTableWidgetItem* item = m_categoriesTable->item(row, 0);
        if (!item || item->checkState() != Qt::Checked)
            continue;
        const QString name = item->text().trimmed();
        if (name.isEmpty() || taken.contains(name))
            continue;
        taken.append(name);
        names->addObject(kStringFromQString(name));
    }
    return names;
}

bool VLCategoriesEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The cast relies on the type test above, which lets key presses alone through.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_categoriesTable) {
        if (enter) {
            // Returning true after this keeps the key from the table's own handling.
            accept();
            return true;
        }
        if (key->key() == Qt::Key_Tab) {
            // The focus goes on to the next control, not to the table's next cell.
            event->ignore();
            focusNextChild();
            return true;
        }
    } else if (watched == m_nameEdit && enter && m_nameEdit->text().isEmpty()) {
        // Enter in an empty field means OK. While the field holds text, even just spaces, the key
        // goes on and finds no default button, so the dialog stays open and a name not yet added
        // is not lost unnoticed.
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
