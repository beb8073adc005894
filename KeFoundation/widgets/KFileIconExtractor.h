// The file-type icons of the desktop, drawn with Qt.
#pragma once

#include "core/KRecursiveMutex.h"
#include "system/KFileIconExtractor.h"

#include <cstdint>

class KMutableDictionary;

K_CLASS_STATICS(KFileIconExtractorLinux);

// Over Qt's MIME database and icon theme; the style's file icon when the theme has none.
class KFileIconExtractorLinux : public KInherits<KFileIconExtractor, KFileIconExtractorLinux_statics::typeNameVal> {
public:
    KFileIconExtractorLinux();

    void setIconSize(double width, double height) override;
    KSmartPtr<KData> pngDataForPath(KString* path) override;
    KSmartPtr<KData> iconForPath(KString* path, bool* known, int32_t* index) override;

private:
    KRecursiveMutex m_mutex;  // guards the table and the counter
    double m_width = 0;
    double m_height = 0;
    int32_t m_nextIndex = 0;
    KSmartPtr<KMutableDictionary> m_indexes;
};
