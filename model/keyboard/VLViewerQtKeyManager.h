// The keyboard of one viewer window that takes its keys from Qt (the Wayland viewer): each Qt
// key press or release becomes one or more X keysyms with their text, handed to the window's
// key state tracker. libxkbcommon names the keysyms from the event's native key code, in the
// keyboard's layout and state; without it, or for an event without a native key code, a small
// table of key codes and then a table of Qt keys stand in. Main thread only; no lock.
#pragma once

#include "keyboard/VLKeyStateTracker.h"

#include "core/KObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QKeyEvent;
class VLXkbKeyboard;

K_CLASS_STATICS(VLViewerQtKeyManager);

class VLViewerQtKeyManager : public KInherits<KObject, VLViewerQtKeyManager_statics::typeNameVal>,
                             public VLKeyStateTracker {
public:
    struct QtKeyRow {
        int32_t keysym;
        int32_t qtKey;
        int32_t flag;
    };
    static const QtKeyRow kQtKeyTable[];
    static const size_t kQtKeyTableCount;

    VLViewerQtKeyManager();
    // Without libxkbcommon, as on a system that lacks it.
    struct WithoutXkb {};
    explicit VLViewerQtKeyManager(WithoutXkb);
    ~VLViewerQtKeyManager() override;

    void keyPressed(QKeyEvent* event);
    void keyReleased(QKeyEvent* event);
    void translateKeyEvent(QKeyEvent* event, bool pressed);
    // The keysym of a Qt key from the fallback table; 0 when it has none.
    uint32_t keysymForQtKey(int32_t qtKey);

    void capsLockChanged(bool pressed) override;
    bool isCapsLockMarked() const { return m_capsLockMark; }
    bool isXkbReady() const;

    // The X keysym of a character: Latin-1 as itself, anything else as a Unicode keysym.
    static uint32_t keysymForCodePoint(uint32_t codePoint);

private:
    void buildTable();

    std::vector<QtKeyRow> m_table;
    bool m_capsLockMark = false;
    std::unique_ptr<VLXkbKeyboard> m_xkb;
    // The keysyms each native key code gave on its press, for its release.
    std::map<uint32_t, std::vector<uint32_t>> m_keysymsOfPressedKey;
};
