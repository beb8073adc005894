// The rows of the action pane: the actions offered for the selected computers, headed by the
// selected computer's name, protocols and online dot (or the number selected). Actions shown only
// in menus and the "_flex" spacer get no row, but every row keeps its action's position in the
// full array, which is what actionRequested reports. Main thread only.
#pragma once

#include "core/KArray.h"
#include "core/KString.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QList>
#include <QVariantMap>

class KDictionary;

// The row map's key of the hover and press state: 0 normal, 1 hovered, 2 pressed.
extern const char kVLActionPaneKeyCellState[];

// A row as the display role carries it: it converts to its map (toMap) and to its text
// (toString), so that item-model tooling reads a text where it expects one.
struct VLActionPaneRow {
    QVariantMap values;
};
Q_DECLARE_METATYPE(VLActionPaneRow)

class VLActionPaneModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit VLActionPaneModel(QObject* parent = nullptr);
    ~VLActionPaneModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The row (a VLActionPaneRow) for Qt::DisplayRole; nothing else.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The vertical sections' heights (Qt::SizeHintRole): header row and action row.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Takes the selection's action-pane data (a null dictionary clears the pane).
    void setActionData(KDictionary* data);
    void setFonts(const QFont& headerFont, const QFont& actionFont);
    void setTextWidths(int headerWidth, int actionWidth);
    void setHoveredRow(const QModelIndex& index);
    void setCellState(const QModelIndex& index, int state);
    void clearCellState(const QModelIndex& index);
    // "No selection" or "No actions"; null before the first data.
    KString* emptyMessage() const { return m_emptyMessage; }
    int hoveredRow() const { return m_hoveredRow; }
    // Icon number of an action identifier, -1 for one without an icon.
    static int iconNumberForIdentifier(KString* identifier);

Q_SIGNALS:
    // The user chose the action at that position of the data's action array.
    void actionRequested(unsigned int index);

private:
    void rebuildRows();
    void announceAllRows();

    KSmartPtr<KArray> m_actions;
    KSmartPtr<KString> m_header;
    KSmartPtr<KString> m_emptyMessage;
    bool m_isOnline = false;
    KSmartPtr<KString> m_protocols;
    QList<QVariantMap> m_rows;
    int m_hoveredRow = -1;
    int m_headerTextWidth = -1;
    int m_actionTextWidth = -1;
    QFontMetrics m_headerMetrics;
    QFontMetrics m_actionMetrics;
};
