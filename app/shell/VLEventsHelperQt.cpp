#include "shell/VLEventsHelperQt.h"

#include <QGuiApplication>

void VLEventsHelperQt::enableGlobalInputLock() {}

void VLEventsHelperQt::disableGlobalInputLock() {}

bool VLEventsHelperQt::isAltKeyPressed() { return QGuiApplication::keyboardModifiers() & Qt::AltModifier; }

bool VLEventsHelperQt::isControlKeyPressed() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }

bool VLEventsHelperQt::capsLockState() { return false; }
