// displayprobe: a test tool that prints the local monitors of $DISPLAY as the program's display
// manager sees them, one line each:
//
//   display ID x=X y=Y width=W height=H points=X,Y,WxH mm=WxH scale=S main=0|1
//
// then "displays N" (0 when Qt knows no screen).
#include "shell/VLDisplayManagerQt.h"

#include "core/KArray.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    KSmartPtr<VLDisplayManagerQt> manager = kNew<VLDisplayManagerQt>();
    KSmartPtr<VLDisplayConfig> config = manager->config();
    KSmartPtr<KMutableArray> displays = config ? config->displays() : nullptr;
    const uint64_t count = displays ? displays->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectPointerAtIndex(i));
        if (!display)
            continue;
        const KIntRect& pixels = display->physicalRect();
        const KIntRect& points = display->logicalRect();
        KSmartPtr<VLDisplayMode> mode = display->currentMode();
        std::printf("display %d x=%lld y=%lld width=%lld height=%lld points=%lld,%lld,%lldx%lld mm=%lldx%lld "
                    "scale=%.2f main=%d\n",
                    int(display->displayID()), (long long)pixels.x, (long long)pixels.y, (long long)pixels.width,
                    (long long)pixels.height, (long long)points.x, (long long)points.y, (long long)points.width,
                    (long long)points.height, (long long)display->millimetreSize().width,
                    (long long)display->millimetreSize().height, mode ? mode->scale : 0.0,
                    display->displayID() == config->mainDisplayID ? 1 : 0);
    }
    std::printf("displays %llu\n", (unsigned long long)count);
    return 0;
}
