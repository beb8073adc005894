#include "VNCRegistry.h"

#include "ModelRegistry.h"
#include "RFBConnection.h"
#include "core/KClassFactory.h"

void registerVNCClasses() {
    registerModelClasses();
    KClassFactory::shared()->registerTable({
        {RFBConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal, kCreateObject<RFBConnection>, 1},
    });
}
