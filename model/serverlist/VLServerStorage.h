// One storage of the server list: the folders and files below a data folder (entries, common
// credentials, SSH tunnel servers, RD gateways, groups, properties, per-connection sub-settings,
// thumbnails and the connection history), the in-memory lists of SSH servers, RD gateways and
// common credentials, and the map from item UID to the file that holds it.
//
// Layout below root (the data folder, or its sub-folder named by the names' cloud ID):
//   servers/         entry, credential, SSH server, RD gateway and sub-settings files, the old
//                    group file; addressed by plain file names
//   screenshots/     "thumb_<uid>.png" (and the old "screen_<uid>.png")
//   sshKeys/         SSH private keys kept apart by older versions, by UID
//   deviceSettings/  this device's part of entries and sub-settings, "categories.plist",
//                    "properties.plist"
//   history.plist    the connection history, newest first
// Every payload is a binary property list. Secrets never go into these files: they live in the
// keychain items of the settings objects, whose keychain is `cloudKeychain`.
//
// The entries array belongs to the caller (the server list), which passes it in; the storage
// reads entries into it and merges saved entries into it. Main thread only, no lock.
#pragma once

#include "entries/KMulticastDelegate.h"
#include "serverlist/VLServerStorageFolder.h"
#include "serverlist/VLServerStorageNames.h"

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KArray;
class KData;
class KDictionary;
class KFileStorage;
class KKeychain;
class KKeychainCloud;
class KMutableArray;
class KMutableDictionary;
class KMutableSet;
class KNumber;
class KString;
class RDGServerSettings;
class RFBServerSettings;
class SSHServerSettings;
class VLCommonCredential;
class VLServerInfoConnection;

K_CLASS_STATICS(VLServerStorage);

// The pseudo group of all entries: in every set of changed groups once an entry was merged, and
// never written as a group record.
extern const char kVLServerStorageAllServersUID[];

class VLServerStorage : public KInherits<KObject, VLServerStorage_statics::typeNameVal> {
public:
    // Sync methods: the plain local folder and the folder synchronised with the cloud.
    enum { syncMethodLocal = 0, syncMethodCloud = 3 };
    static constexpr int64_t notFoundIndex = INT64_MAX;

    VLServerStorage();
    ~VLServerStorage() override;

    // ---- Lifecycle.

    // The keychain is the local one; the default history (strings, or null) is used when
    // "history.plist" cannot be read. Every caller sets the sync method right after.
    void openWithNames(KString* dataFolder, VLServerStorageNames* names, KKeychain* keychain, KArray* defaultHistory);
    // Makes a new servers folder for the method and switches its synchronisation on only for a
    // method other than 0 with cloud sign-in tokens stored.
    void setSyncMethod(int32_t method, bool hasCloudAuth);
    // Stops the servers folder's background work.
    void stop();
    // The method last set.
    int32_t syncMethod() const { return m_syncMethod; }

    // ---- Reading.

    // Reads every item file of the servers folder, gateways, SSH servers and credentials before
    // entries; unreadable files are skipped. The listing's error code when the folder cannot
    // be listed (the set is left as it was).
    KResult loadAll(KMutableArray* entries, KSmartPtr<KMutableSet>& changedGroups);
    // 0 when an entry was read and merged, -1 otherwise. The settings read, if any, are left in
    // `settings` even when the merge did not take them.
    KResult loadServerFile(KMutableArray* entries, KString* fileName, KSmartPtr<KMutableSet>& changedGroups,
                           KSmartPtr<RFBServerSettings>& settings);
    // True when an entry was built; moves embedded SSH tunnels and RD gateways to items of
    // their own.
    bool decodeServerFile(KData* data, KData* deviceData, KSmartPtr<RFBServerSettings>& settings);
    void loadSSHServerFile(KString* fileName, bool& loaded);
    void loadRDGatewayFile(KString* fileName, bool& loaded);
    void loadCommonCredentialFile(KString* fileName, bool& loaded);
    // The groups whose member list may have changed, "__allServers__" among them whenever the
    // entry was merged; `changed` false when the stored entry equals the new one.
    KSmartPtr<KMutableSet> mergeServer(KMutableArray* entries, RFBServerSettings* settings, bool& changed);

    // ---- Lists and lookups.

