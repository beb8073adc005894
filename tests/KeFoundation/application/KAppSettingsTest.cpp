// The application settings store: typed reads, defaults, the file round trip, saves that fail
// without harm, and use from several threads at once.
#include "application/KAppSettings.h"
#include "../TemporaryDirectory.h"
#include "../TestProcess.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <functional>
#include <grp.h>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

class KAppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.valid());
        m_path = m_dir.kpath("appsettings.plist");
        m_store = kNew<KAppSettingsGeneric>();
    }

    // A second store over the same file, as the next start of the program sees it.
    KSmartPtr<KAppSettings> reloaded() {
        KSmartPtr<KAppSettings> store = kNew<KAppSettingsGeneric>();
        EXPECT_EQ(store->loadFromFile(m_path), KResultOK);
        return store;
    }

    bool writePropertyList(KObject* root) {
        KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(root);
        return data && m_dir.write("appsettings.plist", data->byteString());
    }

    TemporaryDirectory m_dir;
    KSmartPtr<KString> m_path;
    KSmartPtr<KAppSettings> m_store;
};

TEST_F(KAppSettingsTest, SharedStoreIsTheGenericOneFromTheFactory) {
    KSmartPtr<KAppSettings> shared = KAppSettings::defaultSettings();
    ASSERT_TRUE(shared);
    EXPECT_STREQ(shared->className(), "KAppSettingsGeneric");
    EXPECT_TRUE(shared->queryClass(KAppSettings_statics::typeNameVal));
    EXPECT_TRUE(shared->queryClass(KObject_statics::typeNameVal));
    EXPECT_EQ(shared.get(), KAppSettings::defaultSettings().get());
    EXPECT_EQ(shared.get(), KAppSettings::sharedInstance().get());
}

TEST_F(KAppSettingsTest, LoadingTheSharedStoreFromTheDataDirectory) {
    KSmartPtr<KMutableDictionary> values = KMutableDictionary::mutableDictionary();
    values->setObjectForKey(str("from the data directory"), str("where"));
    ASSERT_TRUE(writePropertyList(values));

    KSmartPtr<KAppSettings> shared = KAppSettings::defaultSettings();
    ASSERT_EQ(KAppSettings::loadDefaultSettingsFromDirectory(m_dir.kpath("")), KResultOK);
    KSmartPtr<KString> where = KAppSettings::stringForKey(shared, KSTR("where"));
    ASSERT_TRUE(where);
    EXPECT_STREQ(where->UTF8String(), "from the data directory");
    // Leave the process's store empty and pointing nowhere for later tests.
    shared->loadFromFile(m_dir.kpath("gone/appsettings.plist"));
    EXPECT_FALSE(shared->hasKey(KSTR("where")));
}

TEST_F(KAppSettingsTest, RegisteredCloudStoreReplacesTheLocalOne) {
    // The registration must not outlive the test: it happens in a child.
    const std::string outcome = inChild(false, [] {
        struct CloudStore : KInherits<KAppSettingsGeneric, KCloudAppSettings_statics::typeNameVal> {};
        KClassFactory::shared()->registerCreator(KCloudAppSettings_statics::typeNameVal, kCreateObject<CloudStore>);
        KSmartPtr<KAppSettings> store = KAppSettings::defaultSettings();
        return std::string(store ? store->className() : "null");
    });
    EXPECT_EQ(outcome, "KCloudAppSettings");
}

