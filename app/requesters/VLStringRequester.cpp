/*
 * Asks for one line of text in a modal dialog and keeps the OK button in step with what the field
 * holds. An edit, or a change of the empty or trim rule, leads to textChanged, which asks
 * isTextValid and switches the button. The check runs on the value that text() returns, so what is
 * judged is what the caller will receive.
 */
#include "requesters/VLStringRequester.h"

#include "core/KLog.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VLStringRequester::VLStringRequester(QWidget* parent)
    : QDialog(parent),
      m_promptLabel(new QLabel(this)),
      m_lineEdit(new QLineEdit(this)),
      m_iconLabel(new QLabel(this)),
      m_okButton(new QPushButton(klocalizeQString("OK", nullptr), this)),
      m_cancelButton(new QPushButton(klocalizeQString("Cancel", nullptr), this)),
      m_allowsEmpty(true),
      m_trimsText(false) {
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The other window flags are kept: one hint is added and the help button's bit is masked out.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setWindowTitle(QString());
    // OK needs no first check here: it starts enabled, and an empty field is valid while
    // m_allowsEmpty is true and nothing is forbidden.
    connect(m_lineEdit, &QLineEdit::textChanged, this, &VLStringRequester::textChanged);
    m_iconLabel->setPixmap(pixmapNamed(QStringLiteral("about_logo"), QStringLiteral(":"), false));

    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->addWidget(m_iconLabel);
    QVBoxLayout* column = new QVBoxLayout();
    column->addWidget(m_promptLabel);
    column->addWidget(m_lineEdit);
    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    column->addLayout(buttons);
    layout->addLayout(column);

    // Enter in the field presses the default button, but not while that button is disabled, so
    // invalid text cannot be accepted from the keyboard.
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    logMessage("StringRequster", this, kLogDebug, "ctor.");
}

VLStringRequester::~VLStringRequester() { logMessage("StringRequster", this, kLogDebug, "dtor."); }

// Trimming affects only the returned value; the field still shows the spaces as typed.
QString VLStringRequester::text() const { return m_trimsText ? m_lineEdit->text().trimmed() : m_lineEdit->text(); }

void VLStringRequester::setText(const QString& text) {
    m_lineEdit->setText(text);
    // With everything selected, the first typed character replaces the preset text.
    m_lineEdit->selectAll();
}

void VLStringRequester::setLabelText(const QString& text) { m_promptLabel->setText(text); }
void VLStringRequester::setOkButtonText(const QString& text) { m_okButton->setText(text); }
void VLStringRequester::setIconPixmap(const QPixmap& pixmap) { m_iconLabel->setPixmap(pixmap); }
void VLStringRequester::setMaxLength(int length) { m_lineEdit->setMaxLength(length); }
void VLStringRequester::setForbiddenStrings(const QStringList& strings) { m_forbiddenStrings = strings; }

void VLStringRequester::setAllowsEmpty(bool allows) {
    m_allowsEmpty = allows;
    // No edit has happened, so the field sends no signal; the button has to be brought up to date
    // by hand.
    textChanged(m_lineEdit->text());
}

void VLStringRequester::setTrimsText(bool trims) {
    m_trimsText = trims;
    textChanged(m_lineEdit->text());
}

void VLStringRequester::textChanged(const QString&) { m_okButton->setEnabled(isTextValid()); }

// With trimming on and empty text not allowed, three spaces become "" and fail. With "Home"
// forbidden, " Home " fails once trimmed, while "home" passes because case counts.
bool VLStringRequester::isTextValid() const {
    const QString value = text();
    return (m_allowsEmpty || !value.isEmpty()) && !m_forbiddenStrings.contains(value, Qt::CaseSensitive);
}
