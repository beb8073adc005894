// The rows of a "multiselect" form item: an ordered list of [name, on] pairs under one settings
// key, switched by the rows' check boxes and reordered by dragging a row onto another. Nothing is
// kept here: every change is read from and stored into the settings model at once.
#pragma once

#include "entries/VLSettingsModel.h"

#include <QAbstractTableModel>

class VLSettingsMultiSelectorModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The private type of the rows dragged inside the table: the dragged row as a QDataStream int.
    static constexpr char kMimeType[] = "application/com.kestal.velmora";

    VLSettingsMultiSelectorModel(VLSettingsModel* settingsModel, KString* settingsKey, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The only change a row allows is its check box: any call toggles it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

Q_SIGNALS:
    void rowsSwapped(int srcRow, int dstRow, QModelIndex parent);

private:
    KSmartPtr<KMutableArray> list() const;
    void store(KMutableArray* list);

    KSmartPtr<VLSettingsModel> m_settingsModel;
    KSmartPtr<KString> m_settingsKey;
};
