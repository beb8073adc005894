// What the local HTTP control interface asks of the dispatcher's server actions: carrying one
// out, and listing what a set of servers offers. The dispatcher registered for "VLDispatcher"
// answers it; one that does not has no actions to give.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KArray;
class KDictionary;
class KString;

K_CLASS_STATICS(MVLServerActions);

class MVLServerActions : public MObject {
    K_INTERFACE(MVLServerActions, MObject)

public:
    // Performs the action of that name; the options' "serverUID" names its target (an entry's
    // UID, or a cloud computer's connection string).
    virtual KResult performServerAction(KString* name, KDictionary* options) = 0;
    // The actions offered for the servers, in order, each a dictionary with "name" and
    // "serverUID"; null when the servers offer none or are unknown.
    virtual KSmartPtr<KArray> actionsForServers(KArray* serverUIDs) = 0;
};
