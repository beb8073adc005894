// The settings of one server entry: a computer reached by VNC, RDP or VUNE, an SSH server, or a
// discovered computer without a known service. The protocol classes derive from it; a plain
// instance stands for entries whose connection type no protocol class claims.
#pragma once

#include "entries/VLCommonSettings.h"

#include <array>
#include <initializer_list>
#include <vector>

class KKeychain;
class SSHServerSettings;
class VLServerInfo;
class VLServerInfoConnection;

K_CLASS_STATICS(RFBServerSettings);

class RFBServerSettings : public KInherits<VLCommonSettings, RFBServerSettings_statics::typeNameVal> {
public:
    RFBServerSettings();
    ~RFBServerSettings() override;

    bool isEqual(KObject* other) override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    // Protocol classes answer their own keys, then call RFBServerSettings::formDescription.
    KSmartPtr<KDictionary> formDescription(KString* key) override;
    // Protocol classes call validateCommon first and append their own errors.
    KSmartPtr<KArray> validate() override;
    KSmartPtr<KMutableDictionary> allProperties() override;
    // Entry descriptions, in RFBServerSettingsDescriptions.cpp.
    KSmartPtr<KString> displayAddress() override;
    KSmartPtr<KMutableArray> protocolTags() override;
    KSmartPtr<KString> hostOS() override;
    // "windows" for an RDP entry, else the stored "hostOS".
    KSmartPtr<KString> storedHostOS();
    KSmartPtr<KString> backToMyMacComputerName();
    bool isBackToMyMacAddress();

    // ---- Operations the protocol classes override.
    // The base takes only entries without a type.
    virtual bool acceptsConnectionType(KString* type);
    virtual void addPersistentProperties(KMutableArray* keys);
    virtual void addDeviceProperties(KMutableArray* keys);
    virtual KSmartPtr<KObject> defaultValueForKeyInternal(KString* key);
    virtual void loadCredentialsInternal(KDictionary* credentials);
    virtual void saveCredentialsInternal(KMutableDictionary* credentials);
    virtual bool needStoreAuth();
    virtual void setNeedStoreAuth(bool flag);
    // The keys whose values are secrets and live only in the keychain item.
    virtual KSmartPtr<KArray> credentialKeys();
    virtual void clearAuthInfo();
    // Marks the tunnel secret for removal from the item when it is not to be stored, and
    // clears the protocol's secrets (clearAuthInfo) when they are not (needStoreAuth).
    virtual void clearUnstoredAuthInfo();
    // Protocol classes apply their own parameters, then call RFBServerSettings::applyURLParameters.
    virtual void applyURLParameters(KDictionary* parameters);
    // A URL's text parameter as a flag into the key (any non-zero number is true); false when
    // the parameter is absent or not a text.
    bool applyBoolParameter(KDictionary* parameters, const char* name, const char* key);
    virtual int64_t port();
    virtual void setPort(int64_t port);
    virtual KSmartPtr<KString> authUsername();
    virtual bool hasDisplayChoice();
    virtual KSmartPtr<KArray> displayList();
    virtual void setDisplayList(KArray* list);
    virtual uint32_t activeDisplayID();
    virtual void setActiveDisplayID(uint32_t displayID);
    virtual KSmartPtr<KArray> displayNames();
    virtual KSmartPtr<KString> protocolName();
    // Corrects values after every write through setValueForKey.
    virtual void normalizeValues();

    void applyDefaults();

    // ---- Displays and display modes over the list the protocol class keeps.
    // Where a protocol class keeps its remote displays and how it names them. The display
    // operations above work from it; the base keeps none, so its entries offer no choice.
    struct DisplayKeys {
        // A KArray of dictionaries with "displayId", "width" and "height".
        const char* list;
        // The chosen display's identifier; 4294967295 when none was chosen.
        const char* activeID;
        // Whether every new list is written to the debug output.
        bool printsList;
        // The selector's name of the display at an index of the list, and its label in the
        // editor's choice; a size the server left out is 0.
        KSmartPtr<KString> (*name)(uint64_t index, int32_t width, int32_t height);
        KSmartPtr<KString> (*choiceLabel)(uint64_t index, int32_t width, int32_t height);
    };
    // Null: the entry keeps no displays.
    virtual const DisplayKeys* displayKeys();
    uint64_t activeDisplayIndex();
    void selectDisplayAtIndex(uint64_t index);
    static int32_t compareDisplayModes(KDictionary* first, KDictionary* second);
    static void sortDisplayModes(KMutableArray* modes);
    static KSmartPtr<KString> displayModeName(int32_t width, int32_t height, bool interlaced);
    static KSmartPtr<KString> displayModeDescription(KDictionary* mode, bool showRetina);

