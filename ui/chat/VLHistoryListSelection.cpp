// The history's text selection: the press and drag points become two anchors (the selected part
// of the upper, older message and of the lower, newer one), marked into the message rows for the
// painter, kept across rebuilds and re-wrapping, and copied with a header line per message.
#include "chat/VLHistoryListModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

const char* const kTopLine = "topSelectedLine";
const char* const kBottomLine = "bottomSelectedLine";
const char* const kTopFirst = "topSelectedLine_firstChar";
const char* const kTopLast = "topSelectedLine_lastChar";
const char* const kBottomFirst = "bottomSelectedLine_firstChar";
const char* const kBottomLast = "bottomSelectedLine_lastChar";

// A row that lies between the two anchors is selected on every line.
const int kAllLines = 100000000;

QString key(const char* name) { return QString::fromLatin1(name); }

bool isMessage(const QVariantMap& row) { return row.value(QStringLiteral("isMessageType")).toBool(); }

QStringList linesOf(const QVariantMap& row) { return row.value(QStringLiteral("lines")).toStringList(); }

// The offset of a message's last character.
int lastBodyOffset(const QVariantMap& row) { return row.value(QStringLiteral("body")).toString().size() - 1; }

// An anchor's first line selected as range says; its last line from firstChar to range's end,
// the selection ending at the message offset lastOffset.
template <class Range>
void setHistoryAnchorTop(VLHistorySelectionAnchor& anchor, const Range& range) {
    anchor.topFirstChar = range.first;
    anchor.topLastChar = range.last;
    anchor.topFirstOffset = range.firstOffset;
    anchor.topLastOffset = range.lastOffset;
}

template <class Range>
void setHistoryAnchorBottom(VLHistorySelectionAnchor& anchor, const Range& range, int firstChar, int lastOffset) {
    anchor.bottomFirstChar = firstChar;
    anchor.bottomLastChar = range.last;
    anchor.bottomFirstOffset = range.firstOffset;
    anchor.bottomLastOffset = lastOffset;
}

QStringList trimmedLinesOf(const QVariantMap& row) { return row.value(QStringLiteral("trimmedLines")).toStringList(); }

int lineStart(const QStringList& lines, int line) {
    int start = 0;
    for (int i = 0; i < line && i < lines.size(); ++i)
        start += lines.at(i).size();
    return start;
}

// The line holding a body offset; the last line for an offset past the end.
int lineHoldingOffset(const QStringList& lines, int offset) {
    int start = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (offset < start + lines.at(i).size())
            return i;
        start += lines.at(i).size();
    }
    return std::max(0, static_cast<int>(lines.size()) - 1);
}

struct Point {
    int row;
    int x;
    int y;
};

}  // namespace

void VLHistoryListModel::setRowGeometry(const QVector<int>& tops, const QVector<int>& heights) {
    m_rowTops = tops;
    m_rowHeights = heights;
}

int VLHistoryListModel::rowTop(int row) const { return row >= 0 && row < m_rowTops.size() ? m_rowTops.at(row) : 0; }

int VLHistoryListModel::rowBottom(int row) const {
    return rowTop(row) + (row >= 0 && row < m_rowHeights.size() ? m_rowHeights.at(row) : 0);
}

int VLHistoryListModel::rowForKey(const QString& uid) const { return uid.isNull() ? -1 : m_rowByUid.value(uid, -1); }

void VLHistoryListModel::setPressPoint(const QPoint& point, int row) {
    m_pressPoint = point;
    m_pressRow = row;
}

VLHistoryListModel::LinePosition VLHistoryListModel::lineAtPoint(int row, int y, bool downward) const {
    const QVariantMap& values = m_rows.at(row);
    const bool first = values.value(QStringLiteral("isFirstMessage")).toBool();
    const int textTop = rowTop(row) + (first ? m_firstTextTop : m_nonFirstTextTop);
    const int step = std::max(1, m_lineHeight + m_lineSpacing);
    const int n = linesOf(values).size();
    if (y <= textTop)
        return {-1, 0};
    int k = 0;
    while (k < n && textTop + (k + 1) * step < y)
        ++k;
    if (k >= n)
        return {n, 0};
    const int reach = downward ? static_cast<int>(std::ceil(m_lineHeight / 3.0))
                               : static_cast<int>(std::ceil(m_lineHeight * 9 / 10.0));
    return {k, y < textTop + k * step + reach ? 1 : 2};
}

