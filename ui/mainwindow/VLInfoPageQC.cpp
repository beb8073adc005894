#include "mainwindow/VLInfoPageQC.h"

#include "mainwindow/VLThemeValues.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "dispatcher/VLServerAction.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The agent's display name, from the platform helper; empty without one.
QString agentProductName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> name = helper ? helper->agentProductName() : nullptr;
    return name ? qStringFromKString(name.get()) : QString();
}

std::function<void(KString*, KDictionary*)>& actionPerformer() {
    static std::function<void(KString*, KDictionary*)> performer;
    return performer;
}

}  // namespace

void VLInfoPageQCCallbackListener::historyChanged(VLServerList*) {
    KSmartPtr<VLInfoPageQCCallbackListener> self(this);
    QMetaObject::invokeMethod(
        qApp,
        [self] {
            if (self->page())
                self->page()->refreshHistory();
        },
        Qt::QueuedConnection);
}

void VLInfoPageQC::setActionPerformer(std::function<void(KString*, KDictionary*)> performer) {
    actionPerformer() = std::move(performer);
}

VLInfoPageQC::VLInfoPageQC(QWidget* parent, VLServerList* serverList) : QFrame(parent) {
    m_serverList = serverList ? KSmartPtr<VLServerList>(serverList) : VLServerList::sharedServerList();
    m_listener = kNew<VLInfoPageQCCallbackListener>(this);
    if (m_serverList)
        m_serverList->quickConnectObservers.add(m_listener.get(), &VLInfoPageQCCallbackListener::historyChanged);
    setupUI();
    updateControls();
    refreshHistory();
}

VLInfoPageQC::~VLInfoPageQC() {
    if (m_serverList)
        m_serverList->quickConnectObservers.remove(m_listener.get());
    m_listener->clearPage();
    m_listener = nullptr;
    m_serverList = nullptr;
}

void VLInfoPageQC::setBackgroundColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void VLInfoPageQC::setupUI() {
    setBackgroundColor(this, sharedThemeColor(6));
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(createConnectForm());
    setBackgroundColor(m_stack, sharedThemeColor(6));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack, 1);
}

