// The Linux file manager: the class factory's shared "KFileManager". It holds no state; every
// operation works directly on the file system.
#pragma once

#include "KFileManager.h"

K_CLASS_STATICS(KFileManagerPosix);

class KFileManagerPosix : public KInherits<KFileManager, KFileManagerPosix_statics::typeNameVal> {
public:
    using KFileManager::fileExistsAtPath;
    bool fileExistsAtPath(KString* path, bool traverseLink, bool* isDirectory) override;
};