VLHistoryListModel::CharRange VLHistoryListModel::wholeLine(int row, int line) const {
    CharRange range;
    const QVariantMap& values = m_rows.at(row);
    const QStringList trimmed = trimmedLinesOf(values);
    if (line < 0 || line >= trimmed.size())
        return range;
    const int start = lineStart(linesOf(values), line);
    range.first = 0;
    range.last = trimmed.at(line).size() - 1;
    range.firstOffset = start;
    range.lastOffset = start + range.last;
    return range;
}

VLHistoryListModel::CharRange VLHistoryListModel::charRangeAtPoint(int row, int line, int x, bool isTop,
                                                                   bool sameLine) const {
    CharRange none;
    const QVariantMap& values = m_rows.at(row);
    const QStringList lines = linesOf(values);
    const QStringList trimmed = trimmedLinesOf(values);
    if (line < 0 || line >= lines.size() || line >= trimmed.size())
        return none;
    const QString text = trimmed.at(line);
    const int start = lineStart(lines, line);
    const int length = text.size();
    auto range = [start](int first, int last) {
        CharRange answer;
        answer.first = first;
        answer.last = last;
        answer.firstOffset = start + first;
        answer.lastOffset = start + last;
        return answer;
    };
    if (x > m_textLeft) {
        int cursor = length;
        if (x < m_textLeft + m_textWidth) {
            QTextLayout layout(text, m_textFont);
            layout.beginLayout();
            QTextLine textLine = layout.createLine();
            if (textLine.isValid()) {
                textLine.setLineWidth(m_textWidth);
                cursor = textLine.xToCursor(x - m_textLeft, QTextLine::CursorBetweenCharacters);
            }
            layout.endLayout();
        }
        if (cursor < length)
            return isTop ? range(cursor, length - 1) : range(0, cursor);
        if (isTop && !sameLine)
            return none;
        return range(0, length - 1);
    }
    if (isTop || sameLine)
        return range(0, length - 1);
    return none;
}

