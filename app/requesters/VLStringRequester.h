// A modal dialog that asks for one line of text: OK only while the text is valid (not empty
// unless allowed, not one of the forbidden strings).
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

class VLStringRequester : public QDialog {
    Q_OBJECT

public:
    explicit VLStringRequester(QWidget* parent = nullptr);
    ~VLStringRequester() override;

    QString text() const;
    void setText(const QString& text);
    void setLabelText(const QString& text);
    void setOkButtonText(const QString& text);
    void setIconPixmap(const QPixmap& pixmap);
    void setMaxLength(int length);
    void setForbiddenStrings(const QStringList& strings);
    void setAllowsEmpty(bool allows);
    void setTrimsText(bool trims);
    bool isTextValid() const;

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* okButton() const { return m_okButton; }

public Q_SLOTS:
    void textChanged(const QString& text);

private:
    QLabel* m_promptLabel;
    QLineEdit* m_lineEdit;
    QLabel* m_iconLabel;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QStringList m_forbiddenStrings;
    bool m_allowsEmpty;
    bool m_trimsText;
};
