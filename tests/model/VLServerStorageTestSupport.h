// What the storage tests share: a storage opened on a temporary data folder with a keychain in
// memory, reopened on the same folder to read back what it wrote, and small builders of entries
// and items.
#pragma once

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KArray.h"
#include "core/KSet.h"
#include "entries/RDGServerSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "serverlist/VLServerStorage.h"

#include "../KeFoundation/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

inline std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }

inline std::set<std::string> members(KSet* set) {
    std::set<std::string> names;
    if (!set)
        return names;
    KSmartPtr<KMutableArray> all = set->allObjects();
    for (uint64_t i = 0; i < all->count(); ++i)
        names.insert(text(all->stringAtIndex(i)));
    return names;
}

inline KSmartPtr<KData> plist(KObject* object) { return KPropertyListWriter::dataWithPropertyList(object); }

// Every regular file below the directory, as path relative to it.
inline void filesBelow(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    DIR* dir = ::opendir((root + "/" + relative).c_str());
    if (!dir)
        return;
    while (struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat info {};
        if (::lstat((root + "/" + path).c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            filesBelow(root, path, out);
        else
            out.push_back(path);
    }
    ::closedir(dir);
}

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.valid());
        keychain = kNew<KKeychainMemory>();
        storage = open();
    }

    KSmartPtr<KString> dataFolder() { return directory.kpath("data"); }
    std::string dataPath(const std::string& name) { return directory.path("data/" + name); }

    KSmartPtr<VLServerStorage> open(VLServerStorageNames* names = nullptr, KArray* defaultHistory = nullptr) {
        KSmartPtr<VLServerStorage> opened = kNew<VLServerStorage>();
        opened->openWithNames(dataFolder(), names ? names : VLServerStorageNames::defaultNames().get(), keychain,
                              defaultHistory);
        opened->setSyncMethod(VLServerStorage::syncMethodLocal, false);
        return opened;
    }

    // A second storage on the same folder and keychain, with everything read.
    KSmartPtr<VLServerStorage> reopen(KSmartPtr<KMutableArray>& entries) {
        KSmartPtr<VLServerStorage> opened = open();
        entries = KMutableArray::array();
        KSmartPtr<KMutableSet> groups;
        EXPECT_EQ(0, opened->loadAll(entries, groups));
        return opened;
    }

    bool writeServersFile(const std::string& name, KData* data) {
        return directory.write("data/servers/" + name,
                               std::string(static_cast<const char*>(data->bytes()), data->length()));
    }

    bool exists(const std::string& relative) {
        struct stat info {};
        return ::lstat(dataPath(relative).c_str(), &info) == 0;
    }

    KSmartPtr<RFBServerSettings> vncEntry(const char* name, const char* address) {
        return RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), str(name), str(address),
                                                             storage->cloudKeychain());
    }

    KSmartPtr<SSHServerSettings> sshServer(const char* host) {
        KSmartPtr<SSHServerSettings> server = kNew<SSHServerSettings>(storage->cloudKeychain());
        server->setTunnelHost(str(host));
        server->setTunnelPort(KNumber::numberWithInt(2222));
        server->setTunnelUsername(str("alice"));
        server->setTunnelAuthType(str("ssh.tunnelAuthType.passwordOrInteractive"));
        return server;
    }

    KSmartPtr<VLCommonCredential> credential(const char* name) {
        KSmartPtr<VLCommonCredential> made = kNew<VLCommonCredential>(storage->cloudKeychain());
        if (name)
            made->setValueForKey(str(name), KSTR("name"));
        made->setValueForKey(str("bob"), KSTR("username"));
        return made;
    }

    TemporaryDirectory directory;
    KSmartPtr<KKeychainMemory> keychain;
    KSmartPtr<VLServerStorage> storage;
};
