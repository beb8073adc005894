#include "RDPMonitorLayout.h"

#include <algorithm>

RDPMonitorLayout RDPMonitorLayout::ofConfiguration(VLDisplayConfig* config, uint32_t desktopScale,
                                                   uint32_t deviceScale) {
    RDPMonitorLayout result;
    KSmartPtr<KMutableArray> displays = config ? config->displays() : nullptr;
    std::vector<VLDisplayInfo*> shown;
    for (uint64_t i = 0; displays && i < displays->count(); ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(i));
        if (display && display->physicalRect().width > 0 && display->physicalRect().height > 0)
            shown.push_back(display);
    }
    if (shown.empty())
        return result;
    const VLDisplayInfo* main = shown.front();
    for (const VLDisplayInfo* display : shown)
        if (display->displayID() == config->mainDisplayID) {
            main = display;
            break;
        }
    int64_t left = INT64_MAX;
    int64_t top = INT64_MAX;
    int64_t right = INT64_MIN;
    int64_t bottom = INT64_MIN;
    for (const VLDisplayInfo* display : shown) {
        const KIntRect& r = display->physicalRect();
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    result.desktop = KIntSize{right - left, bottom - top};
    const int64_t originX = main->physicalRect().x;
    const int64_t originY = main->physicalRect().y;
    for (const VLDisplayInfo* display : shown) {
        const KIntRect& r = display->physicalRect();
        const bool primary = display == main;
        const int64_t x = r.x - originX;
        const int64_t y = r.y - originY;
        // Signed positions travel as their 32-bit two's complement.
        result.layout.push_back(
            RDPDispMonitor{primary ? 1u : 0u, uint32_t(int32_t(x)), uint32_t(int32_t(y)), uint32_t(r.width),
                           uint32_t(r.height), uint32_t(display->millimetreSize().width),
                           uint32_t(display->millimetreSize().height), 0, desktopScale, deviceScale});
        result.monitors.push_back(
            rdpMonitorDef{int32_t(x), int32_t(y), int32_t(x + r.width - 1), int32_t(y + r.height - 1), primary});
        result.parts.push_back(KIntRect{r.x - left, r.y - top, r.width, r.height});
        result.displayIDs.push_back(display->displayID());
    }
    return result;
}
