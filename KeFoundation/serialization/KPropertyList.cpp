#include "serialization/KPropertyList.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDebug.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "streams/KByteReader.h"
#include "system/KFileManager.h"

#include <cstring>
#include <vector>

namespace {

const uint64_t kTrailerSize = 32;

// The callers have checked that the `width` bytes at `p` lie inside the file.
uint64_t readBigEndian(const uint8_t* p, unsigned width) { return KByteReader(p, width).ubeAt(0, width); }

// One read: the checked trailer and, per object number, the object decoded for it. Sharing the
// decoded objects is what keeps a small file whose references all name one container from
// unfolding into an exponential tree.
class BinaryPlistDecoder {
public:
    BinaryPlistDecoder(const uint8_t* bytes, uint64_t length) : m_bytes(bytes), m_length(length) {}

    // False for a header or trailer that cannot describe a list inside these bytes.
    bool readTrailer();
    KSmartPtr<KObject> decodeRoot() {
        KSmartPtr<KObject> root;
        if (!decodeReference(m_topObject, 0, root))
            return nullptr;
        return root;
    }

private:
    enum : uint8_t { kUnread, kReading, kRead };

    bool decodeReference(uint64_t reference, int depth, KSmartPtr<KObject>& object);
    bool decodeAt(uint64_t offset, int depth, KSmartPtr<KObject>& object);
    bool readCount(uint64_t offset, uint64_t& count, uint64_t& payload);
    bool decodeReferences(uint64_t payload, uint64_t count, int depth, std::vector<KSmartPtr<KObject>>& objects);
    bool consume(uint64_t byteCount);

    static bool fail(const char* line) {
        debugPrint("%s", line);
        return false;
    }