TEST_F(KAppSettingsTest, TypedReadsOfEveryKindOfValue) {
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
    const uint8_t bytes[] = {0, 1, 2, 0xff};
    struct Row {
        const char* name;
        KSmartPtr<KObject> value;  // null: nothing stored
        bool boolean;
        int32_t int32;
        int64_t int64;
        double real;
        bool isString;
        bool isData;
    };
    const Row rows[] = {
        {"missing", nullptr, false, 0, 0, 0.0, false, false},
        {"true", KNumber::numberWithBool(true), true, 1, 1, 1.0, false, false},
        {"false", KNumber::numberWithBool(false), false, 0, 0, 0.0, false, false},
        {"int", KNumber::numberWithInt(-42), true, -42, -42, -42.0, false, false},
        {"int64", KNumber::numberWithLongLong(int64_t(1) << 40), true, int32_t(0), int64_t(1) << 40,
         std::ldexp(1.0, 40), false, false},
        {"double", KNumber::numberWithDouble(2.5), true, 2, 2, 2.5, false, false},
        {"number text", str("42"), false, 0, 0, 0.0, true, false},
        {"data", KData::dataWithBytes(bytes, sizeof bytes), false, 0, 0, 0.0, false, true},
        {"array", KArray::arrayWithObject(KNumber::numberWithInt(1)), false, 0, 0, 0.0, false, false},
        {"dictionary", KMutableDictionary::dictionaryWithObjectForKey(KNumber::numberWithInt(1), str("k")), false, 0, 0,
         0.0, false, false},
    };
    for (const Row& row : rows)
        if (row.value)
            m_store->setObjectForKey(row.value, str(row.name));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> key = str(row.name);
        EXPECT_EQ(m_store->hasKey(key), bool(row.value));
        EXPECT_EQ(KAppSettings::boolForKey(m_store, key), row.boolean);
        // A 64-bit value read as 32 bits is the narrowing of the number, not asked here.
        if (std::string(row.name) != "int64") {
            EXPECT_EQ(KAppSettings::intForKey(m_store, key), row.int32);
        }
        EXPECT_EQ(KAppSettings::int64ForKey(m_store, key), row.int64);
        EXPECT_EQ(KAppSettings::doubleForKey(m_store, key), row.real);
        KSmartPtr<KString> text = KAppSettings::stringForKey(m_store, key);
        KSmartPtr<KData> data = KAppSettings::dataForKey(m_store, key);
        EXPECT_EQ(bool(text), row.isString);
        EXPECT_EQ(bool(data), row.isData);
        if (row.isString || row.isData) {
            EXPECT_EQ(text ? static_cast<KObject*>(text.get()) : data.get(), row.value.get());
        }
        // The member forms that other parts of the program call read the same.
        EXPECT_EQ(m_store->boolForKey(key), row.boolean);
        EXPECT_EQ(m_store->int64ForKey(key), row.int64);
    }
    // A missing store reads as empty and ignores writes.
    EXPECT_FALSE(KAppSettings::boolForKey(nullptr, KSTR("true")));
    KAppSettings::setIntForKey(nullptr, 1, KSTR("int"));
}

