// A 16-byte identifier of server entries, devices and connections, laid out as the classic GUID
// structure (a 32-bit, two 16-bit parts in little-endian order, then 8 bytes) and written as
// 8-4-4-4-12 upper-case hexadecimal digits.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KData;
class KString;

K_CLASS_STATICS(KGUID);

class KGUID : public KInherits<KObject, KGUID_statics::typeNameVal> {
public:
    KGUID();

    static KSmartPtr<KGUID> randomGUID();
    // Null when the text is not a GUID (braces are not accepted, letters of either case are).
    static KSmartPtr<KGUID> GUIDWithString(KString* text);
    // Bytes 0-7 from the first value and 8-15 from the second, each little-endian.
    static KSmartPtr<KGUID> GUIDWithHalves(uint64_t first, uint64_t second);
    // Zero but for bytes 12-15, the number in big-endian order.
    static KSmartPtr<KGUID> GUIDWithInt(int32_t value);

    // Bytes from the system's random device; from random() when that cannot be read.
    void generate();
    // 0, or -1 when the text does not hold all sixteen values (the bytes read so far stay).
    KResult parseString(KString* text);
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", without braces.
    KSmartPtr<KString> stringValue();
    // The 16 bytes in storage order.
    KSmartPtr<KData> data();
    const uint8_t* bytes() const { return m_bytes; }

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    // The text form in braces.
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

private:
    uint8_t m_bytes[16];
};