    const uint8_t* m_bytes;
    uint64_t m_length;
    // Objects and their payloads lie before the trailer.
    uint64_t m_limit = 0;
    unsigned m_offsetSize = 0;
    unsigned m_referenceSize = 0;
    uint64_t m_objectCount = 0;
    uint64_t m_topObject = 0;
    uint64_t m_offsetTableOffset = 0;
    // Encoded bytes that decoded objects may still stand for. In a list that a writer made,
    // objects do not overlap, so their sizes add up to less than the input; offset-table entries
    // that point into one another's payloads would otherwise multiply the memory a read takes.
    uint64_t m_budget = 0;
    std::vector<KSmartPtr<KObject>> m_objects;
    std::vector<uint8_t> m_states;
};

bool BinaryPlistDecoder::readTrailer() {
    if (!m_bytes || m_length < 39 || std::memcmp(m_bytes, "bplist0", 7) != 0)
        return false;
    const uint8_t* trailer = m_bytes + m_length - kTrailerSize;
    m_offsetSize = trailer[6];
    m_referenceSize = trailer[7];
    m_objectCount = readBigEndian(trailer + 8, 8);
    m_topObject = readBigEndian(trailer + 16, 8);
    m_offsetTableOffset = readBigEndian(trailer + 24, 8);
    m_limit = m_length - kTrailerSize;
    if (static_cast<int64_t>(m_objectCount) <= 0 || m_topObject >= m_objectCount || m_offsetTableOffset < 9 ||
        m_offsetTableOffset >= m_limit || m_offsetSize == 0 || m_referenceSize == 0)
        return false;
    // Wider numbers would not fit the 64 bits they are read into.
    if (m_offsetSize > 8 || m_referenceSize > 8)
        return false;
    // The whole offset table lies before the trailer; this also bounds the object count by the
    // input's size before anything is allocated for it.
    if (m_objectCount > (m_limit - m_offsetTableOffset) / m_offsetSize)
        return false;
    m_budget = m_limit - 8;
    m_objects.resize(m_objectCount);
    m_states.assign(m_objectCount, kUnread);
    return true;
}

bool BinaryPlistDecoder::consume(uint64_t byteCount) {
    if (byteCount > m_budget)
        return fail("KPropertyList: overlapping objects in bin plist");
    m_budget -= byteCount;
    return true;
}

bool BinaryPlistDecoder::decodeReference(uint64_t reference, int depth, KSmartPtr<KObject>& object) {
    if (reference >= m_objectCount)
        return fail("KPropertyList: out of bounds");
    if (m_states[reference] == kRead) {
        object = m_objects[reference];
        return true;
    }
    if (m_states[reference] == kReading)
        return fail("KPropertyList: reference cycle in bin plist");
    uint64_t offset = readBigEndian(m_bytes + m_offsetTableOffset + reference * m_offsetSize, m_offsetSize);
    if (offset >= m_limit)
        return fail("KPropertyList: object offset outside bin plist");
    m_states[reference] = kReading;
    KSmartPtr<KObject> decoded;
    if (!decodeAt(offset, depth, decoded))
        return false;
    m_objects[reference] = decoded;
    m_states[reference] = kRead;
    object = decoded;
    return true;
}

// The count in the marker's low nibble, or in the integer object after a 0xF nibble. `payload`
// is where the bytes or references begin.
bool BinaryPlistDecoder::readCount(uint64_t offset, uint64_t& count, uint64_t& payload) {
    unsigned nibble = m_bytes[offset] & 0x0F;
    if (nibble != 0x0F) {
        count = nibble;
        payload = offset + 1;
        return true;
    }
    if (offset + 1 >= m_limit)
        return fail("KPropertyList: truncated object in bin plist");
    uint8_t intMarker = m_bytes[offset + 1];
    if ((intMarker >> 4) != 1 || (intMarker & 0x0F) > 4)
        return fail("KPropertyList: bad int");
    unsigned width = 1u << (intMarker & 0x0F);
    if (width > m_limit - offset - 2)
        return fail("KPropertyList: truncated object in bin plist");
    const uint8_t* p = m_bytes + offset + 2;
    count = width == 16 ? readBigEndian(p + 8, 8) : readBigEndian(p, width);
    payload = offset + 2 + width;
    return true;
}

bool BinaryPlistDecoder::decodeReferences(uint64_t payload, uint64_t count, int depth,
                                          std::vector<KSmartPtr<KObject>>& objects) {
    objects.resize(count);
    const uint8_t* p = m_bytes + payload;
    for (uint64_t i = 0; i < count; i++, p += m_referenceSize) {
        if (!decodeReference(readBigEndian(p, m_referenceSize), depth, objects[i]))
            return false;
    }
    return true;
}

bool isContainer(KObject* object) {
    return kQueryClass<KArray>(object) || kQueryClass<KDictionary>(object) || kQueryClass<KSet>(object);
}

bool BinaryPlistDecoder::decodeAt(uint64_t offset, int depth, KSmartPtr<KObject>& object) {
    const uint8_t marker = m_bytes[offset];
    const unsigned nibble = marker & 0x0F;
    const uint64_t available = m_limit - offset;  // at least the marker
    const uint8_t* p = m_bytes + offset + 1;
    object = nullptr;

    switch (marker >> 4) {
    case 0x0:
        if (nibble == 0x0 || nibble == 0x8 || nibble == 0x9) {
            if (!consume(1))
                return false;
            if (nibble != 0x0)
                object = KNumber::numberWithBool(nibble == 0x9);
            return true;
        }
        return fail("unknown encoding in bin plist");

    case 0x1: {
        if (nibble > 4)
            return fail("int bigger than 16 bytes in bin plist");
        const uint64_t width = 1u << nibble;
        if (width >= available)
            return fail("KPropertyList: truncated object in bin plist");
        if (!consume(1 + width))
            return false;
        if (nibble <= 2)
            object = KNumber::numberWithUnsignedInt(static_cast<uint32_t>(readBigEndian(p, width)));
        else if (nibble == 3)
            object = KNumber::numberWithLong(static_cast<long>(readBigEndian(p, 8)));
        else
            object = KNumber::numberWithUnsignedLongLong(readBigEndian(p + 8, 8));
        return true;
    }

    case 0x2: {
        if (nibble != 2 && nibble != 3)
            return fail("float less than 4 or bigger than 8 bytes in bin plist");
        const uint64_t width = nibble == 2 ? 4 : 8;
        if (width >= available)
            return fail("KPropertyList: truncated object in bin plist");
        if (!consume(1 + width))
            return false;
        if (nibble == 2) {
            uint32_t bits = static_cast<uint32_t>(readBigEndian(p, 4));
            float value;
            std::memcpy(&value, &bits, 4);
            object = KNumber::numberWithFloat(value);
        } else {
            uint64_t bits = readBigEndian(p, 8);
            double value;
            std::memcpy(&value, &bits, 8);
            object = KNumber::numberWithDouble(value);
        }
        return true;
    }

    case 0x3: {
        if (nibble != 3)
            return fail("unknown encoding in bin plist");
        if (8 >= available)
            return fail("KPropertyList: truncated object in bin plist");
        if (!consume(9))
            return false;
        uint64_t bits = readBigEndian(p, 8);
        double seconds;
        std::memcpy(&seconds, &bits, 8);
        object = KDate::dateWithTimeIntervalSinceReferenceDate(seconds);
        return true;
    }

    case 0x4:
    case 0x5:
    case 0x6: {
        uint64_t count = 0, payload = 0;
        if (!readCount(offset, count, payload))
            return false;
        const uint64_t unitSize = (marker >> 4) == 0x6 ? 2 : 1;
        if (count > (m_limit - payload) / unitSize)
            return fail("KPropertyList: truncated object in bin plist");
        const uint64_t byteCount = count * unitSize;
        if (!consume(payload - offset + byteCount))
            return false;
        const uint8_t* bytes = m_bytes + payload;
        if ((marker >> 4) == 0x4)
            object = KData::dataWithBytes(bytes, byteCount);
        else
            // Bytes that do not decode give no string; the read goes on.
            object = KString::stringWithBytes(bytes, byteCount,
                                              unitSize == 2 ? KStringEncodingUTF16BE : KStringEncodingUTF8);
        return true;
    }

    case 0x8:
        // A UID names an object of a keyed archive, which these lists never hold.
        return consume(1);

    case 0xA:
    case 0xC:
    case 0xD: {
        if (depth >= KPropertyList::kMaximumNesting)
            return fail("KPropertyList: nesting too deep in bin plist");
        uint64_t count = 0, payload = 0;
        if (!readCount(offset, count, payload))
            return false;
        const bool dictionary = (marker >> 4) == 0xD;
        const uint64_t referenceCount = (m_limit - payload) / m_referenceSize;
        if (count > (dictionary ? referenceCount / 2 : referenceCount))
            return fail("KPropertyList: truncated object in bin plist");
        const uint64_t references = dictionary ? 2 * count : count;
        if (!consume(payload - offset + references * m_referenceSize))
            return false;

        if ((marker >> 4) == 0xA) {
            std::vector<KSmartPtr<KObject>> elements;
            if (!decodeReferences(payload, count, depth + 1, elements))
                return false;
            for (KSmartPtr<KObject>& element : elements) {
                if (!element)
                    element = KNull::null();
            }
            object = kNew<KArray>(elements.data(), count);
            return true;
        }

        std::vector<KSmartPtr<KObject>> keys;
        if (!decodeReferences(payload, count, depth + 1, keys))
            return false;
        // Hashing and comparing a container walks it, and a shared container can stand for an
        // exponentially large tree: only values that hash in proportion to their size serve as
        // keys and members.
        for (const KSmartPtr<KObject>& key : keys) {
            if (key && isContainer(key))
                return fail("KPropertyList: container as key in bin plist");
        }
        if (!dictionary) {
            for (KSmartPtr<KObject>& member : keys) {
                if (!member)
                    member = KNull::null();
            }
            object = kNew<KSet>(keys.data(), count);
            return true;
        }
        std::vector<KSmartPtr<KObject>> values;
        if (!decodeReferences(payload + count * m_referenceSize, count, depth + 1, values))
            return false;
        uint64_t kept = 0;
        for (uint64_t i = 0; i < count; i++) {
            if (keys[i] && values[i]) {
                keys[kept] = keys[i];
                values[kept] = values[i];
                kept++;
            }
        }
        object = kNew<KDictionary>(keys.data(), values.data(), kept);
        return true;
    }

    default:
        return fail("unknown encoding in bin plist");
    }
}

}  // namespace

KSmartPtr<KObject> KPropertyList::propertyListWithBytes(const void* bytes, uint64_t length) {
    BinaryPlistDecoder decoder(static_cast<const uint8_t*>(bytes), length);
    if (!decoder.readTrailer())
        return nullptr;
    return decoder.decodeRoot();
}

KSmartPtr<KObject> KPropertyList::propertyListWithData(KData* data) {
    if (!data)
        return nullptr;
    return propertyListWithBytes(data->bytes(), data->length());
}

KSmartPtr<KObject> KPropertyList::propertyListWithContentsOfFile(KString* path) {
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager || !path)
        return nullptr;
    KSmartPtr<KData> data = manager->contentsAtPath(path);
    return propertyListWithData(data);
}