    // The live arrays.
    KSmartPtr<KMutableArray> sshServers();
    KSmartPtr<KMutableArray> rdGateways();
    KSmartPtr<KMutableArray> commonCredentials();
    // Null for a null or unknown UID; with `copy` a new copy instead of the stored object.
    KSmartPtr<SSHServerSettings> sshServerWithUID(KString* uid, bool copy);
    KSmartPtr<RDGServerSettings> rdGatewayWithUID(KString* uid, bool copy);
    KSmartPtr<VLCommonCredential> commonCredentialWithUID(KString* uid, bool copy);
    // The index of the first element with that UID, or `notFoundIndex`; a null UID is never
    // found. Entries compare "serverUid" and skip elements that are not server settings.
    static int64_t indexOfGatewayWithUID(KArray* array, KString* uid);
    static int64_t indexOfCommonCredentialWithUID(KArray* array, KString* uid);
    static int64_t indexOfServerWithUID(KArray* entries, KString* uid);
    // The name of the servers-folder file that holds the item, or null.
    KSmartPtr<KString> fileNameForUID(KString* uid);
    // The cloud keychain pass phrase from the local keychain, or null.
    KSmartPtr<KString> cloudKeychainPassphrase();

    // ---- Saving and removing entries.

    // The changed groups of the merge, or null when the entry did not change (nothing written).
    KSmartPtr<KMutableSet> saveServer(KMutableArray* entries, RFBServerSettings* settings);
    KResult writeServerFile(RFBServerSettings* settings);
    // Deletes the entry's keychain item and its files; the shared file only with `removeFile`.
    void removeServer(RFBServerSettings* settings, bool removeFile);
    void removeServerFiles(KString* uid, bool removeFile);
    void removeThumbnails(KString* uid);
    void removeSSHKeyFile(KString* uid);

    // ---- Items: the result of writing the item's file; secrets go to its keychain item.

    KResult storeCommonCredential(VLCommonCredential* credential);
    KResult storeSSHServer(SSHServerSettings* server);
    KResult storeRDGateway(RDGServerSettings* gateway);
    // 0 when the item was in its list, KResultNotFound otherwise (a stray file of the UID goes
    // all the same).
    KResult removeCommonCredential(KString* uid, bool& removed);
    KResult removeSSHServer(KString* uid, bool& removed);
    KResult removeRDGateway(KString* uid, bool& removed);
    // By name without regard to case, then with it; a null name first.
    void sortCommonCredentials();

    // ---- Groups and properties.

    KResult writeCategories(KArray* records);
    // "categories.plist", else the old "__categories__.plist" of the servers folder; null when
    // neither is an array.
    KSmartPtr<KArray> readCategories();
    // Never null.
    KSmartPtr<KMutableDictionary> readProperties();
    KResult writeProperties(KDictionary* properties);
    KSmartPtr<KNumber> lastGroupUpdate();
    KResult setLastGroupUpdate(int64_t timeStamp);

    // ---- Connection history: at most ten strings, newest first.

    KMutableArray* history() const { return m_history.get(); }
    void addHistoryEntry(KString* connectionString);
    void clearHistory();
    void writeHistory();

    // ---- Sub-settings of a cloud computer's connections, keyed by the connection-string name.

    // True when the shared part exists.
    bool readSubsettingsFile(KString* identifier, VLServerInfoConnection* connection, KSmartPtr<KData>& data,
                             KSmartPtr<KData>& deviceData);
    KSmartPtr<RFBServerSettings> loadSubsettings(KString* identifier, VLServerInfoConnection* connection);
    bool hasDeviceSubsettings(KString* identifier, VLServerInfoConnection* connection);
    bool hasSubsettingsFiles();

    // ---- Names.

    // The id, a space, "VNC", "RDP", "SSH" or "VUNE", and the port only for VNC off 5900 and
    // RDP off 3389: "m-17 VNC 5901".
    static KSmartPtr<KString> subsettingsNameForConnection(KString* identifier, VLServerInfoConnection* connection);
    // The name followed by ".vlsubsettings".
    static KSmartPtr<KString> subsettingsFileName(KString* identifier, VLServerInfoConnection* connection);
    // The text after the last "." of the last path component, or the empty string.
    static KSmartPtr<KString> fileKind(KString* fileName);
    // True for "connectionTypeVNC", "connectionTypeRDP" and "connectionTypeVLP".
    static bool isScreenConnectionType(KString* type);

