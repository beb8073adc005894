#include "filemanager/VLFXEntryOrdering.h"

#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <algorithm>
#include <utility>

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

KSmartPtr<KDate> dateFor(KDictionary* entry, const char* key) { return entry ? entry->dateForKey(KSTR(key)) : nullptr; }

int64_t compareNumbers(KNumber* a, KNumber* b) {
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    return a->compare(b);
}

}  // namespace

// What the orders read of an entry, looked up once: a sort compares every entry many times.
// The pointers are the dictionary's own values, valid while the dictionary lives.
struct VLFXEntryOrdering::Fields {
    explicit Fields(KDictionary* entry) {
        KSmartPtr<KNumber> flag = numberFor(entry, "isDir");
        folder = flag && flag->boolValue();
        name = stringFor(entry, "name").get();
        size = numberFor(entry, "size").get();
        KSmartPtr<KNumber> notReady = numberFor(entry, "isSizeNotReady");
        dirSize = numberFor(entry, "dirSize").get();
        sized = !(notReady && notReady->boolValue()) && dirSize;
        creationDate = dateFor(entry, "creationDate").get();
        modificationDate = dateFor(entry, "modificationDate").get();
    }

    bool folder = false;
    KString* name = nullptr;
    KNumber* size = nullptr;
    KNumber* dirSize = nullptr;
    bool sized = false;
    KDate* creationDate = nullptr;
    KDate* modificationDate = nullptr;
};

namespace {

using Fields = VLFXEntryOrdering::Fields;

// Folders before everything else, whatever the direction; 0 when both or neither are folders.
int64_t foldersFirst(const Fields& a, const Fields& b) {
    if (a.folder == b.folder)
        return 0;
    return a.folder ? -1 : 1;
}

int64_t byName(const Fields& a, const Fields& b, bool ascending) {
    if (int64_t folders = foldersFirst(a, b))
        return folders;
    return ascending ? KString::compareStrings(a.name, b.name, KStringCaseInsensitiveSearch)
                     : KString::compareStrings(b.name, a.name, KStringCaseInsensitiveSearch);
}

int64_t bySize(const Fields& a, const Fields& b, bool ascending) {
    if (int64_t folders = foldersFirst(a, b))
        return folders;
    if (!a.folder)
        return ascending ? compareNumbers(a.size, b.size) : compareNumbers(b.size, a.size);
    if (a.sized && b.sized) {
        if (a.dirSize->unsignedLongLongValue() != b.dirSize->unsignedLongLongValue())
            return ascending ? compareNumbers(a.dirSize, b.dirSize) : compareNumbers(b.dirSize, a.dirSize);
    } else if (a.sized != b.sized) {
        return a.sized ? -1 : 1;
    }
    // Folders of one size, or none measured yet: by name as it is written, in one direction.
    return KString::compareStrings(a.name, b.name, 0);
}

int64_t byDate(const Fields& a, const Fields& b, bool ascending, KDate* Fields::*date) {
    KDate* dateA = a.*date;
    KDate* dateB = b.*date;
    if (dateA && dateB)
        return ascending ? KDate::compare(dateA, dateB) : KDate::compare(dateB, dateA);
    if (dateA)
        return -1;
    if (dateB)
        return 1;
    return byName(a, b, ascending);
}

using FieldsOrder = int64_t (*)(const Fields&, const Fields&, bool);

int64_t byCreationDate(const Fields& a, const Fields& b, bool ascending) {
    return byDate(a, b, ascending, &Fields::creationDate);
}

int64_t byModificationDate(const Fields& a, const Fields& b, bool ascending) {
    return byDate(a, b, ascending, &Fields::modificationDate);
}

// "size", "cDate", "mDate"; any other key, null included, is the name.
FieldsOrder orderForKey(KString* sortKey) {
    if (sortKey) {
        if (sortKey->compare(KSTR("size")) == 0)
            return bySize;
        if (sortKey->compare(KSTR("cDate")) == 0)
            return byCreationDate;
        if (sortKey->compare(KSTR("mDate")) == 0)
            return byModificationDate;
    }
    return byName;
}

}  // namespace

int64_t VLFXEntryOrdering::compareByName(KDictionary* a, KDictionary* b, bool ascending) {
    return byName(Fields(a), Fields(b), ascending);
}

int64_t VLFXEntryOrdering::compareBySize(KDictionary* a, KDictionary* b, bool ascending) {
    return bySize(Fields(a), Fields(b), ascending);
}

int64_t VLFXEntryOrdering::compareByCreationDate(KDictionary* a, KDictionary* b, bool ascending) {
    return byCreationDate(Fields(a), Fields(b), ascending);
}

int64_t VLFXEntryOrdering::compareByModificationDate(KDictionary* a, KDictionary* b, bool ascending) {
    return byModificationDate(Fields(a), Fields(b), ascending);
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
    return orderForKey(sortKey)(Fields(a), Fields(b), ascending);
}

void VLFXEntryOrdering::sortEntries(std::vector<KSmartPtr<KDictionary>>& entries, KString* sortKey, bool ascending) {
    std::vector<std::pair<Fields, KDictionary*>> keyed;
    keyed.reserve(entries.size());
    for (const KSmartPtr<KDictionary>& entry : entries)
        keyed.emplace_back(Fields(entry.get()), entry.get());
    const FieldsOrder order = orderForKey(sortKey);
    std::sort(keyed.begin(), keyed.end(),
              [&](const auto& a, const auto& b) { return order(a.first, b.first, ascending) < 0; });
    std::vector<KSmartPtr<KDictionary>> sorted;
    sorted.reserve(keyed.size());
    for (const auto& item : keyed)
        sorted.emplace_back(item.second);
    entries.swap(sorted);
}
