// The in-memory keychain: matching, ordering and the primitives' results.
#include "KKeychainMemory.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }
// Takes the length up to the terminating zero and leaves the zero out, so payloads made here
// cannot contain zero bytes.
KSmartPtr<KData> bytes(const char* text) { return KData::dataWithBytes(text, std::char_traits<char>::length(text)); }

// The value is a plain KObject so that a case can pair a key with a value of the wrong type, such
// as data under "service".
struct Attr {
    const char* key;
    KSmartPtr<KObject> value;
};

// An empty list gives an empty dictionary, not null. The tests use both, and both match every
// item.
KSmartPtr<KMutableDictionary> dict(const std::vector<Attr>& attrs) {
    KSmartPtr<KMutableDictionary> d = KMutableDictionary::dictionary();
    for (const Attr& a : attrs)
        d->setObjectForKey(a.value.get(), str(a.key).get());
    return d;
}

// Wraps text as a string object, and d below wraps it as a data object. Both return the common
// base type, so the tables can mix them freely.
KSmartPtr<KObject> s(const char* text) { return KSmartPtr<KObject>(str(text).get()); }
KSmartPtr<KObject> d(const char* text) { return KSmartPtr<KObject>(bytes(text).get()); }

// Three items in this order: service a / account u, service b / account u, service c with no
// payload.
KSmartPtr<KKeychainMemory> filledKeychain() {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    // updateItem removes whatever its query matches before it adds the new item. This query
    // matches nothing, so each call only adds; an empty or null query would match all items and
    // wipe out the ones added before.
    const KSmartPtr<KMutableDictionary> none = dict({{"service", s("no such item")}});
    EXPECT_EQ(
        keychain->updateItem(
            none.get(),
            dict({{"class", s("genericPassword")}, {"service", s("a")}, {"account", s("u")}, {"data", d("pa")}}).get()),
        0);
    EXPECT_EQ(keychain->updateItem(none.get(), dict({{"class", s("genericPassword")},
                                                     {"service", s("b")},
                                                     {"account", s("u")},
                                                     {"label", s("Velmora Credentials: b")},
                                                     {"data", d("pb")}})
                                                   .get()),
              0);
    // Has no class, account or payload. The tests rely on this: its class must read back as
    // "genericPassword", and its missing payload must not count as an error.
    EXPECT_EQ(keychain->updateItem(none.get(), dict({{"service", s("c")}}).get()), 0);
    return keychain;
}

// An item without a service yields an empty string rather than being skipped, so the positions in
// the result keep matching those in the array.
std::vector<std::string> servicesOf(KArray* items) {
    std::vector<std::string> services;
    for (uint64_t i = 0; i < items->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(items->objectAtIndex(i));
        KSmartPtr<KString> service = item->stringForKey(str("service").get());
        services.push_back(service ? service->UTF8String() : "");
    }
    return services;
}

// services lists the expected items in stored order. An empty list means that nothing matches.
struct MatchCase {
    const char* name;
    std::vector<Attr> query;
    std::vector<std::string> services;
};

}  // namespace

TEST(KKeychainMemoryTest, QueriesMatchInItemOrder) {
    // A query key counts only if it is known and its value has the expected type and, for "class",
    // a known value; other keys are ignored. Once nothing is left to compare, every item matches,
    // which is why {"colour": "red"} finds a, b and c. A key that does count must be present in
    // the item, so "label" finds only b.
    const std::vector<MatchCase> cases = {
        {"one key", {{"service", s("b")}}, {"b"}},
        {"shared account", {{"account", s("u")}}, {"a", "b"}},
        {"two keys", {{"account", s("u")}, {"service", s("a")}}, {"a"}},
        {"class alone", {{"class", s("genericPassword")}}, {"a", "b", "c"}},
        {"empty query", {}, {"a", "b", "c"}},
        {"only unknown keys", {{"colour", s("red")}}, {"a", "b", "c"}},
        {"unknown class is dropped", {{"class", s("internetPassword")}, {"service", s("a")}}, {"a"}},
        {"value of another type counts as absent", {{"service", d("a")}}, {"a", "b", "c"}},
        {"key the item lacks", {{"label", s("Velmora Credentials: b")}}, {"b"}},
        {"no match", {{"service", s("z")}}, {}},
        {"payload is not a match key for items without one", {{"data", d("pa")}}, {"a"}},
    };
    KSmartPtr<KKeychainMemory> keychain = filledKeychain();
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KArray> items;
        ASSERT_EQ(keychain->copyAllItemAttributes(dict(c.query).get(), items), 0);
        // Finding nothing is no error for the list form: the result is 0 with an empty array,
        // never null. The single-item form below reports KResultNotFound for the same query.
        ASSERT_TRUE(items);
        EXPECT_EQ(servicesOf(items.get()), c.services);
        KSmartPtr<KDictionary> first;
        KResult result = keychain->copyItemAttributes(dict(c.query).get(), first);
        if (c.services.empty()) {
            EXPECT_EQ(result, KResultNotFound);
        } else {
            ASSERT_EQ(result, 0);
            // With several matches the single-item form has to return the earliest stored one, for
            // example a for the account shared by a and b.
            EXPECT_TRUE(str(c.services[0].c_str())->isEqual(first->objectForKey(str("service").get()).get()));
        }
    }
}

