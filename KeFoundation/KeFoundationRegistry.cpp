#include "KeFoundationRegistry.h"

#include "application/KAppSettingsGeneric.h"
#include "application/KDeviceInfo.h"
#include "application/KInstanceCheckerLinux.h"
#include "core/KClassFactory.h"
#include "core/KMultipleHandleWaitPosix.h"
#include "core/KNull.h"
#include "core/KTimeZone.h"
#include "crypto/KRandomStreamApple.h"
#include "gl/KeGLRegistry.h"
#include "imaging/KBitmapQt.h"
#include "imaging/KFontQt.h"
#include "imaging/KImageDecoderPNG.h"
#include "imaging/KImageDecoderQt.h"
#include "imaging/KImageEncoderJPEG.h"
#include "imaging/KImageEncoderPNG.h"
#include "media/KAlsaAudioIn.h"
#include "media/KAlsaAudioOut.h"
#include "media/KMediaType.h"
#include "media/KOpenH264Decoder.h"
#include "media/KOpusDecoder.h"
#include "media/KOpusEncoder.h"
#include "net/KIOLoop.h"
#include "net/KSocketPollEPoll.h"
#include "scene/KeSceneRegistry.h"
#include "system/KCPUInfo.h"
#include "system/KCommandLine.h"
#include "system/KFileManagerPosix.h"
#include "system/KLocale.h"
#include "system/KSystemDirectories.h"
#include "video/KEGLDRMVideoSprite.h"
#include "video/KYamiH264Dec.h"
#include "widgets/KFileIconExtractor.h"
#include "widgets/KOpenSavePanelLinux.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
// Add a line per implementation: {Impl_statics::typeNameVal, Interface_statics::typeNameVal,
// kCreateObject<Impl>, 1}.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KNull_statics::typeNameVal, nullptr, kCreateObject<KNull>, 1},
    {KCommandLine_statics::typeNameVal, nullptr, kCreateObject<KCommandLine>, 1},
    {KFileManagerPosix_statics::typeNameVal, KFileManager_statics::typeNameVal, kCreateObject<KFileManagerPosix>, 1},
    {KMultipleHandleWaitPosix_statics::typeNameVal, KMultipleHandleWait_statics::typeNameVal,
     kCreateObject<KMultipleHandleWaitPosix>, 1},
    {KSocketPollEPoll_statics::typeNameVal, KSocketPoll_statics::typeNameVal, kCreateObject<KSocketPollEPoll>, 1},
    {KIOLoop_statics::typeNameVal, KRunLoop_statics::typeNameVal, kCreateObject<KIOLoop>, 1},
    {KRandomStreamApple_statics::typeNameVal, KRandomStream_statics::typeNameVal, kCreateObject<KRandomStreamApple>, 1},
    {KAppSettingsGeneric_statics::typeNameVal, KAppSettings_statics::typeNameVal, kCreateObject<KAppSettingsGeneric>,
     1},
    {KInstanceCheckerLinux_statics::typeNameVal, KInstanceChecker_statics::typeNameVal,
     kCreateObject<KInstanceCheckerLinux>, 1},
    {KImageDecoderPNG_statics::typeNameVal, KImageDecoder_statics::typeNameVal, kCreateObject<KImageDecoderPNG>, 1},
    {KImageEncoderPNG_statics::typeNameVal, KImageEncoder_statics::typeNameVal, kCreateObject<KImageEncoderPNG>, 1},
    {KImageEncoderJPEG_statics::typeNameVal, KImageEncoder_statics::typeNameVal, kCreateObject<KImageEncoderJPEG>, 1},
    {KBitmapQt_statics::typeNameVal, KBitmapPlatform_statics::typeNameVal, kCreateObject<KBitmapQt>, 1},
    {KImageDecoderQt_statics::typeNameVal, KImageDecoder_statics::typeNameVal, kCreateObject<KImageDecoderQt>, 1},
    {KFontQt_statics::typeNameVal, KFont_statics::typeNameVal, kCreateObject<KFontQt>, 1},
    {KSystemDirectoriesLinux_statics::typeNameVal, KSystemDirectories_statics::typeNameVal,
     kCreateObject<KSystemDirectoriesLinux>, 1},
    {KLocaleLinux_statics::typeNameVal, KLocale_statics::typeNameVal, kCreateObject<KLocaleLinux>, 1},
    {KDeviceInfo_Linux_statics::typeNameVal, KDeviceInfo_statics::typeNameVal, kCreateObject<KDeviceInfo_Linux>, 1},
    {KTimeZonePosix_statics::typeNameVal, KTimeZone_statics::typeNameVal, kCreateObject<KTimeZonePosix>, 1},
    {KOpenPanel_Linux_statics::typeNameVal, KOpenPanel_statics::typeNameVal, kCreateObject<KOpenPanel_Linux>, 1},
    {KSavePanel_Linux_statics::typeNameVal, KSavePanel_statics::typeNameVal, kCreateObject<KSavePanel_Linux>, 1},
    {KFileIconExtractorLinux_statics::typeNameVal, KFileIconExtractor_statics::typeNameVal,
     kCreateObject<KFileIconExtractorLinux>, 1},
    {KCPUInfoLinux_statics::typeNameVal, KCPUInfo_statics::typeNameVal, kCreateObject<KCPUInfoLinux>, 1},
    {KMediaType_statics::typeNameVal, nullptr, kCreateObject<KMediaType>, 1},
    {KAlsaAudioOut_statics::typeNameVal, KAudioOut_statics::typeNameVal, kCreateObject<KAlsaAudioOut>, 1},
    {KAlsaAudioIn_statics::typeNameVal, KAudioIn_statics::typeNameVal, kCreateObject<KAlsaAudioIn>, 1},
    {KOpusDecoder_statics::typeNameVal, KAudioDecoder_statics::typeNameVal, kCreateObject<KOpusDecoder>, 1},
    {KOpusEncoder_statics::typeNameVal, KAudioEncoder_statics::typeNameVal, kCreateObject<KOpusEncoder>, 1},
    {KOpenH264Decoder_statics::typeNameVal, KVideoDecoder_statics::typeNameVal, kCreateObject<KOpenH264Decoder>, 1},
    {KEGLDRMVideoSprite_statics::typeNameVal, KGLVideoSprite_statics::typeNameVal, kCreateObject<KEGLDRMVideoSprite>,
     1},
    {KYamiH264DRMDec_statics::typeNameVal, KVideoDecoder_statics::typeNameVal, KYamiH264DRMDec::create, 1},
};

}  // namespace

void registerKeFoundationClasses() {
    KClassFactory::shared()->registerTable(kRegistrations);
    registerKeSceneClasses();
    registerKeGLClasses();
}
