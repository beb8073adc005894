// The Qt font: a QFont and its metrics. The Qt bitmap draws text only with fonts of this class.
#pragma once

#include "imaging/KFont.h"

#include <QFont>
#include <QFontMetricsF>

K_CLASS_STATICS(KFontQt);

class KFontQt : public KInherits<KFont, KFontQt_statics::typeNameVal> {
public:
    // Qt's default font, its family as the name and its pixel size (-1 when Qt sizes it in
    // points).
    KFontQt();
    ~KFontQt() override = default;

    // KResultInvalidArguments for a null name or a negative size, KResultFail without a QGuiApplication. The size is a
    // pixel size; a fractional part is logged and dropped for Qt, the font keeps the given size.
    KResult initWithName(KString* name, uint32_t style, bool monospace, float size) override;
    KSmartPtr<KString> systemFontName() override;
    KSmartPtr<KString> boldSystemFontName() override;
    float descent() override { return float(m_metrics.descent()); }
    // Qt has no cap height: the x-height scaled by the usual ratio stands in.
    float capHeight() override { return float(m_metrics.xHeight() * 1.33); }
    float xHeight() override { return float(m_metrics.xHeight()); }

    const QFont& qtFont() const { return m_font; }
    const QFontMetricsF& qtMetrics() const { return m_metrics; }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
};
