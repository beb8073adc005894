/*
 * Describes a sample's format as two codes plus a dictionary of attributes, and compares, prints
 * and serializes that description. Attribute keys are integers wrapped in number objects; setters,
 * getters and the decoder wrap them through one helper, so a value stored by one is found by
 * another. The mutable subclass adds setters over the same inherited dictionary. The coder writes
 * attribute keys as field numbers, which makes the key values part of the encoded form. No locking
 * is done here, so an instance that is still being changed must not be shared between threads.
 */
#include "media/KMediaType.h"

#include "core/KData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/MDataDecoder.h"
#include "serialization/MDataEncoder.h"

namespace {

struct CodeName {
    int32_t code;
    const char* name;
};

// Codes are sparse, so formatName searches this table instead of indexing it; a format code
// without a row here prints with an empty name in description.
const CodeName kFormatNames[] = {
    {100, "kKMediaTypeRGB565BE"},
    {101, "kKMediaTypeRGB565LE"},
    {102, "kKMediaTypeRGB555BE"},
    {103, "kKMediaTypeRGB555LE"},
    {200, "kKMediaTypeARGB"},
    {201, "kKMediaTypeRGBA"},
    {202, "kKMediaTypeRGB24"},
    {300, "kKMediaTypeYV12"},
    {301, "kKMediaType2VUY"},
    {304, "kKMediaTypeNV12"},
    {400, "h264"},
    {401, "kKMediaTypeJPEG"},
    {402, "kKMediaTypeMPG4"},
    {403, "kKMediaTypeXVID"},
    {404, "kKMediaTypeMSMPEG4V3"},
    {405, "kKMediaTypeCinepak"},
    {406, "kKMediaTypeMPEG2Video"},
    {407, "kKMediaTypeSVQ3"},
    {409, "kKMediaTypeRFBDiff"},
    {410, "kKMediaTypeAVCC"},
    {414, "kvs"},
    {416, "progressive"},
    {418, "hevc"},
    {1000, "pcm"},
    {1001, "kKMediaTypePCM_U8"},
    {1101, "kKMediaTypeMP2"},
    {1102, "mp3"},
    {1103, "mp4a"},
    {1104, "kKMediaTypeADTS"},
    {1105, "kKMediaTypeQDM2"},
    {1106, "opus"},
};

// The position is the attribute key, so entries must stay in the order of the key enum. The null
// at position 12 holds the place of kKMediaTypeUVOffset; without it, keys 13 to 22 would each get
// the name of the next key.
const char* const kAttributeNames[] = {
    "kKMediaTypeFrameRate",
    "kKMediaTypeWidth",
    "kKMediaTypeHeight",
    "kKMediaTypeAspectWidth",
    "kKMediaTypeAspectHeight",
    "kKMediaTypeScale",
    "kKMediaTypeYOffset",
    "kKMediaTypeYPitch",
    "kKMediaTypeUOffset",
    "kKMediaTypeUPitch",
    "kKMediaTypeVOffset",
    "kKMediaTypeVPitch",
    nullptr,
    "kKMediaTypeUVPitch",
    "kKMediaTypePitch",
    "kKMediaTypeSize",
    "kKMediaTypeExtraDataAnnexB",
    "kKMediaTypeExtraDataAVCC",
    "kKMediaTypeSampleRate",
    "kKMediaTypeChannels",
    "kKMediaTypeDepthBits",
    "kKMediaTypeBlockAlign",
    "kKMediaTypeAvgBytesPerSec",
    "kKMediaTypeOSTypeInternalDescriptionData",
};

// Takes 64 bits because decoded field numbers pass through here as well as the 32-bit keys.
KSmartPtr<KNumber> keyNumber(int64_t key) { return KNumber::numberWithLongLong(key); }

}  // namespace

KMediaType::KMediaType() : KMediaType(0, 0) {}

// Starts with an empty dictionary, not a null one, which is why the accessors use m_attributes
// without a check.
KMediaType::KMediaType(int32_t majorType, int32_t format)
    : m_attributes(KMutableDictionary::mutableDictionary()), m_majorType(majorType), m_format(format) {}

KMediaType::~KMediaType() = default;

KSmartPtr<KMediaType> KMediaType::initWithMajorAndFormat(int32_t majorType, int32_t format) {
    return kNew<KMediaType>(majorType, format);
}

KSmartPtr<KMediaType> KMediaType::videoTypeWithFormat(int32_t format) {
    return kNew<KMediaType>(kKMediaMajorTypeVideo, format);
}

KSmartPtr<KMediaType> KMediaType::audioTypeWithFormat(int32_t format) {
    return kNew<KMediaType>(kKMediaMajorTypeAudio, format);
}