    // ---- Members.

    KString* serversPath() const { return m_serversPath.get(); }
    // Null until the sync method is set.
    VLServerStorageFolder* serversStore() const { return m_serversStore.get(); }
    KFileStorage* screenshotsStore() const { return m_screenshotsStore.get(); }
    KFileStorage* sshKeysStore() const { return m_sshKeysStore.get(); }
    KFileStorage* deviceSettingsStore() const { return m_deviceSettingsStore.get(); }
    VLServerStorageNames* names() const { return m_names.get(); }
    KString* historyPath() const { return m_historyPath.get(); }
    KMutableDictionary* nameMap() const { return m_nameMap.get(); }
    // The local keychain given at opening.
    KKeychain* keychain() const { return m_keychain.get(); }
    // The keychain every item the storage makes keeps its secrets in: a cloud keychain over the
    // local one, whose items travel with a cloud servers folder once it has its pass phrase.
    KKeychain* cloudKeychain() const;
    KKeychainCloud* cloudKeychainObject() const { return m_cloudKeychain.get(); }

    // ---- Observers: each performed with this storage first.

    // A servers-folder file was added or changed (storage, file name).
    KMulticastDelegate<VLServerStorage*, KString*> fileChangedObservers;
    // A servers-folder file was removed (storage, file name).
    KMulticastDelegate<VLServerStorage*, KString*> fileRemovedObservers;
    // The cloud keychain's items changed (storage, items).
    KMulticastDelegate<VLServerStorage*, KArray*> keychainItemsChangedObservers;
    // The servers folder's synchronisation state, 0 to 3 (3: in step).
    KMulticastDelegate<VLServerStorage*, int32_t> stateChangedObservers;
    // A failed operation of the servers folder (storage, negative result, text).
    KMulticastDelegate<VLServerStorage*, KResult, KString*> fileOperationObservers;
    // Takes the target's selectors out of all five lists.
    void removeObserversWithTarget(KObject* target);

private:
    void detachServersStore();
    void folderFailed(VLServerStorageFolder* folder, KResult result, KString* text);
    void folderFileChanged(VLServerStorageFolder* folder, KString* name);
    void folderFileRemoved(VLServerStorageFolder* folder, KString* name);
    void folderStateChanged(VLServerStorageFolder* folder, int32_t state);
    void keychainItemsChanged(KKeychainCloud* keychain, KArray* items);
    void deliverKeychainItems(KArray* items);
    KResult storeItem(KMutableArray* list, KObject* item, KString* uid, KDictionary* persistent, const char* extension);
    // Puts the item into its list: in place of the one with its UID, else at the end.
    void putItem(KMutableArray* list, KObject* item, KString* uid);
    // The items kept beside the server entries, each in a list of its own, with a file and a
    // keychain item; an SSH server also has a key file.
    enum class ItemKind { CommonCredential, SSHServer, RDGateway };
    // Takes the item of that kind out of its list, its secrets out of the keychain and its
    // files (and name) out of the storage.
    KResult removeItem(ItemKind kind, KString* uid, bool& removed);
    KSmartPtr<KMutableArray> listServersFolder();

    KSmartPtr<KString> m_serversPath;
    KSmartPtr<VLServerStorageFolder> m_serversStore;
    KSmartPtr<KFileStorage> m_screenshotsStore;
    KSmartPtr<KFileStorage> m_sshKeysStore;
    KSmartPtr<KFileStorage> m_deviceSettingsStore;
    KSmartPtr<KKeychain> m_keychain;
    KSmartPtr<KKeychainCloud> m_cloudKeychain;
    KSmartPtr<KMutableDictionary> m_nameMap;
    KSmartPtr<VLServerStorageNames> m_names;
    KSmartPtr<KMutableArray> m_history;
    KSmartPtr<KString> m_historyPath;
    KSmartPtr<KMutableArray> m_sshServers;
    KSmartPtr<KMutableArray> m_rdGateways;
    KSmartPtr<KMutableArray> m_commonCredentials;
    int32_t m_syncMethod = syncMethodLocal;
};
