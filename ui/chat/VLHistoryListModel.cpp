#include "chat/VLHistoryListModel.h"

#include "chat/VLChatValues.h"
#include "core/KDate.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "system/KLocalize.h"

#include <QFontMetrics>

#include <map>

namespace {

const char* const kModule = "HistoryListModel";

using vlchat::as;
using vlchat::valueOf;

QString qText(KString* text) { return text ? qStringFromKString(text) : QString(); }

QString numberText(KNumber* number) { return number ? QString::number(number->longLongValue()) : QString(); }

// A pending message's row key: its temporary id marked as one, so that it never meets the final
// id of another message (tmpuids count 1, 2, 3 ... as the service's uids may), which a bare number
// would, putting two rows under one key.
QString temporaryKey(const QString& tmpuid) { return tmpuid.isEmpty() ? tmpuid : QStringLiteral("tmp:") + tmpuid; }

QString trimmedRight(const QString& line) {
    int end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

}  // namespace

QString VLHistoryListModel::rowKey(const QVariantMap& row) {
    const QString uid = row.value(QStringLiteral("messageUid")).toString();
    return uid.isEmpty() ? temporaryKey(row.value(QStringLiteral("messageTmpuid")).toString()) : uid;
}

VLHistoryListModel::VLHistoryListModel(VLChatSelectorBridge* bridge, QObject* parent)
    : QAbstractTableModel(parent), m_bridge(bridge) {
    m_dateFormatter = KDateFormatter::dateFormatterWithFormat(KSTR("dd MMMM"));
    m_timeFormatter = KDateFormatter::dateFormatterWithFormat(KSTR("HH:mm"));
    m_spinnerTimer = new QTimer(this);
    m_spinnerTimer->setInterval(50);
    connect(m_spinnerTimer, &QTimer::timeout, this, &VLHistoryListModel::spinnerTimerFired);
    m_spinnerTimer->start();
    if (m_bridge)
        m_bridge->setHistoryListModel(this);
}

VLHistoryListModel::~VLHistoryListModel() {
    if (m_bridge) {
        m_bridge->setHistoryListModel(nullptr);
        m_bridge->setCurrentDialog(nullptr);
    }
    m_dialog = nullptr;
    m_bridge = nullptr;
}

// A flat table: the rows have no children of their own.
int VLHistoryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int VLHistoryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant VLHistoryListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    return QVariant(m_rows.at(index.row()));
}

QStringList VLHistoryListModel::wrapText(const QString& text, int width, const QFont& font) {
    QFontMetrics metrics(font);
    QStringList lines;
    if (metrics.horizontalAdvance(text) <= width) {
        int start = 0;
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\n')) {
                lines.append(text.mid(start, i + 1 - start));
                start = i + 1;
            }
        }
        lines.append(text.mid(start));
        return lines;
    }
    int w = 0;
    int s = 0;
    int k = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool space = c == QLatin1Char(' ');
        const bool afterLineFeed = i > 0 && text.at(i - 1) == QLatin1Char('\n');
        w += metrics.horizontalAdvance(c);
        if (space)
            k = i;
        if (!space && c != QLatin1Char('\n') && w > width) {
            if (k <= s || afterLineFeed) {
                lines.append(text.mid(s, i - s));
                s = i;
                w = metrics.horizontalAdvance(c);
            } else {
                lines.append(text.mid(s, k + 1 - s));
                s = k + 1;
                w = 0;
                for (int j = s; j <= i; ++j)
                    w += metrics.horizontalAdvance(text.at(j));
            }
            k = s;
        } else if (afterLineFeed) {
            lines.append(text.mid(s, i - s));
            s = i;
            k = s;
            w = metrics.horizontalAdvance(c);
        }
    }
    if (s < text.size())
        lines.append(text.mid(s));
    return lines;
}

QString VLHistoryListModel::elideText(const QString& text, int width, const QFont& font) {
    QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("...");
    const int ellipsisWidth = metrics.horizontalAdvance(ellipsis);
    QString prefix;
    for (QChar c : text) {
        if (metrics.horizontalAdvance(prefix + c) + ellipsisWidth > width)
            return prefix + ellipsis;
        prefix += c;
    }
    return prefix;
}

