// A server list over a temporary data folder and an in-memory keychain with a few stored groups,
// and the server list view the main window's left column reads.
#pragma once

#include "../TestServerList.h"
#include "KKeychainMemory.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "mainwindow/VLServerListView.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../KeFoundation/TemporaryDirectory.h"

inline KSmartPtr<KString> kstr(const char* text) { return KString::stringWithUTF8String(text); }
inline QString qstr(KString* text) { return text ? QString::fromUtf8(text->UTF8String()) : QString(); }

// The nearby scanner as the main window sees it: a network scanner (group 1) with a UID.
K_CLASS_STATICS(FakeNearbyScanner);
class FakeNearbyScanner : public KInherits<VLNetScanner, FakeNearbyScanner_statics::typeNameVal> {
public:
    FakeNearbyScanner(VLServerList* list, KString* uid) : KInherits(list, uid) {}
    KSmartPtr<KString> scannerType() override { return KString::stringWithUTF8String("kNetScannerTypeUnified"); }
    int32_t group() override { return 1; }
    KSmartPtr<KArray> formModel(KString*, KObject*) override { return nullptr; }
    KSmartPtr<KDictionary> scannerSettings() override { return KMutableDictionary::dictionary(); }
    // Its settings (the LAN switch among them) are kept as given.
    KSmartPtr<KObject> valueForKey(KString* key) override { return key ? settings->objectForKey(key) : nullptr; }
    KResult setValueForKey(KObject* value, KString* key) override {
        if (!key)
            return KResultFail;
        if (value)
            settings->setObjectForKey(value, key);
        else
            settings->removeObjectForKey(key);
        return KResultOK;
    }
    // A scan that the test starts and ends by hand; what was asked of the scanner is counted.
    bool canRefresh() override { return refreshable; }
    bool isScanning() override { return scanning; }
    void start() override { ++starts; }
    void refresh() override { ++refreshes; }
    void stop() override { ++stops; }

    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::mutableDictionary();
    bool refreshable = false;
    bool scanning = false;
    int starts = 0;
    int refreshes = 0;
    int stops = 0;
};

// A stored group whose sweep of its entries' addresses the test starts and ends by hand.
K_CLASS_STATICS(FakeSweptGroup);
class FakeSweptGroup : public KInherits<VLNetScannerStored, FakeSweptGroup_statics::typeNameVal> {
public:
    FakeSweptGroup(KString* uid, KString* name, VLServerList* list) : KInherits(list, uid, name) {}
    bool canRefresh() override { return true; }
    bool isScanning() override { return scanning; }
    void refresh() override { ++refreshes; }
    void stop() override { ++stops; }

    bool scanning = false;
    int refreshes = 0;
    int stops = 0;
};

class SideServerListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.valid());
        keychain = kNew<KKeychainMemory>();
        list = kNew<VLServerList>(keychain);
        uitest::startServerList(list, dir.kpath("data"));
        list->updateScanner(kNew<FakeNearbyScanner>(list, kstr("nearby-scanner")));
        view = kNew<VLServerListView>(list);
    }
    void TearDown() override {
        view = nullptr;
        if (list)
            list->stop();
    }

    void addGroups(const std::vector<std::pair<const char*, const char*>>& groups) {
        KSmartPtr<KMutableArray> added = KMutableArray::array();
        for (const auto& group : groups)
            added->addObject(VLNetScannerStored::create(kstr(group.first), kstr(group.second), list));
        list->addScanners(added);
    }
    KSmartPtr<VLNetScanner> scanner(const char* uid) { return list->scannerWithUID(kstr(uid)); }

    TemporaryDirectory dir;
    KSmartPtr<KKeychainMemory> keychain;
    KSmartPtr<VLServerList> list;
    KSmartPtr<VLServerListView> view;
};
