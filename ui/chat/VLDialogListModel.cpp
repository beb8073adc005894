#include "chat/VLDialogListModel.h"

#include "chat/VLChatSelectorBridge.h"
#include "core/KLog.h"
#include "system/KLocalize.h"

#include <QFontMetrics>

namespace {

const char* const kModule = "DialogListModel";

QString qText(KString* text) { return text ? qStringFromKString(text) : QString(); }

}  // namespace

VLDialogListModel::VLDialogListModel(VLChatSelectorBridge* bridge, QObject* parent)
    : QAbstractTableModel(parent), m_bridge(bridge) {
    if (m_bridge)
        m_bridge->setDialogListModel(this);
}

VLDialogListModel::~VLDialogListModel() {
    if (m_bridge) {
        m_bridge->setDialogListModel(nullptr);
        m_bridge->setDialogs(nullptr);
    }
    m_dialogs = nullptr;
    m_bridge = nullptr;
}

// A flat table: the rows have no children of their own.
int VLDialogListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int VLDialogListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant VLDialogListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    return QVariant(m_rows.at(index.row()));
}

void VLDialogListModel::setFonts(const QFont& nameFont, const QFont& subtitleFont) {
    m_nameFont = nameFont;
    m_subtitleFont = subtitleFont;
}

void VLDialogListModel::setReservedWidths(int32_t textInset, int32_t typingIconReserve, int32_t counterReserve) {
    m_textInset = textInset;
    m_typingIconReserve = typingIconReserve;
    m_counterReserve = counterReserve;
    recalculateTextWidths();
}

void VLDialogListModel::setTableWidth(int32_t width) {
    m_tableWidth = width;
    recalculateTextWidths();
}

void VLDialogListModel::recalculateTextWidths() {
    if (m_tableWidth > 0) {
        m_plainTextWidth = m_tableWidth - m_textInset;
        m_counterTextWidth = m_tableWidth - m_counterReserve - m_textInset;
        m_typingTextWidth = m_tableWidth - m_typingIconReserve - m_textInset;
        m_typingCounterTextWidth = m_tableWidth - m_typingIconReserve - m_textInset - m_counterReserve;
    }
    update();
}

void VLDialogListModel::setDialogs(KArray* dialogs) {
    KSmartPtr<KArray> keep(dialogs);
    m_dialogs = keep;
    if (m_bridge)
        m_bridge->setDialogs(m_dialogs);
    reload();
}

void VLDialogListModel::reload() {
    beginResetModel();
    rebuildRows();
    endResetModel();
}

QString VLDialogListModel::elideText(const QString& text, int maxWidth, const QFont& font) {
    QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    const QString ellipsis = QStringLiteral("...");
    const int ellipsisWidth = metrics.horizontalAdvance(ellipsis);
    QString result;
    for (QChar unit : text) {
        if (metrics.horizontalAdvance(result + unit) + ellipsisWidth > maxWidth)
            return result + ellipsis;
        result += unit;
    }
    return result;
}

int64_t VLDialogListModel::positionOf(VLChatDialog* dialog) const {
    if (!m_dialogs || !dialog)
        return -1;
    for (uint64_t i = 0; i < m_dialogs->count(); ++i)
        if (m_dialogs->objectPointerAtIndex(i) == dialog)
            return static_cast<int64_t>(i);
    return -1;
}

QVariantMap VLDialogListModel::buildRow(VLChatDialog* dialog) const {
    QVariantMap row;
    row.insert(QStringLiteral("dialogUid"), qText(dialog->chatUID()));
    const bool typing = dialog->isTyping();
    const bool unread = dialog->unreadCount() > 0;
    int nameWidth = m_plainTextWidth;
    int subtitleWidth = m_plainTextWidth;
    if (typing && unread) {
        nameWidth = m_typingCounterTextWidth;
        subtitleWidth = m_counterTextWidth;
    } else if (typing) {
        nameWidth = m_typingTextWidth;
    } else if (unread) {
        nameWidth = m_counterTextWidth;
        subtitleWidth = m_counterTextWidth;
    }
    row.insert(QStringLiteral("name"), elideText(qText(dialog->title()), nameWidth, m_nameFont));

    const bool online = dialog->isPeerOnline();
    QString subtitle = qText(dialog->subtitle());
    if (subtitle.isEmpty() && !online)
        subtitle = qText(dialog->singleSubtitle());
    row.insert(QStringLiteral("subtitle"),
               subtitleWidth < 1 ? QString() : elideText(subtitle, subtitleWidth, m_subtitleFont));
    row.insert(QStringLiteral("isOnline"), online);
    row.insert(QStringLiteral("isTyping"), typing);
    row.insert(QStringLiteral("messageCount"), QVariant::fromValue<qulonglong>(dialog->unreadCount()));
    KSmartPtr<KArray> participants = dialog->participants();
    row.insert(QStringLiteral("isGroup"), participants && participants->count() > 1);

    const int64_t position = positionOf(dialog);
    if (position >= 0 && position < m_rows.size())
        row.insert(QStringLiteral("_entireCell"),
                   m_rows.at(static_cast<int>(position)).value(QStringLiteral("_entireCell")).toInt());
    return row;
}