TEST(KKeychainMemoryTest, ReturnedAttributesNeverHoldThePayload) {
    KSmartPtr<KKeychainMemory> keychain = filledKeychain();
    KSmartPtr<KArray> items;
    ASSERT_EQ(keychain->copyAllItemAttributes(nullptr, items), 0);
    ASSERT_EQ(items->count(), 3u);
    for (uint64_t i = 0; i < items->count(); i++) {
        KDictionary* item = kQueryClass<KDictionary>(items->objectAtIndex(i));
        EXPECT_FALSE(item->objectForKey(str("data").get()));
        // Holds for service c as well, which was stored without a class.
        EXPECT_TRUE(str("genericPassword")->isEqual(item->objectForKey(str("class").get()).get()));
    }
    // Changing a handed-out dictionary does not reach the stored item.
    KSmartPtr<KDictionary> first;
    ASSERT_EQ(keychain->copyItemAttributes(dict({{"service", s("a")}}).get(), first), 0);
    // Renames the service in the returned copy. If it shared its storage with the keychain, the
    // lookup of "a" that follows would no longer find the item.
    kQueryClass<KMutableDictionary>(first)->setObjectForKey(str("z").get(), str("service").get());
    KSmartPtr<KData> data;
    EXPECT_EQ(keychain->copyItemData(dict({{"service", s("a")}}).get(), data), 0);
    EXPECT_TRUE(bytes("pa")->isEqual(data.get()));
    // The description tells how many items there are, nothing of what they hold.
    std::string description = keychain->description()->UTF8String();
    // This is a plain substring search, so the wording of the description itself must not contain
    // "pa" either; even the word "payload" would fail here.
    EXPECT_EQ(description.find("pa"), std::string::npos);
    EXPECT_NE(description.find("3"), std::string::npos);
}

// Separates an item without a payload from no item at all: the first is a success that gives null,
// the second an error.
TEST(KKeychainMemoryTest, CopyItemDataResults) {
    struct Case {
        const char* name;
        std::vector<Attr> query;
        KResult result;
        const char* data;  // null: no payload
    };
    const std::vector<Case> cases = {
        {"first match wins", {{"account", s("u")}}, 0, "pa"},
        {"item stored without payload", {{"service", s("c")}}, 0, nullptr},
        {"nothing matches", {{"service", s("z")}}, -9, nullptr},
    };
    KSmartPtr<KKeychainMemory> keychain = filledKeychain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out filled so that the case without a payload proves something: copyItemData must
        // set the pointer to null itself. What it leaves there when nothing matches is not
        // checked.
        KSmartPtr<KData> data = bytes("untouched");
        EXPECT_EQ(keychain->copyItemData(dict(c.query).get(), data), c.result);
        if (c.result == 0 && c.data) {
            EXPECT_TRUE(bytes(c.data)->isEqual(data.get()));
        } else if (c.result == 0) {
            EXPECT_FALSE(data);
        }
    }
}

// An update is a removal followed by an addition. The query matches a and b; both go, and the
// single new item is placed after c instead of taking over an old position.
TEST(KKeychainMemoryTest, UpdateReplacesEveryMatchWithOneNewItemAtTheEnd) {
    KSmartPtr<KKeychainMemory> keychain = filledKeychain();
    ASSERT_EQ(
        keychain->updateItem(dict({{"account", s("u")}}).get(), dict({{"service", s("n")}, {"data", d("pn")}}).get()),
        0);
    KSmartPtr<KArray> items;
    ASSERT_EQ(keychain->copyAllItemAttributes(nullptr, items), 0);
    EXPECT_EQ(servicesOf(items.get()), (std::vector<std::string>{"c", "n"}));
    // Nothing of the removed items is merged into the new one.
    KSmartPtr<KDictionary> added;
    ASSERT_EQ(keychain->copyItemAttributes(dict({{"service", s("n")}}).get(), added), 0);
    // The removed items had the account "u", the new one was given none, so finding one here would
    // mean that old attributes were carried over.
    EXPECT_FALSE(added->objectForKey(str("account").get()));
}

TEST(KKeychainMemoryTest, StoredPayloadDoesNotFollowTheCallersBuffer) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    // A mutable buffer is needed because the test changes it after storing. updateItem gets a null
    // query here, which is harmless as the keychain is still empty.
    KSmartPtr<KObject> buffer = bytes("secret")->mutableCopy();
    ASSERT_EQ(keychain->updateItem(nullptr, dict({{"service", s("m")}, {"data", buffer}}).get()), 0);
    KMutableData* mutableBuffer = kQueryClass<KMutableData>(buffer);
    ASSERT_TRUE(mutableBuffer);
    // Empties the caller's buffer after the save. Had the keychain kept a reference instead of its
    // own copy, the stored payload would now be empty too.
    mutableBuffer->setLength(0);
    KSmartPtr<KData> data;
    ASSERT_EQ(keychain->copyItemData(dict({{"service", s("m")}}).get(), data), 0);
    EXPECT_TRUE(bytes("secret")->isEqual(data.get()));
}

TEST(KKeychainMemoryTest, DeleteRemovesEveryMatchAndSucceedsOnNone) {
    KSmartPtr<KKeychainMemory> keychain = filledKeychain();
    // Deleting nothing counts as success, unlike a single-item lookup that finds nothing. Callers
    // can therefore delete without checking first.
    EXPECT_EQ(keychain->deleteItems(dict({{"service", s("z")}}).get()), 0);
    EXPECT_EQ(keychain->deleteItems(dict({{"account", s("u")}}).get()), 0);
    KSmartPtr<KArray> items;
    ASSERT_EQ(keychain->copyAllItemAttributes(nullptr, items), 0);
    EXPECT_EQ(servicesOf(items.get()), (std::vector<std::string>{"c"}));
    // A null query matches every item here as well, so this call empties the keychain.
    EXPECT_EQ(keychain->deleteItems(nullptr), 0);
    ASSERT_EQ(keychain->copyAllItemAttributes(nullptr, items), 0);
    EXPECT_EQ(items->count(), 0u);
}
