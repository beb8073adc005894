#include "mainwindow/VLServerPageController.h"

#include "core/KLog.h"
#include "dispatcher/VLServerAction.h"
#include "entries/VLCommonSettings.h"
#include "mainwindow/VLMainWindowControllerQt.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerListView.h"
#include "system/KLocalize.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const char* const kModule = "ServerViewCtrl";

}  // namespace

VLServerPageController::VLServerPageController(VLServerListView* serverListView, QObject* parent)
    : QObject(parent), m_serverListView(serverListView), m_baseWidget(new QWidget()) {
    logMessage(kModule, this, 3, "ctor.");
    m_baseWidget->setObjectName(QStringLiteral("serverPage"));
    QVBoxLayout* layout = new QVBoxLayout(m_baseWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(m_baseWidget);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(klocalizeQString("Search", "[qt] Main Window - search field"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    m_table = new VLServerListTableView(m_baseWidget);
    m_table->setObjectName(QStringLiteral("serverTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);
    m_model = new VLServerListModel(serverListView, this);
    m_table->setModel(m_model);
    m_table->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &VLServerPageController::searchTextChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, m_model, &VLServerListModel::cellDoubleClicked);
    connect(m_model, &VLServerListModel::serverCellDoubleClickAction, this,
            &VLServerPageController::performDefaultAction);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLServerPageController::tableSelectionChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &VLServerPageController::tableSelectionChanged, Qt::UniqueConnection);
    });
}

VLServerPageController::~VLServerPageController() {
    logMessage(kModule, this, 3, "dtor.");
    m_table->setModel(nullptr);
    delete m_baseWidget;
}

void VLServerPageController::setScannerUID(KString* scannerUID) {
    VLServerList* list = m_serverListView ? m_serverListView->serverList() : nullptr;
    KSmartPtr<VLNetScanner> scanner = list && scannerUID ? list->scannerWithUID(scannerUID) : nullptr;
    m_model->selectScanner(scanner.get());
    m_model->updateModel();
}

void VLServerPageController::scannerViewUpdated(KString* scannerUID) {
    KSmartPtr<KString> current = m_model->currentScannerUID();
    if (current && scannerUID && current->isEqual(scannerUID))
        m_model->updateModel();
}

void VLServerPageController::updateServer(KString* serverUID) { m_model->updateServer(serverUID); }

KSmartPtr<KMutableArray> VLServerPageController::selectedServerUIDs() const {
    return m_model->selectedServerUIDArray();
}

void VLServerPageController::selectServers(KArray* serverUIDs) {
    if (!serverUIDs)
        return;
    QItemSelection selection;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        KSmartPtr<VLCommonSettings> server = m_model->serverAtIndex(
            m_model->currentScannerView() ? m_model->currentScannerView()->servers().get() : nullptr,
            static_cast<uint64_t>(row));
        if (server && server->serverUid() && serverUIDs->containsObject(server->serverUid().get()))
            selection.select(index, m_model->index(row, m_model->columnCount() - 1));
    }
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VLServerPageController::selectAll() { m_table->selectAll(); }

void VLServerPageController::focusSearchField() {
    m_search->setFocus(Qt::OtherFocusReason);
    m_search->selectAll();
}

void VLServerPageController::focusTable() { m_table->setFocus(Qt::OtherFocusReason); }

void VLServerPageController::setViewMode(int mode) {
    m_model->setViewMode(mode);
    m_table->setViewMode(mode, true);
    m_table->horizontalHeader()->setVisible(mode == 0);
}

void VLServerPageController::searchTextChanged(const QString& text) {
    logAction(kModule, this, "search string changed.");
    if (m_serverListView)
        m_serverListView->setSearchString(kStringFromQString(text).get());
    m_model->updateModel();
}

void VLServerPageController::tableSelectionChanged() {
    m_model->updateSelection(m_table->selectionModel()->selectedIndexes(), {}, true);
    Q_EMIT selectionChangedSignal();
}

void VLServerPageController::contextMenuActionSlot(unsigned int index) {
    KSmartPtr<KArray> actions = m_model->actions();
    if (!actions || index >= actions->count())
        return;
    if (VLServerAction* action = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(index)))
        VLServerAction::perform(action);
}

void VLServerPageController::performDefaultAction() {
    KSmartPtr<KArray> actions = m_model->actions();
    for (uint64_t i = 0; actions && i < actions->count(); ++i) {
        VLServerAction* action = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(i));
        if (!action || !action->name())
            continue;
        const std::string name = action->name()->UTF8String();
        if (name.empty() || name[0] == '_')
            continue;
        logAction(kModule, this, "default action [%K].", action->name());
        VLServerAction::perform(action);
        return;
    }
}

void VLServerPageController::removeSelectedServers() {
    KSmartPtr<KMutableArray> selected = selectedServerUIDs();
    if (!selected || selected->count() == 0)
        return;
    logAction(kModule, this, "remove.");
    if (m_controller) {
        m_controller->removeServers(selected.get());
        return;
    }
    if (KSmartPtr<VLMainWindowController> shared = VLMainWindowController::sharedController())
        shared->removeServers(selected.get());
}

bool VLServerPageController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            removeSelectedServers();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            performDefaultAction();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
