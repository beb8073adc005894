// A cloud keychain that can no longer be synchronised, as the dispatcher hears it from the
// keychain itself: one whose pass phrase was changed on another computer (a wrong pass phrase
// here) and one that a newer version of the program wrote. Both turn the cloud keychain off and
// tell the user why; a keychain that unlocks changes nothing. The cloud folder is a small one of
// the test's own in memory.
#include "DispatcherTestSupport.h"

#include "AppTestDoubles.h"
#include "KKeychainCloud.h"
#include "KKeychainMemory.h"
#include "application/KAppSettings.h"
#include "cloud/KCloudFileStorage.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "serialization/KPropertyListWriter.h"

#include <map>
#include <string>

namespace {

K_CLASS_STATICS(MemoryCloudFolder);

// A cloud folder that is always in step: its files live in a map.
class MemoryCloudFolder : public KInherits<KCloudFileStorage, MemoryCloudFolder_statics::typeNameVal> {
public:
    bool setType(int32_t) override { return true; }
    int32_t type() override { return KCloudFileStorageTypeCloud; }
    bool isAvailable() override { return true; }
    void setSyncEnabled(bool, KString*) override {}
    bool isSyncEnabled() override { return true; }
    void setIgnoredNames(KArray*) override {}
    KResult setLocalPath(KString*) override { return 0; }
    bool fileExistsAtPath(KString* path) override { return m_files.count(name(path)) > 0; }
    KResult writeData(KData* data, KString* path) override {
        m_files[name(path)] = data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "";
        return 0;
    }
    KSmartPtr<KData> contentsAtPath(KString* path) override {
        auto found = m_files.find(name(path));
        return found == m_files.end() ? nullptr : KData::dataWithBytes(found->second.data(), found->second.size());
    }
    KSmartPtr<KArray> contentsOfDirectoryAtPath(KString*, KSmartPtr<KError>*) override {
        KSmartPtr<KMutableArray> names = KMutableArray::array();
        for (const auto& file : m_files)
            names->addObject(KString::stringWithUTF8String(file.first.c_str()));
        return KSmartPtr<KArray>(names.get());
    }
    KResult removeItemAtPath(KString* path) override {
        m_files.erase(name(path));
        return 0;
    }
    int32_t state() override { return KCloudFileStorageStateSynced; }
    void cancelRequests() override {}
    void setContextObjects(KObject*, KObject*) override {}

private:
    static std::string name(KString* path) {
        std::string text = path ? path->UTF8String() : "";
        while (!text.empty() && text.front() == '/')
            text.erase(0, 1);
        return text;
    }
    std::map<std::string, std::string> m_files;
};

class DispatcherCloudKeychainTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        appCalls().clear();
        m_settings = KAppSettings::sharedInstance();
        ASSERT_TRUE(m_settings);
        m_dispatcher->start();
    }
    void TearDown() override {
        m_settings->setBoolForKey(false, KSTR("isCloudKeychainEnabled"));
        m_settings = nullptr;
        DispatcherTestBase::TearDown();
    }
    std::vector<std::string> alerts() {
        std::vector<std::string> shown;
        for (const std::string& call : appCalls())
            if (call.rfind("helper.alert ", 0) == 0)
                shown.push_back(call.substr(13));
        return shown;
    }
    std::string product() {
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        KSmartPtr<KString> name = helper ? helper->productName() : nullptr;
        return name ? name->UTF8String() : "(null)";
    }
    std::string cloud() {
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        KSmartPtr<KString> name = helper ? helper->cloudServiceName() : nullptr;
        return name ? name->UTF8String() : "(null)";
    }
    KSmartPtr<KAppSettings> m_settings;
};

}  // namespace

TEST_F(DispatcherCloudKeychainTest, AKeychainThatCannotSyncTurnsItOffAndSaysWhy) {
    KSmartPtr<MemoryCloudFolder> folder = kNew<MemoryCloudFolder>();
    // The first computer makes the key record with its pass phrase and stays unlocked: nothing to say.
    m_settings->setBoolForKey(true, KSTR("isCloudKeychainEnabled"));
    KSmartPtr<KKeychainCloud> first = kNew<KKeychainCloud>(kNew<KKeychainMemory>().get());
    first->setCloudStorage(folder, KSTR("/"));
    ASSERT_EQ(first->setPassword(KSTR("correct horse"), true), 0);
    settle();
    EXPECT_EQ(first->state(), KCloudKeychainStateUnlocked);
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(m_settings->boolForKey(KSTR("isCloudKeychainEnabled")));

    // The pass phrase was changed elsewhere: this computer's no longer opens the record.
    KSmartPtr<KKeychainCloud> second = kNew<KKeychainCloud>(kNew<KKeychainMemory>().get());
    second->setCloudStorage(folder, KSTR("/"));
    second->setPassword(KSTR("the old one"), false);
    ASSERT_EQ(second->state(), KCloudKeychainStateWrongPassword);
    ASSERT_TRUE(pumpUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(),
              std::vector<std::string>{cloud() +
                                       " Keychain: The password was changed externally. Please go "
                                       "to the " +
                                       product() + " settings and enable cloud keychain synchronization again."});
    EXPECT_FALSE(m_settings->boolForKey(KSTR("isCloudKeychainEnabled")));

    // A record of a newer version than this program reads.
    appCalls().clear();
    m_settings->setBoolForKey(true, KSTR("isCloudKeychainEnabled"));
    KSmartPtr<KMutableDictionary> record = KMutableDictionary::dictionary();
    record->setObjectForKey(KNumber::numberWithInt(KKeychainCloud::kRecordVersion + 1), KSTR("version"));
    KSmartPtr<MemoryCloudFolder> newer = kNew<MemoryCloudFolder>();
    newer->writeData(KPropertyListWriter::dataWithPropertyList(record),
                     KString::stringWithUTF8String(KKeychainCloud::kRecordName));
    KSmartPtr<KKeychainCloud> third = kNew<KKeychainCloud>(kNew<KKeychainMemory>().get());
    third->setCloudStorage(newer, KSTR("/"));
    ASSERT_EQ(third->state(), KCloudKeychainStateNewerVersion);
    ASSERT_TRUE(pumpUntil([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(),
              std::vector<std::string>{cloud() + " Keychain: You are using a newer version of the " + cloud() +
                                       " keychain on your other device(s). Please upgrade " + product() + "."});
    EXPECT_FALSE(m_settings->boolForKey(KSTR("isCloudKeychainEnabled")));
    first->setCloudStorage(nullptr, nullptr);
    second->setCloudStorage(nullptr, nullptr);
    third->setCloudStorage(nullptr, nullptr);
    settle();
}
