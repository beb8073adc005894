#!/usr/bin/env python3
"""The keysyms libxkbcommon gives for a sequence of key events on an X display.

Reads the display's keymap as the X server has it (xkbcomp -xkb), replays the key events given
on standard input ("p|r KEYCODE STATE", one a line, STATE the event's core state) through a
fresh xkb state, and writes one line per event: "p|r KEYCODE KEYSYM[,KEYSYM...]" in
hexadecimal. A press gives the keysyms of the key in the state before it; a release names the
keysyms of its press. The modifiers come from the replay; the group comes from the event, since
a client (xdotool does) may lock the group without a key.
"""
import ctypes
import subprocess
import sys


def main():
    display = sys.argv[1]
    keymap_text = subprocess.run(['xkbcomp', '-xkb', display, '-'], capture_output=True, check=True).stdout
    xkb = ctypes.CDLL('libxkbcommon.so.0')
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_string.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_string.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
    xkb.xkb_state_new.restype = ctypes.c_void_p
    xkb.xkb_state_new.argtypes = [ctypes.c_void_p]
    xkb.xkb_state_key_get_syms.restype = ctypes.c_int
    xkb.xkb_state_key_get_syms.argtypes = [ctypes.c_void_p, ctypes.c_uint32,
                                           ctypes.POINTER(ctypes.POINTER(ctypes.c_uint32))]
    xkb.xkb_state_update_key.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int]
    xkb.xkb_state_serialize_mods.restype = ctypes.c_uint32
    xkb.xkb_state_serialize_mods.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xkb.xkb_state_update_mask.argtypes = [ctypes.c_void_p] + [ctypes.c_uint32] * 6
    context = xkb.xkb_context_new(0)
    keymap = xkb.xkb_keymap_new_from_string(context, keymap_text, 1, 0)
    if not keymap:
        sys.exit('libxkbcommon could not read the server keymap')
    state = xkb.xkb_state_new(keymap)
    pressed = {}
    for line in sys.stdin:
        parts = line.split()
        if len(parts) < 2:
            continue
        kind, keycode = parts[0], int(parts[1])
        group = (int(parts[2]) >> 13) & 3 if len(parts) > 2 else 0
        # XKB_STATE_MODS_DEPRESSED 1, LATCHED 2, LOCKED 4
        mods = [xkb.xkb_state_serialize_mods(state, component) for component in (1, 2, 4)]
        xkb.xkb_state_update_mask(state, mods[0], mods[1], mods[2], 0, 0, group)
        if kind == 'p':
            syms = ctypes.POINTER(ctypes.c_uint32)()
            count = xkb.xkb_state_key_get_syms(state, keycode, ctypes.byref(syms))
            keysyms = [syms[i] for i in range(count)]
            pressed[keycode] = keysyms
            xkb.xkb_state_update_key(state, keycode, 1)
        else:
            keysyms = pressed.pop(keycode, [])
            xkb.xkb_state_update_key(state, keycode, 0)
        print(kind, keycode, ','.join('%x' % k for k in keysyms))


if __name__ == '__main__':
    main()
