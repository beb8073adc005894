// The About dialog: logo, program name, version and build, the credits page and a line naming
// the maker. One per process, made on first use and kept.
#pragma once

#include <QDialog>

class QTextEdit;

class VLAboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit VLAboutDialog(QWidget* parent = nullptr);

    // The one dialog; callers show it.
    static VLAboutDialog* sharedDialog();

protected:
    // Escape accepts (closes) the dialog.
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QTextEdit* m_credits;
};
