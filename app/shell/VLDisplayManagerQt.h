// The monitors of the computer the program runs on, as Qt knows them: one display a screen, its
// rectangle on the virtual desktop in device pixels and in points, its physical size in
// millimetres and its current mode; the primary screen is the main display. Registered for
// "VLDisplayManager": the connections that need the local layout (an RDP session over every
// monitor) get it through the dispatcher.
#pragma once

#include "connection/VLDisplayInfo.h"

#include <QList>

class QScreen;

K_CLASS_STATICS(VLDisplayManagerQt);

class VLDisplayManagerQt : public KInherits<VLDisplayManager, VLDisplayManagerQt_statics::typeNameVal> {
public:
    // On the main thread the screens are read again first (monitors come and go); on other
    // threads the configuration read last.
    KSmartPtr<VLDisplayConfig> config() override;

    // The configuration of `screens` (ids are their places in the list); null without screens.
    static KSmartPtr<VLDisplayConfig> configurationOfScreens(const QList<QScreen*>& screens, QScreen* primary);
};
