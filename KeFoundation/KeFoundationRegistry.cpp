#include "KeFoundationRegistry.h"

#include "application/KAppSettingsGeneric.h"
#include "application/KDeviceInfo.h"
#include "application/KInstanceCheckerLinux.h"
#include "controls/KGLAnimatedSprite.h"
#include "controls/KGLBar.h"
#include "controls/KGLButton.h"
#include "controls/KGLCombobox.h"
#include "controls/KGLControl.h"
#include "controls/KGLDiscreteSlider.h"
#include "controls/KGLLinkLabel.h"
#include "controls/KGLMosaicSprite.h"
#include "controls/KGLNinePatchSprite.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPageNavigation.h"
#include "controls/KGLPageRenderTree.h"
#include "controls/KGLProgressBar.h"
#include "controls/KGLRotateRenderTree.h"
#include "controls/KGLScrollBar.h"
#include "controls/KGLSegmentedControl.h"
#include "controls/KGLSlider.h"
#include "controls/KGLTextLabel.h"
#include "controls/KGLTickedSlider.h"
#include "controls/KGLTiledSprite.h"
#include "controls/KGLTiledSprite2.h"
#include "controls/KGLToolbar.h"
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
    {KGLControl_statics::typeNameVal, nullptr, kCreateObject<KGLControl>, 1},
    {KGLNotifierRenderer_statics::typeNameVal, nullptr, kCreateObject<KGLNotifierRenderer>, 1},
    {KGLBar_statics::typeNameVal, nullptr, kCreateObject<KGLBar>, 1},
    {KGLButton_statics::typeNameVal, nullptr, kCreateObject<KGLButton>, 1},
    {KGLLinkLabel_statics::typeNameVal, nullptr, kCreateObject<KGLLinkLabel>, 1},
    {KGLAnimatedSprite_statics::typeNameVal, nullptr, kCreateObject<KGLAnimatedSprite>, 1},
    {KGLMosaicSprite_statics::typeNameVal, nullptr, kCreateObject<KGLMosaicSprite>, 1},
    {KGLNinePatchSprite_statics::typeNameVal, nullptr, kCreateObject<KGLNinePatchSprite>, 1},
    {KGLCombobox_statics::typeNameVal, nullptr, kCreateObject<KGLCombobox>, 1},
    {KGLDiscreteSlider_statics::typeNameVal, nullptr, kCreateObject<KGLDiscreteSlider>, 1},
    {KGLPageNavHolder_statics::typeNameVal, nullptr, kCreateObject<KGLPageNavHolder>, 1},
    {KGLPageControlHolder_statics::typeNameVal, nullptr, kCreateObject<KGLPageControlHolder>, 1},
    {KGLPageButton_statics::typeNameVal, nullptr, kCreateObject<KGLPageButton>, 1},
    {KGLPageCrossFade_statics::typeNameVal, nullptr, kCreateObject<KGLPageCrossFade>, 1},
    {KGLPageRenderTree_statics::typeNameVal, nullptr, kCreateObject<KGLPageRenderTree>, 1},
    {KGLTextLabel_statics::typeNameVal, nullptr, kCreateObject<KGLTextLabel>, 1},
    {KGLTiledSprite_statics::typeNameVal, nullptr, kCreateObject<KGLTiledSprite>, 1},
    {KGLUpdatableTiledSprite_statics::typeNameVal, nullptr, kCreateObject<KGLUpdatableTiledSprite>, 1},
    {KGLTiledSprite2_statics::typeNameVal, nullptr, kCreateObject<KGLTiledSprite2>, 1},
    {KGLUpdatableTiledSprite2_statics::typeNameVal, nullptr, kCreateObject<KGLUpdatableTiledSprite2>, 1},
    {KGLScrollBar_statics::typeNameVal, nullptr, kCreateObject<KGLScrollBar>, 1},
    {KGLSlider_statics::typeNameVal, nullptr, kCreateObject<KGLSlider>, 1},
    {KGLToolbar_statics::typeNameVal, nullptr, kCreateObject<KGLToolbar>, 1},
    {KGLSegmentedControl_statics::typeNameVal, nullptr, kCreateObject<KGLSegmentedControl>, 1},
    {KGLProgressBar_statics::typeNameVal, nullptr, kCreateObject<KGLProgressBar>, 1},
    {KGLRotateRenderTree_statics::typeNameVal, nullptr, kCreateObject<KGLRotateRenderTree>, 1},
    {KGLTickedSlider_statics::typeNameVal, nullptr, kCreateObject<KGLTickedSlider>, 1},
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
