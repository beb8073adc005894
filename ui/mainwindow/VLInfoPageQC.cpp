#include "mainwindow/VLInfoPageQC.h"

#include "serverlist/VLServerList.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

void VLInfoPageQCCallbackListener::historyChanged(KSmartPtr<VLServerList>) {
    if (m_page)
        m_page->refreshHistory();
}

VLInfoPageQC::VLInfoPageQC(QWidget* parent) : QFrame(parent) { setupUI(); }
VLInfoPageQC::~VLInfoPageQC() = default;
void VLInfoPageQC::refreshHistory() {}
bool VLInfoPageQC::eventFilter(QObject* o, QEvent* e) { return QFrame::eventFilter(o, e); }
void VLInfoPageQC::textChanged(QString) {}
void VLInfoPageQC::connectButtonClicked() {}
void VLInfoPageQC::setupUI() {
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(createConnectForm());
}
QWidget* VLInfoPageQC::createConnectForm() {
    auto* outer = new QWidget(m_stack);
    m_idBox = new QComboBox(outer);
    m_remoteControlButton = new QRadioButton(outer);
    m_fileTransferButton = new QRadioButton(outer);
    m_connectButton = new QPushButton(outer);
    return outer;
}
void VLInfoPageQC::updateControls() {}
void VLInfoPageQC::updateConnectButton() {}
void VLInfoPageQC::setBackgroundColor(QWidget*, const QColor&) {}
