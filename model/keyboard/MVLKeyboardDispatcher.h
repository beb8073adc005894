// What the local keyboard hands to the connection dispatcher, and what it asks it. The dispatcher
// sits above this layer; it implements this interface and the keyboard finds it through the
// class factory under "VLDispatcher".
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(MVLKeyboardDispatcher);

class MVLKeyboardDispatcher : public MObject {
    K_INTERFACE(MVLKeyboardDispatcher, MObject)
public:
    // True when a connection is focused and its profile keeps the modifier local
    // ("modifier_null").
    virtual bool isModifierLocalOnly(KString* modifierName) = 0;
    // A press goes to the focused connection, a release to every live connection.
    virtual void modifierChanged(KString* modifierName, bool pressed) = 0;
    // Keysyms are whole X keysyms, Unicode keysyms (0x01000000 + code point) included.
    virtual void forwardKeysym(uint32_t keysym, uint32_t keyCode, uint32_t flags, bool pressed) = 0;
    // True when a connection is focused and its keyboard mode is not smart (0).
    virtual bool isFocusedConnectionKeyboardRaw() = 0;
    virtual void forwardUnicodeString(KString* string) = 0;
    virtual void releaseCapsLockOnAllConnections(bool pressed, bool active, bool passThrough) = 0;

    // The process's dispatcher, retained; null when none is registered under "VLDispatcher".
    static KSmartPtr<MVLKeyboardDispatcher> sharedDispatcher();
};
