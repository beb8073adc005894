#include "VNCRegistry.h"

#include "RFBConnection.h"
#include "connection/ModelConnectionRegistry.h"
#include "core/KClassFactory.h"

void registerVNCClasses() {
    registerModelConnectionClasses();
    KClassFactory::shared()->registerTable({
        {RFBConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal, kCreateObject<RFBConnection>, 1},
    });
}
