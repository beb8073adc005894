// The table model behind the chat window's dialog list: one row per dialog of the list it is
// handed, each row a QVariantMap of display values whose texts are already cut to the width in
// which they are painted. It also keeps the rows' hover and press state (keys beginning with
// "_"), the selection marks and the position of the dialog open in the window.
#pragma once

#include "chat/VLChatDialog.h"
#include "core/KArray.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QMap>
#include <QModelIndexList>
#include <QPoint>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class VLChatSelectorBridge;

class VLDialogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    VLDialogListModel(VLChatSelectorBridge* bridge, QObject* parent);
    ~VLDialogListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setFonts(const QFont& nameFont, const QFont& subtitleFont);
    void setReservedWidths(int32_t textInset, int32_t typingIconReserve, int32_t counterReserve);
    void setTableWidth(int32_t width);
    void setDialogs(KArray* dialogs);
    void reload();
    void update();
    // A dialog changed, its typing state or its unread count.
    void refreshDialog(VLChatDialog* dialog);
    void setOpenDialog(VLChatDialog* dialog);
    int32_t openDialogIndex() const { return m_openDialogIndex; }

    VLChatDialog* dialogForUid(const QString& uid) const;
    int rowForDialogUid(const QString& uid) const;
    QModelIndex indexForDialogUid(const QString& uid) const;

    void dialogCellClicked(const QModelIndex& index);
    void applySelection(const QModelIndexList& selectedIndexes, const QModelIndexList& deselectedIndexes);
    void mergeCellState(int row, int column, const QVariantMap& state);
    void resetCellState(int row, int column);
    void rememberSelection();
    QList<int> rowsToReselect() const;
    QList<QString> selectedDialogUids() const { return m_selectedDialogUids; }

    // Cut to maxWidth one UTF-16 code unit at a time, ending in "..." when cut.
    static QString elideText(const QString& text, int maxWidth, const QFont& font);

Q_SIGNALS:
    void dialogSelected(QString dialogUid);
    void contextMenuRequested(QPoint pos);

private:
    void recalculateTextWidths();
    QVariantMap buildRow(VLChatDialog* dialog) const;
    void rebuildRows();
    int64_t positionOf(VLChatDialog* dialog) const;

    KSmartPtr<KArray> m_dialogs;
    KSmartPtr<VLChatSelectorBridge> m_bridge;
    int32_t m_openDialogIndex = -1;
    int32_t m_typingIconReserve = 0;
    int32_t m_counterReserve = 0;
    int32_t m_textInset = 0;
    int32_t m_tableWidth = 0;
    int32_t m_plainTextWidth = 0;
    int32_t m_counterTextWidth = 0;
    int32_t m_typingTextWidth = 0;
    int32_t m_typingCounterTextWidth = 0;
    QFont m_subtitleFont;
    QFont m_nameFont;
    QList<QVariantMap> m_rows;
    QMap<QString, int> m_rowByUid;
    QList<QString> m_selectedDialogUids;
    QList<QString> m_rememberedDialogUids;
};
