// The program's keychain over its file: once the start names the file, items outlive the
// process (sealed payloads too), and a file that cannot be opened makes the keychain refuse
// writes instead of keeping secrets it would lose.
#include "KKeychain.h"
#include "VLSealedKeychain.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include "../KeFoundation/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string textOf(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "<null>";
}

const uint8_t kFileKey[16] = {7, 7, 7, 7, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};

KResult openAt(VLSealedKeychain* keychain, const TemporaryDirectory& dir) {
    return keychain->setKeychainFilePath(dir.kpath("keychain.plist"), KData::dataWithBytes(kFileKey, 16),
                                         dir.kpath("keychaininfo.plist"));
}

}  // namespace

TEST(VLSealedKeychainFile, ItemsAndSealedItemsOutliveTheProcessOnceTheFileIsOpen) {
    TemporaryDirectory dir;
    KSmartPtr<VLSealedKeychain> first = kNew<VLSealedKeychain>();
    EXPECT_TRUE(first->isWritable());
    ASSERT_EQ(openAt(first, dir), 0);
    ASSERT_EQ(first->setGenericPassword(KData::dataWithBytes("open item", 9), KSTR("a")), 0);
    const std::vector<uint8_t> key(VLSealedKeychain::kKeyLength, 0x5c);
    ASSERT_EQ(first->sealWithKey(KData::dataWithBytes(key.data(), key.size())), 0);

    KSmartPtr<VLSealedKeychain> second = kNew<VLSealedKeychain>();
    ASSERT_EQ(openAt(second, dir), 0);
    second->startLocked();
    EXPECT_FALSE(second->genericPasswordForAccount(KSTR("a")));
    ASSERT_EQ(second->unlockWithKey(KData::dataWithBytes(key.data(), key.size())), 0);
    EXPECT_EQ(textOf(second->genericPasswordForAccount(KSTR("a")).get()), "open item");
}

TEST(VLSealedKeychainFile, AFileThatDoesNotOpenMakesTheKeychainRefuseWrites) {
    TemporaryDirectory dir;
    std::ofstream(dir.path("keychain.plist")) << "damaged";
    KSmartPtr<VLSealedKeychain> keychain = kNew<VLSealedKeychain>();
    EXPECT_NE(openAt(keychain, dir), 0);
    EXPECT_FALSE(keychain->isWritable());
    EXPECT_EQ(keychain->setGenericPassword(KData::dataWithBytes("x", 1), KSTR("a")), KResultNoPermission);
    // Without its key the file is not opened either.
    TemporaryDirectory other;
    KSmartPtr<VLSealedKeychain> keyless = kNew<VLSealedKeychain>();
    EXPECT_NE(keyless->setKeychainFilePath(other.kpath("keychain.plist"), nullptr, other.kpath("keychaininfo.plist")),
              0);
    EXPECT_EQ(keyless->setGenericPassword(KData::dataWithBytes("x", 1), KSTR("a")), KResultNoPermission);
}
