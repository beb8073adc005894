// The writer of binary property lists ("bplist00"), the program's storage and message form.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class KData;
class KMutableData;
class KOutputStream;
class KString;

K_CLASS_STATICS(KPropertyListWriter);

// Writes dictionaries, arrays, sets, strings, numbers, data and dates; anything else fails the
// write with -1. Equal scalar values are stored once: two values share an object only when
// they would be written with the same bytes, so 2^64-1 and -1, true and 1, 1.0f and 1.0 stay
// apart. A container is written once however often the same object occurs in the tree; one
// that holds itself fails the write with -1. Lists of 2^31 bytes or objects and more fail with
// KResultOverflow, a null root with KResultInvalidArguments; other failures are the output stream's.
//
// One instance serves one write; the static operations make it. The objects being written
// must not change during the write.
class KPropertyListWriter : public KInherits<KObject, KPropertyListWriter_statics::typeNameVal> {
public:
    // The whole list, or null when the write fails.
    static KSmartPtr<KData> dataWithPropertyList(KObject* object);
    // Appends the list to the data. After a failure what was appended so far stays.
    static KResult writeToData(KObject* object, KMutableData* data);
    static KResult writeToStream(KObject* object, KOutputStream* stream);
    // Creates or truncates the file; -1 when it cannot be opened. A failed write leaves the
    // file as far as it got.
    static KResult writeToFile(KObject* object, KString* path);

    ~KPropertyListWriter() override;

private:
    KPropertyListWriter(KOutputStream* stream, KMutableData* data);

    // What an object is written as, found once when it is first met.
    enum Kind : uint8_t {
        kString,
        kBool,
        kSignedInteger,  // int32, int64 and uint32: the integer encoding of the signed value
        kUnsigned64,     // uint64: the 16-byte form
        kFloat,
        kDouble,
        kDate,
        kData,
        kDictionary,
        kArray,
        kSet,
        kUnsupported,
    };
    struct Item {
        KObject* object;
        Kind kind;
        bool open;  // a container whose contents are being flattened
    };
    // A scalar by the bytes it is written with: number and date bits, or the object's contents.
    struct ScalarKey {
        KObject* object;
        uint64_t hash;
        uint64_t bits;
        Kind kind;
    };
    struct ScalarKeyHash {
        size_t operator()(const ScalarKey& key) const { return static_cast<size_t>(key.hash); }
    };
    struct ScalarKeyEqual {
        bool operator()(const ScalarKey& first, const ScalarKey& second) const;
    };

    static Kind kindOf(KObject* object, uint64_t* bits);
    KResult writePropertyList(KObject* root);
    KResult flatten(KObject* object, int depth);
    KResult writeObject(const Item& item);
    KResult writeReference(KObject* object);
    KResult writeMarkerWithCount(uint8_t kind, uint64_t count);
    KResult writeInteger(int64_t value);
    KResult writeBytes(const void* bytes, uint64_t length);
    KResult writeByte(uint8_t byte) { return writeBytes(&byte, 1); }
    KResult writeUnsigned(uint64_t value, unsigned width);
    KResult flushBuffer();

    uint8_t m_trailer[32];
    KSmartPtr<KOutputStream> m_stream;
    // Set instead of the stream when the list goes straight into a data object.
    KSmartPtr<KMutableData> m_data;
    int64_t m_offset;
    std::vector<int32_t> m_offsets;
    // Borrowed: every object is held by the tree, which the caller keeps alive for the write.
    // Every object met, by identity, with its number: equal scalars share the first one's.
    std::unordered_map<KObject*, int32_t> m_numbers;
    std::unordered_map<ScalarKey, int32_t, ScalarKeyHash, ScalarKeyEqual> m_scalars;
    std::vector<Item> m_objects;
    unsigned m_referenceSize;
    // Stream writes are gathered so that a file sees a few large writes, not one per object.
    std::vector<uint8_t> m_buffer;
};
