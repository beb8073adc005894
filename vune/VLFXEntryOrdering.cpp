#include "VLFXEntryOrdering.h"

#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

namespace {

KSmartPtr<KObject> value(KDictionary* entry, const char* key) {
    return entry ? entry->objectForKey(KSTR(key)) : nullptr;
}

KSmartPtr<KNumber> numberFor(KDictionary* entry, const char* key) {
    KSmartPtr<KObject> object = value(entry, key);
    return KSmartPtr<KNumber>(kQueryClass<KNumber>(object.get()));
}

KSmartPtr<KString> stringFor(KDictionary* entry, const char* key) {
    KSmartPtr<KObject> object = value(entry, key);
    return KSmartPtr<KString>(kQueryClass<KString>(object.get()));
}

KSmartPtr<KDate> dateFor(KDictionary* entry, const char* key) {
    KSmartPtr<KObject> object = value(entry, key);
    return KSmartPtr<KDate>(kQueryClass<KDate>(object.get()));
}

bool isFolder(KDictionary* entry) {
    KSmartPtr<KNumber> flag = numberFor(entry, "isDir");
    return flag && flag->boolValue();
}

int64_t compareNumbers(KNumber* a, KNumber* b) {
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return a->compare(b);
}

// Folders before everything else, whatever the direction; 0 when both or neither are folders.
int64_t foldersFirst(KDictionary* a, KDictionary* b) {
    bool folderA = isFolder(a);
    bool folderB = isFolder(b);
    if (folderA == folderB)
        return 0;
    return folderA ? -1 : 1;
}

bool isSized(KDictionary* folder) {
    KSmartPtr<KNumber> notReady = numberFor(folder, "isSizeNotReady");
    if (notReady && notReady->boolValue())
        return false;
    return static_cast<bool>(numberFor(folder, "dirSize"));
}

int64_t compareByDate(KDictionary* a, KDictionary* b, bool ascending, const char* key) {
    KSmartPtr<KDate> dateA = dateFor(a, key);
    KSmartPtr<KDate> dateB = dateFor(b, key);
    if (dateA && dateB)
        return ascending ? KDate::compare(dateA, dateB) : KDate::compare(dateB, dateA);
    if (dateA)
        return -1;
    if (dateB)
        return 1;
    return VLFXEntryOrdering::compareByName(a, b, ascending);
}

}  // namespace

int64_t VLFXEntryOrdering::compareByName(KDictionary* a, KDictionary* b, bool ascending) {
    if (int64_t folders = foldersFirst(a, b))
        return folders;
    KSmartPtr<KString> nameA = stringFor(a, "name");
    KSmartPtr<KString> nameB = stringFor(b, "name");
    return ascending ? KString::compareStrings(nameA, nameB, KStringCaseInsensitiveSearch)
                     : KString::compareStrings(nameB, nameA, KStringCaseInsensitiveSearch);
}

int64_t VLFXEntryOrdering::compareBySize(KDictionary* a, KDictionary* b, bool ascending) {
    if (int64_t folders = foldersFirst(a, b))
        return folders;
    if (!isFolder(a)) {
        KSmartPtr<KNumber> sizeA = numberFor(a, "size");
        KSmartPtr<KNumber> sizeB = numberFor(b, "size");
        return ascending ? compareNumbers(sizeA, sizeB) : compareNumbers(sizeB, sizeA);
    }
    bool sizedA = isSized(a);
    bool sizedB = isSized(b);
    if (sizedA && sizedB) {
        KSmartPtr<KNumber> sizeA = numberFor(a, "dirSize");
        KSmartPtr<KNumber> sizeB = numberFor(b, "dirSize");
        if (sizeA->unsignedLongLongValue() != sizeB->unsignedLongLongValue())
            return ascending ? compareNumbers(sizeA, sizeB) : compareNumbers(sizeB, sizeA);
    } else if (sizedA != sizedB) {
        return sizedA ? -1 : 1;
    }
    // Folders of one size, or none measured yet: by name as it is written, in one direction.
    return KString::compareStrings(stringFor(a, "name"), stringFor(b, "name"), 0);
}

int64_t VLFXEntryOrdering::compareByCreationDate(KDictionary* a, KDictionary* b, bool ascending) {
    return compareByDate(a, b, ascending, "creationDate");
}

int64_t VLFXEntryOrdering::compareByModificationDate(KDictionary* a, KDictionary* b, bool ascending) {
    return compareByDate(a, b, ascending, "modificationDate");
}

int64_t VLFXEntryOrdering::compareShares(KDictionary* a, KDictionary* b, bool ascending) {
    KSmartPtr<KNumber> flagsA = numberFor(a, "shareFlags");
    KSmartPtr<KNumber> flagsB = numberFor(b, "shareFlags");
    bool driveA = flagsA && (flagsA->unsignedLongLongValue() & kShareFlagLocalDrive) != 0;
    bool driveB = flagsB && (flagsB->unsignedLongLongValue() & kShareFlagLocalDrive) != 0;
    if (driveA != driveB)
        return driveA ? -1 : 1;
    KSmartPtr<KString> pathA = stringFor(a, "shareNativePath");
    KSmartPtr<KString> pathB = stringFor(b, "shareNativePath");
    return ascending ? KString::compareStrings(pathA, pathB, KStringCaseInsensitiveSearch)
                     : KString::compareStrings(pathB, pathA, KStringCaseInsensitiveSearch);
}

int64_t VLFXEntryOrdering::compareEntries(KString* sortKey, bool ascending, KDictionary* a, KDictionary* b) {
    if (sortKey) {
        if (sortKey->compare(KSTR("size")) == 0)
            return compareBySize(a, b, ascending);
        if (sortKey->compare(KSTR("cDate")) == 0)
            return compareByCreationDate(a, b, ascending);
        if (sortKey->compare(KSTR("mDate")) == 0)
            return compareByModificationDate(a, b, ascending);
    }
    return compareByName(a, b, ascending);
}