TEST_F(KAppSettingsTest, TypedWritesStoreNumbersOfTheirKind) {
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
    KAppSettings::setBoolForKey(m_store, true, KSTR("b"));
    KAppSettings::setIntForKey(m_store, std::numeric_limits<int32_t>::min(), KSTR("i"));
    KAppSettings::setInt64ForKey(m_store, std::numeric_limits<int64_t>::max(), KSTR("l"));
    KAppSettings::setDoubleForKey(m_store, -0.125, KSTR("d"));

    struct Row {
        const char* key;
        KNumberType type;
    };
    const Row rows[] = {
        {"b", KNumberTypeBool}, {"i", KNumberTypeInt32}, {"l", KNumberTypeInt64}, {"d", KNumberTypeDouble}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KObject> value = m_store->objectForKey(str(row.key));
        KNumber* number = kQueryClass<KNumber>(value);
        ASSERT_TRUE(number);
        EXPECT_EQ(number->type(), row.type);
    }
    EXPECT_EQ(m_store->objectForKey(KSTR("b")).get(), KNumber::numberWithBool(true).get()) << "the shared true";
    EXPECT_EQ(KAppSettings::intForKey(m_store, KSTR("i")), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(KAppSettings::int64ForKey(m_store, KSTR("l")), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(KAppSettings::doubleForKey(m_store, KSTR("d")), -0.125);
}

TEST_F(KAppSettingsTest, SettingNullAndRemovingTakeTheKeyAway) {
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
    const std::vector<std::pair<const char*, std::function<void(KString*)>>> removals = {
        {"setValueForKey null", [this](KString* key) { m_store->setValueForKey(nullptr, key); }},
        {"setObjectForKey null", [this](KString* key) { m_store->setObjectForKey(nullptr, key); }},
        {"removeObjectForKey", [this](KString* key) { m_store->removeObjectForKey(key); }},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.first);
        m_store->setValueForKey(str("value"), KSTR("k"));
        ASSERT_TRUE(m_store->hasKey(KSTR("k")));
        removal.second(KSTR("k"));
        EXPECT_FALSE(m_store->hasKey(KSTR("k")));
        EXPECT_FALSE(m_store->hasObjectForKey(KSTR("k")));
        removal.second(KSTR("k"));  // absent: nothing happens
    }
    // Null keys are no keys.
    m_store->setObjectForKey(str("x"), nullptr);
    EXPECT_FALSE(m_store->hasKey(nullptr));
}

TEST_F(KAppSettingsTest, KeysAreCopiedSoThatTheirOwnerMayChangeThem) {
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
    KSmartPtr<KMutableString> key = KMutableString::mutableStringWithString(KSTR("before"));
    KAppSettings::setIntForKey(m_store, 7, key);
    key->setString(KSTR("after"));
    EXPECT_EQ(KAppSettings::intForKey(m_store, KSTR("before")), 7);
    EXPECT_FALSE(m_store->hasKey(KSTR("after")));
}

TEST_F(KAppSettingsTest, FilesThatDoNotHoldADictionaryLoadAsAnEmptyStore) {
    KSmartPtr<KData> arrayList = KPropertyListWriter::dataWithPropertyList(KArray::arrayWithObject(str("x")));
    KSmartPtr<KData> stringList = KPropertyListWriter::dataWithPropertyList(str("x"));
    ASSERT_TRUE(arrayList && stringList);
    struct Row {
        const char* name;
        const char* file;  // null: no file at all
        std::string bytes;
    };
    const Row rows[] = {
        {"no file", nullptr, ""},
        {"empty file", "appsettings.plist", ""},
        {"not a property list", "appsettings.plist", "garbage, not bplist00"},
        {"truncated", "appsettings.plist", "bplist00\xd1\x01\x02"},
        {"array at the top", "appsettings.plist", arrayList->byteString()},
        {"string at the top", "appsettings.plist", stringList->byteString()},
        {"XML form", "appsettings.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><true/></dict></plist>"},
        {"a directory", "appsettings.plist/", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(m_dir.path("appsettings.plist").c_str());
        ::rmdir(m_dir.path("appsettings.plist").c_str());
        if (row.file && std::string(row.file).back() == '/') {
            ASSERT_EQ(::mkdir(m_dir.path("appsettings.plist").c_str(), 0755), 0);
        } else if (row.file) {
            ASSERT_TRUE(m_dir.write(row.file, row.bytes));
        }
        KSmartPtr<KAppSettings> store = kNew<KAppSettingsGeneric>();
        store->setIntForKey(5, KSTR("set before loading"));
        EXPECT_EQ(store->loadFromFile(m_path), KResultOK);
        EXPECT_FALSE(store->hasKey(KSTR("k")));
        EXPECT_FALSE(store->hasKey(KSTR("set before loading"))) << "the file's values replace what was there";
        EXPECT_FALSE(KAppSettings::boolForKey(store, KSTR("k")));
        EXPECT_FALSE(KAppSettings::stringForKey(store, KSTR("x")));
        // The store works after the failed load.
        store->setBoolForKey(true, KSTR("k"));
        EXPECT_TRUE(store->boolForKey(KSTR("k")));
    }
}

TEST_F(KAppSettingsTest, SavedValuesComeBackFromTheBinaryPropertyList) {
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
    const uint8_t bytes[] = {0xde, 0xad, 0, 0xef};
    KSmartPtr<KMutableArray> mappings = KMutableArray::array();
    mappings->addObject(KMutableDictionary::dictionaryWithObjectForKey(KNumber::numberWithInt(36), str("keyCode")));
    mappings->addObject(str("Ünïcödé ✓"));
    struct Row {
        const char* key;
        KSmartPtr<KObject> value;
    };
    const Row rows[] = {
        {"bool", KNumber::numberWithBool(true)},
        {"int", KNumber::numberWithInt(-7)},
        {"int64", KNumber::numberWithLongLong(std::numeric_limits<int64_t>::min())},
        {"double", KNumber::numberWithDouble(3.25)},
        {"string", str("café")},
        {"empty string", str("")},
        {"data", KData::dataWithBytes(bytes, sizeof bytes)},
        {"keyMappings", mappings},
        {"date", KDate::dateWithTimeIntervalSince1970(1700000000.5)},
        {"", str("the empty key")},
    };
    for (const Row& row : rows)
        m_store->setObjectForKey(row.value, str(row.key));
    ASSERT_EQ(m_store->save(), KResultOK);
    EXPECT_EQ(m_dir.read("appsettings.plist").substr(0, 8), "bplist00");
    EXPECT_EQ(namesIn(m_dir.path("")), std::vector<std::string>{"appsettings.plist"}) << "no temporary file stays";

    KSmartPtr<KObject> root = KPropertyList::propertyListWithContentsOfFile(m_path);
    KDictionary* top = kQueryClass<KDictionary>(root);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->count(), sizeof rows / sizeof rows[0]);

    KSmartPtr<KAppSettings> again = reloaded();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KObject> value = again->objectForKey(str(row.key));
        ASSERT_TRUE(value);
        EXPECT_TRUE(value->isEqual(row.value));
    }
    EXPECT_TRUE(KAppSettings::boolForKey(again, KSTR("bool")));
    // What was loaded can be changed and saved again.
    again->setBoolForKey(false, KSTR("bool"));
    again->removeObjectForKey(KSTR("string"));
    ASSERT_EQ(again->synchronize(), KResultOK);
    KSmartPtr<KAppSettings> third = reloaded();
    EXPECT_FALSE(third->boolForKey(KSTR("bool")));
    EXPECT_TRUE(third->hasKey(KSTR("bool")));
    EXPECT_FALSE(third->hasKey(KSTR("string")));
}

