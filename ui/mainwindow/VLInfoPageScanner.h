// A message page: a large centred title, a rich-text subtitle whose links open in the desktop
// browser and an optional button, in a centred column 400 pixels wide.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;
class VLNetScannerView;

class VLInfoPageScanner : public QFrame {
    Q_OBJECT

public:
    explicit VLInfoPageScanner(QWidget* parent);

    void setTexts(const QString& title, const QString& subtitle);
    void setButton(bool show, const QString& title);
    // The texts of the form an empty section's scanner gives: its key ("kNetScannerFormMessage",
    // "kNetScannerFormStoredMainNoComputers", "kNetScannerFormStoredMainLoggedNoComputers") and its
    // text; an empty key stands for no form and clears them.
    void setForm(const QString& key, const QString& text);
    // The form the section's scanner gives for its search string and the number of computers it
    // shows; false, with both texts empty, when the scanner gives none.
    bool updateForScannerView(VLNetScannerView* view);

    QString title() const;
    QString subtitle() const;
    bool buttonShown() const;
    QString buttonTitle() const;

    static QString titleForForm(const QString& key, const QString& text);
    static QString subtitleForForm(const QString& key, const QString& text);

Q_SIGNALS:
    void buttonClicked();

public Q_SLOTS:
    void linkActivated(const QString& link);
    void updateHeaderHeight();

private:
    void setupUI();

    QTextEdit* m_titleBox = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    QPushButton* m_button = nullptr;
};