// Writes the dictionary directly because this class has no setters; the three attributes are the
// ones isEqualToMediaType compares for PCM.
KSmartPtr<KMediaType> KMediaType::pcmTypeWithChannels(int32_t channels, int32_t sampleRate, int32_t depthBits) {
    KSmartPtr<KMediaType> type = kNew<KMediaType>(kKMediaMajorTypeAudio, kKMediaTypePCM);
    type->m_attributes->setObjectForKey(KNumber::numberWithInt(channels), keyNumber(kKMediaTypeChannels));
    type->m_attributes->setObjectForKey(KNumber::numberWithInt(sampleRate), keyNumber(kKMediaTypeSampleRate));
    type->m_attributes->setObjectForKey(KNumber::numberWithInt(depthBits), keyNumber(kKMediaTypeDepthBits));
    return type;
}

const char* KMediaType::formatName(int32_t code) {
    for (const CodeName& entry : kFormatNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

const char* KMediaType::attributeName(int32_t key) {
    // Keys such as kKMediaTypeYUVMatrix, 100, lie beyond the 24 entries and get null, as key 12
    // does through its null entry.
    if (key < 0 || key >= int32_t(sizeof(kAttributeNames) / sizeof(kAttributeNames[0])))
        return nullptr;
    return kAttributeNames[key];
}

bool KMediaType::hasValueForKey(int32_t key) { return m_attributes->objectForKey(keyNumber(key)) != nullptr; }

KSmartPtr<KObject> KMediaType::objectForKey(int32_t key) { return m_attributes->objectForKey(keyNumber(key)); }

// A missing attribute reads as 0, the same as a stored 0; hasValueForKey tells the two apart.
int32_t KMediaType::intForKey(int32_t key) {
    KSmartPtr<KNumber> n = m_attributes->numberForKey(keyNumber(key));
    return n ? n->intValue() : 0;
}

int64_t KMediaType::longForKey(int32_t key) {
    KSmartPtr<KNumber> n = m_attributes->numberForKey(keyNumber(key));
    return n ? n->longLongValue() : 0;
}

double KMediaType::doubleForKey(int32_t key) {
    KSmartPtr<KNumber> n = m_attributes->numberForKey(keyNumber(key));
    return n ? n->doubleValue() : 0.0;
}

KSmartPtr<KData> KMediaType::dataForKey(int32_t key) {
    return m_attributes->objectOfClassForKey<KData>(keyNumber(key));
}

KSmartPtr<KString> KMediaType::stringForKey(int32_t key) { return m_attributes->stringForKey(keyNumber(key)); }

bool KMediaType::isEqualToMediaType(KMediaType* other) {
    if (!other || other->m_majorType != m_majorType || other->m_format != m_format)
        return false;
    if (m_format != kKMediaTypePCM)
        return true;
    // A key that neither type holds counts as equal; one that only one of them holds does not.
    for (int32_t key : {kKMediaTypeSampleRate, kKMediaTypeChannels, kKMediaTypeDepthBits})
        if (!KObject::objectsEqual(objectForKey(key), other->objectForKey(key)))
            return false;
    return true;
}

// Strict counterpart of isEqualToMediaType: the whole attribute dictionary must match, so two
// H.264 types of different widths are unequal here and equal there.
bool KMediaType::isEqual(KObject* other) {
    if (other == this)
        return true;
    KMediaType* type = kQueryClass<KMediaType>(other);
    if (!type)
        return false;
    return type->m_majorType == m_majorType && type->m_format == m_format && m_attributes->isEqual(type->m_attributes);
}

KSmartPtr<KString> KMediaType::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8("<");
    if (const char* name = formatName(m_format))
        text->appendUTF8(name);
    text->appendUTF8(" ");
    // These audio formats get a compact form: PCM at 44100 Hz with 2 channels of 16 bits prints
    // "pcm 44100x2x16" between the angle brackets. Missing attributes are left out, so without a
    // depth the text ends in "2x".
    if (m_format == kKMediaTypePCM || m_format == kKMediaTypeMP4A || m_format == kKMediaTypeOpus) {
        if (hasValueForKey(kKMediaTypeSampleRate))
            text->appendUTF8Format("%dx", intForKey(kKMediaTypeSampleRate));
        if (hasValueForKey(kKMediaTypeChannels))
            text->appendUTF8Format("%dx", intForKey(kKMediaTypeChannels));
        if (hasValueForKey(kKMediaTypeDepthBits))
            text->appendUTF8Format("%d", intForKey(kKMediaTypeDepthBits));
    } else {
        KDictionaryIterator entries(m_attributes, true);
        KSmartPtr<KObject> value;
        while (KSmartPtr<KObject> key = entries.nextKeyWithValue(value)) {
            KNumber* number = kQueryClass<KNumber>(key);
            // The name is null for key 12 and for keys outside the table; such an entry prints as
            // a colon and its value.
            if (const char* name = number ? attributeName(number->intValue()) : nullptr)
                text->appendUTF8(name);
            KSmartPtr<KString> valueText = value ? value->description() : nullptr;
            text->appendUTF8(": ");
            text->appendUTF8(valueText ? valueText->UTF8String() : "(null)");
            text->appendUTF8(" ");
        }
    }
    text->appendUTF8(">");
    return text;
}

// The way from a read-only type to one with setters; changing the result's attributes leaves this
// type's entries alone.
KSmartPtr<KObject> KMediaType::mutableCopy() { return kNew<KMutableMediaType>(m_majorType, m_format, m_attributes); }

// Field 0 holds the major type in one byte, field 1 the format, and field 2 a nested encoder whose
// field numbers are the attribute keys: a sample rate goes under nested field 18. decodeWithCoder
// relies on the same numbers, so the two must change together.
KResult KMediaType::encodeWithCoder(MDataEncoder* encoder) {
    KResult r = encoder->encodeUInt8(uint8_t(m_majorType), 0);
    if (r < 0)
        return r;
    r = encoder->encodeUInt32(uint32_t(m_format), 1);
    if (r < 0)
        return r;
    KSmartPtr<MDataEncoder> nested = encoder->nestedEncoder();
    if (!nested)
        return KResultFail;
    KDictionaryIterator entries(m_attributes, true);
    KSmartPtr<KObject> value;
    while (KSmartPtr<KObject> key = entries.nextKeyWithValue(value)) {
        KNumber* number = kQueryClass<KNumber>(key);
        // A key that is not a number has no field number to go under, so its entry is left out.
        if (!number)
            continue;
        r = nested->encodeObject(value, uint64_t(number->longLongValue()));
        if (r < 0)
            return r;
    }
    return encoder->encodeNestedEncoder(nested, 2);
}

// Stops at the first failure. By then the major type and format may already be replaced, while the
// attributes change as a whole at the end.
KResult KMediaType::decodeWithCoder(MDataDecoder* decoder) {
    uint8_t major = 0;
    KResult r = decoder->decodeUInt8ForField(&major, 0, 0);
    if (r < 0)
        return r;
    m_majorType = major;
    uint32_t format = 0;
    r = decoder->decodeUInt32ForField(&format, 1, 0);
    if (r < 0)
        return r;
    // The cast undoes the one in encodeWithCoder, so the 32 bits of the code come back unchanged.
    m_format = int32_t(format);
    KSmartPtr<MDataDecoder> nested;
    r = decoder->nestedDecoderForField(nested, 2, 0);
    if (r < 0)
        return r;
    // Attributes gather in a fresh dictionary, so a failure halfway leaves m_attributes as it was,
    // and a successful decode drops earlier attributes rather than merging with them.
    KSmartPtr<KMutableDictionary> collected = KMutableDictionary::mutableDictionary();
    const uint64_t count = nested->fieldCount();
    for (uint64_t i = 0; i < count; i++) {
        const uint64_t field = nested->fieldAtIndex(i);
        KSmartPtr<KObject> value;
        r = nested->decodeObjectForField(value, field, 0);
        if (r < 0)
            return r;
        // One field that decodes to no object fails the whole type, so no key enters the
        // dictionary without a value.
        if (!value)
            return KResultFail;
        collected->setObjectForKey(value, keyNumber(int64_t(field)));
    }
    m_attributes = collected;
    return KResultOK;
}

// The default base constructor has already made an empty dictionary. Entries are added to that
// one, so the caller's dictionary object is not shared with the new type; null means no
// attributes.
KMutableMediaType::KMutableMediaType(int32_t majorType, int32_t format, KDictionary* attributes) {
    m_majorType = majorType;
    m_format = format;
    if (attributes)
        m_attributes->addEntriesFromDictionary(attributes);
}

KSmartPtr<KMutableMediaType> KMutableMediaType::initWithMajorFormatAttributes(int32_t majorType, int32_t format,
                                                                              KDictionary* attributes) {
    return kNew<KMutableMediaType>(majorType, format, attributes);
}

KSmartPtr<KMutableMediaType> KMutableMediaType::mediaTypeWithMajorAndFormat(int32_t majorType, int32_t format) {
    return kNew<KMutableMediaType>(majorType, format, nullptr);
}

KSmartPtr<KMutableMediaType> KMutableMediaType::audioTypeWithFormat(int32_t format) {
    return kNew<KMutableMediaType>(kKMediaMajorTypeAudio, format, nullptr);
}

KSmartPtr<KMutableMediaType> KMutableMediaType::videoTypeWithFormat(int32_t format) {
    return kNew<KMutableMediaType>(kKMediaMajorTypeVideo, format, nullptr);
}

// Setting a key again replaces its value. The number object lets each numeric getter read it back,
// converted to that getter's type.
void KMutableMediaType::setIntForKey(int32_t key, int32_t value) {
    m_attributes->setObjectForKey(KNumber::numberWithInt(value), keyNumber(key));
}

void KMutableMediaType::setLongForKey(int32_t key, int64_t value) {
    m_attributes->setObjectForKey(KNumber::numberWithLongLong(value), keyNumber(key));
}

void KMutableMediaType::setDoubleForKey(int32_t key, double value) {
    m_attributes->setObjectForKey(KNumber::numberWithDouble(value), keyNumber(key));
}

// The object's class matters to the reader: a value meant for dataForKey must be a KData, the
// class that getter asks for.
void KMutableMediaType::setObjectForKey(int32_t key, KObject* object) {
    m_attributes->setValueForKey(object, keyNumber(key));
}