void VLHistoryListModel::setDragPoint(const QPoint& point, int row) {
    m_dragPoint = point;
    m_dragRow = row;
    if (m_dragPoint == m_pressPoint) {
        clearSelection(true);
        return;
    }
    const int count = m_rows.size();
    Point press{m_pressRow, m_pressPoint.x(), m_pressPoint.y()};
    Point drag{m_dragRow, m_dragPoint.x(), m_dragPoint.y()};
    if (press.row >= count)
        press.row = -1;
    if (drag.row >= count)
        drag.row = -1;

    // Points on no row are placed onto the highest or the lowest row.
    const int top = count > 0 ? rowTop(count - 1) : 0;
    int length = 0;
    for (int i = 0; i < count && i < m_rowHeights.size(); ++i)
        length += m_rowHeights.at(i);
    if (press.row < 0 || drag.row < 0) {
        bool placed = false;
        if (press.y < top) {
            if (drag.y < top) {
                clearSelection(true);
                return;
            }
            if (press.row < 0) {
                press = {count - 1, press.x, top};
                placed = drag.row >= 0;
            }
        } else if (press.row < 0) {
            if (press.y > length) {
                press = {0, press.x, length};
                placed = drag.row >= 0;
            } else if (drag.row >= 0) {
                clearSelection(true);
                return;
            }
        }
        if (!placed && drag.row < 0) {
            if (drag.y < top) {
                if (count == 0) {
                    clearSelection(true);
                    return;
                }
                drag = {count - 1, drag.x, top};
            } else if (drag.y < length) {
                clearSelection(true);
                return;
            } else {
                drag = {0, drag.x, length};
            }
        }
        if (press.row < 0) {
            clearSelection(true);
            return;
        }
    }

    const bool upward = drag.y < press.y;
    Point upper = upward ? drag : press;
    Point lower = upward ? press : drag;

    // The upper point moves down onto a message, the lower one up, not past the upper one.
    int found = -1;
    for (int i = upper.row; i >= 0; --i)
        if (isMessage(m_rows.at(i))) {
            found = i;
            break;
        }
    if (found < 0) {
        clearSelection(true);
        return;
    }
    if (found != upper.row)
        upper = {found, 0, rowTop(found)};
    found = -1;
    for (int i = lower.row; i <= upper.row && i < count; ++i)
        if (isMessage(m_rows.at(i))) {
            found = i;
            break;
        }
    if (found < 0) {
        clearSelection(true);
        return;
    }
    if (found != lower.row)
        lower = {found, 0, rowBottom(lower.row)};

    const LinePosition up = lineAtPoint(upper.row, upper.y, !upward);
    const LinePosition low = lineAtPoint(lower.row, lower.y, !upward);
    const int upperLines = linesOf(m_rows.at(upper.row)).size();
    const bool oneMessage = upper.row == lower.row;
    int upperTop = up.line;
    int upperBottom = upperLines - 1;
    int lowerTop = 0;
    int lowerBottom = low.line;
    if (oneMessage) {
        if (up.line == low.line) {
            upperTop = upperBottom = up.line;
        } else if (!upward) {
            upperBottom = low.part != 2 ? low.line - 1 : low.line;
            upperTop = up.line == -1 && upperBottom >= 0 ? 0 : up.line;
        } else {
            upperTop = up.part != 1 ? up.line + 1 : up.line;
            upperBottom = low.line;
        }
        lowerTop = upperTop;
        lowerBottom = upperBottom;
    } else if (!upward) {
        if (low.part != 2 && low.line <= 0) {
            lowerTop = lowerBottom = -1;
        } else {
            lowerBottom = low.part != 2 ? low.line - 1 : low.line;
        }
    } else {
        lowerTop = low.line < 0 ? -1 : 0;
        lowerBottom = low.line;
        if (up.line >= upperLines - 1 && up.part != 1)
            upperTop = upperBottom = -1;
        else
            upperTop = up.part != 1 ? up.line + 1 : up.line;
    }
    const bool sameLine = oneMessage && upperTop == upperBottom;

    auto fresh = [](const QString& uid, int topLine, int bottomLine) {
        VLHistorySelectionAnchor anchor;
        anchor.messageUid = uid;
        anchor.topLine = topLine;
        anchor.bottomLine = bottomLine;
        anchor.topFirstChar = anchor.topLastChar = anchor.topFirstOffset = anchor.topLastOffset = -1;
        anchor.bottomFirstChar = anchor.bottomLastChar = anchor.bottomFirstOffset = anchor.bottomLastOffset = -1;
        return anchor;
    };
    VLHistorySelectionAnchor upperAnchor = fresh(rowKey(m_rows.at(upper.row)), upperTop, upperBottom);
    VLHistorySelectionAnchor lowerAnchor = fresh(rowKey(m_rows.at(lower.row)), lowerTop, lowerBottom);

    const CharRange topRange = charRangeAtPoint(upper.row, upperAnchor.topLine, upper.x, true, sameLine);
    if (topRange.isEmpty()) {
        upperAnchor.topLine += 1;
        setHistoryAnchorBottom(upperAnchor, wholeLine(upper.row, upperLines - 1), 0,
                               lastBodyOffset(m_rows.at(upper.row)));
    } else {
        upperAnchor.hasTopRange = true;
        setHistoryAnchorTop(upperAnchor, topRange);
    }

    const CharRange bottomRange = charRangeAtPoint(lower.row, lowerAnchor.bottomLine, lower.x, false, sameLine);
    if (bottomRange.isEmpty()) {
        if (low.part == 1 || low.part == 2) {
            const int lowerLines = linesOf(m_rows.at(lower.row)).size();
            lowerAnchor.bottomLine -= 1;
            setHistoryAnchorTop(lowerAnchor, wholeLine(lower.row, 0));
            setHistoryAnchorBottom(lowerAnchor, wholeLine(lower.row, lowerLines - 1), 0,
                                   lastBodyOffset(m_rows.at(lower.row)));
        }
    } else {
        lowerAnchor.hasBottomRange = true;
        setHistoryAnchorBottom(lowerAnchor, bottomRange, bottomRange.first, bottomRange.lastOffset);
    }

    if (oneMessage) {
        upperAnchor.hasBottomRange = lowerAnchor.hasBottomRange;
        upperAnchor.bottomFirstChar = lowerAnchor.bottomFirstChar;
        upperAnchor.bottomLastChar = lowerAnchor.bottomLastChar;
        upperAnchor.bottomLastOffset = lowerAnchor.bottomLastOffset;
        lowerAnchor = upperAnchor;
    }
    setSelection(upperAnchor, lowerAnchor);
}

