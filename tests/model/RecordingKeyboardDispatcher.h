// A dispatcher for the keyboard tests: it answers the keyboard's questions from a modifier map
// and a mode, as the focused connection's profile would, and writes down every call it gets.
#pragma once

#include "core/KString.h"
#include "keyboard/MVLKeyboardDispatcher.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

K_CLASS_STATICS(RecordingKeyboardDispatcher);

class RecordingKeyboardDispatcher
    : public KInheritsImplements1<KObject, MVLKeyboardDispatcher, RecordingKeyboardDispatcher_statics::typeNameVal> {
public:
    bool isModifierLocalOnly(KString* name) override { return name && localOnly.count(name->UTF8String()) > 0; }
    void modifierChanged(KString* name, bool pressed) override {
        calls.push_back(std::string("mod ") + name->UTF8String() + (pressed ? " down" : " up"));
    }
    void forwardKeysym(uint32_t keysym, uint32_t, uint32_t, bool pressed) override {
        char line[48];
        std::snprintf(line, sizeof line, "key %04x %s", keysym, pressed ? "down" : "up");
        calls.push_back(line);
    }
    bool isFocusedConnectionKeyboardRaw() override { return raw; }
    void forwardUnicodeString(KString* string) override {
        calls.push_back(std::string("text ") + string->UTF8String());
    }
    void releaseCapsLockOnAllConnections(bool pressed, bool active, bool passThrough) override {
        calls.push_back(std::string("caps ") + (pressed ? "down" : "up") + (active ? " active" : " inactive") +
                        (passThrough ? " pass" : ""));
    }

    std::set<std::string> localOnly;
    bool raw = false;
    std::vector<std::string> calls;
};
