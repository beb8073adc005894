// The desktop's icon for a file's type as PNG bytes of a set size, with the distinct pictures
// numbered so that the remote file service sends each only once.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>

class KMutableDictionary;
class KString;

K_CLASS_STATICS(KFileIconExtractor);
K_CLASS_STATICS(KFileIconExtractorLinux);

class KFileIconExtractor : public KInherits<KObject, KFileIconExtractor_statics::typeNameVal> {
public:
    virtual void setIconSize(double width, double height) = 0;
    virtual KSmartPtr<KData> iconDataForPath(KString* path) { return pngDataForPath(path); }
    // Null for a null path.
    virtual KSmartPtr<KData> pngDataForPath(KString* path) = 0;
    // The picture, and whether it was handed out before with which number (known and index
    // are left alone when there is no picture).
    virtual KSmartPtr<KData> iconForPath(KString* path, bool* known, int32_t* index) = 0;
};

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
