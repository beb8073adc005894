// The keychain's contract, seen through the shared instance the settings model obtains.
#include "KKeychain.h"
#include "KKeychainCloud.h"
#include "KKeychainMemory.h"
#include "MKeychainGeneric.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }
KSmartPtr<KData> bytes(const char* text) { return KData::dataWithBytes(text, std::char_traits<char>::length(text)); }

KSmartPtr<KMutableDictionary> dict(std::initializer_list<std::pair<const char*, KSmartPtr<KObject>>> pairs) {
    KSmartPtr<KMutableDictionary> d = KMutableDictionary::dictionary();
    for (const auto& pair : pairs)
        d->setObjectForKey(pair.second.get(), str(pair.first).get());
    return d;
}

KSmartPtr<KObject> obj(KSmartPtr<KString> s) { return KSmartPtr<KObject>(s.get()); }

uint64_t itemCount(KKeychain* keychain) {
    KSmartPtr<KArray> all;
    EXPECT_EQ(keychain->copyAllItemAttributes(KMutableDictionary::dictionary().get(), all), 0);
    return all ? all->count() : 0;
}

}  // namespace

// Until the start opens the keychain file, the program's keychain keeps its items in memory.
TEST(KKeychainTest, SharedKeychainIsOneFileKeychainThatHoldsItemsBeforeTheFileIsOpen) {
    KSmartPtr<KKeychain> first = KKeychain::sharedKeychain();
    ASSERT_TRUE(first);
    EXPECT_TRUE(kQueryClass<MKeychainGeneric>(first));
    EXPECT_EQ(first.get(), KKeychain::sharedKeychain().get());
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    item->setObjectForKey(KSTR("shared-keychain-test"), KSTR("service"));
    EXPECT_EQ(first->updateItem(item.get(), item.get()), KResultOK);
    KSmartPtr<KDictionary> found;
    EXPECT_EQ(first->copyItemAttributes(item.get(), found), KResultOK);
    EXPECT_EQ(first->deleteItems(item.get()), KResultOK);
}

TEST(KKeychainTest, SetGenericPasswordIsFoundByAccountAndByService) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    ASSERT_EQ(keychain->setGenericPassword(bytes("s3cret").get(), str("x").get()), 0);
    EXPECT_TRUE(bytes("s3cret")->isEqual(keychain->genericPasswordForAccount(str("x").get()).get()));
    EXPECT_TRUE(bytes("s3cret")->isEqual(keychain->genericPasswordForService(str("x").get()).get()));
    // Setting it again replaces rather than adds.
    ASSERT_EQ(keychain->setGenericPassword(bytes("other").get(), str("x").get()), 0);
    EXPECT_EQ(itemCount(keychain.get()), 1u);
    EXPECT_TRUE(bytes("other")->isEqual(keychain->dataForAccount(str("x").get()).get()));
}

TEST(KKeychainTest, ServerEntryItemRoundTripThroughSettingsModelNames) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    KSmartPtr<KMutableDictionary> attributes =
        dict({{"account", obj(str("alice"))}, {"label", obj(str("Velmora Computer: Office"))}});
    ASSERT_EQ(keychain->setItemForService(str("uid-1").get(), attributes.get(), bytes("payload").get()), 0);
    // Completed in place, the caller's own keys kept.
    EXPECT_TRUE(str("genericPassword")->isEqual(attributes->objectForKey(str("class").get()).get()));
    EXPECT_TRUE(str("uid-1")->isEqual(attributes->objectForKey(str("service").get()).get()));
    EXPECT_TRUE(bytes("payload")->isEqual(attributes->objectForKey(str("data").get()).get()));
    EXPECT_TRUE(str("alice")->isEqual(attributes->objectForKey(str("account").get()).get()));

    KSmartPtr<KDictionary> stored = keychain->attributesForService(str("uid-1").get());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->objectForKey(str("data").get()));
    EXPECT_TRUE(str("Velmora Computer: Office")->isEqual(stored->objectForKey(str("label").get()).get()));
    EXPECT_TRUE(bytes("payload")->isEqual(keychain->dataForService(str("uid-1").get()).get()));
    EXPECT_TRUE(bytes("payload")->isEqual(keychain->dataForAccount(str("alice").get()).get()));

    EXPECT_EQ(keychain->deleteItemForService(str("uid-1").get()), 0);
    EXPECT_FALSE(keychain->dataForService(str("uid-1").get()));
    EXPECT_FALSE(keychain->attributesForService(str("uid-1").get()));
    EXPECT_EQ(keychain->deleteItemForAccount(str("nobody").get()), 0);
}

TEST(KKeychainTest, NullNamesAreRefusedInsteadOfMatchingEverything) {
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    ASSERT_EQ(keychain->setGenericPassword(bytes("keep").get(), str("a").get()), 0);
    EXPECT_EQ(keychain->deleteItemForService(nullptr), KResultInvalidArguments);
    EXPECT_EQ(keychain->deleteItemForAccount(nullptr), KResultInvalidArguments);
    EXPECT_EQ(keychain->setGenericPassword(bytes("x").get(), nullptr), KResultInvalidArguments);
    EXPECT_EQ(keychain->setItemForService(nullptr, KMutableDictionary::dictionary().get(), bytes("x").get()),
              KResultInvalidArguments);
    EXPECT_FALSE(keychain->dataForService(nullptr));
    EXPECT_FALSE(keychain->dataForAccount(nullptr));
    EXPECT_EQ(itemCount(keychain.get()), 1u);
}

// A caller that holds the cloud keychain as a plain keychain reaches its cloud side by asking.
TEST(KKeychainTest, CloudKeychainAnswersItsCloudInterfaceThroughThePlainKeychain) {
    KSmartPtr<KKeychainCloud> cloud = kNew<KKeychainCloud>(kNew<KKeychainMemory>().get());
    KKeychain* plain = cloud.get();
    MKeychainCloud* side = kQueryClass<MKeychainCloud>(plain);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->state(), KCloudKeychainStateOff);
    EXPECT_FALSE(side->hasPassword());
    EXPECT_EQ(side->cloudItemCount(), -1);
    EXPECT_EQ(kQueryClass<KKeychainCloud>(side), cloud.get());
    EXPECT_EQ(kQueryClass<KKeychain>(side), plain);
    KSmartPtr<KKeychainMemory> local = kNew<KKeychainMemory>();
    EXPECT_EQ(kQueryClass<MKeychainCloud>(local), nullptr);
}
