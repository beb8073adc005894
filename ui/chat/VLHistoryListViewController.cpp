#include "chat/VLHistoryListViewController.h"

#include "chat/VLChatDialog.h"
#include "chat/VLHistoryListDelegateList.h"
#include "chat/VLHistoryListModel.h"
#include "chat/VLHistoryListTableView.h"
#include "chat/VLInvitationWidget.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace {

void noMargins(QBoxLayout* layout) {
    layout->setMargin(0);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString sendButtonStyle() {
    const bool dense = qApp && qApp->devicePixelRatio() > 1.0;
    const QString suffix = dense ? QStringLiteral("_2x.png") : QStringLiteral(".png");
    const QString folder = QStringLiteral(":images/new_design/chat/");
    auto image = [&](const char* name) { return folder + QLatin1String(name) + suffix; };
    return QStringLiteral("QPushButton { border: none; border-image: url(%1) 0 0 0 0 stretch stretch; } "
                          "QPushButton:hover { border-image: url(%2) 0 0 0 0 stretch stretch; } "
                          "QPushButton:checked, QPushButton:pressed { border-image: url(%3) 0 0 0 0 stretch stretch; }")
        .arg(image("icon_send"), image("icon_send_hover"), image("icon_send_pressed"));
}

}  // namespace

