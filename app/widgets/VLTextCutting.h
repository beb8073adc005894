// Cutting a text to a width: the text whole when it fits, else as many leading characters as fit
// with "..." after them. Characters are whole grapheme clusters, so a surrogate pair or a base
// letter with its combining marks is never split.
#pragma once

#include <QFontMetrics>
#include <QString>

QString cutText(const QString& text, const QFontMetrics& metrics, int width);
// The longest run of leading clusters of `text` that, followed by `suffix`, fits `width`
// (measured as a whole), appended to `prefix`.
QString fillClusters(const QString& prefix, const QString& text, const QString& suffix, const QFontMetrics& metrics,
                     int width);
