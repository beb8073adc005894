#include "serialization/KPropertyListWriter.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDebug.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KSet.h"
#include "serialization/KPropertyList.h"
#include "streams/KByteWriter.h"

#include "core/KString.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const size_t kBufferSize = 8192;
const int64_t kMaximumListSize = INT32_MAX;

// The width rule: the bound exceeds every value then written in that width.
unsigned widthForBound(uint64_t bound) {
    if (bound <= 255)
        return 1;
    if (bound <= 65536)
        return 2;
    if (bound <= 4294967295u)
        return 4;
    return 8;
}

uint64_t mix(uint64_t bits) {
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return bits;
}

// FNV-1a over all the bytes. KData's own hash folds words together with XOR, so runs of
// repeated words all hash alike and uniquing many such values would go quadratic.
uint64_t hashBytes(const void* bytes, uint64_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint64_t h = 0xcbf29ce484222325ULL;
    for (uint64_t i = 0; i < length; i++)
        h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

}  // namespace

KPropertyListWriter::Kind KPropertyListWriter::kindOf(KObject* object, uint64_t* bits) {
    if (kQueryClass<KString>(object))
        return kString;
    if (KNumber* number = kQueryClass<KNumber>(object)) {
        switch (number->type()) {
        case KNumberTypeBool:
            *bits = number->boolValue() ? 1 : 0;
            return kBool;
        case KNumberTypeFloat: {
            float value = number->floatValue();
            uint32_t b;
            std::memcpy(&b, &value, 4);
            *bits = b;
            return kFloat;
        }
        case KNumberTypeDouble: {
            double value = number->doubleValue();
            std::memcpy(bits, &value, 8);
            return kDouble;
        }
        case KNumberTypeUInt64:
            *bits = number->unsignedLongLongValue();
            return kUnsigned64;
        default:
            *bits = static_cast<uint64_t>(number->longLongValue());
            return kSignedInteger;
        }
    }
    if (KDate* date = kQueryClass<KDate>(object)) {
        double seconds = date->referenceTimeInterval();
        std::memcpy(bits, &seconds, 8);
        return kDate;
    }
    if (kQueryClass<KData>(object))
        return kData;
    if (kQueryClass<KDictionary>(object))
        return kDictionary;
    if (kQueryClass<KArray>(object))
        return kArray;
    if (kQueryClass<KSet>(object))
        return kSet;
    return kUnsupported;
}

// Scalars share one object only when they are written with the same bytes. Numbers that isEqual
// takes as one but that are written apart (2^64-1 and -1, 0.5f and 0.5, 0.0 and -0.0, a uint64
// and an int of one value) stay two objects: sharing would make the second read back as another
// value, sign or type. Containers likewise go by identity, never by isEqual, for the same reason.
bool KPropertyListWriter::ScalarKeyEqual::operator()(const ScalarKey& first, const ScalarKey& second) const {
    if (first.kind != second.kind || first.hash != second.hash)
        return false;
    if (first.kind == kString)
        return first.object->isEqual(second.object);
    if (first.kind == kData) {
        KData* a = kQueryClass<KData>(first.object);
        KData* b = kQueryClass<KData>(second.object);
        return a->length() == b->length() &&
               (a->length() == 0 || std::memcmp(a->bytes(), b->bytes(), a->length()) == 0);
    }
    return first.bits == second.bits;
}

KPropertyListWriter::KPropertyListWriter(KOutputStream* stream, KMutableData* data)
    : m_stream(stream), m_data(data), m_offset(0), m_referenceSize(1) {
    std::memset(m_trailer, 0, sizeof m_trailer);
    m_buffer.reserve(kBufferSize);
}

KPropertyListWriter::~KPropertyListWriter() = default;

// ---------------------------------------------------------------------------------------------
// Entry points

KSmartPtr<KData> KPropertyListWriter::dataWithPropertyList(KObject* object) {
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    if (writeToData(object, data) < 0)
        return nullptr;
    return data;
}