VLHistoryListViewController::VLHistoryListViewController(VLChatSelectorBridge* bridge, QObject* parent)
    : QObject(parent) {
    m_rootWidget = new VLInvitationWidget();
    setOffline(true);
    m_rootWidget->setLineColor(QColor(QStringLiteral("#e2e2e2")));
    auto* rootLayout = new QVBoxLayout(m_rootWidget);
    noMargins(rootLayout);

    m_headerWidget = new QWidget(m_rootWidget);
    auto* headerLayout = new QHBoxLayout(m_headerWidget);
    noMargins(headerLayout);
    m_headerWidget->setFixedHeight(42);
    m_headerWidget->setObjectName(QStringLiteral("headerWidget"));
    m_headerWidget->setStyleSheet(QStringLiteral(
        "QWidget#headerWidget { background-color: white; border: none; border-left: 1px solid #e2e2e2; }"));
    m_titleLabel = new QLabel(m_headerWidget);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel { color: #333333; }"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(9);
    m_titleLabel->setFont(titleFont);
    m_subtitleLabel = new QLabel(m_headerWidget);
    m_subtitleLabel->setStyleSheet(QStringLiteral("QLabel { color: #808080; }"));
    QFont subtitleFont = m_subtitleLabel->font();
    subtitleFont.setPointSize(8);
    m_subtitleLabel->setFont(subtitleFont);
    auto* labels = new QVBoxLayout();
    noMargins(labels);
    labels->addStretch();
    labels->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    labels->addWidget(m_subtitleLabel, 0, Qt::AlignHCenter);
    labels->addStretch();
    headerLayout->addStretch();
    headerLayout->addLayout(labels);
    headerLayout->addStretch();

    m_tableView = new VLHistoryListTableView(m_rootWidget);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->hide();
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setDragEnabled(false);
    m_tableView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tableView->setDropIndicatorShown(false);
    connect(m_tableView, &VLHistoryListTableView::copySelection, this, &VLHistoryListViewController::copySelectionSlot);

    m_model = new VLHistoryListModel(bridge, m_tableView);
    m_tableView->setHistoryModel(m_model);
    connect(m_model, &VLHistoryListModel::updateLayout, this, &VLHistoryListViewController::updateLayoutSlot);
    connect(m_model, &VLHistoryListModel::scrollToBottomRequested, this,
            &VLHistoryListViewController::scrollToBottomSlot);
    connect(m_model, &VLHistoryListModel::scrollToPosition, this, &VLHistoryListViewController::scrollToPositionSlot);
    connect(m_model, &VLHistoryListModel::dialogChangedTitleSubtitle, this,
            &VLHistoryListViewController::dialogChangedTitleSubtitleSlot);
    connect(m_model, &VLHistoryListModel::contextMenuRequested, this,
            &VLHistoryListViewController::contextMenuRequestedSlot);

    m_tableView->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette tablePalette = m_tableView->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        tablePalette.setBrush(group, QPalette::Base, QBrush(QColor(QStringLiteral("#ffffff"))));
    m_tableView->setPalette(tablePalette);
    m_tableView->setAutoScroll(true);
    QPalette rootPalette = m_rootWidget->palette();
    rootPalette.setBrush(m_rootWidget->backgroundRole(), QBrush(QColor(QStringLiteral("#ffffff"))));
    m_rootWidget->setPalette(rootPalette);
    m_rootWidget->setAutoFillBackground(true);

    m_footerWidget = new QWidget(m_rootWidget);
    auto* footerColumn = new QVBoxLayout(m_footerWidget);
    noMargins(footerColumn);
    m_footerWidget->setObjectName(QStringLiteral("footerWidget"));
    m_footerWidget->setStyleSheet(
        QStringLiteral("QWidget#footerWidget { background-color: white; border: none; border-left: 1px solid #e2e2e2; "
                       "border-top: 1px solid #e2e2e2; }"));

    m_messageEdit = new QPlainTextEdit(m_footerWidget);
    m_messageEdit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: none; margin: 0; padding:0; background-color: white; }"));
    m_messageEdit->setContentsMargins(0, 0, 0, 0);
    m_messageEdit->setAcceptDrops(false);
    m_messageEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_messageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_messageEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_messageEdit->clear();
    m_editLineHeight = static_cast<int>(QFontMetricsF(m_messageEdit->document()->defaultFont()).height());
    m_messageEdit->setFixedHeight(m_editLineHeight + 10);
    connect(m_messageEdit, &QPlainTextEdit::textChanged, this, &VLHistoryListViewController::messageTextChangedSlot);

    m_sendButton = new QPushButton(m_footerWidget);
    m_sendButton->setFocusPolicy(Qt::NoFocus);
    m_sendButton->setToolTip(klocalizeQString("Send message", "[Qt] Chat - button"));
    m_sendButton->setFlat(true);
    m_sendButton->setFixedSize(24, 24);
    m_sendButton->setStyleSheet(sendButtonStyle());
    connect(m_sendButton, &QPushButton::clicked, this, &VLHistoryListViewController::sendMessageButtonClickedSlot);

    auto* entryRow = new QHBoxLayout();
    noMargins(entryRow);
    entryRow->addSpacing(16);
    entryRow->addWidget(m_messageEdit);
    entryRow->addSpacing(16);
    entryRow->addWidget(m_sendButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    entryRow->addSpacing(16);
    footerColumn->addSpacing(10);
    footerColumn->addLayout(entryRow);
    footerColumn->addSpacing(10);
    m_footerWidget->setFixedHeight(m_messageEdit->height() + 20);

    rootLayout->addWidget(m_headerWidget);
    rootLayout->addWidget(m_tableView);
    rootLayout->addWidget(m_footerWidget);

    VLHistoryListDelegateList* delegate = m_tableView->delegateList();
    m_model->setTextFont(delegate->textFont(), delegate->lineHeight(), delegate->lineSpacing());
    m_model->setHeaderFont(delegate->headerFont());
    m_model->setVerticalGaps(delegate->textTop(false), delegate->textTop(true), delegate->bottomGap());
    m_model->setTextLeft(delegate->textLeft());
    m_model->setMargins(delegate->headerMargin(), delegate->textMargin());
    m_model->setViewportWidth(m_tableView->columnWidth(0));

    m_tableView->setStyleSheet(QStringLiteral(
        "VLHistoryListTableView { border: none; border-left: 1px solid #e2e2e2; border-top: 1px solid #e2e2e2; }"));

    m_messageEdit->installEventFilter(this);
    m_tableView->installEventFilter(this);
    m_sendButton->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &VLHistoryListViewController::focusChangedSlot);
    setChatVisible(false);
}

