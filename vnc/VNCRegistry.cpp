#include "VNCRegistry.h"

#include "core/KClassFactory.h"
#include "ModelRegistry.h"
#include "RFBConnection.h"

void registerVNCClasses() {
    registerModelClasses();
    KClassFactory::shared()->registerTable({
        {RFBConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal, kCreateObject<RFBConnection>, 1},
    });
}