void VLDialogListModel::rebuildRows() {
    if (!m_dialogs)
        return;
    m_rowByUid.clear();
    QList<QVariantMap> rows;
    for (uint64_t i = 0; i < m_dialogs->count(); ++i) {
        VLChatDialog* dialog = kQueryClass<VLChatDialog>(m_dialogs->objectPointerAtIndex(i));
        if (!dialog) {
            rows.append(QVariantMap());
            continue;
        }
        const QString uid = qText(dialog->chatUID());
        m_rowByUid.insert(uid, static_cast<int>(i));
        QVariantMap row = buildRow(dialog);
        if (m_selectedDialogUids.contains(uid))
            row.insert(QStringLiteral("isSelected"), true);
        rows.append(row);
    }
    m_rows = rows;
}

void VLDialogListModel::update() {
    if (!m_dialogs)
        return;
    if (static_cast<uint64_t>(m_rows.size()) != m_dialogs->count()) {
        logMessage(kModule, this, kLogDebug, "warning: itemCount in update() does not match! -> reloading.");
        reload();
        return;
    }
    rebuildRows();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows.size() - 1, 0), {});
}

void VLDialogListModel::refreshDialog(VLChatDialog* dialog) {
    if (!dialog)
        return;
    const QString uid = qText(dialog->chatUID());
    if (uid.isEmpty())
        return;
    const int row = rowForDialogUid(uid);
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap built = buildRow(dialog);
    if (m_selectedDialogUids.contains(uid))
        built.insert(QStringLiteral("isSelected"), true);
    // The counter of the dialog on show never grows; it can shrink.
    if (dialog->isAutoRead()) {
        const uint32_t shown = m_rows.at(row).value(QStringLiteral("messageCount")).toUInt();
        if (shown < dialog->unreadCount())
            built.insert(QStringLiteral("messageCount"), QVariant::fromValue<qulonglong>(shown));
    }
    m_rows[row] = built;
    Q_EMIT dataChanged(index(row, 0), index(row, 0));
}

void VLDialogListModel::setOpenDialog(VLChatDialog* dialog) {
    m_openDialogIndex = static_cast<int32_t>(positionOf(dialog));
}

VLChatDialog* VLDialogListModel::dialogForUid(const QString& uid) const {
    if (!m_dialogs)
        return nullptr;
    for (uint64_t i = 0; i < m_dialogs->count(); ++i) {
        VLChatDialog* dialog = kQueryClass<VLChatDialog>(m_dialogs->objectPointerAtIndex(i));
        if (dialog && qText(dialog->chatUID()) == uid)
            return dialog;
    }
    return nullptr;
}

int VLDialogListModel::rowForDialogUid(const QString& uid) const { return m_rowByUid.value(uid, -1); }

QModelIndex VLDialogListModel::indexForDialogUid(const QString& uid) const {
    const int row = rowForDialogUid(uid);
    return row >= 0 && row < m_rows.size() ? index(row, 0) : QModelIndex();
}

void VLDialogListModel::dialogCellClicked(const QModelIndex& index) {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_rows.size() || row == m_openDialogIndex)
        return;
    logMessage(kModule, this, kLogDebug, "dialog cell clicked [%d]", row);
    const QVariantMap values = data(index).toMap();
    Q_EMIT dialogSelected(values.value(QStringLiteral("dialogUid")).toString());
}

void VLDialogListModel::applySelection(const QModelIndexList& selectedIndexes,
                                       const QModelIndexList& deselectedIndexes) {
    const QList<QString> previous = m_selectedDialogUids;
    for (const QString& uid : previous) {
        const int row = rowForDialogUid(uid);
        if (row >= 0 && row < m_rows.size())
            m_rows[row].insert(QStringLiteral("isSelected"), false);
    }
    m_selectedDialogUids.clear();
    m_rememberedDialogUids.clear();
    for (const QModelIndex& deselected : deselectedIndexes) {
        const int row = deselected.row();
        if (row < 0 || row >= m_rows.size())
            continue;
        m_rows[row].insert(QStringLiteral("isSelected"), false);
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
    }
    for (const QModelIndex& selected : selectedIndexes) {
        const int row = selected.row();
        if (row < 0 || row >= m_rows.size())
            continue;
        m_selectedDialogUids.append(m_rows.at(row).value(QStringLiteral("dialogUid")).toString());
        m_rows[row].insert(QStringLiteral("isSelected"), true);
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
        dialogCellClicked(index(row, 0));
    }
}

void VLDialogListModel::mergeCellState(int row, int column, const QVariantMap& state) {
    if (row < 0 || row >= m_rows.size())
        return;
    for (auto it = state.constBegin(); it != state.constEnd(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            m_rows[row].insert(it.key(), it.value());
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void VLDialogListModel::resetCellState(int row, int column) {
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap& values = m_rows[row];
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            it.value() = 0;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void VLDialogListModel::rememberSelection() { m_rememberedDialogUids = m_selectedDialogUids; }

QList<int> VLDialogListModel::rowsToReselect() const {
    QList<int> rows;
    if (m_openDialogIndex == -1)
        return rows;
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rememberedDialogUids.contains(m_rows.at(row).value(QStringLiteral("scannerUid")).toString()))
            rows.append(row);
    return rows;
}