TEST_F(KAppSettingsTest, ValuesNotSavedAreNotInTheFile) {
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
    m_store->setBoolForKey(true, KSTR("saved"));
    ASSERT_EQ(m_store->save(), KResultOK);
    m_store->setBoolForKey(true, KSTR("unsaved"));
    KSmartPtr<KAppSettings> next = reloaded();
    EXPECT_TRUE(next->boolForKey(KSTR("saved")));
    EXPECT_FALSE(next->hasKey(KSTR("unsaved")));
}

TEST_F(KAppSettingsTest, DefaultsFillOnlyTheKeysTheFileLacks) {
    // What the file holds from an earlier run, including a value of another type than the
    // default's: presence is all that counts.
    KSmartPtr<KMutableDictionary> earlier = KMutableDictionary::mutableDictionary();
    earlier->setObjectForKey(KNumber::numberWithBool(false), str("showToolbar"));
    earlier->setObjectForKey(str("fast"), str("scalingQuality"));
    earlier->setObjectForKey(KNumber::numberWithInt(9), str("unknownToThisVersion"));
    ASSERT_TRUE(writePropertyList(earlier));
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);

    struct Default {
        const char* key;
        KSmartPtr<KObject> value;
        KSmartPtr<KObject> expected;
    };
    const Default defaults[] = {
        {"showToolbar", KNumber::numberWithBool(true), KNumber::numberWithBool(false)},
        {"scalingQuality", KNumber::numberWithInt(2), str("fast")},
        {"viewerAutocloseTimeout", KNumber::numberWithLongLong(30), KNumber::numberWithLongLong(30)},
        {"syncMethod", str("local"), str("local")},
    };
    for (const Default& entry : defaults)
        if (!m_store->hasKey(str(entry.key)))
            m_store->setObjectForKey(entry.value, str(entry.key));
    ASSERT_EQ(m_store->save(), KResultOK);

    KSmartPtr<KAppSettings> next = reloaded();
    for (const Default& entry : defaults) {
        SCOPED_TRACE(entry.key);
        KSmartPtr<KObject> value = next->objectForKey(str(entry.key));
        ASSERT_TRUE(value);
        EXPECT_TRUE(value->isEqual(entry.expected));
    }
    EXPECT_EQ(next->intForKey(KSTR("unknownToThisVersion")), 9) << "keys the program does not know are kept";
    // An overridden default stays overridden on the next start.
    next->setBoolForKey(true, KSTR("showToolbar"));
    ASSERT_EQ(next->save(), KResultOK);
    EXPECT_TRUE(reloaded()->boolForKey(KSTR("showToolbar")));
}