KResult KPropertyListWriter::writeToData(KObject* object, KMutableData* data) {
    if (!data)
        return KResultInvalidArguments;
    KSmartPtr<KPropertyListWriter> writer(new KPropertyListWriter(nullptr, data));
    return writer->writePropertyList(object);
}

KResult KPropertyListWriter::writeToStream(KObject* object, KOutputStream* stream) {
    if (!stream)
        return KResultInvalidArguments;
    KSmartPtr<KPropertyListWriter> writer(new KPropertyListWriter(stream, nullptr));
    return writer->writePropertyList(object);
}

KResult KPropertyListWriter::writeToFile(KObject* object, KString* path) {
    if (!path)
        return KResultFail;
    KSmartPtr<KOutputStream> stream = KOutputStream::outputStreamToFileAtPath(path);
    if (!stream)
        return KResultFail;
    return writeToStream(object, stream);
}

// ---------------------------------------------------------------------------------------------
// The two passes

KResult KPropertyListWriter::writePropertyList(KObject* root) {
    if (!root)
        return KResultInvalidArguments;
    KResult result = writeBytes("bplist00", 8);
    if (result >= 0)
        result = flatten(root, 0);
    if (result < 0) {
        // What was written so far stays where it went.
        flushBuffer();
        return result;
    }

    const uint64_t count = m_objects.size();
    if (count > static_cast<uint64_t>(kMaximumListSize))
        return KResultOverflow;
    m_referenceSize = widthForBound(count);
    m_offsets.reserve(count);
    for (const Item& item : m_objects) {
        m_offsets.push_back(static_cast<int32_t>(m_offset));
        result = writeObject(item);
        if (result < 0) {
            flushBuffer();
            return result;
        }
    }

    const uint64_t offsetTableOffset = static_cast<uint64_t>(m_offset);
    const unsigned offsetSize = widthForBound(offsetTableOffset);
    for (int32_t offset : m_offsets) {
        result = writeUnsigned(static_cast<uint64_t>(offset), offsetSize);
        if (result < 0) {
            flushBuffer();
            return result;
        }
    }

    KByteWriter trailer(m_trailer + 6, sizeof m_trailer - 6);
    trailer.u8(static_cast<uint8_t>(offsetSize));
    trailer.u8(static_cast<uint8_t>(m_referenceSize));
    trailer.u64be(count);
    trailer.u64be(0);
    trailer.u64be(offsetTableOffset);
    result = writeBytes(m_trailer, sizeof m_trailer);
    KResult flushed = flushBuffer();
    return result < 0 ? result : flushed;
}

