/*
 * Defines how each input message is laid out as numbered fields, and creates, encodes and decodes
 * those messages. An encoder writes the message type as field 0 and its values from field 1 on; a
 * decoder starts at field 1, since the type has to be read first to know which class to use.
 * Encoder and decoder of a class must agree on each field's number and kind, so a change to one
 * needs the same change in the other. Optional values are left out when writing and tested for
 * presence when reading, which leaves the member as it was if the field is absent.
 */
#include "input/VLPInputMessages.h"

#include "session/VLPChannelMessageCoding.h"

#include "core/KDate.h"
#include "core/KMutableData.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <functional>

namespace {

using vlpchannelmessages::chain;
using vlpchannelmessages::present;

// A real number sent as a float or as a double.
KResult decodeReal(MDataDecoder* d, uint64_t field, double* value) {
    // The double is tried first and the float second, so a sender may use either width. If both
    // fail, the caller's value stays unchanged and the result is that of the float attempt.
    double v = 0;
    if (d->decodeDoubleForField(&v, field, 0) >= 0) {
        *value = v;
        return KResultOK;
    }
    float f = 0;
    const KResult r = d->decodeFloatForField(&f, field, 0);
    if (r >= 0)
        *value = double(f);
    return r;
}

// Reads through decodeReal so that both widths are accepted here too, then narrows. A value that
// was sent as a float comes back exactly, because a double holds every float.
KResult decodeFloat(MDataDecoder* d, uint64_t field, float* value) {
    double v = 0;
    const KResult r = decodeReal(d, field, &v);
    if (r >= 0)
        *value = float(v);
    return r;
}

KResult decodeBool(MDataDecoder* d, uint64_t field, bool* value) {
    // Flags travel as one byte, and any value but 0 counts as true, so 2 reads as true although
    // the encoders write just 0 or 1. On failure the caller's flag is kept.
    uint8_t v = 0;
    const KResult r = d->decodeUInt8ForField(&v, field, 0);
    if (r >= 0)
        *value = v != 0;
    return r;
}

// An absent field is a success that changes nothing; a field that is present but cannot be read
// still returns its error.
KResult decodeOptional(MDataDecoder* d, uint64_t field, const std::function<KResult()>& read) {
    return present(d, field) ? read() : KResultOK;
}

}  // namespace

// The type byte is the whole message, which is why the decoder below has nothing to read.
KResult VLPInputMessageClientCaps::encodeWithCoder(MDataEncoder* e) { return e->encodeUInt8(kVLPInputClientCaps, 0); }

KResult VLPInputMessageClientCaps::decodeWithCoder(MDataDecoder*) { return KResultOK; }

// An empty list supports nothing, so before any capabilities are read each lookup answers false.
bool VLPInputMessageServerCaps::supports(int64_t type) const {
    for (int64_t t : supportedTypes)
        if (t == type)
            return true;
    return false;
}

KResult VLPInputMessageServerCaps::encodeWithCoder(MDataEncoder* e) {
    KResult r =
        chain([&] { return e->encodeUInt8(kVLPInputServerCaps, 0); }, [&] { return e->encodeUInt8(flag ? 1 : 0, 1); });
    // Lists are written as repeated fields: two names and three types give field 2 twice and field
    // 3 three times, with no separate count. The decoder gets the counts from occurrencesOfField.
    // A null list of names is written as no names.
    const uint64_t names = supportedShortcuts ? supportedShortcuts->count() : 0;
    for (uint64_t i = 0; i < names && r >= 0; ++i)
        r = e->encodeString(supportedShortcuts->stringAtIndex(i).get(), 2);
    for (int64_t type : supportedTypes)
        if (r >= 0)
            r = e->encodeInt64(type, 3);
    return r < 0 ? r : e->encodeUInt8(inputAllowed ? 1 : 0, 4);
}

