#include "VUNERegistry.h"

#include "ConnectivityRegistry.h"
#include "VLPKVSDecoder.h"
#include "VLRemoteConnectionVLP.h"
#include "connection/ModelConnectionRegistry.h"
#include "core/KClassFactory.h"

void registerVUNEClasses() {
    registerModelConnectionClasses();
    registerConnectivityClasses();
    KClassFactory::shared()->registerTable({
        {VLRemoteConnectionVLP_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal,
         kCreateObject<VLRemoteConnectionVLP>, 1},
        {VLPKVSDecoder_statics::typeNameVal, VLPDecoder_statics::typeNameVal, kCreateObject<VLPKVSDecoder>, 1},
    });
}
