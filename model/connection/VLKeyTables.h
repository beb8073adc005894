// Fixed knowledge between local keys and remote ones: X11 keysyms, characters, Apple virtual key
// codes, Windows virtual-key codes, the US shifted pairs and Android key codes. Every lookup
// answers 0 with its result in the out parameter, or -1 and leaves the out parameter alone. The
// tables are constant, so the lookups are safe from any thread and allocate nothing.
#pragma once

#include "core/KResult.h"

#include <cstdint>

// Printable Latin-1 maps to itself; the rest comes from the X11 keysym/Unicode equivalents.
KResult keysymForCharacter(uint16_t character, uint32_t* keysym);
// The Apple virtual key code for VNC key events to Apple servers.
KResult macVirtualKeyCodeForKeysym(uint32_t keysym, uint32_t* keyCode);
// The Windows virtual-key code for RDP key events.
KResult keypadKeyCodeForKeysym(uint32_t keysym, uint32_t* keyCode);
// The shifted partner of an unshifted character on a US keyboard; `shifted` may be null to test
// membership only.
KResult shiftedCharacter(uint16_t character, uint16_t* shifted);
// An Android key code, or with key code 0 the Linux scan code, to a keysym.
KResult keysymForAndroidKey(uint16_t keyCode, uint16_t scanCode, uint32_t* keysym);
