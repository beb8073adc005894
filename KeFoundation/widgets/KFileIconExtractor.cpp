#include "widgets/KFileIconExtractor.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KLocalize.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStyle>

KFileIconExtractorLinux::KFileIconExtractorLinux() : m_indexes(KMutableDictionary::mutableDictionary()) {}

void KFileIconExtractorLinux::setIconSize(double width, double height) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_width = width;
    m_height = height;
}

KSmartPtr<KData> KFileIconExtractorLinux::pngDataForPath(KString* path) {
    if (!path)
        return nullptr;
    // Qt's icon theme and pixmap cache are not made for several threads at once: callers on
    // several threads take their icons one at a time.
    KLocker<KRecursiveMutex> lock(m_mutex);
    const int width = int(m_width);
    const int height = int(m_height);
    QMimeDatabase database;
    QMimeType type = database.mimeTypeForFile(qStringFromKString(path));
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    // The application style exists only in a widget application; a console process that has
    // none gets the empty picture rather than a crash.
    if (icon.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    QImage image = icon.pixmap(width, height, QIcon::Normal, QIcon::Off).toImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return KData::dataWithBytes(bytes.constData(), uint64_t(bytes.size()));
}

KSmartPtr<KData> KFileIconExtractorLinux::iconForPath(KString* path, bool* known, int32_t* index) {
    KSmartPtr<KData> data = pngDataForPath(path);
    if (!data)
        return nullptr;
    KLocker<KRecursiveMutex> lock(m_mutex);
    KNumber* stored = kQueryClass<KNumber>(m_indexes->objectForKey(data));
    if (stored) {
        if (known)
            *known = true;
        if (index)
            *index = stored->intValue();
    } else {
        if (known)
            *known = false;
        if (index)
            *index = m_nextIndex;
        m_indexes->setObjectForKey(KNumber::numberWithInt(m_nextIndex), data);
        ++m_nextIndex;
    }
    return data;
}
