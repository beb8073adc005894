/*
 * Ties the VUNE client's concrete classes to the interface type names they are registered under in
 * the shared class factory. The model and connectivity registrations run first, then this table is
 * added in one call.
 */
#include "VUNERegistry.h"

#include "ConnectivityRegistry.h"
#include "VLRemoteConnectionVLP.h"
#include "connection/ModelConnectionRegistry.h"
#include "core/KClassFactory.h"
#include "display/VLPKVSDecoder.h"
#include "files/VLFileContractLinux.h"
#include "files/VLPFileClient.h"
#include "relay/VLConnectorGSImpl.h"
#include "relay/VLPClient.h"

void registerVUNEClasses() {
    registerModelConnectionClasses();
    registerConnectivityClasses();
    // A row holds the concrete type's name, the type name it is registered under, the function
    // that creates it and a number, which is 1 throughout. A new class needs its row here and its
    // header above.
    KClassFactory::shared()->registerTable({
        {VLRemoteConnectionVLP_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal,
         kCreateObject<VLRemoteConnectionVLP>, 1},
        {VLConnectorGSImpl_statics::typeNameVal, VLConnectorGS_statics::typeNameVal, kCreateObject<VLConnectorGSImpl>,
         1},
        {VLPClientImpl_statics::typeNameVal, VLPClient_statics::typeNameVal, kCreateObject<VLPClientImpl>, 1},
        {VLPKVSDecoder_statics::typeNameVal, VLPDecoder_statics::typeNameVal, kCreateObject<VLPKVSDecoder>, 1},
        {VLFileContractLinux_statics::typeNameVal, VLFileContract_statics::typeNameVal,
         kCreateObject<VLFileContractLinux>, 1},
        {VLFileContractRunnerLinux_statics::typeNameVal, VLFileContractRunner_statics::typeNameVal,
         kCreateObject<VLFileContractRunnerLinux>, 1},
        {VLPFileClient_statics::typeNameVal, MVLPFileClient_statics::typeNameVal, kCreateObject<VLPFileClient>, 1},
    });
}
