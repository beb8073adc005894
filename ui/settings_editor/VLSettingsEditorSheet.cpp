/*
 * Puts a settings view, its tree and the Save and Cancel buttons into one modal sheet and turns
 * the way it is closed into a result: 1 for Save, 0 for Cancel, Escape or closing the window. The
 * view steers the sheet by two signals: its validity switches Save on and off, and a change of its
 * size refits the window. Both exits, done() and closeEvent(), clear the view's highlighted
 * selector before the modal run ends.
 */
#include "settings_editor/VLSettingsEditorSheet.h"

#include "core/KLog.h"
#include "settings_editor/VLSettingsEditorView.h"
#include "settings_editor/VLTreeView.h"
#include "system/KLocalize.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char kModule[] = "SettingsSheet";
constexpr int kButtonWidth = 128;

}  // namespace

VLSettingsEditorSheet::VLSettingsEditorSheet(VLCommonSettings* settings, bool isNew, bool hasPendingConnection,
                                             QWidget* parent)
    : QDialog(parent, Qt::Sheet) {
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setSizeGripEnabled(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Changing the flags hides a window that is already on screen, so this belongs before the
    // sheet is first shown.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setMinimumHeight(350);

    m_editorView = new VLSettingsEditorView(settings, isNew, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const char* note = "[Qt] Server Settings - label";
    setWindowTitle(isNew ? klocalizeQString("New connection", note) : klocalizeQString("Edit connection", note));

    m_cancelButton = new QPushButton(klocalizeQString("Cancel", "[Qt] Cancel button in server settings"), this);
    m_cancelButton->setMinimumWidth(kButtonWidth);
    m_cancelButton->setDefault(false);
    // With auto-default off, Enter goes to Save, the default button, even while Cancel has the
    // focus.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLSettingsEditorSheet::cancelAction);
    m_saveButton = new QPushButton(
        hasPendingConnection ? klocalizeQString("Save and continue", "[Qt] Save and Continue button in server settings")
                             : klocalizeQString("Save", "[Qt] Save button in server settings"),
        this);
    m_saveButton->setMinimumWidth(kButtonWidth);
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &VLSettingsEditorSheet::saveAction);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttonsWidget"));
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(10, 11, 10, 10);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(m_saveButton);
    buttonsLayout->addWidget(m_cancelButton);
    // The selector names this one container, so the line is drawn above the button row and the
    // buttons inside keep their own borders.
    buttons->setStyleSheet(QStringLiteral("QWidget#buttonsWidget { border: none; border-top: 1px solid #dadada; }"));

    auto* right = new QVBoxLayout();
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    right->addWidget(m_editorView);
    right->addWidget(buttons);
    // The tree comes from the editor view but sits in the sheet's own layout, to the left of the
    // view; its stretch of 1 gives it the spare width.
    layout->addWidget(m_editorView->treeView(), 1);
    layout->addLayout(right, 0);

    // Connected before the constructor returns, so signals that the view sends during a later
    // reloadSections() reach the sheet.
    connect(m_editorView, &VLSettingsEditorView::validityChanged, this, &VLSettingsEditorSheet::validityChanged);
    connect(m_editorView, &VLSettingsEditorView::sizeChanged, this, &VLSettingsEditorSheet::editorViewSizeChangedSlot);
}

void VLSettingsEditorSheet::cancelAction() {
    logAction(kModule, this, "cancel.");
    done(0);
}

void VLSettingsEditorSheet::saveAction() {
    // Enter reaches the default button even while it is disabled on some styles.
    if (!m_saveButton->isEnabled())
        return;
    logAction(kModule, this, "save.");
    // Has to come before done(1), which ends the modal run and hands control back to the opener.
    m_editorView->save();
    done(1);
}

void VLSettingsEditorSheet::validityChanged(bool isValid) {
    logMessage(kModule, this, kLogDebug, "validity changed: %d.", isValid ? 1 : 0);
    // Save starts enabled and stays so until the view reports that it is not valid.
    m_saveButton->setEnabled(isValid);
}

void VLSettingsEditorSheet::editorViewSizeChangedSlot() { adjustSize(); }

void VLSettingsEditorSheet::done(int code) {
    // Save and Cancel come through here, and so does Escape, because QDialog::reject calls done().
    m_editorView->clearHighlightedSelector();
    QDialog::done(code);
}

void VLSettingsEditorSheet::closeEvent(QCloseEvent* event) {
    logAction(kModule, this, "close");
    // Repeated here because the call below goes straight to the base class and passes by this
    // class's done().
    m_editorView->clearHighlightedSelector();
    event->accept();
    // The modal run ends with 0, as for Cancel.
    QDialog::done(0);
}
