// One thing the user can do with computers of the server list: open a session in one of three
// modes, watch several in the multi-viewer, edit, duplicate or remove entries. An action is a
// name and its options; which actions a selection offers, in which order and grouping, comes
// from actionsForServers. Main thread only.
#pragma once

#include "core/KObject.h"

class KArray;
class KDictionary;
class KMutableArray;
class KMutableDictionary;
class KString;
class VLCommonSettings;
class VLConnectionDispatcher;
class VLGSConnection;

K_CLASS_STATICS(VLServerAction);

class VLServerAction : public KInherits<KObject, VLServerAction_statics::typeNameVal> {
public:
    // Retains both; null options give an empty dictionary.
    VLServerAction(KString* name, KDictionary* options);
    ~VLServerAction() override;

    KString* name() const { return m_name; }
    KMutableDictionary* info() const { return m_info; }
    KSmartPtr<KString> description() override;

    // Appends an action whose options hold "serverUID" (when given) and every entry of extra.
    static void appendAction(KMutableArray* array, const char* name, KString* serverUID, KDictionary* extra);
    // The actions offered for the selection, in order; never null. inAllComputers chooses
    // between removing entries and removing them from the group. The dispatcher asked about live
    // connections (null: the shared one); the cloud connection whose permissions limit what cloud
    // computers offer (null: the shared one).
    static KSmartPtr<KArray> actionsForServers(KArray* serverUIDs, bool inAllComputers,
                                               VLConnectionDispatcher* dispatcher = nullptr,
                                               VLGSConnection* cloud = nullptr);
    // The translated text shown for the action.
    static KSmartPtr<KString> title(VLServerAction* action);
    // Carries the action out through the dispatcher (null: the shared one); false when its
    // target is missing or nothing can carry it out.
    static bool perform(VLServerAction* action, VLConnectionDispatcher* dispatcher = nullptr);

private:
    KSmartPtr<KString> m_name;
    KSmartPtr<KMutableDictionary> m_info;
};

// True when the entry can be opened in observe mode (VNC and VUNE entries, and cloud computers
// reachable through one of them); a computer found on the network answers for the stored entry
// it matches.
bool serverSupportsObserve(VLCommonSettings* settings);
