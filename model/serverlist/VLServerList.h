// The server list: the one owner of everything that lists computers. It keeps the stored
// entries (every protocol's computers and the computers of the cloud account), the groups (one
// stored group scanner each, "All computers" first), the nearby scanner, the storage that keeps
// the entries on disk, the connection history, the quick-connect history, the thumbnails and the
// cloud computers' per-connection sub-settings, and tells its observers about every change.
//
// A singleton made by the class factory ("VLServerList"), set up and started by the dispatcher
// and stopped by it at shut-down. Main thread only; no lock guards the members. Observers are
// called synchronously, inside the call that caused the change, and may call back into the list.
//
// An index lookup that finds nothing returns kNotFound, the largest signed 64-bit value.
#pragma once

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "entries/KMulticastDelegate.h"

#include <cstdint>

class KData;
class KKeychain;
class RFBServerSettings;
class VLCloudSettings;
class VLCommonSettings;
class VLGSConnection;
class VLGSConnectivityCheck;
class VLGlobalPolicy;
class VLNetScanner;
class VLNetScannerInet;
class VLServerInfo;
class VLServerInfoConnection;
class VLServerStorage;
class VLServerStorageNames;
class VLStorageImportStats;

K_CLASS_STATICS(VLServerList);

class VLServerList : public KInherits<KObject, VLServerList_statics::typeNameVal> {
public:
    static constexpr uint64_t kNotFound = 0x7fffffffffffffffULL;

    // The keychain stands in for the shared one (tests); setUp takes the shared keychain when none
    // was given.
    explicit VLServerList(KKeychain* keychain = nullptr);
    ~VLServerList() override;

    // The class factory's shared instance, or null.
    static KSmartPtr<VLServerList> sharedServerList();
    static KSmartPtr<VLServerList> sharedList() { return sharedServerList(); }

    // ---- Set-up and life cycle.

    // Once, before start. The default history goes to every storage that has no history file.
    void setUp(KString* dataFolder, VLServerStorageNames* names, KDictionary* options, KArray* defaultHistory,
               KString* applicationID, KString* productCode, KString* applicationVersion);
    // Opens the storage, loads groups and entries, makes the scanners. Runs once.
    void start();
    void startScanners();
    void stopScanners();
    // Stops the scanners and the storage and detaches from them; the objects stay until the end.
    // Afterwards the list is no longer started: setUp and start make it run again.
    void stop();
    bool isStarted() const { return m_started; }

    // 0 plain local folder, 3 cloud-synchronised folder.
    void setSyncMethod(int32_t method);
    int32_t syncMethod() const { return m_syncMethod; }
    // The cloud service's base URL; reconnects the cloud connection once started.
    void setGSURL(KString* url);
    KSmartPtr<KString> gsURL() { return m_gsURL; }
    // The cloud keychain's pass phrase: null drops it; the flag changes the pass phrase in place.
    KResult setCloudKeychainPassword(KString* passPhrase, bool change);

    // ---- Members.

    KSmartPtr<KKeychain> keychain();
    KSmartPtr<VLServerStorage> storage();
    KSmartPtr<VLServerStorageNames> storageNames();
    KSmartPtr<KString> dataFolder() { return m_dataFolder; }
    KSmartPtr<KMutableDictionary> connectionOptions() { return m_connectionOptions; }
    // The stored entries, the array itself.
    KSmartPtr<KMutableArray> storedServers() { return m_storedServers; }
    bool cloudListLoaded() const { return m_cloudListLoaded; }

    // ---- Scanners.

    // The group scanners themselves ("All computers" first); null before start.
    KSmartPtr<KMutableArray> scanners() { return m_scanners; }
    KSmartPtr<VLNetScanner> allServersScanner();
    KSmartPtr<VLNetScanner> nearbyScanner();
    // The cloud machine-list scanner, or null when there is none.
    virtual KSmartPtr<VLNetScannerInet> cloudScanner();
    // A new array: the group scanners, then the nearby scanner.
    KSmartPtr<KMutableArray> allScanners();
    KSmartPtr<VLNetScanner> scannerWithUID(KString* uid);
    // Registers the relays; the index of a newly appended stored group, or kNotFound.
    uint64_t attachScanner(VLNetScanner* scanner);
    void addScanners(KArray* scanners);
    void removeScanner(VLNetScanner* scanner);
    void removeScannerAtIndex(uint64_t index);
    void moveScanner(uint64_t from, uint64_t to);
    void replaceScannerAtIndex(VLNetScanner* scanner, uint64_t index);
    void updateScanner(VLNetScanner* scanner);
    // Tells scannerServersChangedObservers about every group of the set (nothing when the flag is off).
    void notifyScannersChanged(KSet* groupUIDs, bool notify);
    void loadInitial();
    void reloadAll(bool notify);

