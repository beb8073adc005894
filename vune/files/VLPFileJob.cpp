#include "files/VLPFileJob.h"

#include "system/KFileManager.h"

uint8_t VLPFileDirEntry::typeForFileType(KString* fileType) {
    if (!fileType)
        return TypeOther;
    // In the order of the codes 1 to 7.
    static const char* const names[] = {
        kKFileManagerFileTypeDirectory, kKFileManagerFileTypeRegular,          kKFileManagerFileTypeSymbolicLink,
        kKFileManagerFileTypeSocket,    kKFileManagerFileTypeCharacterSpecial, kKFileManagerFileTypeBlockSpecial,
        kKFileManagerFileTypeFIFO,
    };
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i) {
        if (KString::stringsEqual(fileType, KSTR(names[i])))
            return static_cast<uint8_t>(i + 1);
    }
    return TypeOther;
}

KSmartPtr<KString> VLPFileDirEntry::description() {
    return KString::stringWithUTF8Format("<FileDirEntry: type 0x%02x, size %lld, [%K], c: %K, m: %K>\n",
                                         static_cast<unsigned>(type), static_cast<long long>(size),
                                         static_cast<KObject*>(name.get()), static_cast<KObject*>(creationDate.get()),
                                         static_cast<KObject*>(modificationDate.get()));
}