QVariantMap VLHistoryListModel::buildRow(uint64_t item) {
    QVariantMap row;
    KSmartPtr<KObject> object = m_dialog->itemAtIndex(item);
    KDictionary* message = as<KDictionary>(object.get());
    if (!message) {
        KDate* date = as<KDate>(object.get());
        row.insert(QStringLiteral("text"),
                   date && m_dateFormatter ? qText(m_dateFormatter->stringFromDate(date)) : QString());
        return row;
    }
    KNumber* uid = valueOf<KNumber>(message, "uid");
    KNumber* tmpuid = valueOf<KNumber>(message, "tmpuid");
    bool first = (uid && m_firstMessageUids.count(uid->longLongValue())) ||
                 (tmpuid && m_firstMessageTmpuids.count(tmpuid->longLongValue())) || m_dialog->isLastOfSenderRun(item);
    if (first) {
        if (uid)
            m_firstMessageUids.insert(uid->longLongValue());
        else if (tmpuid)
            m_firstMessageTmpuids.insert(tmpuid->longLongValue());
    }
    row.insert(QStringLiteral("isMessageType"), true);
    row.insert(QStringLiteral("messageUid"), numberText(uid));
    row.insert(QStringLiteral("messageTmpuid"), numberText(tmpuid));
    const QString body = qText(valueOf<KString>(message, "body"));
    row.insert(QStringLiteral("body"), body);
    const QStringList lines = wrapText(body, m_textWidth, m_textFont);
    QStringList trimmed;
    for (const QString& line : lines)
        trimmed.append(trimmedRight(line));
    row.insert(QStringLiteral("lines"), lines);
    row.insert(QStringLiteral("trimmedLines"), trimmed);

    KString* from = valueOf<KString>(message, "from");
    KSmartPtr<KString> self = m_dialog->chat() ? m_dialog->chat()->selfUID() : nullptr;
    QString header;
    if (from && self && from->isEqual(self.get())) {
        header = klocalizeQString("You", "[Qt] chat - label");
    } else {
        KSmartPtr<KString> name = m_dialog->nameForParticipantUID(from);
        header = name && name->length() != 0 ? qText(name) : qText(from);
    }
    row.insert(QStringLiteral("header"), elideText(header, m_headerWidth, m_headerFont));

    const int n = lines.size();
    const int textHeight = n * m_lineHeight + (n - 1) * m_lineSpacing;
    row.insert(QStringLiteral("isFirstMessage"), first);
    row.insert(QStringLiteral("textHeight"), textHeight);
    row.insert(QStringLiteral("textWidth"), m_textWidth);
    row.insert(QStringLiteral("height"), textHeight + (first ? m_firstExtraHeight : m_nonFirstExtraHeight));
    KNumber* status = valueOf<KNumber>(message, "status");
    row.insert(QStringLiteral("state"), status ? static_cast<int>(status->longLongValue()) : 0);
    KDate* ts = valueOf<KDate>(message, "ts");
    row.insert(QStringLiteral("time"), ts && m_timeFormatter ? qText(m_timeFormatter->stringFromDate(ts)) : QString());
    row.insert(QStringLiteral("topSelectedLine"), -1);
    row.insert(QStringLiteral("bottomSelectedLine"), -1);
    return row;
}

void VLHistoryListModel::rebuildRows() {
    if (!m_dialog) {
        resetSelection();
        m_rows.clear();
        m_rowByUid.clear();
        m_rowCount = 0;
        return;
    }
    std::map<QString, int> spinners;
    for (const QVariantMap& old : m_rows) {
        if (!old.value(QStringLiteral("isMessageType")).toBool())
            continue;
        const QString key = rowKey(old);
        if (!key.isEmpty())
            spinners[key] = old.value(QStringLiteral("spinnerState")).toInt();
    }
    m_rowByUid.clear();
    QList<QVariantMap> rows;
    QVariantMap typing;
    typing.insert(QStringLiteral("isTypingType"), true);
    typing.insert(QStringLiteral("isTyping"), m_dialog->isTyping());
    rows.append(typing);
    const uint64_t count = m_dialog->itemCount();
    for (uint64_t i = 0; i < count; ++i) {
        QVariantMap row = buildRow(i);
        if (row.value(QStringLiteral("isMessageType")).toBool()) {
            const QString u = row.value(QStringLiteral("messageUid")).toString();
            const QString t = temporaryKey(row.value(QStringLiteral("messageTmpuid")).toString());
            const QString key = rowKey(row);
            if (!key.isEmpty())
                m_rowByUid.insert(key, static_cast<int>(i + 1));
            int spinner = 0;
            if (!u.isEmpty() && spinners.count(u))
                spinner = spinners[u];
            else if (!t.isEmpty() && spinners.count(t))
                spinner = spinners[t];
            row.insert(QStringLiteral("spinnerState"), spinner);
        }
        rows.append(row);
    }
    m_rows = rows;
    m_rowCount = m_rows.size();
}

