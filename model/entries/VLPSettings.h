// The settings of a VUNE server entry: port and transport, the authentication type with its
// credentials (a remote workload login or an access code), the media options, the keyboard mode,
// and the remote displays with a chosen mode per display. Every value lives in the entry's
// values dictionary; the class adds no state of its own.
#pragma once

#include "entries/RFBServerSettings.h"

K_CLASS_STATICS(VLPSettings);

class VLPSettings : public KInherits<RFBServerSettings, VLPSettings_statics::typeNameVal> {
public:
    // ---- Display modes, one per display index 0 to 9; other indexes have no key.
    // Null when nothing is stored or the index has no key.
    KSmartPtr<KNumber> displayModeID(int32_t index);
    // An index without a key changes nothing.
    void setDisplayModeID(int32_t index, uint32_t modeID);
    // "vlp.display0ModeID" ... "vlp.display9ModeID"; null for any other index.
    static KSmartPtr<KString> displayModeIDKey(int32_t index);
    // The index whose display-mode key is exactly `key`; -1 for any other key.
    static int32_t displayModeIDs(KString* key);

    // What the remote computer reports about itself; null removes it.
    void setHostOS(KString* os);

    // -1 (ask), 0 (none), 5 (access code) and 6 (remote workload login): the types that are
    // written to the entry file and allow stored credentials.
    static bool isStorableAuthType(int32_t type);
    // Whether an offered list holds a type other than 4 and 9, which never count.
    static bool hasAvailableAuthType(KArray* types);

    // ---- The entry base's operations.
    KSmartPtr<KDictionary> formDescription(KString* key) override;
    KSmartPtr<KArray> validate() override;

    const ProtocolKeys* protocolKeys() override;
    // The auth type only when it is storable, the transport only without a cloud agent.
    void addPersistentProperties(KMutableArray* keys) override;
    // The secrets of the access code and the remote workload login only.
    void saveCredentialsInternal(KMutableDictionary* credentials) override;
    bool needStoreAuth() override;
    void applyURLParameters(KDictionary* parameters) override;
    // 5850 when none is stored; read whole, written through the entry.
    int64_t port() override;
    void setPort(int64_t port) override;
    KSmartPtr<KString> authUsername() override;
    const DisplayKeys* displayKeys() override;
};
