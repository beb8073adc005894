// The process's HTTP connection manager, asked for by name. Every connection here keeps its own
// socket and thread for its one exchange, so the manager holds no state of its own.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(KHTTPConnectionManager);

class KHTTPConnectionManager : public KInherits<KObject, KHTTPConnectionManager_statics::typeNameVal> {};
