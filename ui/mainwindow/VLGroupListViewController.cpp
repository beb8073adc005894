#include "mainwindow/VLGroupListViewController.h"

#include "mainwindow/VLGroupListItemDelegate.h"
#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLGroupListTableView.h"
#include "mainwindow/VLServerListView.h"
#include "mainwindow/VLThemeValues.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "requesters/VLStringRequester.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "system/KLocalize.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const char kModule[] = "GroupListViewController";

QString toQString(KString* text) { return text ? QString::fromUtf8(text->UTF8String()) : QString(); }
KSmartPtr<KString> toKString(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

// The view's section of the scanner, or null when the view shows none for it: selecting that
// clears the selection.
KSmartPtr<VLNetScannerView> sectionFor(VLServerListView* view, VLNetScanner* scanner) {
    return scanner && view ? view->scannerViewForScanner(scanner) : nullptr;
}

}  // namespace

VLGroupListViewController::VLGroupListViewController(VLServerListView* serverListView, QObject* parent)
    : QObject(parent), m_serverListView(serverListView) {
    if (serverListView)
        m_serverList = serverListView->serverList();

    m_baseWidget = new QWidget();
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    auto* layout = new QVBoxLayout(m_baseWidget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_tableView = new VLGroupListTableView(m_baseWidget);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->hide();
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setDragDropOverwriteMode(true);
    m_tableView->setDragEnabled(true);
    m_tableView->setDragDropMode(QAbstractItemView::InternalMove);
    m_tableView->setDropIndicatorShown(false);
    m_tableView->installEventFilter(this);

    connect(m_tableView, &VLGroupListTableView::removeScannerSignal, this,
            &VLGroupListViewController::scannerRemoveButtonPressedSignal);
    connect(m_tableView, &VLGroupListTableView::moveRowSignal, this, &VLGroupListViewController::moveRowSlot);
    connect(m_tableView, &VLGroupListTableView::serversDroppedSignal, this,
            &VLGroupListViewController::serversDroppedSignal);
    connect(m_tableView, &VLGroupListTableView::renameCategorySignal, this,
            &VLGroupListViewController::renameCategorySlot);
    connect(m_tableView, &VLGroupListTableView::toggleScannerRefreshSignal, this,
            &VLGroupListViewController::toggleScannerRefreshSlot);

    m_model = new VLGroupListModel(serverListView, this);
    connect(m_model, &VLGroupListModel::scannerSelected, this, &VLGroupListViewController::scannerSelectedSlot);
    connect(m_model, &VLGroupListModel::contextMenuRequested, this,
            &VLGroupListViewController::contextMenuRequestedSlot);
    m_tableView->setModel(m_model);

    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = m_tableView->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(sharedThemeColor(0, 0)));
    m_tableView->setPalette(palette);
    m_tableView->setAutoScroll(true);
    layout->addWidget(m_tableView);

    m_selectedUID = KSTR("__allServers__");

    m_model->setFont(VLGroupListItemDelegate::font());
    const int w = m_tableView->columnWidth(0);
    VLGroupListItemDelegate* delegate = m_tableView->groupDelegate();
    m_model->setNameWidths(delegate->nameWidth(w, true), delegate->nameWidth(w, false));

    m_baseWidget->setStyleSheet(QStringLiteral("QWidget#baseWidget { border: none; background-color: %1; }")
                                    .arg(sharedThemeColor(0, 0).name()));
    m_tableView->setStyleSheet(QStringLiteral("VLGroupListTableView { border: none; }"));
    reload();
}

VLGroupListViewController::~VLGroupListViewController() {
    delete m_baseWidget;
    m_baseWidget = nullptr;
    m_tableView = nullptr;
}

void VLGroupListViewController::setFocus() { m_tableView->setFocus(Qt::OtherFocusReason); }

bool VLGroupListViewController::hasFocus() const { return m_tableView->hasFocus(); }

void VLGroupListViewController::reload() {
    m_model->reload();
    m_tableView->resizeRowsToContents();
}

void VLGroupListViewController::updateScannerView(VLNetScannerView* view) {
    if (view)
        m_model->updateRowForScannerView(view);
}

void VLGroupListViewController::selectScannerView(VLNetScannerView* view) {
    KSmartPtr<VLNetScanner> scanner = view ? view->scanner() : nullptr;
    m_selectedUID = scanner ? scanner->uid() : nullptr;
    m_model->setSelectedScannerView(view);
    m_tableView->selectScannerView(view);
    m_tableView->setCurrentIndex(m_model->indexForUID(m_selectedUID));
    Q_EMIT selectedScannerChanged(scanner.get());
    if (view)
        updateScannerView(view);
}

KSmartPtr<VLNetScannerStored> VLGroupListViewController::selectedGroup() const {
    return m_model->selectedStoredGroup();
}

bool VLGroupListViewController::canRenameSelectedGroup() const { return m_model->canRenameSelected(); }

void VLGroupListViewController::scannerSelectedSlot(VLNetScanner* scanner) {
    selectScannerView(sectionFor(m_serverListView, scanner));
}

