// The desktop's icon for a file's type as PNG bytes of a set size, with the distinct pictures
// numbered so that the remote file service sends each only once. The class factory makes the
// implementation for "KFileIconExtractor" (KFileIconExtractorLinux, widgets/), a new one per user.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KFileIconExtractor);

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
