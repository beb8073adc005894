// Printing from the remote computer on the local one, as a protocol connection that offers it.
// The printer-job list reports a job that the server hands over: (connection, the job).
//
// Threads: the list is fired on the connection's own thread under the connection's mutex
// (VLRemoteConnectionObserverList).
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"

class VLRemoteConnection;

typedef VLRemoteConnectionObserverList<VLRemoteConnection*, KObject*> VLPrinterJobObserverList;

K_CLASS_STATICS(MVLPrinting);

class MVLPrinting : public MObject {
    K_INTERFACE(MVLPrinting, MObject)
public:
    virtual VLPrinterJobObserverList& printerJobObservers() = 0;
};