void VLGroupListViewController::contextMenuRequestedSlot(QPoint pos) {
    if (m_tableView)
        m_tableView->showContextMenu(pos);
}

void VLGroupListViewController::moveRowSlot(int fromRow, int toRow) {
    logMessage(kModule, this, kLogDebug, "moving row from [%d] to [%d].", fromRow, toRow);
    if (fromRow == toRow || !m_serverList || fromRow < 0 || toRow < 0)
        return;
    KSmartPtr<KMutableArray> scanners = m_serverList->scanners();
    if (!scanners || uint64_t(fromRow) >= scanners->count() || uint64_t(toRow) >= scanners->count())
        return;
    m_serverList->moveScanner(uint64_t(fromRow), uint64_t(toRow));
    scanners = m_serverList->scanners();
    VLNetScanner* moved = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(uint64_t(toRow)));
    // The rows take the new order first, so that the moved group is selected in its new row.
    reload();
    selectScannerView(sectionFor(m_serverListView, moved));
}

void VLGroupListViewController::removeActionSlot() {
    KSmartPtr<VLNetScannerStored> group = selectedGroup();
    Q_EMIT scannerRemoveButtonPressedSignal(group.get());
}

void VLGroupListViewController::renameCategorySlot(VLNetScannerStored* scanner) { editGroupName(scanner); }

void VLGroupListViewController::toggleScannerRefreshSlot(VLNetScanner* scanner, bool refresh) {
    if (!scanner)
        return;
    const bool running = scanner->isScanning();
    if (running && !refresh) {
        logMessage(kModule, this, kLogDebug, "stopping [%s].", KString::UTF8String(scanner->uid()));
        scanner->stop();
    } else if (!running && refresh) {
        logMessage(kModule, this, kLogDebug, "refreshing [%s].", KString::UTF8String(scanner->uid()));
        scanner->refresh();
        m_serverList->updateScanner(scanner);
    }
}

QStringList VLGroupListViewController::takenGroupNames(VLNetScannerStored* group) const {
    QStringList names;
    KSmartPtr<KMutableArray> scanners = m_serverList ? m_serverList->scanners() : nullptr;
    for (uint64_t i = 0; scanners && i < scanners->count(); ++i) {
        VLNetScannerStored* stored = kQueryClass<VLNetScannerStored>(scanners->objectPointerAtIndex(i));
        if (!stored || (group && KString::stringsEqual(stored->uid(), group->uid())))
            continue;
        KSmartPtr<KString> name = stored->displayName();
        names.append(toQString(name ? name->stringByTrimmingWhitespace().get() : nullptr));
    }
    return names;
}

void VLGroupListViewController::editGroupName(VLNetScannerStored* group) {
    if (!m_serverList)
        return;
    KSmartPtr<KString> defaultName =
        m_serverList->uniqueGroupName(klocalize("New Group", "[Qt] New Group Name Dialog - default name"), nullptr);
    auto* requester = new VLStringRequester(m_tableView);
    requester->setMaxLength(255);
    requester->setAllowsEmpty(false);
    requester->setTrimsText(true);
    if (group) {
        requester->setWindowTitle(klocalizeQString("Rename group", "[Qt] Rename Group Dialog - title"));
        requester->setLabelText(
            klocalizeQString("Enter a new name for the group:", "[Qt] Rename Group Dialog - label"));
        requester->setText(toQString(group->displayName().get()));
    } else {
        requester->setWindowTitle(klocalizeQString("New Group", "[Qt] New Category Name Dialog - title"));
        requester->setText(toQString(defaultName));
        requester->setLabelText(klocalizeQString("Enter a new group name:", "[Qt] New Category Name Dialog - label"));
    }
    requester->lineEdit()->selectAll();
    requester->setForbiddenStrings(takenGroupNames(group));
    KSmartPtr<VLNetScannerStored> edited = group;
    const int result = requester->exec();
    if (result == QDialog::Accepted)
        applyGroupName(1, toKString(requester->text().trimmed()), edited);
    requester->deleteLater();
}

void VLGroupListViewController::applyGroupName(int result, KString* name, VLNetScannerStored* group) {
    if (result != 1 || !m_serverList)
        return;
    if (group) {
        group->setValueForKey(name, KSTR("kNetScannerStoredCategoryName"));
        m_serverList->updateScanner(group);
        return;
    }
    KSmartPtr<VLNetScannerStored> created = VLNetScannerStored::create(nullptr, name, m_serverList);
    KSmartPtr<KMutableArray> added = KMutableArray::array();
    added->addObject(created);
    m_serverList->addScanners(added);
}

bool VLGroupListViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tableView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up) {
        KSmartPtr<VLNetScannerStored> group = selectedGroup();
        KSmartPtr<VLNetScanner> all = m_serverList ? m_serverList->allServersScanner() : nullptr;
        if (group && all && KString::stringsEqual(group->uid(), all->uid())) {
            Q_EMIT tabMovedUpFromList();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
