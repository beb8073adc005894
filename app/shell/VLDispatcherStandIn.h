// Until the connection dispatcher exists: it starts, takes arguments and holds no connections.
#pragma once

#include "shell/VLDispatcher.h"

K_CLASS_STATICS(VLDispatcherStandIn);

class VLDispatcherStandIn : public KInherits<VLDispatcher, VLDispatcherStandIn_statics::typeNameVal> {
public:
    void start() override;
    void continueStart() override;
    void terminate() override;
    void processArguments(KArray* arguments) override;
    KSmartPtr<KObject> focusedViewer() override;
    void openMultiViewer(KArray* servers) override;
    void removeMultiViewerController(KObject* controller) override;
};
