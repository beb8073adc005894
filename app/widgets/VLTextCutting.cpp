#include "widgets/VLTextCutting.h"

#include <QTextBoundaryFinder>

QString fillClusters(const QString& prefix, const QString& text, const QString& suffix, const QFontMetrics& metrics,
                     int width) {
    QString result = prefix;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    for (int end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        const QString candidate = result + text.mid(start, end - start);
        if (metrics.horizontalAdvance(candidate + suffix) > width)
            break;
        result = candidate;
        start = end;
    }
    return result;
}

QString cutText(const QString& text, const QFontMetrics& metrics, int width) {
    if (width >= metrics.horizontalAdvance(text))
        return text;
    const QString dots = QStringLiteral("...");
    return fillClusters(QString(), text, dots, metrics, width) + dots;
}