void VLHistoryListModel::reload() {
    beginResetModel();
    rebuildRows();
    reapplySelection();
    endResetModel();
    Q_EMIT updateLayout();
}

void VLHistoryListModel::relayoutRows() {
    const int before = m_rows.size();
    rebuildRows();
    reapplySelection();
    if (m_rows.size() != before) {
        // The view still counts the old rows: tell it of the new count with a reset.
        logMessage(kModule, this, kLogDebug, "warning: itemCount in update() does not match!");
        beginResetModel();
        endResetModel();
        return;
    }
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows.size() - 1, 0));
}

void VLHistoryListModel::dialogDidInsertRows(VLChatDialog*, KIndexSet*) {
    logMessage(kModule, this, kLogDebug, "dialog did insert rows.");
    reload();
}

void VLHistoryListModel::dialogDidUpdateRows(VLChatDialog*, KIndexSet* positions, KDictionary* idChanges) {
    logMessage(kModule, this, kLogDebug, "dialog did update rows.");
    if (!m_dialog)
        return;
    if (idChanges) {
        KSmartPtr<KArray> keys = idChanges->allKeys();
        for (uint64_t i = 0; keys && i < keys->count(); ++i) {
            KNumber* tmpuid = as<KNumber>(keys->objectPointerAtIndex(i));
            KNumber* uid = tmpuid ? as<KNumber>(idChanges->objectForKey(tmpuid).get()) : nullptr;
            if (!tmpuid || !uid)
                continue;
            if (m_firstMessageTmpuids.erase(tmpuid->longLongValue()))
                m_firstMessageUids.insert(uid->longLongValue());
            const QString tmpText = temporaryKey(numberText(tmpuid));
            const QString uidText = numberText(uid);
            auto found = m_rowByUid.find(tmpText);
            if (found != m_rowByUid.end()) {
                const int row = found.value();
                if (row >= 0 && row < m_rows.size())
                    m_rows[row].insert(QStringLiteral("messageUid"), uidText);
                m_rowByUid.remove(tmpText);
                m_rowByUid.insert(uidText, row);
            }
            renameAnchors(tmpText, uidText);
        }
    }
    if (!positions || positions->count() == 0)
        return;
    int lowest = -1;
    int highest = -1;
    for (uint64_t g = positions->firstIndex(); g != KNotFound; g = positions->indexGreaterThanIndex(g)) {
        const int row = static_cast<int>(g + 1);
        // A position beyond the rows shown waits for the reload of its insertion.
        if (g >= m_dialog->itemCount() || row >= m_rows.size())
            continue;
        m_rows[row] = buildRow(g);
        if (lowest < 0)
            lowest = row;
        highest = row;
    }
    reapplySelection();
    if (lowest >= 0)
        Q_EMIT dataChanged(index(lowest, 0), index(highest, 0));
}

void VLHistoryListModel::emitTitleSubtitle() {
    if (!m_dialog)
        return;
    KSmartPtr<KString> subtitle = m_dialog->subtitle();
    if (!subtitle || subtitle->length() == 0)
        subtitle = m_dialog->singleSubtitle();
    Q_EMIT dialogChangedTitleSubtitle(qText(m_dialog->title()), qText(subtitle));
}

void VLHistoryListModel::updateTitleSubtitle(VLChatDialog*) { emitTitleSubtitle(); }

void VLHistoryListModel::setTyping(VLChatDialog*, bool typing) {
    if (!m_dialog || m_rows.isEmpty())
        return;
    m_rows[0].insert(QStringLiteral("isTyping"), typing);
    Q_EMIT dataChanged(index(0, 0), index(0, 0));
}

