#include "shell/VLEventsHelperQt.h"

#include "keyboard/VLKeyboardManager.h"

#include <QGuiApplication>

// The lock and the Caps Lock state live in the platform keyboard manager, asked afresh each time.

void VLEventsHelperQt::enableGlobalInputLock() {
    if (KSmartPtr<VLKeyboardManager> keyboard = VLKeyboardManager::sharedInstance())
        keyboard->setGlobalInputLock(true);
}

void VLEventsHelperQt::disableGlobalInputLock() {
    if (KSmartPtr<VLKeyboardManager> keyboard = VLKeyboardManager::sharedInstance())
        keyboard->setGlobalInputLock(false);
}

bool VLEventsHelperQt::isAltKeyPressed() { return QGuiApplication::keyboardModifiers() & Qt::AltModifier; }

bool VLEventsHelperQt::isControlKeyPressed() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }

bool VLEventsHelperQt::capsLockState() {
    KSmartPtr<VLKeyboardManager> keyboard = VLKeyboardManager::sharedInstance();
    return keyboard && keyboard->capsLockState();
}
