#include "shell/VLDisplayManagerQt.h"

#include "core/KArray.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>

KSmartPtr<VLDisplayConfig> VLDisplayManagerQt::config() {
    QCoreApplication* application = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication*>(application) && QThread::currentThread() == application->thread())
        setConfig(configurationOfScreens(QGuiApplication::screens(), QGuiApplication::primaryScreen()).get());
    return VLDisplayManager::config();
}

KSmartPtr<VLDisplayConfig> VLDisplayManagerQt::configurationOfScreens(const QList<QScreen*>& screens,
                                                                      QScreen* primary) {
    if (screens.isEmpty())
        return nullptr;
    KSmartPtr<VLDisplayConfig> config = kNew<VLDisplayConfig>();
    config->mainDisplayID = 0;
    KIntRect physicalBounds{0, 0, 0, 0};
    KIntRect logicalBounds{0, 0, 0, 0};
    for (int i = 0; i < screens.size(); ++i) {
        QScreen* screen = screens[i];
        const QRect points = screen->geometry();
        const double scale = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        const auto pixels = [scale](int value) { return int64_t(std::lround(value * scale)); };
        const KIntRect logical{points.x(), points.y(), points.width(), points.height()};
        const KIntRect physical{pixels(points.x()), pixels(points.y()), pixels(points.width()),
                                pixels(points.height())};
        const QSizeF millimetres = screen->physicalSize();
        KSmartPtr<VLDisplayMode> mode = kNew<VLDisplayMode>();
        mode->modeID = 0;
        mode->physicalSize = KIntSize{physical.width, physical.height};
        mode->logicalSize = KIntSize{logical.width, logical.height};
        mode->refreshRate = screen->refreshRate();
        mode->bitsPerPixel = uint32_t(std::max(screen->depth(), 0));
        mode->scale = scale;
        KSmartPtr<KMutableArray> modes = KMutableArray::array();
        modes->addObject(mode.get());
        config->addDisplay(kNew<VLDisplayInfo>(i, 0, modes.get(), physical, logical,
                                               KIntSize{int64_t(std::lround(millimetres.width())),
                                                        int64_t(std::lround(millimetres.height()))})
                               .get());
        if (screen == primary)
            config->mainDisplayID = i;
        physicalBounds = i == 0 ? physical : KIntRect::unionRect(physicalBounds, physical);
        logicalBounds = i == 0 ? logical : KIntRect::unionRect(logicalBounds, logical);
    }
    config->physicalRect = physicalBounds;
    config->logicalRect = logicalBounds;
    return config;
}
