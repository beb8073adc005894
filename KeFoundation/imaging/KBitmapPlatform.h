// A bitmap backed by the platform's image type, which can also be drawn on with vector
// operations. Implementations register under "KBitmapPlatform" and are made through
// KBitmap::platformBitmapWithFormat.
#pragma once

#include "imaging/KBitmap.h"
#include "imaging/MBitmapDrawing.h"

K_CLASS_STATICS(KBitmapPlatform);

class KBitmapPlatform : public KInheritsImplements1<KBitmap, MBitmapDrawing, KBitmapPlatform_statics::typeNameVal> {
public:
    KBitmapPlatform() = default;
    ~KBitmapPlatform() override = default;

    // "MObject" answers the drawing interface, as for every interface the bitmap implements.
    void* queryClass(const char* name) override;

    // An opaque drawing context whose meaning belongs to the implementation.
    virtual void setContext(void* context) { (void)context; }
};
