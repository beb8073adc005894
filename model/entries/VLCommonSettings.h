// The part every computer entry shares, whatever its protocol or origin: the values dictionary,
// the display name, identifier, categories, agent machine identifier, thumbnail switch, notes and
// the link to what discovery or the cloud last reported. Validation and the entry descriptions
// are the subclasses' work.
#pragma once

#include "entries/VLSettingsModel.h"

class VLServerInfo;
class VLServerInfoConnection;

K_CLASS_STATICS(VLCommonSettings);

class VLCommonSettings : public KInherits<VLSettingsModel, VLCommonSettings_statics::typeNameVal> {
public:
    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    // The form of the provider registered for the kind (VLCommonModel).
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    KSmartPtr<KDictionary> formDescription(KString* key) override;

    // ---- What each kind of entry answers for itself.
    virtual KSmartPtr<KMutableDictionary> allProperties() = 0;
    // The address text shown for the entry in lists.
    virtual KSmartPtr<KString> displayAddress() = 0;
    // Short labels of the protocols and paths the entry offers ("VNC", "RDP+SSH", "VNC:5901").
    virtual KSmartPtr<KMutableArray> protocolTags() = 0;
    // "windows", "macosx", "linux" or "other".
    virtual KSmartPtr<KString> hostOS() = 0;

    KSmartPtr<KString> name();
    void setName(KString* name);
    KSmartPtr<KString> serverUid();
    void setServerUid(KString* uid);
    void generateServerUid();
    // "categories", or the single "categoryUID" of entries stored before categories existed;
    // an empty array when neither is there.
    KSmartPtr<KArray> categories();
    void setCategories(KArray* categories);
    // Adds the strings not already there, through setValueForKey.
    void addCategories(KArray* categories);

    // Through the virtual accessors: a server entry keeps the machine identifier inside its
    // address.
    KSmartPtr<KString> agentMachineUID();
    void setAgentMachineUID(KString* machineUID);

    bool storeThumbnail();
    void setStoreThumbnail(bool flag);
    KSmartPtr<KString> notes();
    void setNotes(KString* text);

    // What discovery or the cloud last reported about the computer; memory only, never stored.
    KSmartPtr<VLServerInfo> scannedServerInfo();
    void setScannedServerInfo(VLServerInfo* info);
    KSmartPtr<VLServerInfoConnection> scannedServerInfoConnection();
    void setScannedServerInfoConnection(VLServerInfoConnection* connection);

    // "Windows 10 Pro", "macOS 11", "Linux"; empty for an unknown system.
    KSmartPtr<KString> hostOSDisplayName();
    // The protocol tags joined by blanks.
    KSmartPtr<KString> protocolsDescription();

    // A random identifier as 8-4-4-4-12 upper-case hexadecimal digits, without braces.
    static KSmartPtr<KString> newIdentifier();

protected:
    VLCommonSettings();

    KSmartPtr<KMutableDictionary> m_values;
};
