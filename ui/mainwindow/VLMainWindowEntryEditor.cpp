/*
 * Edits one entry's name and, for an RFBServerSettings, its address and port. The constructor
 * copies the entry's values into the fields and apply() carries them back; in between the entry is
 * not touched, so cancelling needs no undo. edit() joins the steps: it shows the dialog and calls
 * apply() only after Save. The entry is held by bare pointer, so the caller keeps it alive until
 * edit() returns.
 */
#include "mainwindow/VLMainWindowEntryEditor.h"

#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "system/KLocalize.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The text of a string that may be null (qStringFromKString takes none).
QString textOf(KString* string) { return string ? qStringFromKString(string) : QString(); }

}  // namespace

VLMainWindowEntryEditor::VLMainWindowEntryEditor(VLCommonSettings* entry, bool isNew, QWidget* parent)
    : QDialog(parent),
      m_entry(entry),
      m_name(new QLineEdit(this)),
      m_address(new QLineEdit(this)),
      m_port(new QSpinBox(this)) {
    setObjectName(QStringLiteral("entryEditor"));
    setWindowTitle(isNew ? klocalizeQString("New computer", "[qt] Entry editor - title")
                         : klocalizeQString("Computer settings", "[qt] Entry editor - title"));
    setModal(true);
    m_name->setObjectName(QStringLiteral("entryName"));
    m_address->setObjectName(QStringLiteral("entryAddress"));
    m_port->setObjectName(QStringLiteral("entryPort"));
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(klocalizeQString("Default", "[qt] Entry editor - port"));
    QFormLayout* form = new QFormLayout(this);
    form->addRow(klocalizeQString("Name:", "[qt] Entry editor - label"), m_name);
    RFBServerSettings* server = kQueryClass<RFBServerSettings>(entry);
    m_name->setText(textOf(entry->stringForKey(KString::constantString("name").get()).get()));
    if (server) {
        form->addRow(klocalizeQString("Address:", "[qt] Entry editor - label"), m_address);
        form->addRow(klocalizeQString("Port:", "[qt] Entry editor - label"), m_port);
        m_address->setText(textOf(server->address().get()));
        // A port outside 1 to 65535 becomes 0, the spin box's minimum, which it displays as
        // "Default": 5900 stays 5900, 70000 turns into 0.
        m_port->setValue(static_cast<int>(server->port() > 0 && server->port() < 65536 ? server->port() : 0));
    } else {
        // Both fields are already children of the dialog but get no form row here; left visible,
        // they would lie on top of the form.
        m_address->hide();
        m_port->hide();
    }
    // Typing replaces the proposed name.
    m_name->selectAll();
    m_name->setFocus();
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("entryButtons"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void VLMainWindowEntryEditor::apply() {
    const QString name = m_name->text().trimmed();
    // A blank name, or one of spaces only, leaves the entry's name as it was; the address below is
    // passed on even when empty.
    if (!name.isEmpty())
        m_entry->setName(kStringFromQString(name).get());
    if (RFBServerSettings* server = kQueryClass<RFBServerSettings>(m_entry)) {
        server->setAddress(kStringFromQString(m_address->text().trimmed()).get());
        if (m_port->value() > 0)
            server->setPort(m_port->value());
    }
}

bool VLMainWindowEntryEditor::edit(VLCommonSettings* entry, bool isNew, QWidget* parent) {
    // Without an entry no dialog appears, and the caller gets the same false as for Cancel.
    if (!entry)
        return false;
    VLMainWindowEntryEditor editor(entry, isNew, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    editor.apply();
    return true;
}