// Works on an object that may already hold an earlier message, so each member has its own rule for
// old values: names stay unless new ones come, types are replaced, and inputAllowed goes back to
// true. A failure part way leaves the members read so far changed.
KResult VLPInputMessageServerCaps::decodeWithCoder(MDataDecoder* d) {
    KResult r = decodeBool(d, 1, &flag);
    if (r < 0) {
        // Set on each early return as well, so a false from an earlier message does not outlast
        // this one.
        inputAllowed = true;
        return r;
    }
    const uint64_t names = d->occurrencesOfField(2);
    if (names > 0) {
        // A new array is made instead of emptying the old one, which callers of
        // VLPInputClient::serverCaps may still hold.
        supportedShortcuts = kNew<KMutableArray>();
        for (uint64_t i = 0; i < names; ++i) {
            KSmartPtr<KString> name;
            if ((r = d->decodeStringForField(name, 2, i)) < 0) {
                inputAllowed = true;
                return r;
            }
            if (!name)
                name = KSTR("");
            supportedShortcuts->addObject(name.get());
        }
    }
    // Cleared even when no types follow, unlike the names. If one message lists
    // kVLPInputTabletPoint and the next lists no types, pen points are refused from then on.
    supportedTypes.clear();
    const uint64_t types = d->occurrencesOfField(3);
    for (uint64_t i = 0; i < types; ++i) {
        int64_t type = 0;
        if ((r = d->decodeInt64ForField(&type, 3, i)) < 0) {
            inputAllowed = true;
            return r;
        }
        supportedTypes.push_back(type);
    }
    // Field 4 is optional, and a message without it means input is allowed. If the field is there
    // but unreadable, the value stays true and the error is returned.
    inputAllowed = true;
    return present(d, 4) ? decodeBool(d, 4, &inputAllowed) : KResultOK;
}

// Positions and deltas are narrowed to float, but the timestamp stays a double: near 700,000,000 a
// float can hold only multiples of 64, which would make close events share one time.
KResult VLPInputMessageMouse::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPInputMouse, 0); }, [&] { return e->encodeDouble(timestamp, 1); },
                 [&] { return e->encodeFloat(float(x), 2); }, [&] { return e->encodeFloat(float(y), 3); },
                 [&] { return e->encodeUInt32(buttons, 4); }, [&] { return e->encodeUInt8(moveFlag ? 1 : 0, 5); },
                 [&] { return e->encodeFloat(float(deltaX), 6); }, [&] { return e->encodeFloat(float(deltaY), 7); });
}

// decodeReal takes the floats written above as well as doubles, and widens them into the double
// members.
KResult VLPInputMessageMouse::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return decodeReal(d, 1, &timestamp); }, [&] { return decodeReal(d, 2, &x); },
                 [&] { return decodeReal(d, 3, &y); }, [&] { return d->decodeUInt32ForField(&buttons, 4, 0); },
                 [&] { return decodeBool(d, 5, &moveFlag); }, [&] { return decodeReal(d, 6, &deltaX); },
                 [&] { return decodeReal(d, 7, &deltaY); });
}

// Field 3 is left out when there is no keyText, as for events from sendKeyEvent, which does not
// set it. The down flag keeps number 4 either way, since fields are looked up by number and not by
// position.
KResult VLPInputMessageKeyboard::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPInputKeyboard, 0); }, [&] { return e->encodeDouble(timestamp, 1); },
                 [&] { return e->encodeInt32(keysym, 2); },
                 [&] { return keyText ? e->encodeString(keyText.get(), 3) : KResultOK; },
                 [&] { return e->encodeUInt8(down ? 1 : 0, 4); });
}

KResult VLPInputMessageKeyboard::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return decodeReal(d, 1, &timestamp); }, [&] { return d->decodeInt32ForField(&keysym, 2, 0); },
                 [&] { return decodeOptional(d, 3, [&] { return d->decodeStringForField(keyText, 3, 0); }); },
                 [&] { return decodeBool(d, 4, &down); });
}

// The text must be set before encoding; nothing here replaces a null.
KResult VLPInputMessageUnicode::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPInputUnicode, 0); }, [&] { return e->encodeDouble(timestamp, 1); },
                 [&] { return e->encodeString(text.get(), 2); });
}

KResult VLPInputMessageUnicode::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return decodeReal(d, 1, &timestamp); }, [&] { return d->decodeStringForField(text, 2, 0); });
}

// The order differs from the mouse message: here the deltas are fields 2 and 3 and the position is
// 4 and 5, while a mouse message has its position in 2 and 3.
KResult VLPInputMessageWheel::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPInputWheel, 0); }, [&] { return e->encodeDouble(timestamp, 1); },
                 [&] { return e->encodeFloat(deltaX, 2); }, [&] { return e->encodeFloat(deltaY, 3); },
                 [&] { return e->encodeFloat(float(x), 4); }, [&] { return e->encodeFloat(float(y), 5); },
                 [&] { return e->encodeUInt8(wheelFlag ? 1 : 0, 6); });
}