void VLHistoryListModel::markRow(int row, const VLHistorySelectionAnchor& anchor) {
    if (row < 0 || row >= m_rows.size() || !isMessage(m_rows.at(row)))
        return;
    QVariantMap& values = m_rows[row];
    values.insert(key(kTopLine), anchor.topLine);
    values.insert(key(kBottomLine), anchor.bottomLine);
    int topFirst = -1;
    int topLast = -1;
    int bottomFirst = -1;
    int bottomLast = -1;
    if (anchor.topLine == anchor.bottomLine) {
        if (anchor.hasTopRange && !anchor.hasBottomRange) {
            topFirst = anchor.topFirstChar;
            topLast = anchor.topLastChar;
        } else if (anchor.hasBottomRange && !anchor.hasTopRange) {
            topFirst = anchor.bottomFirstChar;
            topLast = anchor.bottomLastChar;
        } else {
            topFirst = std::min(anchor.topFirstChar, anchor.bottomLastChar);
            topLast = std::max(anchor.topFirstChar, anchor.bottomLastChar);
        }
    } else {
        if (anchor.hasTopRange) {
            topFirst = anchor.topFirstChar;
            topLast = anchor.topLastChar;
        }
        if (anchor.hasBottomRange) {
            bottomFirst = anchor.bottomFirstChar;
            bottomLast = anchor.bottomLastChar;
        }
    }
    values.insert(key(kTopFirst), topFirst);
    values.insert(key(kTopLast), topLast);
    values.insert(key(kBottomFirst), bottomFirst);
    values.insert(key(kBottomLast), bottomLast);
}

void VLHistoryListModel::unmarkRow(int row, int top, int bottom) {
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap& values = m_rows[row];
    values.insert(key(kTopLine), top);
    values.insert(key(kBottomLine), bottom);
    for (const char* name : {kTopFirst, kTopLast, kBottomFirst, kBottomLast})
        values.insert(key(name), -1);
}

void VLHistoryListModel::setSelection(const VLHistorySelectionAnchor& top, const VLHistorySelectionAnchor& bottom) {
    // The anchors may be the current ones, which clearing empties.
    const VLHistorySelectionAnchor newTop = top;
    const VLHistorySelectionAnchor newBottom = bottom;
    const int a = rowForKey(newTop.messageUid);
    const int b = rowForKey(newBottom.messageUid);
    clearSelection(false);
    if (a < 0 || b < 0)
        return;
    int previousA = rowForKey(m_previousTopAnchor.messageUid);
    int previousB = rowForKey(m_previousBottomAnchor.messageUid);
    if (previousA < 0 || previousB < 0) {
        previousA = a;
        previousB = b;
    }
    m_topAnchor = newTop;
    m_bottomAnchor = newBottom;
    markRow(a, m_topAnchor);
    if (a != b) {
        // Every row between is selected on all its lines, day separators included.
        for (int row = a - 1; row > b; --row)
            unmarkRow(row, 0, kAllLines);
        markRow(b, m_bottomAnchor);
    }
    const int first = std::max(0, std::min(previousB, b));
    const int last = std::min(static_cast<int>(m_rows.size()) - 1, std::max(previousA, a));
    if (first <= last)
        Q_EMIT dataChanged(index(first, 0), index(last, 0));
}

void VLHistoryListModel::reapplySelection() {
    if (m_topAnchor.isSet() && m_bottomAnchor.isSet())
        setSelection(m_topAnchor, m_bottomAnchor);
}

void VLHistoryListModel::clearSelection(bool repaint) {
    // Nothing selected: the previous anchors keep naming the rows last marked, so that the next
    // marking repaints them too, rather than being overwritten with nothing.
    if (!m_topAnchor.isSet() || !m_bottomAnchor.isSet())
        return;
    const int a = rowForKey(m_topAnchor.messageUid);
    const int b = rowForKey(m_bottomAnchor.messageUid);
    if (a >= 0 && b >= 0)
        for (int row = std::max(a, b); row >= std::min(a, b); --row)
            unmarkRow(row, -1, -1);
    m_previousTopAnchor = m_topAnchor;
    m_previousBottomAnchor = m_bottomAnchor;
    m_topAnchor = VLHistorySelectionAnchor();
    m_bottomAnchor = VLHistorySelectionAnchor();
    if (repaint && a >= 0 && b >= 0)
        Q_EMIT dataChanged(index(std::min(a, b), 0), index(std::max(a, b), 0));
}

