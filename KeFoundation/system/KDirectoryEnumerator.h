// One level of a directory, one entry name at a time ("." and ".." are never given), with the
// type, size and attributes of the entry last given.
#pragma once

#include "core/KEnumerator.h"

#include <cstdint>

class KDictionary;
class KString;

K_CLASS_STATICS(KDirectoryEnumerator);

class KDirectoryEnumerator : public KInherits<KEnumerator, KDirectoryEnumerator_statics::typeNameVal> {
public:
    // nextObject (KEnumerator) gives the next entry's name as a KString, null at the end.

    // The current entry's size from lstat (a link's own size), or -1.
    virtual int64_t fileSize() = 0;
    // One of the kKFileManagerFileType... names, as the directory listing reports the type;
    // kKFileManagerFileTypeUnknown when it reports none.
    virtual KSmartPtr<KString> fileType() = 0;
    // attributesOfItemAtPath of the current entry, or null.
    virtual KSmartPtr<KDictionary> fileAttributes() = 0;
};
