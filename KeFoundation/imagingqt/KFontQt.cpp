#include "imagingqt/KFontQt.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "system/KLocalize.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>

KFontQt::KFontQt() : m_font(), m_metrics(m_font) {
    int pixelSize = m_font.pixelSize();
    setFields(kStringFromQString(m_font.family()), float(pixelSize), 0, false);
}

KResult KFontQt::initWithName(KString* name, uint32_t style, bool monospace, float size) {
    if (!name || !(size >= 0))
        return KResultInvalidArguments;
    // Qt loads fonts through the GUI application's platform; without one a font could not
    // measure anything, and Qt would end the process on the first try.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return KResultFail;
    QFont font(qStringFromKString(name), -1, -1, style == 2 || style == 3);
    font.setWeight(style == 1 || style == 3 ? QFont::Bold : QFont::Normal);
    font.setStyleHint(monospace ? QFont::Monospace : QFont::System, QFont::PreferDefault);
    double integral = 0;
    double fraction = std::modf(double(size), &integral);
    if (std::fabs(fraction) > 0.0001)
        logMessage("KFontQt", nullptr, kLogDebug, "Invalid font size. %f (has a large fractional part)", double(size));
    setFields(name, size, style, monospace);
    // Qt takes whole pixels only; beyond its range the largest it takes.
    font.setPixelSize(integral < 1.0e6 ? int(integral) : 1000000);
    m_font = font;
    m_metrics = QFontMetricsF(m_font);
    return KResultOK;
}

KSmartPtr<KString> KFontQt::systemFontName() {
    return kStringFromQString(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

KSmartPtr<KString> KFontQt::boldSystemFontName() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Bold);
    return kStringFromQString(font.family());
}