    // ---- Shared keys.
    bool isScreenConnectionType();
    bool isVNCOrVUNEConnectionType();
    KSmartPtr<KString> address();
    void setAddress(KString* address);
    KSmartPtr<KData> macAddress();
    void setMacAddress(KData* data);
    bool hideLocalCursor();
    void setHideLocalCursor(bool flag);
    bool alwaysShowCursor();
    void setAlwaysShowCursor(bool flag);
    bool isClipboardAutoSyncAvailable();
    void setClipboardAutoSyncAvailable(bool flag);
    bool isClipboardAutoSyncEnabled();
    void setClipboardAutoSyncEnabled(bool flag);
    bool clipboardCanUserRequest();
    void setClipboardCanUserRequest(bool flag);
    bool clipboardCanUserSend();
    void setClipboardCanUserSend(bool flag);
    bool clipboardCanSendPromises();
    void setClipboardCanSendPromises(bool flag);
    KSmartPtr<KString> serverKeyboardLayout();
    void setServerKeyboardLayout(KString* layout);
    KSmartPtr<KString> droidKeyboardType();
    void setDroidKeyboardType(KString* type);
    KSmartPtr<KString> useAgentKind();
    void setUseAgentKind(KString* kind);
    int32_t agentPort();
    KSmartPtr<KString> commonCredentialUID();
    KSmartPtr<KString> sshTunnelUID();
    void setUseSSHTunnel(bool flag);
    void setSSHTunnelHost(KString* host);
    void setSSHTunnelPort(KNumber* port);
    void setSSHTunnelUsername(KString* name);
    void setSSHTunnelAuthType(KString* type);
    void setSSHTunnelPassword(KString* password);
    void setSSHTunnelPublicKeyPassphrase(KString* passphrase);
    void setSSHTunnelPrivateKeyPathSandbox(KString* path);
    bool sshTunnelNeedStoreAuth();
    void setSSHTunnelNeedStoreAuth(bool flag);
    KSmartPtr<KString> cloudConnectToken();
    void setCloudConnectToken(KString* token);
    KSmartPtr<KString> cloudConnectTicket();
    void setCloudConnectTicket(KString* ticket);
    KSmartPtr<KString> cloudGSURL();
    void setCloudGSURL(KString* url);
    KSmartPtr<KDictionary> appSpecificSettings();
    void setAppSpecificSettings(KDictionary* dictionary);
    KSmartPtr<KMutableDictionary> values();

    // The cloud service's host-name suffix that an agent's machine identifier carries inside
    // "address".
    static KSmartPtr<KString> cloudHostSuffix();

    // ---- Credentials: one keychain item per entry, read on the first use of a secret.
    KSmartPtr<KKeychain> keychain();
    void setKeychain(KKeychain* keychain);
    bool credentialsLoaded() const { return m_credentialsLoaded; }
    bool credentialsChanged() const { return m_credentialsChanged; }
    void ensureCredentialsLoaded();
    void reloadCredentialsIfLoaded();
    void loadCredentials();
    // The decoded item of an entry (current form first, then the older "server_" one); null
    // without a keychain or item.
    KSmartPtr<KDictionary> loadKeychainCredentials(KString* uid);
    // Writes the item only once a secret or a store flag changed; an empty item is removed.
    void saveKeychainCredentials();
    void removeKeychainItem();
    void forgetCredentials();
    // The secrets as the keychain item stores them.
    void fillCredentialsDictionary(KMutableDictionary* credentials);
    static KSmartPtr<KString> keychainItemName(KString* uid);
    static KSmartPtr<KString> keychainItemLabel(KString* text);

    // ---- Editor form and validation.
    KSmartPtr<KMutableArray> validateCommon();

    // ---- Persistence.
    KSmartPtr<KMutableArray> persistentPropertyKeys();
    KSmartPtr<KMutableArray> devicePropertyKeys();
    KSmartPtr<KMutableDictionary> persistentDictionary();
    KSmartPtr<KData> persistentData();
    KSmartPtr<KMutableDictionary> deviceDictionary();
    KSmartPtr<KData> deviceData();

    // ---- Factories.
    static KSmartPtr<RFBServerSettings> settingsWithConnectionType(KString* type, KString* name, KString* address,
                                                                   KKeychain* keychain);
    static KSmartPtr<RFBServerSettings> cloudSettingsWithConnectionType(KString* type, KString* name,
                                                                        KString* machineUID, KKeychain* keychain);
    static KSmartPtr<RFBServerSettings> settingsFromDictionary(KDictionary* values, KDictionary* deviceValues,
                                                               bool credentialsLoaded);

    // The entry's own tunnel keys as a separate tunnel server entry; null without "ssh.useTunnel".
    KSmartPtr<SSHServerSettings> embeddedSSHServerSettings();

    // Null for a connection of a type no entry is made for.
    static KSmartPtr<RFBServerSettings> settingsWithServerInfo(VLServerInfo* info, VLServerInfoConnection* connection,
                                                               bool appendProtocolToName, KKeychain* keychain);