void VLHistoryListModel::spinnerTimerFired() {
    for (int row = 0; row < m_rows.size(); ++row) {
        QVariantMap& values = m_rows[row];
        if (!values.value(QStringLiteral("isMessageType")).toBool() ||
            values.value(QStringLiteral("state")).toInt() != VLChatMessagePending)
            continue;
        const int next = values.value(QStringLiteral("spinnerState")).toInt() + 1;
        values.insert(QStringLiteral("spinnerState"), next >= 12 ? 0 : next);
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
    }
}

void VLHistoryListModel::setDialog(VLChatDialog* dialog) {
    KSmartPtr<VLChatDialog> keep(dialog);
    m_dialog = keep;
    if (m_bridge)
        m_bridge->setCurrentDialog(m_dialog);
    emitTitleSubtitle();
    resetSelection();
    m_rowByUid.clear();
    m_scrollValue = 0;
    m_historyRequestPending = false;
    m_firstMessageUids.clear();
    m_firstMessageTmpuids.clear();
    reload();
    requestHistory(true);
}

void VLHistoryListModel::requestHistory(bool initial) {
    if (!m_dialog)
        return;
    if (m_dialog->itemCount() > 0) {
        if (initial ? m_contentHeight >= m_viewportHeight : m_scrollValue > 59) {
            m_historyRequestPending = false;
            return;
        }
        if (m_historyRequestPending)
            return;
        m_historyRequestPending = true;
        logMessage(kModule, this, kLogDebug, "history is requested by scrolling.");
    }
    logMessage(kModule, this, kLogDebug, "requesting history.");
    m_dialog->requestHistory();
}

void VLHistoryListModel::sendMessage(const QString& text) {
    if (m_dialog)
        m_dialog->sendMessage(kStringFromQString(text));
}

void VLHistoryListModel::sendTyping() {
    if (m_dialog)
        m_dialog->sendTyping();
}

void VLHistoryListModel::setTextFont(const QFont& font, int32_t lineHeight, int32_t lineSpacing) {
    m_textFont = font;
    m_lineHeight = lineHeight;
    m_lineSpacing = lineSpacing;
}

void VLHistoryListModel::setHeaderFont(const QFont& font) { m_headerFont = font; }

void VLHistoryListModel::setVerticalGaps(int32_t nonFirstTextTop, int32_t firstTextTop, int32_t bottomGap) {
    m_nonFirstTextTop = nonFirstTextTop;
    m_firstTextTop = firstTextTop;
    m_bottomGap = bottomGap;
    m_nonFirstExtraHeight = nonFirstTextTop + bottomGap;
    m_firstExtraHeight = firstTextTop + bottomGap;
}

void VLHistoryListModel::setMargins(int32_t headerMargin, int32_t textMargin) {
    if (headerMargin == m_headerMargin && textMargin == m_textMargin)
        return;
    m_headerMargin = headerMargin;
    m_textMargin = textMargin;
    updateWidths();
}

void VLHistoryListModel::setViewportWidth(int32_t width) {
    if (width == m_viewportWidth)
        return;
    m_viewportWidth = width;
    updateWidths();
}

void VLHistoryListModel::updateWidths() {
    if (m_viewportWidth <= 0)
        return;
    m_textWidth = m_viewportWidth - m_textMargin;
    m_headerWidth = m_viewportWidth - m_headerMargin;
    relayoutRows();
}

void VLHistoryListModel::setContentHeight(int32_t height) {
    if (height == m_contentHeight)
        return;
    m_previousContentHeight = m_contentHeight == 0 ? height : m_contentHeight;
    m_contentHeight = height;
}

void VLHistoryListModel::scrollValueChanged(int32_t value) {
    if (value == m_scrollValue)
        return;
    m_scrollValue = value;
    requestHistory(false);
}

void VLHistoryListModel::scrollRangeChanged(int32_t maximum) {
    const int32_t old = m_scrollMaximum;
    m_scrollMaximum = maximum;
    if (old > 0 && m_scrollValue != old)
        Q_EMIT scrollToPosition(m_scrollValue + m_contentHeight - m_previousContentHeight);
    else
        Q_EMIT scrollToBottomRequested();
}