KResult KPropertyListWriter::flatten(KObject* object, int depth) {
    auto known = m_numbers.find(object);
    if (known != m_numbers.end()) {
        if (m_objects[static_cast<size_t>(known->second)].open) {
            debugPrint("KPropertyListWriter: container holds itself");
            return KResultFail;
        }
        // The same container met again is written once: writing it once per occurrence would
        // let a tree of shared containers grow exponentially on the way out.
        return KResultOK;
    }
    uint64_t bits = 0;
    const Kind kind = kindOf(object, &bits);
    if (kind == kUnsupported) {
        debugPrint("KPropertyListWriter: unsupported data type %s", object->className());
        return KResultFail;
    }
    if (m_objects.size() >= static_cast<uint64_t>(kMaximumListSize))
        return KResultOverflow;
    const int32_t number = static_cast<int32_t>(m_objects.size());

    if (kind < kDictionary) {
        uint64_t hash;
        if (kind == kString) {
            hash = object->hash();
        } else if (kind == kData) {
            KData* data = kQueryClass<KData>(object);
            hash = hashBytes(data->bytes(), data->length());
        } else {
            hash = mix(bits);
        }
        // A NaN is not equal to another NaN, so a set may hold two of them: folding them into one
        // object would make the set read back with one member fewer.
        bool nan = false;
        if (kind == kFloat) {
            float value;
            uint32_t b = static_cast<uint32_t>(bits);
            std::memcpy(&value, &b, 4);
            nan = std::isnan(value);
        } else if (kind == kDouble || kind == kDate) {
            double value;
            std::memcpy(&value, &bits, 8);
            nan = std::isnan(value);
        }
        if (nan) {
            m_numbers.emplace(object, number);
            m_objects.push_back({object, kind, false});
            return KResultOK;
        }
        auto stored = m_scalars.emplace(ScalarKey{object, hash ^ kind, bits, kind}, number);
        m_numbers.emplace(object, stored.first->second);
        if (stored.second)
            m_objects.push_back({object, kind, false});
        return KResultOK;
    }

    if (depth >= KPropertyList::kMaximumNesting) {
        debugPrint("KPropertyListWriter: nesting too deep");
        return KResultFail;
    }
    m_numbers.emplace(object, number);
    m_objects.push_back({object, kind, true});

    KResult result = KResultOK;
    if (kind == kDictionary) {
        KDictionary* dictionary = kQueryClass<KDictionary>(object);
        KDictionaryIterator keys(dictionary, true);
        while (KSmartPtr<KObject> key = keys.next()) {
            if ((result = flatten(key, depth + 1)) < 0)
                return result;
        }
        KDictionaryIterator values(dictionary, false);
        while (KSmartPtr<KObject> value = values.next()) {
            if ((result = flatten(value, depth + 1)) < 0)
                return result;
        }
    } else if (kind == kArray) {
        KArray* array = kQueryClass<KArray>(object);
        const uint64_t count = array->count();
        for (uint64_t i = 0; i < count; i++) {
            if ((result = flatten(array->objectPointerAtIndex(i), depth + 1)) < 0)
                return result;
        }
    } else {
        KSetIterator members(kQueryClass<KSet>(object));
        while (KSmartPtr<KObject> member = members.next()) {
            if ((result = flatten(member, depth + 1)) < 0)
                return result;
        }
    }
    m_objects[static_cast<size_t>(number)].open = false;
    return KResultOK;
}

// ---------------------------------------------------------------------------------------------
// Objects

KResult KPropertyListWriter::writeObject(const Item& item) {
    KObject* object = item.object;
    uint8_t bytes[17];
    KByteWriter out(bytes);
    switch (item.kind) {
    case kBool:
        return writeByte(kQueryClass<KNumber>(object)->boolValue() ? 0x09 : 0x08);
    case kSignedInteger:
        return writeInteger(kQueryClass<KNumber>(object)->longLongValue());
    case kFloat: {
        out.u8(0x22);
        out.f32be(kQueryClass<KNumber>(object)->floatValue());
        return writeBytes(bytes, out.size());
    }
    case kDouble:
    case kDate: {
        double value = item.kind == kDate ? kQueryClass<KDate>(object)->referenceTimeInterval()
                                          : kQueryClass<KNumber>(object)->doubleValue();
        out.u8(item.kind == kDate ? 0x33 : 0x23);
        out.f64be(value);
        return writeBytes(bytes, out.size());
    }
    case kUnsigned64: {
        // Sixteen bytes, the high eight zero.
        out.u8(0x14);
        out.u64be(0);
        out.u64be(kQueryClass<KNumber>(object)->unsignedLongLongValue());
        return writeBytes(bytes, out.size());
    }
    case kData: {
        KData* data = kQueryClass<KData>(object);
        KResult result = writeMarkerWithCount(0x4, data->length());
        return result < 0 ? result : writeBytes(data->bytes(), data->length());
    }
    case kString: {
        KString* string = kQueryClass<KString>(object);
        const uint64_t length = string->length();
        if (length == 0)
            return writeByte(0x50);
        const uint16_t* units = string->characters();
        bool ascii = true;
        for (uint64_t i = 0; i < length && ascii; i++)
            ascii = units[i] < 128;
        KResult result = writeMarkerWithCount(ascii ? 0x5 : 0x6, length);
        uint8_t chunk[512];
        size_t used = 0;
        for (uint64_t i = 0; i < length && result >= 0; i++) {
            if (ascii) {
                chunk[used++] = static_cast<uint8_t>(units[i]);
            } else {
                KByteWriter(chunk + used, 2).u16be(units[i]);
                used += 2;
            }
            if (used == sizeof chunk) {
                result = writeBytes(chunk, used);
                used = 0;
            }
        }
        if (result >= 0 && used > 0)
            result = writeBytes(chunk, used);
        return result;
    }
    case kDictionary: {
        KDictionary* dictionary = kQueryClass<KDictionary>(object);
        KResult result = writeMarkerWithCount(0xD, dictionary->count());
        KDictionaryIterator keys(dictionary, true);
        while (result >= 0) {
            KSmartPtr<KObject> key = keys.next();
            if (!key)
                break;
            result = writeReference(key);
        }
        KDictionaryIterator values(dictionary, false);
        while (result >= 0) {
            KSmartPtr<KObject> value = values.next();
            if (!value)
                break;
            result = writeReference(value);
        }
        return result;
    }
    case kArray: {
        KArray* array = kQueryClass<KArray>(object);
        const uint64_t count = array->count();
        KResult result = writeMarkerWithCount(0xA, count);
        for (uint64_t i = 0; i < count && result >= 0; i++)
            result = writeReference(array->objectPointerAtIndex(i));
        return result;
    }
    case kSet: {
        KSet* set = kQueryClass<KSet>(object);
        KResult result = writeMarkerWithCount(0xC, set->count());
        KSetIterator members(set);
        while (result >= 0) {
            KSmartPtr<KObject> member = members.next();
            if (!member)
                break;
            result = writeReference(member);
        }
        return result;
    }
    case kUnsupported:
        break;
    }
    // Flattening has refused everything else already.
    return KResultFail;
}

