#include "imaging/KBitmapPlatform.h"

void* KBitmapPlatform::queryClass(const char* name) {
    if (name == MObject_statics::typeNameVal || name == MBitmapDrawing_statics::typeNameVal)
        return static_cast<MBitmapDrawing*>(this);
    return KInheritsImplementsN::queryClass(name);
}