TEST_F(KAppSettingsTest, SaveBeforeLoadingHasNoFileToWrite) {
    m_store->setBoolForKey(true, KSTR("k"));
    EXPECT_EQ(m_store->save(), KResultInvalidArguments);
    EXPECT_TRUE(namesIn(m_dir.path("")).empty());
    EXPECT_TRUE(m_store->boolForKey(KSTR("k")));
}

// Every way of failing leaves the file of the last good save, the values in memory and the
// directory as they were; the next save after the cause is gone succeeds.
class KAppSettingsFailedSaveTest : public KAppSettingsTest {
protected:
    void SetUp() override {
        KAppSettingsTest::SetUp();
        ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
        m_store->setObjectForKey(str("old"), KSTR("state"));
        ASSERT_EQ(m_store->save(), KResultOK);
        m_oldBytes = m_dir.read("appsettings.plist");
        // Far more than the file-size limit below.
        std::string big(256 * 1024, 'x');
        m_store->setObjectForKey(KData::dataWithBytes(big.data(), big.size()), KSTR("big"));
        m_store->setObjectForKey(str("new"), KSTR("state"));
    }

    void expectOldFileAndNewValues() {
        EXPECT_EQ(m_dir.read("appsettings.plist"), m_oldBytes);
        EXPECT_EQ(namesIn(m_dir.path("")), std::vector<std::string>{"appsettings.plist"});
        EXPECT_STREQ(KString::UTF8String(m_store->stringForKey(KSTR("state"))), "new");
        KSmartPtr<KString> state = reloaded()->stringForKey(KSTR("state"));
        EXPECT_STREQ(KString::UTF8String(state), "old");
    }

    std::string m_oldBytes;
};

TEST_F(KAppSettingsFailedSaveTest, AValueThePropertyListCannotHold) {
    m_store->setObjectForKey(KNull::null(), KSTR("not storable"));
    EXPECT_LT(m_store->save(), 0);
    expectOldFileAndNewValues();
    m_store->removeObjectForKey(KSTR("not storable"));
    EXPECT_EQ(m_store->save(), KResultOK);
    EXPECT_STREQ(KString::UTF8String(reloaded()->stringForKey(KSTR("state"))), "new");
}

