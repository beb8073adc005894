// The orders of the file manager's panes: entry dictionaries of a folder by name, size or date
// (folders first where the key says so, with the tie-breaks users expect), and shares with local
// drives first. Each comparison answers negative, zero or positive.
#pragma once
#include "core/KObject.h"

#include <cstdint>
#include <vector>

class KDictionary;
class KString;

class VLFXEntryOrdering {
public:
    // "size", "cDate", "mDate"; any other key, null included, sorts by name.
    static int64_t compareEntries(KString* sortKey, bool ascending, KDictionary* a, KDictionary* b);
    static int64_t compareByName(KDictionary* a, KDictionary* b, bool ascending);
    static int64_t compareBySize(KDictionary* a, KDictionary* b, bool ascending);
    static int64_t compareByCreationDate(KDictionary* a, KDictionary* b, bool ascending);
    static int64_t compareByModificationDate(KDictionary* a, KDictionary* b, bool ascending);
    // Shares whose "shareFlags" carry the local-drive bit first, then by native path.
    static int64_t compareShares(KDictionary* a, KDictionary* b, bool ascending);
    // The entries in the order of compareEntries, each entry's values read once.
    static void sortEntries(std::vector<KSmartPtr<KDictionary>>& entries, KString* sortKey, bool ascending);

    struct Fields;

    static constexpr uint32_t kShareFlagLocalDrive = 4;
};