KResult VLPInputMessageWheel::decodeWithCoder(MDataDecoder* d) {
    // Field 6 may be absent and an absent field leaves its member alone, so the flag is reset
    // first; otherwise a reused object would keep the value of the message before.
    wheelFlag = false;
    return chain([&] { return decodeReal(d, 1, &timestamp); }, [&] { return decodeFloat(d, 2, &deltaX); },
                 [&] { return decodeFloat(d, 3, &deltaY); }, [&] { return decodeReal(d, 4, &x); },
                 [&] { return decodeReal(d, 5, &y); },
                 [&] { return decodeOptional(d, 6, [&] { return decodeBool(d, 6, &wheelFlag); }); });
}

KResult VLPInputMessageSetDisplay::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPInputSetDisplay, 0); }, [&] { return e->encodeUInt32(displayId, 1); });
}

KResult VLPInputMessageSetDisplay::decodeWithCoder(MDataDecoder* d) {
    return d->decodeUInt32ForField(&displayId, 1, 0);
}

// Hands out the text itself, which is null when the error came without one.
KSmartPtr<KString> VLPInputMessageError::description() { return text; }

KResult VLPInputMessageError::encodeWithCoder(MDataEncoder* e) {
    // Field 2 is written even when there is no text. The substitute string is a temporary that
    // lives until the end of this return statement, long enough for the encodeString call that
    // uses its pointer.
    return chain([&] { return e->encodeUInt8(kVLPInputError, 0); }, [&] { return e->encodeUInt32(code, 1); },
                 [&] { return e->encodeString(text ? text.get() : KString::stringWithUTF8String("").get(), 2); });
}

KResult VLPInputMessageError::decodeWithCoder(MDataDecoder* d) {
    // The code is read directly, while the text may be absent; VLPInputClient then reports the
    // error with a null text.
    return chain([&] { return d->decodeUInt32ForField(&code, 1, 0); },
                 [&] { return decodeOptional(d, 2, [&] { return d->decodeStringForField(text, 2, 0); }); });
}

KResult VLPInputMessageShortcut::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPInputShortcut, 0); }, [&] { return e->encodeString(name.get(), 1); });
}

KResult VLPInputMessageShortcut::decodeWithCoder(MDataDecoder* d) { return d->decodeStringForField(name, 1, 0); }

KResult VLPInputMessageTabletPoint::encodeWithCoder(MDataEncoder* e) {
    const VLPTabletPoint& p = point;
    const uint32_t m = p.presentMask;
    // Writes an optional value if its bit is set in presentMask and otherwise answers KResultOK,
    // so a value left out does not count as a failure. With a mask of 0x0C, tiltX (0x08) goes out
    // as field 9 and pressure (0x04) as field 11, and the other optional fields are skipped. The
    // bits do not follow the field order, and 0x01 covers both globalX and globalY.
    auto when = [m](uint32_t bit, const std::function<KResult()>& write) { return (m & bit) ? write() : KResultOK; };
    return chain([&] { return e->encodeUInt8(kVLPInputTabletPoint, 0); }, [&] { return e->encodeFloat(float(p.x), 1); },
                 [&] { return e->encodeFloat(float(p.y), 2); }, [&] { return e->encodeDouble(p.timestamp, 3); },
                 [&] { return e->encodeUInt64(p.pointTag, 4); }, [&] { return e->encodeUInt32(p.presentMask, 5); },
                 [&] { return e->encodeUInt16(p.pointerKind, 6); },
                 [&] { return e->encodeUInt8(p.primaryDown ? 1 : 0, 7); },
                 [&] { return e->encodeUInt16(p.buttonMask, 8); },
                 [&] { return when(0x08, [&] { return e->encodeDouble(p.tiltX, 9); }); },
                 [&] { return when(0x10, [&] { return e->encodeDouble(p.tiltY, 10); }); },
                 [&] { return when(0x04, [&] { return e->encodeDouble(p.pressure, 11); }); },
                 [&] { return when(0x40, [&] { return e->encodeInt16(p.optionalShort, 12); }); },
                 [&] { return when(0x20, [&] { return e->encodeDouble(p.rotation, 13); }); },
                 [&] { return when(0x01, [&] { return e->encodeInt32(p.globalX, 14); }); },
                 [&] { return when(0x01, [&] { return e->encodeInt32(p.globalY, 15); }); },
                 [&] { return when(0x02, [&] { return e->encodeInt32(p.optionalInt, 16); }); },
                 [&] {
                     // One bit stands for all three shorts, so they are written together as fields
                     // 17 to 19 or not at all.
                     return when(0x100, [&] {
                         return chain([&] { return e->encodeInt16(p.optionalShorts[0], 17); },
                                      [&] { return e->encodeInt16(p.optionalShorts[1], 18); },
                                      [&] { return e->encodeInt16(p.optionalShorts[2], 19); });
                     });
                 });
}

