// A run of bytes: file contents, packet payloads, property-list data, key material.
// Everything that is not storage (comparison, hashing, searching, hexadecimal text) is written
// once here against `bytes` and `length`, so every implementation gets it alike.
#pragma once

#include "core/KObject.h"
#include "core/KRange.h"

#include <cstdint>
#include <string>

class KString;
class KInputStream;
class KMutableData;

K_CLASS_STATICS(KData);

// Options of the byte search.
enum : uint64_t {
    // Only the two ends of the searched range are tried: its start, then its end.
    KDataSearchAnchored = 2,
};

class KData : public KInherits<KObject, KData_statics::typeNameVal> {
public:
    // Null when the data holds no buffer.
    virtual const void* bytes() const = 0;
    // Copies min(count, length) bytes from the start; nothing when the buffer is null.
    virtual void getBytes(void* buffer, uint64_t count);
    // A new constant copy of the range; null when the range does not lie inside the data.
    virtual KSmartPtr<KData> subdataWithRange(uint64_t location, uint64_t length);
    virtual uint64_t length() const = 0;

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

    // Factories. Each gives a new object with one reference, or null where stated.
    static KSmartPtr<KData> dataWithBytes(const void* bytes, uint64_t length);
    // Over the caller's bytes; with freeWhenDone they are handed over and freed with memoryFree.
    static KSmartPtr<KData> dataWithBytesNoCopy(void* bytes, uint64_t length, bool freeWhenDone);
    // Takes over a block from memoryAllocate.
    static KSmartPtr<KData> dataWithOwnedBytes(void* bytes, uint64_t length);
    // The whole file, or null when it cannot be opened or read.
    static KSmartPtr<KMutableData> dataWithContentsOfFile(KString* path);
    // Everything the stream delivers up to its end, or null on a failure.
    static KSmartPtr<KMutableData> dataWithContentsOfStream(KInputStream* stream);
    // Two hexadecimal digits per byte, either case; null for null, odd-length or non-hex text.
    static KSmartPtr<KData> dataWithHexString(KString* text);
    static KSmartPtr<KData> dataWithHexCString(const char* text);

    // The first match of the needle inside the range; location KNotFound when there is none.
    KRange rangeOfBytesInRange(const void* needle, uint64_t needleLength, uint64_t options, KRange range);
    KRange rangeOfBytes(const void* needle, uint64_t needleLength, uint64_t options);
    KRange rangeOfData(KData* other, uint64_t options, KRange range);

    // Two lower-case digits per byte, no separators.
    KSmartPtr<KString> hexString();
    // The bytes as an owned 8-bit string; they may contain zero bytes.
    std::string byteString();
    // hexDumpBytes of the bytes (KDebug.h); longer data shows its first 2 GiB.
    void hexDump();
};

// The implementations, so that including this header is enough to use every factory's result.
#include "core/KConstData.h"
#include "core/KMutableData.h"
