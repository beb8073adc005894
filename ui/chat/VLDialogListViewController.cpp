#include "chat/VLDialogListViewController.h"

#include "chat/VLChat.h"
#include "chat/VLChatSelectorBridge.h"
#include "chat/VLDialogListDelegateList.h"
#include "chat/VLDialogListModel.h"
#include "chat/VLDialogListTableView.h"
#include "system/KLocalize.h"
#include "widgets/VLLineEditWithClearButton.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QWidget>

namespace {

void setSolid(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, role, QBrush(colour));
    widget->setPalette(palette);
}

}  // namespace

VLDialogListViewController::VLDialogListViewController(VLChatSelectorBridge* bridge, QObject* parent)
    : QObject(parent), m_bridge(bridge) {
    m_baseWidget = new QWidget();
    auto* baseLayout = new QVBoxLayout(m_baseWidget);
    baseLayout->setMargin(0);
    baseLayout->setSpacing(0);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    m_baseWidget->setStyleSheet(QStringLiteral("QWidget#baseWidget { border: none; }"));
    setSolid(m_baseWidget, m_baseWidget->backgroundRole(), QColor(QStringLiteral("#ffffff")));
    m_baseWidget->setAutoFillBackground(true);

    auto* filterStrip = new QWidget(m_baseWidget);
    filterStrip->setFixedSize(230, 42);
    auto* stripLayout = new QVBoxLayout(filterStrip);
    stripLayout->setMargin(0);
    stripLayout->setSpacing(0);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    filterStrip->setObjectName(QStringLiteral("filterWidget"));
    filterStrip->setStyleSheet(QStringLiteral("QWidget#filterWidget { background-color: white; border: none; }"));
    m_filterField = new VLLineEditWithClearButton(filterStrip);
    QPalette fieldPalette = m_filterField->palette();
    const QPalette::ColorRole fieldRole = m_filterField->backgroundRole();
    fieldPalette.setBrush(QPalette::Disabled, fieldRole, QBrush(fieldPalette.color(QPalette::Active, fieldRole)));
    m_filterField->setPalette(fieldPalette);
    connect(m_filterField, &QLineEdit::textChanged, this, &VLDialogListViewController::filterTextChangedSlot);
    auto* fieldRow = new QHBoxLayout();
    fieldRow->setSpacing(0);
    fieldRow->setMargin(0);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->addSpacing(10);
    fieldRow->addWidget(m_filterField);
    fieldRow->addSpacing(10);
    stripLayout->addStretch();
    stripLayout->addLayout(fieldRow);
    stripLayout->addStretch();
    baseLayout->addWidget(filterStrip);

    m_tableView = new VLDialogListTableView(m_baseWidget);
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(60);
    m_tableView->horizontalHeader()->hide();
    m_tableView->setFixedWidth(230);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setDragEnabled(false);
    m_tableView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tableView->setDropIndicatorShown(false);
    connect(m_tableView, &VLDialogListTableView::escapePressedSignal, this,
            &VLDialogListViewController::dialogTableViewEscapePressedSlot);
    m_model = new VLDialogListModel(bridge, this);
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    setSolid(m_tableView, QPalette::Base, QColor(QStringLiteral("#ffffff")));
    m_tableView->setAutoScroll(true);
    m_tableView->setStyleSheet(
        QStringLiteral("VLDialogListTableView { border: none; border-top: 1px solid #e2e2e2; }"));
    baseLayout->addWidget(m_tableView);

    connect(m_model, &VLDialogListModel::dialogSelected, this, &VLDialogListViewController::dialogSelectedSlot);
    m_model->setFonts(VLDialogListDelegateList::nameFont(), VLDialogListDelegateList::subtitleFont());
    m_model->setReservedWidths(VLDialogListDelegateList::textInset(), VLDialogListDelegateList::typingIconReserve(),
                               VLDialogListDelegateList::counterReserve());
    m_model->setTableWidth(m_tableView->columnWidth(0));
    reloadDialogs();
}

bool VLDialogListViewController::hasFocus() const { return m_tableView->hasFocus(); }

VLChatDialog* VLDialogListViewController::dialogForUid(const QString& uid) const { return m_model->dialogForUid(uid); }

void VLDialogListViewController::reloadDialogs() {
    KSmartPtr<VLChat> chat = m_bridge ? m_bridge->chat() : nullptr;
    KSmartPtr<KMutableArray> dialogs =
        chat ? chat->dialogsMatchingFilter(kStringFromQString(m_filterField->text())) : KSmartPtr<KMutableArray>();
    m_model->setDialogs(dialogs);
    reselectCurrentDialog();
    m_tableView->updateHoverStates();
}

void VLDialogListViewController::reselectCurrentDialog() {
    KSmartPtr<VLChat> chat = m_bridge ? m_bridge->chat() : nullptr;
    KSmartPtr<VLChatDialog> current = chat ? chat->selectedDialog() : nullptr;
    if (current && m_model->indexForDialogUid(qStringFromKString(current->chatUID())).isValid())
        selectDialog(current, true);
    else
        selectDialog(nullptr, true);
}

void VLDialogListViewController::selectDialog(VLChatDialog* dialog, bool scrollToTopWhenNone) {
    KSmartPtr<VLChatDialog> keep(dialog);
    m_model->setOpenDialog(dialog);
    m_tableView->selectRowForDialog(dialog);
    QString announced;
    if (dialog) {
        announced = qStringFromKString(dialog->chatUID());
        m_tableView->setCurrentIndex(m_model->indexForDialogUid(announced));
    } else {
        if (scrollToTopWhenNone)
            m_tableView->scrollToTop();
        m_tableView->setCurrentIndex(QModelIndex());
    }
    Q_EMIT selectedDialogChangedSignal(announced);
}

void VLDialogListViewController::setFilterEnabled(bool enabled) {
    m_filterField->setText(QString());
    m_filterField->setEnabled(enabled);
}

void VLDialogListViewController::dialogSelectedSlot(const QString& dialogUid) {
    selectDialog(m_model->dialogForUid(dialogUid), true);
}

void VLDialogListViewController::dialogTableViewEscapePressedSlot() { selectDialog(nullptr, false); }

void VLDialogListViewController::filterTextChangedSlot(const QString&) { reloadDialogs(); }