    // ---- The protocol classes' defaults, one row a key.
    struct DefaultValue {
        const char* key;
        enum Kind { Flag, Integer, Unsigned, Text } kind;
        int64_t number;
        const char* text;
    };
    // The value of the row that names the key; null when none does.
    static KSmartPtr<KObject> defaultValueInTable(const DefaultValue* table, size_t count, KString* key);
    template <size_t N>
    static KSmartPtr<KObject> defaultValueInTable(const DefaultValue (&table)[N], KString* key) {
        return defaultValueInTable(table, N, key);
    }

    // ---- What a protocol class says of its keys. The operations above answer from it: the
    // class overrides only those where its entries follow rules of their own.
    template <class Row>
    struct Rows {
        const Row* first = nullptr;
        size_t count = 0;
        constexpr Rows() = default;
        template <size_t N>
        constexpr Rows(const Row (&rows)[N]) : first(rows), count(N) {}
        template <size_t N>
        constexpr Rows(const std::array<Row, N>& rows) : first(rows.data()), count(N) {}
        const Row* begin() const { return first; }
        const Row* end() const { return first + count; }
    };
    // One table of the rows of several, in their order: for a list that another one stands in.
    template <class Row, size_t... N>
    static constexpr std::array<Row, (N + ...)> joinedRows(const Row (&... parts)[N]) {
        std::array<Row, (N + ...)> all{};
        size_t at = 0;
        auto append = [&all, &at](const auto& part) {
            for (const Row& row : part)
                all[at++] = row;
        };
        (append(parts), ...);
        return all;
    }
    // A key of the entry file; with a switch, only while that flag is on.
    struct FileKey {
        const char* key;
        const char* onlyWith;
    };
    // A secret as the keychain item keeps it: the item's key and the entry's. With a switch, only
    // while that flag is on; it is saved while its own store flag is on, or without one, while
    // the entry keeps its secrets (needStoreAuth).
    struct CredentialField {
        const char* itemKey;
        const char* settingsKey;
        const char* onlyWith;
        const char* storedWith;
    };
    struct ProtocolKeys {
        // The one connection type the class takes, and the protocol's name in titles.
        const char* connectionType;
        const char* protocolName;
        // The port (read as 32 bits, stored directly), and what answers while none is stored.
        const char* portKey;
        int64_t standardPort;
        // The user's choice whether the secrets are kept.
        const char* needStoreAuthKey;
        Rows<FileKey> persistentKeys;
        Rows<const char*> deviceKeys;
        Rows<DefaultValue> defaults;
        // The protocol's secrets, after the tunnel's.
        Rows<const char*> secretKeys;
        // The secrets that the keychain item carries.
        Rows<CredentialField> itemFields;
        // What forgetting the login removes.
        Rows<const char*> clearedKeys;
    };
    // Null: the entry has no protocol keys (the base answers for entries of no known type).
    virtual const ProtocolKeys* protocolKeys();

protected:
    // For the protocol classes' credential setters: the next save writes the keychain item.
    void markCredentialsChanged() { m_credentialsChanged = true; }
    // A secret of the entry, read after the keychain item has been taken in.
    KSmartPtr<KString> credentialString(const char* key);
    // Writes a secret straight into the values (null removes it) and marks the item for the
    // next save.
    void storeCredential(KString* value, const char* key);
    // Write straight into the values dictionary: no conversion, no defaults pass, no credentials
    // flag. A null value removes the key.
    void storeDirect(KObject* value, KString* key);
    void storeDirect(KObject* value, const char* key) { storeDirect(value, KSTR(key)); }
    void storeFlag(bool flag, const char* key);
    // A connection URL's port into the key: "urlPort", else "port", as a number or, unless the
    // protocol takes numbers only, as decimal text. Nothing changes when the URL names neither.
    enum class URLPortForm { NumberOrText, NumberOnly };
    void applyURLPort(KDictionary* parameters, const char* key, URLPortForm form = URLPortForm::NumberOrText);
    // The tunnel's part of clearUnstoredAuthInfo, for a protocol class that decides about its
    // own secrets in its own way.
    void clearUnstoredTunnelAuthInfo();
    // An errorServerPort error under the key when the port lies outside 1 to 65535.
    void addPortError(KMutableArray* errors, int64_t port, const char* key);

private:
    // The editor's choice of the display to show: the identifiers of the list's displays, each
    // with its label.
    KSmartPtr<KDictionary> displayChoiceFormItem(const DisplayKeys* keys);
    static KSmartPtr<RFBServerSettings> newSettingsForType(KString* type);
    bool isCredentialKey(KString* key);
    // The keychain item's fields whose switch is on; for saving, only those the entry keeps.
    std::vector<CredentialField> itemFieldsInUse(bool saving);
    KSmartPtr<KMutableDictionary> dictionaryForKeys(KArray* keys);
    bool flagValue(const char* key);

    KSmartPtr<KKeychain> m_keychain;
    bool m_credentialsLoaded = false;
    bool m_credentialsChanged = false;
};
