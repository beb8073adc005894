// A connection's live statistics, as the connection-information texts read them.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"

K_CLASS_STATICS(MVLRemoteConnectionInfo);

class MVLRemoteConnectionInfo : public MObject {
    K_INTERFACE(MVLRemoteConnectionInfo, MObject)
public:
    // Null while the protocol has nothing to tell.
    virtual KSmartPtr<KDictionary> connectionInfo() = 0;
};
