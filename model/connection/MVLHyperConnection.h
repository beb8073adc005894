// The cloud path of a connection as the layers below the peer-to-peer code see it. The cloud
// path object of that layer implements it.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(MVLHyperConnection);

class MVLHyperConnection : public MObject {
    K_INTERFACE(MVLHyperConnection, MObject)
public:
    // 1 TCP, 2 UDP, 3 relayed.
    virtual int32_t transportKind() = 0;
};
