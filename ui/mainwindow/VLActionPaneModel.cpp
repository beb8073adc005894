#include "mainwindow/VLActionPaneModel.h"
#include "mainwindow/VLThemeValues.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "dispatcher/VLServerAction.h"
#include "system/KLocalize.h"

#include <QApplication>
#include <QSize>

#include <cstring>

const char kVLActionPaneKeyCellState[] = "_kVLActionPaneKeyCellState";

namespace {

// In icon-number order.
const char* const kIconIdentifiers[] = {"observe",      "control",    "curtain",    "multiView",     "chat",
                                        "fileTransfer", "hubReports", "hubActions", "hubLaunchApps", "edit"};

QString plainText(KString* text) { return text ? qStringFromKString(text) : QString(); }

QString elided(KString* text, const QFontMetrics& metrics, int width) {
    const QString plain = plainText(text);
    // Before the view's first resize there is no width to elide to.
    return width < 0 ? plain : metrics.elidedText(plain, Qt::ElideRight, width);
}

void registerRowConversions() {
    static const bool registered = [] {
        QMetaType::registerConverter<VLActionPaneRow, QVariantMap>(
            [](const VLActionPaneRow& row) { return row.values; });
        QMetaType::registerConverter<VLActionPaneRow, QString>(
            [](const VLActionPaneRow& row) { return row.values.value(QStringLiteral("text")).toString(); });
        return true;
    }();
    (void)registered;
}

}  // namespace

VLActionPaneModel::VLActionPaneModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_actions(KMutableArray::array()),
      m_headerMetrics(QApplication::font()),
      m_actionMetrics(QApplication::font()) {
    registerRowConversions();
}

VLActionPaneModel::~VLActionPaneModel() = default;

int VLActionPaneModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int VLActionPaneModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant VLActionPaneModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    return QVariant::fromValue(VLActionPaneRow{m_rows.at(index.row())});
}

QVariant VLActionPaneModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Vertical || role != Qt::SizeHintRole || section < 0 || section >= m_rows.size())
        return {};
    const bool header = m_rows.at(section).value(QStringLiteral("isHeader")).toBool();
    return QSize(-1, sharedThemeMetric(header ? 19 : 24));
}

int VLActionPaneModel::iconNumberForIdentifier(KString* identifier) {
    if (!identifier)
        return -1;
    const char* name = identifier->UTF8String();
    for (int i = 0; i < int(sizeof(kIconIdentifiers) / sizeof(kIconIdentifiers[0])); ++i)
        if (std::strcmp(name, kIconIdentifiers[i]) == 0)
            return i;
    return -1;
}

void VLActionPaneModel::setActionData(KDictionary* data) {
    KSmartPtr<KArray> actions =
        data ? kQueryClass<KArray>(data->objectForKey(KSTR("kVLActionDataActions")).get()) : nullptr;
    m_actions = actions ? actions : KSmartPtr<KArray>(KMutableArray::array());
    m_header = data ? kQueryClass<KString>(data->objectForKey(KSTR("kVLActionDataHeader")).get()) : nullptr;
    KNumber* online = data ? kQueryClass<KNumber>(data->objectForKey(KSTR("kVLActionDataIsOnline")).get()) : nullptr;
    m_isOnline = online && online->boolValue();
    m_protocols = data ? kQueryClass<KString>(data->objectForKey(KSTR("kVLActionDataProtocols")).get()) : nullptr;
    m_emptyMessage = data ? kQueryClass<KString>(data->objectForKey(KSTR("kVLActionDataEmptyMessage")).get()) : nullptr;
    beginResetModel();
    rebuildRows();
    endResetModel();
}

void VLActionPaneModel::rebuildRows() {
    QList<QVariantMap> rows;
    for (uint64_t i = 0; i < m_actions->count(); ++i) {
        auto* action = kQueryClass<VLServerAction>(m_actions->objectPointerAtIndex(i));
        if (!action || !action->name())
            continue;
        if (std::strcmp(action->name()->UTF8String(), "_flex") == 0 || action->info()->boolForKey(KSTR("isMenuOnly")))
            continue;
        KSmartPtr<KString> title = VLServerAction::title(action);
        QVariantMap row;
        row.insert(QStringLiteral("text"), elided(title.get(), m_actionMetrics, m_actionTextWidth));
        row.insert(QStringLiteral("index"), static_cast<unsigned int>(i));
        row.insert(QStringLiteral("type"), iconNumberForIdentifier(action->name()));
        rows.append(row);
    }
    if (!rows.isEmpty() && m_header && m_header->length() > 0) {
        QVariantMap header;
        header.insert(QStringLiteral("isHeader"), true);
        header.insert(QStringLiteral("text"), elided(m_header.get(), m_headerMetrics, m_headerTextWidth));
        header.insert(QStringLiteral("isOnline"), m_isOnline);
        header.insert(QStringLiteral("protocols"), plainText(m_protocols.get()));
        rows.prepend(header);
    }
    m_rows = rows;
}

void VLActionPaneModel::announceAllRows() {
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows.size() - 1, 0));
}

void VLActionPaneModel::setFonts(const QFont& headerFont, const QFont& actionFont) {
    m_headerMetrics = QFontMetrics(headerFont);
    m_actionMetrics = QFontMetrics(actionFont);
    rebuildRows();
    announceAllRows();
}

void VLActionPaneModel::setTextWidths(int headerWidth, int actionWidth) {
    m_headerTextWidth = headerWidth;
    m_actionTextWidth = actionWidth;
    rebuildRows();
    announceAllRows();
}

void VLActionPaneModel::setHoveredRow(const QModelIndex& index) {
    const int row = index.isValid() ? index.row() : -1;
    if (row >= m_rows.size() || row == m_hoveredRow)
        return;
    if (m_hoveredRow >= 0 && m_hoveredRow < m_rows.size())
        setCellState(this->index(m_hoveredRow, 0), 0);
    m_hoveredRow = row;
    if (row >= 0)
        setCellState(this->index(row, 0), 1);
}

void VLActionPaneModel::setCellState(const QModelIndex& index, int state) {
    if (!index.isValid() || index.row() >= m_rows.size())
        return;
    m_rows[index.row()].insert(QString::fromLatin1(kVLActionPaneKeyCellState), state);
    Q_EMIT dataChanged(index, index);
}

void VLActionPaneModel::clearCellState(const QModelIndex& index) { setCellState(index, 0); }
