// Display descriptions as the video channel receives them: one keyed record of a display with
// its nested rectangles and mode records, decoded and then converted, listed and printed.
#include "FuzzQuiet.h"

#include "display/VLDisplayInfo.h"

#include "core/KString.h"
#include "serialization/KBinaryDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    if (decoder->parseBuffer(data, size) < 0)
        return 0;
    KSmartPtr<VLDisplayInfo> display;
    if (VLDisplayInfo::decode(decoder.get(), &display) < 0 || !display)
        return 0;
    KSmartPtr<VLDisplayConfig> config = kNew<VLDisplayConfig>();
    config->addDisplay(display.get());
    const KIntRect& r = display->physicalRect();
    KIntPoint out{0, 0};
    config->logicalPointForPhysicalPoint({r.x, r.y}, &out);
    config->logicalPointForPhysicalPoint({r.x + r.width - 1, r.y + r.height - 1}, &out);
    display->rectFromPixels(r);
    display->rectToPixels(r);
    display->dictionary();
    display->description();
    return 0;
}