    // ---- Groups.

    void loadGroups();
    void saveGroups();
    KSmartPtr<VLNetScanner> groupScannerWithUID(KString* uid);
    KSmartPtr<VLNetScanner> groupScannerWithName(KString* name);
    KSmartPtr<KString> groupNameWithUID(KString* uid);
    KSmartPtr<KMutableArray> groupNamesWithUIDs(KArray* uids);
    KSmartPtr<KMutableArray> groupUIDs();
    KSmartPtr<KString> uniqueGroupName(KString* name, KString* uid);
    bool groupHasServers(KString* uid);
    // For null or "__allServers__" the stored-entries array itself, else a new array.
    KSmartPtr<KArray> storedServersInGroup(KString* uid);
    void setServerGroups(KArray* groupUIDs, KString* serverUID, bool notify);
    KSmartPtr<KMutableArray> cloudGroupRecords();

    // ---- Matching found computers with stored entries.

    static bool entryMatchesServer(RFBServerSettings* entry, VLServerInfo* server, VLServerInfoConnection* connection);
    void applyScannedServerInfo(bool clear, KArray* servers, KMutableSet* changedGroups);
    void matchFoundServers(KArray* servers);
    void refreshGroupMatches(KString* groupUID, KArray* servers);
    void refreshLocalScannerMatches(VLNetScanner* scanner);
    void refreshNearbyScanner();
    void recordServerAddresses(KArray* servers);
    void scannerDidStart(VLNetScanner* scanner);
    void scannerDidUpdateServers(VLNetScanner* scanner, KArray* servers);
    void scannerDidFinish(VLNetScanner* scanner);
    // Cloud machine records (VLServerInfo); the flag says whether the list was loaded.
    void cloudMachineListReceived(bool loaded, KArray* machines);
    // The cloud scanner's machine list relay.
    void cloudScannerListed(VLNetScannerInet* scanner, bool loaded, KArray* machines);
    // The account's user groups ({"uid", "name"} records) with the cloud's time stamp of them:
    // the newer side's groups win, local ones go up when this client may edit groups.
    void cloudGroupsReceived(KArray* groups, int64_t remoteTimeStamp);
    // The cloud scanner's groups relay.
    void cloudScannerGrouped(VLNetScannerInet* scanner, KArray* groups, int64_t remoteTimeStamp);

    // ---- Lookups, names and connection strings.

    uint64_t indexOfStoredServerWithUID(KString* uid);
    virtual KSmartPtr<VLCommonSettings> storedServerWithUID(KString* uid);
    KSmartPtr<VLCommonSettings> nearbyServerWithUID(KString* uid);
    // Stored entries first, then the computers the nearby scanner found; null when there is none.
    virtual KSmartPtr<VLCommonSettings> serverWithUID(KString* uid);
    // The first stored entry of a screen type whose name equals it without regard to case.
    virtual KSmartPtr<RFBServerSettings> storedServerWithName(KString* name);
    // The stored cloud computer of that machine identifier, or null.
    virtual KSmartPtr<VLCloudSettings> storedServerWithMachineUID(KString* machineUID);
    // The stored entry a computer found on the network stands for (its matched connection), or null.
    virtual KSmartPtr<VLCommonSettings> storedServerMatching(VLCommonSettings* found);
    KSmartPtr<KString> uniqueServerName(KString* name, KString* uid);
    // "m-17 VNC 5901" -> address "m-17" and a VNC connection on 5901; 0, or -1 when it does not parse.
    static KResult parseConnectionString(KString* string, KSmartPtr<KString>* address,
                                         KSmartPtr<VLServerInfoConnection>* connection);
    static bool connectionFromString(KString* string, KSmartPtr<VLServerInfoConnection>* connection);
    // The connection-string name: "m-17 VNC", "m-17 VNC 5901", "m-17 RDP 3390", "m-17 VUNE".
    static KSmartPtr<KString> subsettingsNameForConnection(KString* identifier, VLServerInfoConnection* connection);
    // The name followed by ".vlsubsettings".
    static KSmartPtr<KString> subsettingsFileName(KString* identifier, VLServerInfoConnection* connection);
    // The sub-settings of the stored cloud computer the string names, else null.
    KSmartPtr<RFBServerSettings> findCloudSettingsForAddress(KString* string, KSmartPtr<VLCloudSettings>* cloud);
    // The stored cloud computer itself, or null.
    virtual KSmartPtr<VLCommonSettings> cloudSettingsForAddress(KString* string);
    // 0 with the account and password, or -1.
    KResult lookupBonjourVNCPassword(VLCommonSettings* entry, KSmartPtr<KString>* account,
                                     KSmartPtr<KString>* password);

