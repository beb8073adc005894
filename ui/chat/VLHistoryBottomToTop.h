// Laying the chat history out with row 0 at the bottom. Qt builds that offer
// QHeaderView::setBottomToTop(bool) are asked for it at run time; where the running Qt has no such
// operation, the history view shows its model through VLReversedRowsModel, which presents the
// rows in the opposite order, so that the newest message is at the bottom and older ones above.
#pragma once

#include <QAbstractProxyModel>

class QHeaderView;

using VLHeaderBottomToTopFunction = void (*)(QHeaderView* header, bool flag);

// Looks the operation up in the running process (dlopen of the process itself, dlsym, dlclose);
// null when the Qt in use has none. Not cached.
VLHeaderBottomToTopFunction lookUpHeaderBottomToTop();
// Calls the operation when the process has it, looked up once per process; answers whether it
// was called.
bool setHeaderBottomToTop(QHeaderView* header, bool flag);
// Makes the next setHeaderBottomToTop look again, for a process whose libraries changed since.
void forgetHeaderBottomToTopLookup();

// The source model's rows in the opposite order: row r here is row count - 1 - r there.
class VLReversedRowsModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit VLReversedRowsModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

private:
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
};