TEST_F(KAppSettingsFailedSaveTest, ADirectoryTheUserMayNotWriteTo) {
    // The child below is the user nobody when the tests run as root: the way to the file must
    // be open to them, the directory itself closed for writing.
    ASSERT_EQ(::chmod(m_dir.path("").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(m_dir.path("appsettings.plist").c_str(), 0644), 0);
    const std::string outcome = inChild(true, [this] {
        if (::access(m_dir.path("").c_str(), W_OK) == 0)
            return std::string("skip");
        return std::to_string(m_store->save());
    });
    ASSERT_EQ(::chmod(m_dir.path("").c_str(), 0700), 0);
    if (outcome == "skip")
        GTEST_SKIP() << "no user without write access to test with";
    EXPECT_LT(std::stoi(outcome), 0) << outcome;
    expectOldFileAndNewValues();
}

TEST_F(KAppSettingsFailedSaveTest, ADiskThatTakesOnlyPartOfTheFile) {
    // A file-size limit cuts the write off half-way, as a full disk does; root is bound by it.
    const std::string outcome = inChild(false, [this] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("skip");
        return std::to_string(m_store->save());
    });
    if (outcome == "skip")
        GTEST_SKIP() << "no file-size limit";
    EXPECT_LT(std::stoi(outcome), 0) << outcome;
    expectOldFileAndNewValues();
    EXPECT_EQ(m_store->save(), KResultOK);
    EXPECT_STREQ(KString::UTF8String(reloaded()->stringForKey(KSTR("state"))), "new");
}

TEST_F(KAppSettingsFailedSaveTest, AMissingDirectory) {
    m_store->loadFromFile(m_dir.kpath("missing/appsettings.plist"));
    m_store->setObjectForKey(str("new"), KSTR("state"));
    EXPECT_LT(m_store->save(), 0);
    EXPECT_EQ(m_dir.read("appsettings.plist"), m_oldBytes);
    EXPECT_EQ(namesIn(m_dir.path("")), std::vector<std::string>{"appsettings.plist"});
}

TEST_F(KAppSettingsTest, ThreadsReadWriteAndSaveAtOnce) {
    ASSERT_EQ(m_store->loadFromFile(m_path), KResultOK);
    KAppSettings::setIntForKey(m_store, -1, KSTR("shared"));
    const int kThreads = 4;
    const int kRounds = 200;
    std::atomic<int> badReads{0};
    std::atomic<int> failedSaves{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            KSmartPtr<KString> own = KString::stringWithUTF8Format("thread.%d", t);
            KSmartPtr<KString> scratch = KString::stringWithUTF8Format("scratch.%d", t);
            for (int round = 0; round < kRounds; round++) {
                KAppSettings::setIntForKey(m_store, round, own);
                KAppSettings::setIntForKey(m_store, t, KSTR("shared"));
                m_store->setObjectForKey(KString::stringWithUTF8Format("%d", round), scratch);
                if (KAppSettings::intForKey(m_store, own) != round)
                    badReads++;
                const int32_t shared = KAppSettings::intForKey(m_store, KSTR("shared"));
                if (shared < -1 || shared >= kThreads)
                    badReads++;
                for (int other = 0; other < kThreads; other++)
                    KAppSettings::stringForKey(m_store, KString::stringWithUTF8Format("scratch.%d", other));
                m_store->removeObjectForKey(scratch);
                if (round % 20 == 0 && m_store->save() != KResultOK)
                    failedSaves++;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(failedSaves.load(), 0);

    // Whatever save came last, the file is one whole dictionary.
    KSmartPtr<KObject> root = KPropertyList::propertyListWithContentsOfFile(m_path);
    EXPECT_TRUE(kQueryClass<KDictionary>(root));
    ASSERT_EQ(m_store->save(), KResultOK);
    KSmartPtr<KAppSettings> next = reloaded();
    for (int t = 0; t < kThreads; t++) {
        EXPECT_EQ(KAppSettings::intForKey(next, KString::stringWithUTF8Format("thread.%d", t)), kRounds - 1);
        EXPECT_FALSE(next->hasKey(KString::stringWithUTF8Format("scratch.%d", t)));
    }
    EXPECT_EQ(namesIn(m_dir.path("")), std::vector<std::string>{"appsettings.plist"});
}

}  // namespace