void VLHistoryListModel::resetSelection() {
    clearSelection(true);
    m_pressPoint = QPoint(-1, -1);
    m_dragPoint = QPoint(-1, -1);
    m_pressRow = -1;
    m_dragRow = -1;
}

bool VLHistoryListModel::hasSelection() const {
    return rowForKey(m_topAnchor.messageUid) >= 0 && rowForKey(m_bottomAnchor.messageUid) >= 0;
}

void VLHistoryListModel::relayoutSelection() {
    const int a = rowForKey(m_topAnchor.messageUid);
    const int b = rowForKey(m_bottomAnchor.messageUid);
    if (a < 0 || b < 0) {
        clearSelection(true);
        return;
    }
    auto follow = [](VLHistorySelectionAnchor anchor, const QVariantMap& row) {
        const QStringList lines = linesOf(row);
        const QStringList trimmed = trimmedLinesOf(row);
        if (lines.isEmpty())
            return anchor;
        // A side without an offset (its point lay past the text) keeps its line: deriving one from
        // offset -1 would select the message's first line where nothing was selected.
        if (anchor.topFirstOffset >= 0) {
            anchor.topLine = lineHoldingOffset(lines, anchor.topFirstOffset);
            const int start = lineStart(lines, anchor.topLine);
            const int length = anchor.topLine < trimmed.size() ? trimmed.at(anchor.topLine).size() : 0;
            anchor.topFirstChar = anchor.topFirstOffset - start;
            anchor.topLastChar = std::min(length - 1, anchor.topLastOffset - start);
        }
        if (anchor.bottomLastOffset >= 0) {
            anchor.bottomLine = lineHoldingOffset(lines, anchor.bottomLastOffset);
            anchor.bottomFirstChar = 0;
            anchor.bottomLastChar = anchor.bottomLastOffset - lineStart(lines, anchor.bottomLine);
        }
        return anchor;
    };
    setSelection(follow(m_topAnchor, m_rows.at(a)), follow(m_bottomAnchor, m_rows.at(b)));
}

void VLHistoryListModel::renameAnchors(const QString& from, const QString& to) {
    for (VLHistorySelectionAnchor* anchor :
         {&m_topAnchor, &m_bottomAnchor, &m_previousTopAnchor, &m_previousBottomAnchor})
        if (anchor->messageUid == from)
            anchor->messageUid = to;
}

QString VLHistoryListModel::selectedText() const {
    const int a = rowForKey(m_topAnchor.messageUid);
    const int b = rowForKey(m_bottomAnchor.messageUid);
    if (a < 0 || b < 0)
        return QString();
    const int first = std::max(a, b);
    const int last = std::min(a, b);
    QString text;
    for (int row = first; row >= last; --row) {
        const QVariantMap& values = m_rows.at(row);
        if (!isMessage(values))
            continue;
        const QString body = values.value(QStringLiteral("body")).toString();
        QString part;
        if (a == b) {
            const VLHistorySelectionAnchor& anchor = m_topAnchor;
            int m = anchor.topFirstOffset;
            int l = anchor.bottomLastOffset;
            if (anchor.hasTopRange && !anchor.hasBottomRange) {
                l = anchor.topLastOffset;
            } else if (anchor.hasBottomRange && !anchor.hasTopRange) {
                m = anchor.bottomFirstOffset;
            } else if (m > l) {
                std::swap(m, l);
            }
            part = body.mid(m, l - m + 1);
        } else if (row == a) {
            part = body.mid(std::max(0, m_topAnchor.topFirstOffset));
        } else if (row == b) {
            part = body.mid(m_bottomAnchor.topFirstOffset,
                            m_bottomAnchor.bottomLastOffset - m_bottomAnchor.topFirstOffset + 1);
        } else {
            part = body;
        }
        text += values.value(QStringLiteral("header")).toString() + QStringLiteral(" [") +
                values.value(QStringLiteral("time")).toString() + QStringLiteral("]:\r\n");
        text += QLatin1Char('\t') + part;
        if (row != last)
            text += QStringLiteral("\r\n");
    }
    return text;
}

void VLHistoryListModel::copySelection() {
    if (!hasSelection())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(selectedText(), QClipboard::Clipboard);
}
