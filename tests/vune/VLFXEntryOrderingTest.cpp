// The orders of the file manager's panes over a small folder: each key in both directions, the
// folder rules, measured and unmeasured folders, missing dates and the shares order.
#include "filemanager/VLFXEntryOrdering.h"

#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    bool folder = false;
    int64_t size = 0;
    double modified = -1;  // -1: no date
    int64_t dirSize = -1;  // -1: not measured
    bool sizeNotReady = false;
};

KSmartPtr<KMutableDictionary> dictionary(const Entry& e) {
    auto d = KMutableDictionary::mutableDictionary();
    d->setObjectForKey(KString::stringWithUTF8String(e.name.c_str()), KSTR("name"));
    d->setObjectForKey(KNumber::numberWithBool(e.folder), KSTR("isDir"));
    d->setObjectForKey(KNumber::numberWithLongLong(e.size), KSTR("size"));
    if (e.modified >= 0)
        d->setObjectForKey(KDate::dateWithTimeIntervalSince1970(e.modified), KSTR("modificationDate"));
    if (e.dirSize >= 0)
        d->setObjectForKey(KNumber::numberWithUnsignedLongLong(static_cast<uint64_t>(e.dirSize)), KSTR("dirSize"));
    if (e.sizeNotReady)
        d->setObjectForKey(KNumber::numberWithBool(true), KSTR("isSizeNotReady"));
    return d;
}

std::vector<std::string> sorted(const std::vector<Entry>& entries, const char* key, bool ascending) {
    std::vector<KSmartPtr<KMutableDictionary>> rows;
    for (const Entry& e : entries)
        rows.push_back(dictionary(e));
    KSmartPtr<KString> sortKey = KString::stringWithUTF8String(key);
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return VLFXEntryOrdering::compareEntries(sortKey, ascending, a, b) < 0;
    });
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(KString::UTF8String(kQueryClass<KString>(row->objectForKey(KSTR("name")))));
    return names;
}

// The same order as the file manager sorts a whole listing.
std::vector<std::string> sortedWhole(const std::vector<Entry>& entries, const char* key, bool ascending) {
    std::vector<KSmartPtr<KDictionary>> rows;
    for (const Entry& e : entries)
        rows.emplace_back(dictionary(e).get());
    VLFXEntryOrdering::sortEntries(rows, KString::stringWithUTF8String(key), ascending);
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(KString::UTF8String(kQueryClass<KString>(row->objectForKey(KSTR("name")))));
    return names;
}

}  // namespace

TEST(VLFXEntryOrderingTest, EachKeyInBothDirections) {
    const std::vector<Entry> folder = {
        {"beta.txt", false, 30, 300}, {"Alpha", true, 0, 100, 500},  {"alpha.txt", false, 10, -1},
        {"zeta", true, 0, 200, 500},  {"Gamma.bin", false, 20, 100}, {"busy", true, 0, -1, 900, true},
        {"Mid", true, 0, 50, 700},
    };
    struct Case {
        const char* key;
        bool ascending;
        std::vector<std::string> expected;
    } cases[] = {
        {"name", true, {"Alpha", "busy", "Mid", "zeta", "alpha.txt", "beta.txt", "Gamma.bin"}},
        {"name", false, {"zeta", "Mid", "busy", "Alpha", "Gamma.bin", "beta.txt", "alpha.txt"}},
        {"bogus", true, {"Alpha", "busy", "Mid", "zeta", "alpha.txt", "beta.txt", "Gamma.bin"}},
        // Measured folders by size, the same sizes by written name in one direction, the one
        // being measured after them; then the files.
        {"size", true, {"Alpha", "zeta", "Mid", "busy", "alpha.txt", "Gamma.bin", "beta.txt"}},
        {"size", false, {"Mid", "Alpha", "zeta", "busy", "beta.txt", "Gamma.bin", "alpha.txt"}},
        // Dates mix folders and files; entries without one come last, by name.
        {"mDate", true, {"Mid", "Alpha", "Gamma.bin", "zeta", "beta.txt", "busy", "alpha.txt"}},
        {"mDate", false, {"beta.txt", "zeta", "Alpha", "Gamma.bin", "Mid", "busy", "alpha.txt"}},
        {"cDate", true, {"Alpha", "busy", "Mid", "zeta", "alpha.txt", "beta.txt", "Gamma.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.ascending ? " ascending" : " descending"));
        EXPECT_EQ(sorted(folder, c.key, c.ascending), c.expected);
        EXPECT_EQ(sortedWhole(folder, c.key, c.ascending), c.expected);
    }
}

TEST(VLFXEntryOrderingTest, NamesThatDifferInCaseAndFilesOfOneSizeCompareEqual) {
    auto a = dictionary({"Report", false, 5});
    auto b = dictionary({"report", false, 5});
    EXPECT_EQ(VLFXEntryOrdering::compareByName(a, b, true), 0);
    EXPECT_EQ(VLFXEntryOrdering::compareBySize(a, b, false), 0);
}

TEST(VLFXEntryOrderingTest, LocalDrivesComeFirstThenSharesByNativePath) {
    auto share = [](const char* path, uint32_t flags) {
        auto d = KMutableDictionary::mutableDictionary();
        d->setObjectForKey(KString::stringWithUTF8String(path), KSTR("shareNativePath"));
        d->setObjectForKey(KNumber::numberWithUnsignedInt(flags), KSTR("shareFlags"));
        return d;
    };
    auto drive = share("/media/usb", VLFXEntryOrdering::kShareFlagLocalDrive);
    auto documents = share("/home/u/Documents", 1);
    auto desktop = share("/home/u/desktop", 3);
    EXPECT_LT(VLFXEntryOrdering::compareShares(drive, documents, true), 0);
    EXPECT_LT(VLFXEntryOrdering::compareShares(drive, documents, false), 0);
    EXPECT_LT(VLFXEntryOrdering::compareShares(desktop, documents, true), 0);
    EXPECT_GT(VLFXEntryOrdering::compareShares(desktop, documents, false), 0);
}
