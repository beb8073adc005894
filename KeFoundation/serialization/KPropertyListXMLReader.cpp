#include "serialization/KPropertyListXMLReader.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "crypto/KBase64.h"
#include "serialization/KXMLEmitter.h"
#include "serialization/KXMLParser.h"
#include "system/KFileManager.h"

#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

const char kModule[] = "KPropertyList";

// The vocabulary; every other element is ignored.
enum Element { kOther, kPlist, kDict, kArray, kKey, kString, kInteger, kReal, kDate, kData, kTrue, kFalse };

Element elementOf(KString* name) {
    static const struct {
        const char* name;
        Element element;
    } kNames[] = {{"plist", kPlist},   {"dict", kDict},       {"array", kArray}, {"key", kKey},
                  {"string", kString}, {"integer", kInteger}, {"real", kReal},   {"date", kDate},
                  {"data", kData},     {"true", kTrue},       {"false", kFalse}};
    if (!name)
        return kOther;
    const uint64_t length = name->length();
    if (length < 3 || length > 7)
        return kOther;
    const uint16_t* units = name->characters();
    for (const auto& entry : kNames) {
        uint64_t i = 0;
        while (i < length && entry.name[i] && units[i] == static_cast<uint8_t>(entry.name[i]))
            i++;
        if (i == length && entry.name[i] == 0)
            return entry.element;
    }
    return kOther;
}

// ---------------------------------------------------------------------------------------------
// Values from text

// Decimal, optionally signed. Up to 2^63-1 signed, up to 2^64-1 unsigned, down to -2^63; any
// other text reads as 0. Integers are read as 64-bit values, not cut to 32 bits: other writers
// store sizes, dates and identifiers above 2^31 in "integer" elements, which a 32-bit reading
// would turn into 0 (3000000000 among them), silently losing the value.
KSmartPtr<KNumber> integerFromText(KString* text) {
    const uint64_t length = text->length();
    const uint16_t* units = text->characters();
    uint64_t i = 0;
    bool negative = false;
    if (i < length && (units[i] == '+' || units[i] == '-')) {
        negative = units[i] == '-';
        i++;
    }
    if (i == length)
        return KNumber::numberWithInt(0);
    uint64_t magnitude = 0;
    for (; i < length; i++) {
        if (units[i] < '0' || units[i] > '9')
            return KNumber::numberWithInt(0);
        const uint64_t digit = units[i] - '0';
        if (magnitude > (UINT64_MAX - digit) / 10)
            return KNumber::numberWithInt(0);
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1)
            return KNumber::numberWithInt(0);
        return KNumber::numberWithLongLong(static_cast<int64_t>(0 - magnitude));
    }
    if (magnitude > static_cast<uint64_t>(INT64_MAX))
        return KNumber::numberWithUnsignedLongLong(magnitude);
    return KNumber::numberWithLongLong(static_cast<int64_t>(magnitude));
}

// Correctly rounded and independent of the C locale, which the Qt application sets from the
// environment: another decimal separator must not change what a file means.
double realFromText(KString* text) {
    const char* utf8 = text->UTF8String();
    if (!utf8)
        return 0.0;
    const char* begin = utf8;
    const char* end = utf8 + std::strlen(utf8);
    if (begin < end && *begin == '+')
        begin++;
    double value = 0.0;
    std::from_chars_result parsed = std::from_chars(begin, end, value);
    if (parsed.ec == std::errc::result_out_of_range)
        return text->doubleValue();
    if (parsed.ec != std::errc())
        return 0.0;
    return value;
}

// "%04d-%02d-%02dT%02d:%02d:%02dZ", found by its separators.
KSmartPtr<KDate> dateFromText(KString* text) {
    static const uint16_t kSeparators[] = {'-', '-', 'T', ':', ':', 'Z'};
    int32_t fields[6];
    const uint64_t length = text->length();
    const uint16_t* units = text->characters();
    uint64_t start = 0;
    for (int f = 0; f < 6; f++) {
        uint64_t end = start;
        while (end < length && units[end] != kSeparators[f])
            end++;
        if (end == length)
            return nullptr;
        fields[f] = text->substringWithRange(start, end - start)->intValue();
        start = end + 1;
    }
    return KDate::dateWithComponents(fields[2], fields[1], fields[0], fields[3], fields[4], fields[5], true);
}