VLHistoryListViewController::~VLHistoryListViewController() {
    disconnect(qApp, &QApplication::focusChanged, this, &VLHistoryListViewController::focusChangedSlot);
    m_lastTypingSent = nullptr;
}

void VLHistoryListViewController::setChatVisible(bool visible) {
    m_headerWidget->setVisible(visible);
    m_tableView->setVisible(visible);
    m_footerWidget->setVisible(visible);
}

void VLHistoryListViewController::setDialog(VLChatDialog* dialog) {
    if (dialog == m_model->dialog().get())
        return;
    m_model->setDialog(dialog);
    m_tableView->scrollToBottom();
    if (dialog) {
        m_suppressTyping = true;
        m_messageEdit->clear();
        setChatVisible(true);
        m_messageEdit->setFocus(Qt::OtherFocusReason);
    } else {
        m_messageEdit->clear();
        setChatVisible(false);
    }
}

void VLHistoryListViewController::setOffline(bool offline) {
    QString text;
    if (offline) {
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        KSmartPtr<KString> product = helper ? helper->productName() : nullptr;
        text = klocalizeQString("To start messaging, log in with your %1 account.", "[qt] chat - label")
                   .arg(product ? qStringFromKString(product) : QString());
    } else {
        text = klocalizeQString("To start messaging, select the computer.", "[qt] chat - label");
    }
    m_rootWidget->setText(text);
}

void VLHistoryListViewController::updateLayoutSlot() { m_tableView->layoutRows(); }

void VLHistoryListViewController::scrollToBottomSlot() {
    if (m_suppressScrollToBottom) {
        m_suppressScrollToBottom = false;
        return;
    }
    m_tableView->scrollToBottom();
}

void VLHistoryListViewController::scrollToPositionSlot(int pos) { m_tableView->verticalScrollBar()->setValue(pos); }

void VLHistoryListViewController::dialogChangedTitleSubtitleSlot(const QString& title, const QString& subtitle) {
    m_titleLabel->setText(title);
    m_subtitleLabel->setText(subtitle);
}

void VLHistoryListViewController::contextMenuRequestedSlot(QPoint pos) { m_tableView->showContextMenu(pos); }

void VLHistoryListViewController::copySelectionSlot() { m_model->copySelection(); }

void VLHistoryListViewController::messageTextChangedSlot() {
    if (m_suppressTyping) {
        m_suppressTyping = false;
    } else {
        const double now = KDate::currentTimeIntervalSince1970();
        if (!m_lastTypingSent || now > m_lastTypingSent->timeIntervalSince1970() + 1.0) {
            m_model->sendTyping();
            m_lastTypingSent = kNew<KDate>(now);
        }
    }
    const QString text = m_messageEdit->toPlainText();
    const int lines = text.isEmpty() ? 1 : std::max(1, std::min(5, m_messageEdit->document()->lineCount()));
    const int content = lines * m_editLineHeight;
    if (m_messageEdit->height() == content + 10)
        return;
    m_suppressScrollToBottom = true;
    m_messageEdit->setFixedHeight(content + 10);
    m_footerWidget->setFixedHeight(content + 30);
}

void VLHistoryListViewController::sendMessage() {
    const QString text = m_messageEdit->toPlainText().trimmed();
    m_messageEdit->clear();
    if (text.isEmpty())
        return;
    m_model->sendMessage(text);
    m_tableView->scrollToBottom();
}

void VLHistoryListViewController::sendMessageButtonClickedSlot(bool) { sendMessage(); }

void VLHistoryListViewController::focusChangedSlot(QWidget*, QWidget* to) {
    if (to == m_tableView)
        m_messageEdit->setFocus(Qt::OtherFocusReason);
}

bool VLHistoryListViewController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        if (type == QEvent::KeyPress) {
            if (key->key() == Qt::Key_Escape && m_messageEdit->toPlainText().isEmpty())
                Q_EMIT escapePressedSignal();
            if (watched == m_messageEdit && enter && !shift) {
                sendMessage();
                return true;
            }
            if (watched == m_messageEdit && key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier))
                m_model->copySelection();
        } else if (watched == m_messageEdit && enter && !shift) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