KResult VLPInputMessageTabletPoint::decodeWithCoder(MDataDecoder* d) {
    VLPTabletPoint& p = point;
    // Optional fields are read by their presence in the message, not by the bits of presentMask.
    // The mask is stored as it was received, and a field that is absent leaves the point's member
    // as it was.
    auto opt = [d](uint64_t field, const std::function<KResult()>& read) { return decodeOptional(d, field, read); };
    return chain(
        [&] { return decodeReal(d, 1, &p.x); }, [&] { return decodeReal(d, 2, &p.y); },
        [&] { return decodeReal(d, 3, &p.timestamp); }, [&] { return d->decodeUInt64ForField(&p.pointTag, 4, 0); },
        [&] { return d->decodeUInt32ForField(&p.presentMask, 5, 0); },
        [&] { return d->decodeUInt16ForField(&p.pointerKind, 6, 0); }, [&] { return decodeBool(d, 7, &p.primaryDown); },
        [&] { return d->decodeUInt16ForField(&p.buttonMask, 8, 0); },
        [&] { return opt(9, [&] { return decodeReal(d, 9, &p.tiltX); }); },
        [&] { return opt(10, [&] { return decodeReal(d, 10, &p.tiltY); }); },
        [&] { return opt(11, [&] { return decodeReal(d, 11, &p.pressure); }); },
        [&] { return opt(12, [&] { return d->decodeInt16ForField(&p.optionalShort, 12, 0); }); },
        [&] { return opt(13, [&] { return decodeReal(d, 13, &p.rotation); }); },
        [&] { return opt(14, [&] { return d->decodeInt32ForField(&p.globalX, 14, 0); }); },
        [&] { return opt(15, [&] { return d->decodeInt32ForField(&p.globalY, 15, 0); }); },
        [&] { return opt(16, [&] { return d->decodeInt32ForField(&p.optionalInt, 16, 0); }); },
        [&] { return opt(17, [&] { return d->decodeInt16ForField(&p.optionalShorts[0], 17, 0); }); },
        [&] { return opt(18, [&] { return d->decodeInt16ForField(&p.optionalShorts[1], 18, 0); }); },
        [&] { return opt(19, [&] { return d->decodeInt16ForField(&p.optionalShorts[2], 19, 0); }); });
}

KResult VLPInputMessageTabletProximity::encodeWithCoder(MDataEncoder* e) {
    const VLPTabletProximity& p = proximity;
    const uint32_t m = p.presentMask;
    // The same test as for pen points, but the bits are grouped differently: 0x08 covers both
    // tilts here, while a point has 0x10 for tiltY. The position, which a point always carries,
    // depends on 0x80 here.
    auto when = [m](uint32_t bit, const std::function<KResult()>& write) { return (m & bit) ? write() : KResultOK; };
    KResult r =
        chain([&] { return e->encodeUInt8(kVLPInputTabletProximity, 0); },
              [&] { return e->encodeUInt8(p.entering ? 1 : 0, 1); }, [&] { return e->encodeDouble(p.timestamp, 2); },
              [&] { return e->encodeUInt64(p.proximityTag, 3); }, [&] { return e->encodeUInt32(p.presentMask, 4); },
              [&] { return e->encodeUInt16(p.pointerKind, 5); },
              [&] { return when(0x80, [&] { return e->encodeFloat(float(p.x), 6); }); },
              [&] { return when(0x80, [&] { return e->encodeFloat(float(p.y), 7); }); },
              [&] { return when(0x01, [&] { return e->encodeInt32(p.globalX, 8); }); },
              [&] { return when(0x01, [&] { return e->encodeInt32(p.globalY, 9); }); },
              [&] { return when(0x08, [&] { return e->encodeDouble(p.tiltX, 10); }); },
              [&] { return when(0x08, [&] { return e->encodeDouble(p.tiltY, 11); }); });
    // Bit 0x100 governs the whole tail, fields 12 to 18. Without it the message ends here, as it
    // does after a failed write.
    if (r < 0 || !(m & 0x100))
        return r;
    // The field number follows the index: optionalShorts[0] is field 12 and optionalShorts[4] is
    // field 16, which is why the next value starts at 17. Changing the number of shorts would move
    // the fields after them.
    for (uint64_t i = 0; i < 5 && r >= 0; ++i)
        r = e->encodeUInt16(p.optionalShorts[i], 12 + i);
    // r comes first in the chain so that a failure from the loop becomes part of the result.
    return chain([&] { return r; }, [&] { return e->encodeUInt32(p.optionalWord, 17); },
                 [&] { return e->encodeUInt64(p.optionalLong, 18); });
}

