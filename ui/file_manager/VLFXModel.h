// The table model behind each pane of the file manager window: the pane's entry dictionaries in
// four columns (icon, name, size, one date), an icon cache filled from the file services, and
// the user's wishes as signals (sort by a column, fetch a row's icon, rename a row). The model
// sorts and renames nothing itself: the file manager does, then hands over a new listing.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include <QAbstractTableModel>
#include <QFileIconProvider>
#include <QPixmap>
#include <QSize>

#include <cstdint>
#include <map>

// Keys of the colour dictionary that column 2 gives as its foreground while a size is pending.
extern const char* const kVLFXColorDictKeyNormalColor;
extern const char* const kVLFXColorDictKeySelectedColor;

class VLFXModel : public QAbstractTableModel {
    Q_OBJECT
public:
    VLFXModel(bool isRemotePane, QObject* parent);

    // A shallow copy of the rows (the dictionaries stay the file manager's); resets the model.
    void setEntries(KArray* rows);
    // The icon cell of the row changed.
    void rowChanged(uint64_t row);
    void setEditable(bool editable) { m_isEditable = editable; }
    void setDropTargetRow(int32_t row);
    int32_t dropTargetRow() const { return m_dropTargetRow; }
    void setShowCreationDate(bool show);
    bool showsCreationDate() const { return m_showsCreationDate; }
    KSmartPtr<KDictionary> entryAtRow(int64_t row) const;
    // Stores a PNG icon under its cache id, scaled to the screen; undecodable data is ignored.
    void addIcon(KData* png, int64_t cacheID);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    void sortRequested(int columnIndex, bool ascending);
    void iconRequested(quint64 row) const;
    void renameRequested(quint64 row, QString name);

private:
    QPixmap fileIconPixmap(QFileIconProvider::IconType type) const;

    KSmartPtr<KMutableArray> m_entries;
    QPixmap m_folderIcon;
    QPixmap m_driveIcon;
    QPixmap m_fileIcon;
    QSize m_iconSize{16, 16};
    std::map<int64_t, QPixmap> m_iconCache;
    bool m_isRemotePane = false;
    bool m_isEditable = false;
    int32_t m_dropTargetRow = -1;
    bool m_showsCreationDate = false;
};