    // ---- Saving, removing and cross-references.

    KSmartPtr<KMutableSet> saveServerSettings(VLCommonSettings* settings);
    void removeServers(KArray* uids, bool removeSharedFiles);
    void removeServersWithUIDs(KArray* uids);
    void removeServerWithUID(KString* uid);
    KSmartPtr<KMutableArray> serversUsingSSHServer(KString* uid);
    KSmartPtr<KMutableArray> serversUsingRDGateway(KString* uid);
    KSmartPtr<KMutableArray> serversUsingCommonCredential(KString* uid);
    KResult removeSSHServer(KString* uid, bool updateServers);
    KResult removeRDGateway(KString* uid, bool updateServers);
    KResult removeCommonCredential(KString* uid, bool updateServers);
    // Forgets every stored entry's credentials and signs out of the cloud account.
    virtual void resetStoredCredentials();
    void keychainItemsChanged(VLServerStorage* storage, KArray* items);
    static KSmartPtr<KMutableDictionary> machineInfoForSettings(VLCommonSettings* settings);

    // ---- Histories, thumbnails and sub-settings.

    void addToHistory(KString* entry);
    KSmartPtr<KMutableArray> recentServers();
    void clearHistory();
    KSmartPtr<KMutableArray> resolvedHistory(bool* stale);
    void refreshHistory(bool notify);
    KSmartPtr<KMutableArray> quickConnectHistory();
    void addToQuickConnectHistory(KString* identifier);
    KSmartPtr<KString> thumbnailPathForUID(KString* uid);
    void saveThumbnail(KData* png, RFBServerSettings* settings);
    // The connection's sub-settings, loaded or new; null without a connection.
    virtual KSmartPtr<RFBServerSettings> subsettingsForServer(KString* machineUID, VLServerInfoConnection* connection);
    void removeSubsettings(KString* connectionString);
    void forgetSubsettings(KString* connectionString);
    void removeSubsettingsFilesOfMachine(KString* machineUID);

    // ---- Storage connection.

    bool hasStoredCloudTokens(KSmartPtr<KString>* cloudUserID);
    void connectStorage(KString* dataFolder, VLServerStorageNames* names);
    void disconnectStorage();
    void reloadStorage(bool enableSync);
    // Whether the connected storage is a signed-in account's (its names carry a cloud ID).
    bool isAccountStorage();
    void storageFileChanged(VLServerStorage* storage, KString* fileName);
    void storageFileRemoved(VLServerStorage* storage, KString* fileName);
    void storageStateChanged(VLServerStorage* storage, int32_t state);
    void storageDidFail(VLServerStorage* storage, int32_t result, KString* text);
    void cloudFileChanged(KString* fileName);
    static KSmartPtr<KString> itemUIDFromFileName(KString* fileName);

    // ---- Import of the local storage.

    // True when an account's storage is connected and the local storage of the data folder holds
    // anything.
    bool needsLocalStorageImport();
    // importStorage from the local storage of the data folder; -1 when the connected storage is
    // the local one. The stats are handed out even when the import stops early.
    KResult importLocalStorage(KSmartPtr<VLStorageImportStats>* stats);
    // Copies what `source` holds into the connected storage: SSH tunnel servers, RD gateways and
    // common credentials, groups, entries and the connection settings of the account's computers,
    // skipping each whose UID the connected storage already has. The source is only read and
    // stays open. The stats are handed out at once, so they count even when the import stops
    // early; a failed store of a tunnel server, gateway or credential ends the import with its
    // result.
    KResult importStorage(VLServerStorage* source, KSmartPtr<VLStorageImportStats>* stats);

    // ---- Cloud account.