KResult VLPInputMessageTabletProximity::decodeWithCoder(MDataDecoder* d) {
    VLPTabletProximity& p = proximity;
    auto opt = [d](uint64_t field, const std::function<KResult()>& read) { return decodeOptional(d, field, read); };
    KResult r = chain([&] { return decodeBool(d, 1, &p.entering); }, [&] { return decodeReal(d, 2, &p.timestamp); },
                      [&] { return d->decodeUInt64ForField(&p.proximityTag, 3, 0); },
                      [&] { return d->decodeUInt32ForField(&p.presentMask, 4, 0); },
                      [&] { return d->decodeUInt16ForField(&p.pointerKind, 5, 0); },
                      [&] { return opt(6, [&] { return decodeReal(d, 6, &p.x); }); },
                      [&] { return opt(7, [&] { return decodeReal(d, 7, &p.y); }); },
                      [&] { return opt(8, [&] { return d->decodeInt32ForField(&p.globalX, 8, 0); }); },
                      [&] { return opt(9, [&] { return d->decodeInt32ForField(&p.globalY, 9, 0); }); },
                      [&] { return opt(10, [&] { return decodeReal(d, 10, &p.tiltX); }); },
                      [&] { return opt(11, [&] { return decodeReal(d, 11, &p.tiltY); }); });
    // The lambda captures i by reference, which works because decodeOptional calls it before
    // returning, while i still has this round's value. Each short is tested for presence on its
    // own, though the encoder writes all five together.
    for (uint64_t i = 0; i < 5 && r >= 0; ++i)
        r = opt(12 + i, [&] { return d->decodeUInt16ForField(&p.optionalShorts[i], 12 + i, 0); });
    return chain([&] { return r; },
                 [&] { return opt(17, [&] { return d->decodeUInt32ForField(&p.optionalWord, 17, 0); }); },
                 [&] { return opt(18, [&] { return d->decodeUInt64ForField(&p.optionalLong, 18, 0); }); });
}

// Makes a new, unfilled message of the class that belongs to the type, ready for its
// decodeWithCoder. A new message type needs a case here, or decode cannot create it.
// kVLPInputFineWheelDeltas has no case: the client only looks it up among the server's supported
// types.
KSmartPtr<KObject> VLPInputMessages::messageForType(uint8_t type) {
    switch (type) {
    case kVLPInputClientCaps:
        return kNew<VLPInputMessageClientCaps>();
    case kVLPInputServerCaps:
        return kNew<VLPInputMessageServerCaps>();
    case kVLPInputMouse:
        return kNew<VLPInputMessageMouse>();
    case kVLPInputKeyboard:
        return kNew<VLPInputMessageKeyboard>();
    case kVLPInputUnicode:
        return kNew<VLPInputMessageUnicode>();
    case kVLPInputWheel:
        return kNew<VLPInputMessageWheel>();
    case kVLPInputSetDisplay:
        return kNew<VLPInputMessageSetDisplay>();
    case kVLPInputError:
        return kNew<VLPInputMessageError>();
    case kVLPInputShortcut:
        return kNew<VLPInputMessageShortcut>();
    case kVLPInputTabletPoint:
        return kNew<VLPInputMessageTabletPoint>();
    case kVLPInputTabletProximity:
        return kNew<VLPInputMessageTabletProximity>();
    default:
        return nullptr;
    }
}

KResult VLPInputMessages::decode(const uint8_t* bytes, uint64_t length, uint8_t* type, KSmartPtr<KObject>* message) {
    // Supplies messageForType as the factory for the shared decoder. VLPInputClient::handleMessage
    // does not come through here, because it must read capabilities into the object it already
    // holds instead of a new one.
    return vlpchannelmessages::decode(bytes, length, &messageForType, type, message);
}

KResult VLPInputMessages::encode(KObject* message, std::vector<uint8_t>* bytes) {
    return vlpchannelmessages::encode(message, bytes);
}

// The send methods of VLPInputClient do not take the time themselves; this gives a caller a value
// to pass as the timestamp.
double VLPInputMessages::timestampNow() { return KDate::timeIntervalSinceReferenceDate(); }
