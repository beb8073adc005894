#include "mainwindow/VLInfoPageScanner.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

VLInfoPageScanner::VLInfoPageScanner(QWidget* parent) : QFrame(parent) { setupUI(); }
void VLInfoPageScanner::setupUI() {
    m_titleBox = new QTextEdit(this);
    m_subtitleLabel = new QLabel(this);
    m_button = new QPushButton(this);
    m_button->hide();
}
void VLInfoPageScanner::setTexts(const QString& title, const QString& subtitle) {
    m_titleBox->setPlainText(title);
    m_subtitleLabel->setText(subtitle);
}
void VLInfoPageScanner::setButton(bool show, const QString& title) {
    m_button->setText(title);
    m_button->setVisible(show && !title.isEmpty());
}
void VLInfoPageScanner::setForm(const QString& key, const QString& text) {
    setTexts(titleForForm(key, text), subtitleForForm(key, text));
}
QString VLInfoPageScanner::title() const { return m_titleBox->toPlainText(); }
QString VLInfoPageScanner::subtitle() const { return m_subtitleLabel->text(); }
bool VLInfoPageScanner::buttonShown() const { return !m_button->isHidden(); }
QString VLInfoPageScanner::buttonTitle() const { return m_button->text(); }
QString VLInfoPageScanner::titleForForm(const QString&, const QString& text) { return text; }
QString VLInfoPageScanner::subtitleForForm(const QString&, const QString&) { return {}; }
void VLInfoPageScanner::linkActivated(QString) {}
void VLInfoPageScanner::updateHeaderHeight() {}