KResult KPropertyListWriter::writeReference(KObject* object) {
    auto found = m_numbers.find(object);
    if (found == m_numbers.end())
        return KResultFail;
    return writeUnsigned(static_cast<uint64_t>(found->second), m_referenceSize);
}

KResult KPropertyListWriter::writeMarkerWithCount(uint8_t kind, uint64_t count) {
    if (count < 15)
        return writeByte(static_cast<uint8_t>(kind << 4 | count));
    KResult result = writeByte(static_cast<uint8_t>(kind << 4 | 0x0F));
    return result < 0 ? result : writeInteger(static_cast<int64_t>(count));
}

KResult KPropertyListWriter::writeInteger(int64_t value) {
    uint8_t bytes[9];
    KByteWriter out(bytes);
    if (value >= 0 && value <= 255) {
        out.u8(0x10);
        out.u8(static_cast<uint8_t>(value));
    } else if (value >= 256 && value <= 65535) {
        out.u8(0x11);
        out.u16be(static_cast<uint16_t>(value));
    } else if (value >= 65536 && value <= 4294967295LL) {
        out.u8(0x12);
        out.u32be(static_cast<uint32_t>(value));
    } else {
        out.u8(0x13);
        out.u64be(static_cast<uint64_t>(value));
    }
    return writeBytes(bytes, out.size());
}

KResult KPropertyListWriter::writeUnsigned(uint64_t value, unsigned width) {
    // The low `width` bytes of the big-endian 64-bit field.
    uint8_t bytes[8];
    KByteWriter(bytes).u64be(value);
    return writeBytes(bytes + sizeof bytes - width, width);
}

// ---------------------------------------------------------------------------------------------
// Output

KResult KPropertyListWriter::writeBytes(const void* bytes, uint64_t length) {
    if (length > static_cast<uint64_t>(kMaximumListSize - m_offset))
        return KResultOverflow;
    m_offset += static_cast<int64_t>(length);
    if (m_buffer.size() + length > kBufferSize) {
        KResult result = flushBuffer();
        if (result < 0)
            return result;
        if (length >= kBufferSize) {
            if (m_data) {
                m_data->appendBytes(bytes, length);
                return KResultOK;
            }
            return m_stream->write(bytes, length);
        }
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_buffer.insert(m_buffer.end(), p, p + length);
    return KResultOK;
}

KResult KPropertyListWriter::flushBuffer() {
    if (m_buffer.empty())
        return KResultOK;
    KResult result = KResultOK;
    if (m_data)
        m_data->appendBytes(m_buffer.data(), m_buffer.size());
    else
        result = m_stream->write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return result;
}
