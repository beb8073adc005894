#include "RDPRegistry.h"

#include "RDPAudioInput.h"
#include "RDPCodecRegistry.h"
#include "RDPCodecs.h"
#include "RDPConnection.h"
#include "RDPDeviceDisk.h"
#include "RDPDevicePrinter.h"
#include "RDPDispPlugin.h"
#include "RDPEIPlugin.h"
#include "RDPGFXPlugin.h"
#include "RDPGFXVideoManager.h"
#include "RDPGatewayRegistry.h"
#include "connection/ModelConnectionRegistry.h"
#include "core/KClassFactory.h"

void registerRDPClasses() {
    registerModelConnectionClasses();
    registerRDPGatewayClasses();
    registerRDPCodecClasses();
    // The graphics pipeline's surfaces decode AVC444 through the codec set's video decoder.
    codecs_set_video_decoder_ops(RDPGFXVideoManager::codecOps());
    KClassFactory::shared()->registerTable({
        {RDPConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal, kCreateObject<RDPConnection>, 1},
        {RDPDispPlugin_statics::typeNameVal, VLWTSPlugin_statics::typeNameVal, kCreateObject<RDPDispPlugin>, 1},
        {RDPGFXPlugin_statics::typeNameVal, VLWTSPlugin_statics::typeNameVal, kCreateObject<RDPGFXPlugin>, 1},
        {RDPEIPlugin_statics::typeNameVal, VLWTSPlugin_statics::typeNameVal, kCreateObject<RDPEIPlugin>, 1},
        {RDPAudinPlugin_statics::typeNameVal, VLWTSPlugin_statics::typeNameVal, kCreateObject<RDPAudinPlugin>, 1},
        {RDPDeviceDisk_statics::typeNameVal, RDPDevice_statics::typeNameVal, kCreateObject<RDPDeviceDisk>, 1},
        {RDPDevicePrinter_statics::typeNameVal, RDPDevice_statics::typeNameVal, kCreateObject<RDPDevicePrinter>, 1},
    });
}
