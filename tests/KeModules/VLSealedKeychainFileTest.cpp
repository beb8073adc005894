// The program's keychain over its file: once the start names the file, items outlive the
// process (sealed payloads too), and a file that cannot be opened makes the keychain refuse
// writes instead of keeping secrets it would lose.
#include "KKeychain.h"
#include "KKeychainGeneric.h"
#include "VLSealedKeychain.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include "../KeFoundation/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A null item gives "<null>", so a failed lookup shows up as a readable mismatch in EXPECT_EQ
// instead of a null dereference. The length is passed explicitly because the payload need not end
// in a zero byte.
std::string textOf(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "<null>";
}

const uint8_t kFileKey[16] = {7, 7, 7, 7, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};

// Paths and file key are the same for each call on one directory, so a second keychain opened
// there reads what the first one saved. Returns 0 on success.
KResult openAt(VLSealedKeychain* keychain, const TemporaryDirectory& dir) {
    return keychain->setKeychainFilePath(dir.kpath("keychain.plist"), KData::dataWithBytes(kFileKey, 16),
                                         dir.kpath("keychaininfo.plist"));
}

}  // namespace

TEST(VLSealedKeychainFile, ItemsAndSealedItemsOutliveTheProcessOnceTheFileIsOpen) {
    TemporaryDirectory dir;
    KSmartPtr<VLSealedKeychain> first = kNew<VLSealedKeychain>();
    // Before a file is named, the keychain accepts writes; only a failed open takes that away.
    EXPECT_TRUE(first->isWritable());
    ASSERT_EQ(openAt(first, dir), 0);
    ASSERT_EQ(first->setGenericPassword(KData::dataWithBytes("open item", 9), KSTR("a")), 0);
    const std::vector<uint8_t> key(VLSealedKeychain::kKeyLength, 0x5c);
    ASSERT_EQ(first->sealWithKey(KData::dataWithBytes(key.data(), key.size())), 0);

    // A new object plays the restarted process. The first is still alive here, so its items must
    // have reached the file during the calls above, not on destruction.
    KSmartPtr<VLSealedKeychain> second = kNew<VLSealedKeychain>();
    ASSERT_EQ(openAt(second, dir), 0);
    // Locking comes after the file is open. Until the unlock with the sealing key, the stored item
    // reads as absent.
    second->startLocked();
    EXPECT_FALSE(second->genericPasswordForAccount(KSTR("a")));
    ASSERT_EQ(second->unlockWithKey(KData::dataWithBytes(key.data(), key.size())), 0);
    EXPECT_EQ(textOf(second->genericPasswordForAccount(KSTR("a")).get()), "open item");
}

TEST(VLSealedKeychainFile, SealingTurnsEveryItemInOneSaveAndKeepsEachItemsOwnPayload) {
    TemporaryDirectory dir;
    KSmartPtr<VLSealedKeychain> keychain = kNew<VLSealedKeychain>();
    ASSERT_EQ(openAt(keychain, dir), 0);
    // Each name is both account and one-byte payload, so a payload swapped between items would be
    // noticed.
    for (const char* name : {"a", "b", "c", "d", "e"})
        ASSERT_EQ(keychain->setGenericPassword(KData::dataWithBytes(name, 1), KSTR(name)), 0);
    // Two items of one service, the second's attributes a part of the first's.
    KSmartPtr<KMutableDictionary> none = KMutableDictionary::dictionary();
    // A query that matches no stored item, so each updateItem below adds an item instead of
    // changing one.
    none->setObjectForKey(KSTR("nobody"), KSTR("account"));
    KSmartPtr<KMutableDictionary> wide = KMutableDictionary::dictionary();
    wide->setObjectForKey(KSTR("genericPassword"), KSTR("class"));
    wide->setObjectForKey(KSTR("shared"), KSTR("service"));
    // The copy must be taken before the account and data are set: narrow then holds only class and
    // service, both of which wide has too.
    KSmartPtr<KObject> copy = wide->mutableCopy();
    KSmartPtr<KMutableDictionary> narrow = kQueryClass<KMutableDictionary>(copy.get());
    wide->setObjectForKey(KSTR("ann"), KSTR("account"));
    wide->setObjectForKey(KData::dataWithBytes("wide", 4), KSTR("data"));
    narrow->setObjectForKey(KData::dataWithBytes("narrow", 6), KSTR("data"));
    ASSERT_EQ(keychain->updateItem(none, wide), 0);
    ASSERT_EQ(keychain->updateItem(none, narrow), 0);

    const std::vector<uint8_t> key(VLSealedKeychain::kKeyLength, 0x3a);
    ASSERT_EQ(keychain->sealWithKey(KData::dataWithBytes(key.data(), key.size())), 0);
    // The generation before the seal holds every item as it was.
    KSmartPtr<KKeychainGeneric> before = kNew<KKeychainGeneric>();
    // Had sealing saved once per item, this previous generation would already hold some sealed
    // items.
    ASSERT_EQ(before->setKeychainFilePath(dir.kpath("keychain.plist.1"), KData::dataWithBytes(kFileKey, 16),
                                          dir.kpath("keychaininfo.plist")),
              0);
    KSmartPtr<KArray> items;
    ASSERT_EQ(before->copyAllItemAttributes(KMutableDictionary::dictionary(), items), 0);
    // Five from the loop plus wide and narrow.
    EXPECT_EQ(items->count(), 7u);
    EXPECT_EQ(textOf(before->genericPasswordForAccount(KSTR("e")).get()), "e");

    ASSERT_EQ(keychain->unseal(), 0);
    EXPECT_EQ(textOf(keychain->genericPasswordForAccount(KSTR("c")).get()), "c");
    // Only wide has the account "ann", so narrow must survive and answer for the service with its
    // own payload.
    ASSERT_EQ(keychain->deleteGenericPasswordForAccount(KSTR("ann")), 0);
    EXPECT_EQ(textOf(keychain->genericPasswordForService(KSTR("shared")).get()), "narrow");
}

TEST(VLSealedKeychainFile, AFileThatDoesNotOpenMakesTheKeychainRefuseWrites) {
    TemporaryDirectory dir;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // open.
    std::ofstream(dir.path("keychain.plist")) << "damaged";
    KSmartPtr<VLSealedKeychain> keychain = kNew<VLSealedKeychain>();
    EXPECT_NE(openAt(keychain, dir), 0);
    EXPECT_FALSE(keychain->isWritable());
    EXPECT_EQ(keychain->setGenericPassword(KData::dataWithBytes("x", 1), KSTR("a")), KResultNoPermission);
    // Without its key the file is not opened either.
    TemporaryDirectory other;
    KSmartPtr<VLSealedKeychain> keyless = kNew<VLSealedKeychain>();
    // Nothing was written to this directory, so the null key is what makes the open fail, not
    // damaged content.
    EXPECT_NE(keyless->setKeychainFilePath(other.kpath("keychain.plist"), nullptr, other.kpath("keychaininfo.plist")),
              0);
    EXPECT_EQ(keyless->setGenericPassword(KData::dataWithBytes("x", 1), KSTR("a")), KResultNoPermission);
}