// Other tools wrap their Base64 text in lines and indent it.
KSmartPtr<KData> dataFromText(KString* text) {
    const uint64_t length = text->length();
    const uint16_t* units = text->characters();
    auto isSpace = [](uint16_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r'; };
    KSmartPtr<KString> compact = text;
    for (uint64_t i = 0; i < length; i++) {
        if (!isSpace(units[i]))
            continue;
        KSmartPtr<KMutableString> stripped = KMutableString::mutableString();
        stripped->appendCharacters(units, i);
        for (; i < length; i++) {
            if (!isSpace(units[i]))
                stripped->appendCharacter(units[i]);
        }
        compact = stripped;
        break;
    }
    KSmartPtr<KMutableData> data = base64DecodeString(compact);
    if (!data)
        return KData::dataWithBytes(nullptr, 0);
    return data;
}

// ---------------------------------------------------------------------------------------------
// Text from values

// The six-decimal form wherever it reads back as the same number, the shortest exact form
// elsewhere: small and long fractions would otherwise not survive a round trip.
KSmartPtr<KString> realText(double value) {
    char text[400];
    std::to_chars_result written = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    bool exact = false;
    if (written.ec == std::errc()) {
        double back = 0.0;
        std::from_chars_result parsed = std::from_chars(text, written.ptr, back);
        exact = parsed.ec == std::errc() && std::memcmp(&back, &value, sizeof value) == 0;
    }
    if (!exact)
        written = std::to_chars(text, text + sizeof text - 1, value);
    *written.ptr = 0;
    return KString::stringWithUTF8String(text);
}

// XML 1.0 has no way to carry most C0 controls, U+FFFE, U+FFFF or an unpaired surrogate, not
// even as character references.
bool representableInXML(KString* text) {
    const uint64_t length = text->length();
    const uint16_t* units = text->characters();
    for (uint64_t i = 0; i < length; i++) {
        const uint16_t u = units[i];
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            return false;
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= length || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            i++;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

class XMLPlistWriter {
public:
    explicit XMLPlistWriter(KXMLEmitter* emitter) : m_emitter(emitter) {}
    bool write(KObject* object, int depth);

private:
    void element(const char* name, KString* text, bool escaped) {
        KSmartPtr<KString> tag = KString::constantString(name);  // names are literals
        m_emitter->writeStartTag(tag, nullptr, false);
        if (escaped)
            m_emitter->appendEscapedString(text);
        else
            m_emitter->appendString(text);
        m_emitter->writeEndTag(tag);
    }
    bool writeString(const char* name, KString* text) {
        if (!representableInXML(text))
            return false;
        element(name, text, true);
        return true;
    }

    KXMLEmitter* m_emitter;
    std::unordered_set<KObject*> m_openContainers;
};

bool XMLPlistWriter::write(KObject* object, int depth) {
    // The plist element and this element's own level must both fit the parser's bound.
    if (depth + 2 > KXMLParser::kMaximumDepth)
        return false;
    if (KNumber* number = kQueryClass<KNumber>(object)) {
        switch (number->type()) {
        case KNumberTypeBool:
            m_emitter->writeStartTag(number->boolValue() ? KSTR("true") : KSTR("false"), nullptr, true);
            return true;
        case KNumberTypeFloat:
        case KNumberTypeDouble:
            element("real", realText(number->doubleValue()), false);
            return true;
        default:
            element("integer", number->stringValue(), false);
            return true;
        }
    }
    if (KString* string = kQueryClass<KString>(object))
        return writeString("string", string);

    const bool dictionary = kQueryClass<KDictionary>(object) != nullptr;
    const bool array = !dictionary && kQueryClass<KArray>(object) != nullptr;
    if (dictionary || array) {
        if (!m_openContainers.insert(object).second)
            return false;  // a container that holds itself
        KSmartPtr<KString> tag = dictionary ? KSTR("dict") : KSTR("array");
        m_emitter->writeStartTag(tag, nullptr, false);
        if (dictionary) {
            KDictionaryIterator entries(kQueryClass<KDictionary>(object), true);
            KSmartPtr<KObject> value;
            while (KSmartPtr<KObject> key = entries.nextKeyWithValue(value)) {
                KString* keyText = kQueryClass<KString>(key);
                if (!keyText)
                    continue;
                if (!writeString("key", keyText) || !write(value, depth + 1))
                    return false;
            }
        } else {
            KArray* elements = kQueryClass<KArray>(object);
            const uint64_t count = elements->count();
            for (uint64_t i = 0; i < count; i++) {
                if (!write(elements->objectPointerAtIndex(i), depth + 1))
                    return false;
            }
        }
        m_emitter->writeEndTag(tag);
        m_openContainers.erase(object);
        return true;
    }
    if (KDate* date = kQueryClass<KDate>(object)) {
        int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, weekday = 0;
        // A year before 0 has no four-digit form, and its sign would read as a separator.
        if (date->getComponents(true, &day, &month, &year, &hour, &minute, &second, &weekday) != KResultOK || year < 0)
            return false;
        element("date",
                KString::stringWithUTF8Format("%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second),
                false);
        return true;
    }
    if (KData* data = kQueryClass<KData>(object)) {
        KSmartPtr<KString> text = base64EncodeData(data);
        if (!text)
            return false;
        element("data", text, false);
        return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

KPropertyListXMLReader::KPropertyListXMLReader() : m_stack(KMutableArray::array()), m_collecting(false) {}

KPropertyListXMLReader::~KPropertyListXMLReader() = default;

KSmartPtr<KObject> KPropertyListXMLReader::propertyListWithXMLData(KData* data) {
    if (!data)
        return nullptr;
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(data);
    KSmartPtr<KPropertyListXMLReader> reader = kNew<KPropertyListXMLReader>();
    if (parser->parseWithDelegate(reader.get()) != KResultOK)
        return nullptr;
    return reader->m_root;
}

KSmartPtr<KObject> KPropertyListXMLReader::propertyListWithContentsOfXMLFile(KString* path) {
    if (!path)
        return nullptr;
    KSmartPtr<KMutableData> data = KData::dataWithContentsOfFile(path);
    return propertyListWithXMLData(data);
}

void KPropertyListXMLReader::push(KObject* value, EntryKind kind) {
    m_stack->addObject(value);
    m_kinds.push_back(kind);
}

void KPropertyListXMLReader::pop() {
    m_stack->removeLastObject();
    m_kinds.pop_back();
}

KObject* KPropertyListXMLReader::top() const { return m_stack->objectPointerAtIndex(m_stack->count() - 1); }

void KPropertyListXMLReader::replaceTopText(KObject* value) {
    m_stack->replaceObjectAtIndexWithObject(m_stack->count() - 1, value);
    m_kinds.back() = kValueText;
}

void KPropertyListXMLReader::finishTopValue() {
    KSmartPtr<KObject> value = top();
    pop();
    if (m_kinds.empty()) {
        m_root = value;
        return;
    }
    if (topKind() == kContainer) {
        if (KMutableArray* array = kQueryClass<KMutableArray>(top()))
            array->addObject(value);
        // A value straight inside a dict, without its key, has nowhere to go.
        return;
    }
    if (topKind() == kWaitingKey) {
        KSmartPtr<KObject> key = top();
        pop();
        if (!m_kinds.empty() && topKind() == kContainer) {
            if (KMutableDictionary* dictionary = kQueryClass<KMutableDictionary>(top()))
                dictionary->setObjectForKey(value, key);
        }
    }
    // Anything else (a value inside the text of another element) is dropped.
}

void KPropertyListXMLReader::parserDidStartElement(KString* name, KMutableDictionary*) {
    switch (elementOf(name)) {
    case kDict:
        push(KMutableDictionary::mutableDictionary(), kContainer);
        break;
    case kArray:
        push(KMutableArray::array(), kContainer);
        break;
    case kKey:
        // A key that never got its value gives way to the next one.
        if (!m_kinds.empty() && topKind() == kWaitingKey)
            pop();
        push(KMutableString::mutableString(), kKeyText);
        m_collecting = true;
        break;
    case kString:
    case kInteger:
    case kReal:
    case kDate:
    case kData:
        push(KMutableString::mutableString(), kValueText);
        m_collecting = true;
        break;
    case kTrue:
    case kFalse:
        push(KNumber::numberWithBool(elementOf(name) == kTrue), kScalar);
        m_collecting = true;
        break;
    case kPlist:
    case kOther:
        break;
    }
}

void KPropertyListXMLReader::parserDidEndElement(KString* name) {
    const Element element = elementOf(name);
    switch (element) {
    case kDict:
    case kArray:
        while (!m_kinds.empty() && topKind() == kWaitingKey)
            pop();
        if (!m_kinds.empty() && topKind() == kContainer)
            finishTopValue();
        return;
    case kTrue:
    case kFalse:
        if (!m_kinds.empty() && topKind() == kScalar)
            finishTopValue();
        m_collecting = false;
        return;
    case kPlist:
    case kOther:
        return;
    default:
        break;
    }
    m_collecting = false;
    if (m_kinds.empty() || topKind() != (element == kKey ? kKeyText : kValueText))
        return;
    KMutableString* text = kQueryClass<KMutableString>(top());
    if (!text)
        return;
    switch (element) {
    case kKey:
        text->trimWhitespace();
        m_kinds.back() = kWaitingKey;
        break;
    case kString:
        text->trimWhitespace();
        finishTopValue();
        break;
    case kInteger:
        text->trimWhitespace();
        replaceTopText(integerFromText(text));
        finishTopValue();
        break;
    case kReal:
        text->trimWhitespace();
        replaceTopText(KNumber::numberWithDouble(realFromText(text)));
        finishTopValue();
        break;
    case kDate: {
        text->trimWhitespace();
        KSmartPtr<KDate> date = dateFromText(text);
        if (date) {
            replaceTopText(date);
            finishTopValue();
        } else {
            logMessage(kModule, this, kLogDebug, "failed to decode data");
            pop();
            // The entry goes with its value rather than lending its key to the next one.
            if (!m_kinds.empty() && topKind() == kWaitingKey)
                pop();
        }
        break;
    }
    default:  // data
        replaceTopText(dataFromText(text));
        finishTopValue();
        break;
    }
}

void KPropertyListXMLReader::parserFoundCharacters(KString* characters) {
    if (!m_collecting || m_kinds.empty() || (topKind() != kKeyText && topKind() != kValueText))
        return;
    if (KMutableString* text = kQueryClass<KMutableString>(top()))
        text->appendString(characters);
}

void KPropertyListXMLReader::parserErrorOccurred(KString* errorText) {
    logMessage(kModule, this, kLogDebug, "xml error: %K", static_cast<KObject*>(errorText));
}

// ---------------------------------------------------------------------------------------------
// Writing

KSmartPtr<KData> KPropertyListXMLReader::dataWithXMLPropertyList(KObject* object) {
    if (!object)
        return nullptr;
    KSmartPtr<KXMLEmitter> emitter = KXMLEmitter::emitterWithEncoding(KStringEncodingUTF8);
    emitter->writeDeclaration();
    emitter->appendString(KSTR("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"));
    KSmartPtr<KMutableDictionary> attributes =
        KMutableDictionary::dictionaryWithObjectForKey(KSTR("1.0"), KSTR("version"));
    emitter->writeStartTag(KSTR("plist"), attributes, false);
    XMLPlistWriter writer(emitter);
    if (!writer.write(object, 0))
        return nullptr;
    emitter->writeEndTag(KSTR("plist"));
    return emitter->data();
}

KResult KPropertyListXMLReader::writeXMLPropertyListToFile(KObject* object, KString* path) {
    KSmartPtr<KData> data = dataWithXMLPropertyList(object);
    if (!data || !path)
        return KResultFail;
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager)
        return KResultFail;
    return manager->writeFileAtPath(path, data);
}