QWidget* VLInfoPageQC::createConnectForm() {
    auto* outer = new QWidget(m_stack);
    setBackgroundColor(outer, sharedThemeColor(6));
    auto* column = new QWidget(outer);
    column->setFixedWidth(400);

    const QString hint = klocalizeQString("Enter the computer ID as displayed in %1 on the target computer.",
                                          "[qt] Main Window - label; %1 - Velmora Agent")
                             .arg(agentProductName());
    auto* title = new QLabel(klocalizeQString("Enter computer ID", "[qt] Main Window - label"), column);
    QPalette titlePalette = title->palette();
    titlePalette.setBrush(QPalette::All, title->foregroundRole(), QBrush(sharedThemeColor(7)));
    title->setPalette(titlePalette);
    QFont titleFont = title->font();
    titleFont.setPixelSize(std::max(1, sharedThemeMetric(16)));
    title->setFont(titleFont);

    auto* hintLabel = new QLabel(hint, column);
    QPalette hintPalette = hintLabel->palette();
    hintPalette.setBrush(QPalette::All, hintLabel->foregroundRole(), QBrush(sharedThemeColor(9)));
    hintLabel->setPalette(hintPalette);
    QFont hintFont = hintLabel->font();
    hintFont.setPixelSize(std::max(1, sharedThemeMetric(18)));
    hintLabel->setFont(hintFont);
    hintLabel->setWordWrap(true);

    m_idBox = new QComboBox(column);
    m_idBox->setEditable(true);
    m_idBox->lineEdit()->setPlaceholderText(klocalizeQString("Computer ID", "[qt] Main Window - placeholder"));
    m_idBox->setStyleSheet(QString::fromLatin1(kVLSingleLineEditStyleSheet));
    connect(m_idBox, &QComboBox::currentTextChanged, this, &VLInfoPageQC::textChanged);
    m_idBox->installEventFilter(this);

    m_remoteControlButton =
        new QRadioButton(klocalizeQString("Remote control", "[qt] Main Window - radio button"), column);
    m_remoteControlButton->setChecked(true);
    m_fileTransferButton =
        new QRadioButton(klocalizeQString("File transfer", "[qt] Main Window - radio button"), column);

    m_connectButton = new QPushButton(column);
    m_connectButton->setEnabled(false);
    connect(m_connectButton, &QPushButton::clicked, this, &VLInfoPageQC::connectButtonClicked);

    auto* radios = new QVBoxLayout();
    radios->setContentsMargins(0, 0, 0, 0);
    radios->setSpacing(sharedThemeMetric(15) / 2);
    radios->addWidget(m_remoteControlButton, 0, Qt::AlignLeft);
    radios->addWidget(m_fileTransferButton, 0, Qt::AlignLeft);
    auto* actions = new QHBoxLayout();
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    actions->addLayout(radios);
    actions->addStretch();
    actions->addWidget(m_connectButton, 0, Qt::AlignBottom);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(sharedThemeMetric(15));
    columnLayout->addStretch();
    columnLayout->addWidget(title, 0, Qt::AlignHCenter);
    columnLayout->addWidget(hintLabel);
    columnLayout->addWidget(m_idBox);
    columnLayout->addLayout(actions);
    columnLayout->addStretch();
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    outerLayout->addStretch();
    outerLayout->addWidget(column, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    outerLayout->addStretch();
    updateConnectButton();
    return outer;
}

void VLInfoPageQC::updateControls() {
    m_idBox->setEnabled(true);
    m_remoteControlButton->setEnabled(true);
    m_fileTransferButton->setEnabled(true);
    m_connectButton->setText(klocalizeQString("Connect", "[qt] Main Window - button"));
    updateConnectButton();
}

void VLInfoPageQC::updateConnectButton() { m_connectButton->setEnabled(!m_idBox->currentText().trimmed().isEmpty()); }

void VLInfoPageQC::refreshHistory() {
    if (m_updating)
        return;
    m_updating = true;
    const QString text = m_idBox->currentText();
    m_idBox->clear();
    KSmartPtr<KMutableArray> history = m_serverList ? m_serverList->quickConnectHistory() : nullptr;
    for (uint64_t i = 0; history && i < history->count(); ++i)
        if (KString* id = kQueryClass<KString>(history->objectPointerAtIndex(i)))
            m_idBox->addItem(QString::fromUtf8(id->UTF8String()));
    m_idBox->setCurrentText(text);
    m_updating = false;
}

void VLInfoPageQC::textChanged(const QString&) {
    if (m_updating)
        return;
    m_updating = true;
    updateConnectButton();
    m_updating = false;
}

void VLInfoPageQC::connectButtonClicked() {
    if (m_updating)
        return;
    m_updating = true;
    const QString id = m_idBox->currentText().trimmed();
    if (!id.isEmpty()) {
        KSmartPtr<KString> action = KSTR(m_fileTransferButton->isChecked() ? "fileTransfer" : "control");
        KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
        parameters->setObjectForKey(KString::stringWithUTF8String(id.toUtf8().constData()), KSTR("machineUID"));
        if (actionPerformer()) {
            actionPerformer()(action, parameters);
        } else {
            KSmartPtr<VLServerAction> serverAction = kNew<VLServerAction>(action, parameters);
            VLServerAction::perform(serverAction);
        }
    }
    m_idBox->setFocus(Qt::OtherFocusReason);
    m_updating = false;
}

bool VLInfoPageQC::eventFilter(QObject* o, QEvent* e) {
    if (o == m_idBox && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            if (m_connectButton->isEnabled()) {
                m_connectButton->click();
                return true;
            }
        } else if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            m_idBox->clear();
        }
    }
    return QFrame::eventFilter(o, e);
}
