// A server list over a temporary data folder and an in-memory keychain, started the way the
// dispatcher starts it, with small builders for entries, found computers and cloud machines, and
// a recorder of what the observer lists announce.
#pragma once

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KSet.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

inline std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

// One line per notification: the list's name and, where there is one, its argument.
K_CLASS_STATICS(ServerListRecorder);
class ServerListRecorder : public KInherits<KObject, ServerListRecorder_statics::typeNameVal> {
public:
    void attach(VLServerList* list) {
        list->scannersChangedObservers.add(this, &ServerListRecorder::scannersChanged);
        list->scannerServersChangedObservers.add(this, &ServerListRecorder::scannerServersChanged);
        list->scannerStartedObservers.add(this, &ServerListRecorder::scannerStarted);
        list->scannerFinishedObservers.add(this, &ServerListRecorder::scannerFinished);
        list->connectionOptionsObservers.add(this, &ServerListRecorder::connectionOptions);
        list->historyObservers.add(this, &ServerListRecorder::history);
        list->quickConnectObservers.add(this, &ServerListRecorder::quickConnect);
        list->sshServerObservers.add(this, &ServerListRecorder::sshServers);
        list->rdGatewayObservers.add(this, &ServerListRecorder::rdGateways);
        list->credentialObservers.add(this, &ServerListRecorder::credentials);
        list->storageErrorObservers.add(this, &ServerListRecorder::storageError);
        list->cloudListObservers.add(this, &ServerListRecorder::cloudList);
    }
    void scannersChanged(VLServerList*) { lines.push_back("scanners"); }
    void scannerServersChanged(VLServerList*, VLNetScanner* scanner) {
        lines.push_back("servers " + text(scanner ? scanner->uid().get() : nullptr));
    }
    void scannerStarted(VLServerList*, VLNetScanner* scanner) { lines.push_back("started " + text(scanner->uid())); }
    void scannerFinished(VLServerList*, VLNetScanner* scanner) { lines.push_back("finished " + text(scanner->uid())); }
    void connectionOptions(VLServerList*, KDictionary*) { lines.push_back("options"); }
    void history(VLServerList*, KArray* resolved) {
        std::string line = "history";
        for (uint64_t i = 0; resolved && i < resolved->count(); ++i)
            line += " [" + text(kQueryClass<KString>(resolved->objectPointerAtIndex(i))) + "]";
        lines.push_back(line);
    }
    void quickConnect(VLServerList*) { lines.push_back("quickConnect"); }
    void sshServers(VLServerList*) { lines.push_back("sshServers"); }
    void rdGateways(VLServerList*) { lines.push_back("rdGateways"); }
    void credentials(VLServerList*) { lines.push_back("credentials"); }
    void storageError(VLServerList*, int32_t code, KString* message) {
        lines.push_back("storageError " + std::to_string(code) + " " + text(message));
    }
    void cloudList(VLServerList*, bool loaded) { lines.push_back(std::string("cloudList ") + (loaded ? "1" : "0")); }

    // The lines that start with the prefix.
    std::vector<std::string> with(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    std::vector<std::string> lines;
};

class ServerListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.valid());
        keychain = kNew<KKeychainMemory>();
        open();
    }
    void TearDown() override {
        if (list)
            list->stop();
    }

    // A new list over the same folder and keychain, as at the next start of the program.
    void open() {
        if (list)
            list->stop();
        list = kNew<VLServerList>(keychain);
        list->setUp(dir.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                    str("com.kestal.velmoralinux"), str("vl-l"), str("1.0"));
        // Nothing listens there: the shared cloud connection never leaves the machine.
        list->setGSURL(str("http://127.0.0.1:9/"));
        list->start();
        recorder = kNew<ServerListRecorder>();
        recorder->attach(list);
    }

    // A saved entry of a screen type.
    KSmartPtr<RFBServerSettings> save(const char* type, const char* name, const char* address, int64_t port = 0,
                                      std::vector<const char*> groups = {}) {
        KSmartPtr<RFBServerSettings> entry =
            RFBServerSettings::settingsWithConnectionType(str(type), str(name), str(address), keychain);
        entry->generateServerUid();
        if (port)
            entry->setPort(port);
        if (!groups.empty()) {
            KSmartPtr<KMutableArray> uids = KMutableArray::array();
            for (const char* group : groups)
                uids->addObject(str(group));
            entry->setCategories(uids);
        }
        list->saveServerSettings(entry);
        return kQueryClass<RFBServerSettings>(list->storedServerWithUID(entry->serverUid()).get());
    }

    static KSmartPtr<VLServerInfo> found(const char* host, const char* type, int64_t port) {
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str(host), str(host));
        info->addConnection(str(type), port);
        return info;
    }

    // A machine record of the cloud account with the cloud host suffix.
    static KSmartPtr<VLServerInfo> machine(const char* machineID, const char* name,
                                           std::vector<std::pair<const char*, int64_t>> offered,
                                           std::vector<const char*> groups = {}) {
        KSmartPtr<KString> host = str(machineID)->stringByAppendingString(cloudSuffix());
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str(name), host);
        for (const auto& connection : offered)
            info->addConnection(str(connection.first), connection.second);
        if (!groups.empty()) {
            KSmartPtr<KMutableArray> uids = KMutableArray::array();
            for (const char* group : groups)
                uids->addObject(str(group));
            info->setGroups(uids);
        }
        info->setOnline(true);
        return info;
    }
    static KSmartPtr<KString> cloudSuffix() { return RFBServerSettings::cloudHostSuffix(); }

    static KSmartPtr<KSet> set(std::vector<const char*> items) {
        KSmartPtr<KMutableSet> result = KMutableSet::mutableSet();
        for (const char* item : items)
            result->addObject(str(item));
        return result;
    }
    static std::vector<std::string> sorted(KSet* set) {
        std::vector<std::string> items;
        KSmartPtr<KMutableArray> all = set ? set->allObjects() : nullptr;
        for (uint64_t i = 0; all && i < all->count(); ++i)
            items.push_back(text(kQueryClass<KString>(all->objectPointerAtIndex(i))));
        std::sort(items.begin(), items.end());
        return items;
    }

    TemporaryDirectory dir;
    KSmartPtr<KKeychainMemory> keychain;
    KSmartPtr<VLServerList> list;
    KSmartPtr<ServerListRecorder> recorder;
};