    // Logs the cloud connection out.
    virtual void logOut();
    // The shared cloud connection; null when the policy forbids the cloud.
    KSmartPtr<VLGSConnection> gsConnection();
    // The cloud service's base URL the list starts with.
    static KSmartPtr<KString> defaultGSURL();
    // Sets the cloud connection up with the URL and the stored sign-in, and connects.
    void configureGSConnection();
    // Whether the cloud address is one of the user's, not empty and not the placeholder.
    bool cloudServiceIsSet();
    void reconnectGS();
    // The sign-in record of the keychain ("gsauth"); each out stays null when absent.
    void readGSTokens(KSmartPtr<KString>* accessToken, KSmartPtr<KString>* refreshToken,
                      KSmartPtr<KString>* cloudUserID);
    void readGSCredentials(KSmartPtr<KString>* login, KSmartPtr<KString>* passwordMD5);
    // Keeps the connection's new tokens (or login) as the sign-in record and opens the
    // account's storage.
    void storeGSAuthTokens();
    // Posted to the main thread on every state change: a refused or ended sign-in clears the
    // record and goes back to the local storage.
    void gsConnectionStateChanged(VLGSConnection* connection);
    void removeGSAuth();
    // A new connectivity check of another cloud address, configured, not started.
    KSmartPtr<VLGSConnectivityCheck> makeTestGSConnection(KString* url);

    // ---- Building blocks.

    // A new cloud entry of the connection's type and port, marked as a sub-setting and named by
    // subsettingsNameForConnection; null without a connection.
    static KSmartPtr<RFBServerSettings> newSubsettings(KString* machineUID, VLServerInfoConnection* connection,
                                                       KKeychain* keychain);
    // subsettingsNameForConnection, kept for older callers.
    static KSmartPtr<KString> subsettingsServerUid(KString* machineUID, VLServerInfoConnection* connection);

    // ---- Observer lists; the first argument is always the list.

    KMulticastDelegate<VLServerList*> scannersChangedObservers;
    KMulticastDelegate<VLServerList*, VLNetScanner*> scannerServersChangedObservers;
    KMulticastDelegate<VLServerList*, VLNetScanner*> scannerStartedObservers;
    KMulticastDelegate<VLServerList*, VLNetScanner*> scannerFinishedObservers;
    KMulticastDelegate<VLServerList*, KDictionary*> connectionOptionsObservers;
    KMulticastDelegate<VLServerList*, KArray*> historyObservers;
    KMulticastDelegate<VLServerList*> quickConnectObservers;
    KMulticastDelegate<VLServerList*> sshServerObservers;
    KMulticastDelegate<VLServerList*> rdGatewayObservers;
    KMulticastDelegate<VLServerList*> credentialObservers;
    KMulticastDelegate<VLServerList*, int32_t, KString*> storageErrorObservers;
    KMulticastDelegate<VLServerList*, bool> cloudListObservers;
    // The list loaded a storage: at its start, and after a sign-in or sign-out switched it. The
    // flag says whether it is an account's storage (signed in).
    KMulticastDelegate<VLServerList*, bool> storageLoadedObservers;

private:
    // Saves copies of the ordinary entries whose key holds the UID, without the key; the changed groups.
    KSmartPtr<KMutableSet> clearReferences(const char* key, KString* uid, bool rdpOnly, const char* logFormat);
    // After the storage removed a tunnel server or gateway: the entries that used it let it go,
    // and the item's observers are told.
    KResult itemRemoved(KResult result, bool removed, bool updateServers, KString* uid, const char* referenceKey,
                        const char* saveLog, KMulticastDelegate<VLServerList*>& observers);

    KSmartPtr<KMutableArray> m_storedServers;
    KSmartPtr<VLGlobalPolicy> m_policy;
    KSmartPtr<KMutableArray> m_scanners;
    KSmartPtr<VLNetScanner> m_nearbyScanner;
    KSmartPtr<VLNetScannerInet> m_cloudScanner;
    KSmartPtr<KString> m_dataFolder;
    KSmartPtr<VLServerStorageNames> m_names;
    int32_t m_syncMethod = 0;
    KSmartPtr<VLServerStorage> m_storage;
    KSmartPtr<KArray> m_defaultHistory;
    KSmartPtr<KKeychain> m_keychain;
    KSmartPtr<KMutableDictionary> m_connectionOptions;
    KSmartPtr<KString> m_applicationID;
    KSmartPtr<KString> m_productCode;
    KSmartPtr<KString> m_applicationVersion;
    KSmartPtr<KString> m_gsURL;
    bool m_started = false;
    bool m_cloudListLoaded = false;
    KSmartPtr<VLGSConnection> m_gsConnection;
};
