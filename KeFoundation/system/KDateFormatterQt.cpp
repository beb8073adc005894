#include "system/KDateFormatterQt.h"

#include "core/KDate.h"
#include "core/KString.h"
#include "system/KLocalize.h"

#include <QDateTime>
#include <QLocale>

void KDateFormatterQt::setDateFormat(KString* pattern) { m_format = pattern; }

KSmartPtr<KDate> KDateFormatterQt::dateFromString(KString* text) {
    if (!text)
        return nullptr;
    const QString qtext = qStringFromKString(text);
    // The system locale's short form is what Qt's SystemLocaleDate stood for.
    const QDateTime parsed = m_format ? QDateTime::fromString(qtext, qStringFromKString(m_format.get()))
                                      : QLocale::system().toDateTime(qtext, QLocale::ShortFormat);
    if (!parsed.isValid())
        return nullptr;
    const QDate day = parsed.date();
    const QTime time = parsed.time();
    return KDate::dateWithComponents(day.day(), day.month(), day.year(), time.hour(), time.minute(), time.second(),
                                     false);
}

KSmartPtr<KString> KDateFormatterQt::stringFromDate(KDate* date) {
    if (!date)
        return nullptr;
    int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, weekday = 0;
    if (date->getComponents(false, &day, &month, &year, &hour, &minute, &second, &weekday) < 0)
        return nullptr;
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second, 0), Qt::LocalTime);
    const QString text = m_format ? local.toString(qStringFromKString(m_format.get()))
                                  : QLocale::system().toString(local, QLocale::ShortFormat);
    return kStringFromQString(text);
}
