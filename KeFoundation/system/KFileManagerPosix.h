// The Linux file manager: the class factory's shared "KFileManager". It holds no state; every
// operation works directly on the file system.
#pragma once

#include "system/KFileManager.h"

K_CLASS_STATICS(KFileManagerPosix);

class KFileManagerPosix : public KInherits<KFileManager, KFileManagerPosix_statics::typeNameVal> {
public:
    using KFileManager::enumeratorAtPath;
    using KFileManager::fileExistsAtPath;

    KResult createDirectoryAtPath(KString* path, bool withIntermediateDirectories, KDictionary* attributes) override;
    bool fileExistsAtPath(KString* path, bool traverseLink, bool* isDirectory) override;
    bool isSymbolicLinkAtPath(KString* path) override;
    uint32_t fileTypeAtPath(KString* path) override;
    KSmartPtr<KMutableDictionary> attributesOfItemAtPath(KString* path, KSmartPtr<KError>* error = nullptr) override;
    KResult setAttributesOfItemAtPath(KDictionary* attributes, KString* path) override;
    // The tree is walked without following any symbolic link: a link inside it is removed as a
    // link, never what it points to.
    KResult removeItemAtPath(KString* path) override;
    KSmartPtr<KMutableArray> contentsOfDirectoryAtPath(KString* path, KSmartPtr<KError>* error = nullptr) override;
    KResult enumeratorAtPath(KString* path, KSmartPtr<KDirectoryEnumerator>& enumerator) override;
    KResult copyItemAtPath(KString* source, KString* destination) override;
    KResult moveItemAtPath(KString* source, KString* destination) override;
    KResult createSymbolicLinkAtPath(KString* path, KString* destination) override;
    KResult destinationOfSymbolicLinkAtPath(KString* path, KSmartPtr<KString>& destination) override;
    // Nothing to do on this platform: 0.
    KResult setItemFlagAtPath(KString* path, bool flag) override;

    // The kKFileManagerFileType... name for the type bits of a mode word.
    static KSmartPtr<KString> fileTypeForMode(uint32_t mode);
};
