#include "chat/VLHistoryBottomToTop.h"

#include <QHeaderView>

#include <dlfcn.h>

#include <algorithm>
#include <mutex>

namespace {

std::mutex gLookupMutex;
bool gLookedUp = false;
VLHeaderBottomToTopFunction gBottomToTop = nullptr;

// QHeaderView::setBottomToTop(bool) as the Itanium C++ ABI names it.
const char* const kBottomToTopSymbol = "_ZN11QHeaderView14setBottomToTopEb";

}  // namespace

VLHeaderBottomToTopFunction lookUpHeaderBottomToTop() {
    void* self = dlopen(nullptr, RTLD_LAZY);
    if (!self)
        return nullptr;
    void* found = dlsym(self, kBottomToTopSymbol);
    dlclose(self);
    return reinterpret_cast<VLHeaderBottomToTopFunction>(found);
}

bool setHeaderBottomToTop(QHeaderView* header, bool flag) {
    VLHeaderBottomToTopFunction function = nullptr;
    {
        std::lock_guard<std::mutex> lock(gLookupMutex);
        if (!gLookedUp) {
            gBottomToTop = lookUpHeaderBottomToTop();
            gLookedUp = true;
        }
        function = gBottomToTop;
    }
    if (!function || !header)
        return false;
    function(header, flag);
    return true;
}

void forgetHeaderBottomToTopLookup() {
    std::lock_guard<std::mutex> lock(gLookupMutex);
    gLookedUp = false;
    gBottomToTop = nullptr;
}

VLReversedRowsModel::VLReversedRowsModel(QObject* parent) : QAbstractProxyModel(parent) {}

void VLReversedRowsModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Any change of the row count turns the order around: the view hears of it as a reset.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &VLReversedRowsModel::beginResetModel);
        connect(source, &QAbstractItemModel::modelReset, this, &VLReversedRowsModel::endResetModel);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, &VLReversedRowsModel::beginResetModel);
        connect(source, &QAbstractItemModel::rowsInserted, this, &VLReversedRowsModel::endResetModel);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &VLReversedRowsModel::beginResetModel);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &VLReversedRowsModel::endResetModel);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { Q_EMIT layoutAboutToBeChanged(); });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { Q_EMIT layoutChanged(); });
        connect(source, &QAbstractItemModel::dataChanged, this, &VLReversedRowsModel::sourceDataChanged);
    }
    endResetModel();
}

void VLReversedRowsModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                            const QVector<int>& roles) {
    const QModelIndex first = mapFromSource(bottomRight);
    const QModelIndex last = mapFromSource(topLeft);
    if (!first.isValid() || !last.isValid())
        return;
    Q_EMIT dataChanged(index(first.row(), std::min(first.column(), last.column())),
                       index(last.row(), std::max(first.column(), last.column())), roles);
}

QModelIndex VLReversedRowsModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel())
        return QModelIndex();
    const int rows = sourceModel()->rowCount();
    return sourceModel()->index(rows - 1 - proxyIndex.row(), proxyIndex.column());
}

QModelIndex VLReversedRowsModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || !sourceModel())
        return QModelIndex();
    const int rows = sourceModel()->rowCount();
    return index(rows - 1 - sourceIndex.row(), sourceIndex.column());
}

QModelIndex VLReversedRowsModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex VLReversedRowsModel::parent(const QModelIndex&) const { return QModelIndex(); }

int VLReversedRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int VLReversedRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}
