/*
 * Turns framework objects into JSON text and JSON text back into objects, in two separate halves.
 * Writing is a set of free functions that recurse through writeValue and append to one shared
 * output string; a negative result stops the walk and leaves the text appended so far. Reading is
 * a recursive descent over UTF-16 units in a KJSON instance, whose position is the state its read
 * methods share. Each of them starts on the first unit of its construct and, when it succeeds,
 * leaves the position just behind it. Both halves count container depth and refuse the same level.
 */
#include "serialization/KJSON.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KStringCharacters.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

const char kModule[] = "KJSON";

bool isWhitespace(uint16_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r'; }

// Letters of both cases are included, not just those that numbers and literals need, so a misspelt
// word is collected whole and then refused as one token. Quotes, commas, colons, brackets and
// white space end a token.
bool isTokenCharacter(uint16_t u) {
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '+' || u == '-' ||
           u == '.';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole token of an optional sign and decimal digits that fits 64 bits signed.
bool parseInteger(const std::string& token, int64_t& value) {
    // An optional sign is stepped over first; a token that is empty or only a sign has no digits
    // left and fails.
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        i++;
    }
    if (i == token.size())
        return false;
    // The negative side reaches one further: 9223372036854775808 is accepted after a minus sign
    // and refused without one.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t magnitude = 0;
    for (; i < token.size(); i++) {
        if (!isDigit(token[i]))
            return false;
        uint64_t digit = uint64_t(token[i] - '0');
        // Tests before multiplying, so magnitude cannot wrap. For a positive token with magnitude
        // 922337203685477580, digit 7 gives (limit - 7) / 10 = 922337203685477580 and passes;
        // digit 8 gives 922337203685477579 and fails.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negating in unsigned arithmetic avoids signed overflow for the lowest value: 0 - 2^63 is
    // 2^63 again, which converts to INT64_MIN.
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

// The number at the start of the token: an optional sign, digits with an optional decimal
// point, an optional exponent; what follows is ignored. The conversion is correctly rounded
// and independent of the process locale (the application sets the user's), so every real the
// writer prints reads back as the same double. Overflow fails: JSON has no infinity.
bool parseReal(const std::string& token, double& value) {
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        i++;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." and "-" are
    // not.
    size_t digits = 0;
    while (i < token.size() && isDigit(token[i])) {
        i++;
        digits++;
    }
    if (i < token.size() && token[i] == '.') {
        i++;
        while (i < token.size() && isDigit(token[i])) {
            i++;
            digits++;
        }
    }
    if (digits == 0)
        return false;
    // The exponent is taken only if at least one digit follows. For "2e+" the index stays on the
    // 'e' and the number is "2".
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        size_t j = i + 1;
        if (j < token.size() && (token[j] == '+' || token[j] == '-'))
            j++;
        if (j < token.size() && isDigit(token[j])) {
            while (j < token.size() && isDigit(token[j]))
                j++;
            i = j;
        }
    }
    // Created on first use and kept for the life of the process, so later calls pay nothing for
    // it.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // Only the scanned prefix reaches strtod_l, which would otherwise also accept forms such as
    // "inf", "nan" and hexadecimal. "0x10" is cut to "0" here.
    std::string number = token.substr(0, i);
    // strtod_l sets errno on a range error but does not clear it on success, so an older ERANGE
    // would be mistaken for one of its own.
    errno = 0;
    double result = strtod_l(number.c_str(), nullptr, cLocale);
    // ERANGE is reported for underflow too. The infinity test lets a number such as 1e-400 through
    // as the tiny or zero result and refuses only overflow such as 1e400.
    if (errno == ERANGE && std::isinf(result))
        return false;
    value = result;
    return true;
}

// Folds only the token, so `word` must be given in lower case. The final length test refuses a
// token that merely begins with the word, such as "nullx".
bool lowercaseEquals(const std::string& token, const char* word) {
    size_t i = 0;
    for (; word[i]; i++) {
        if (i >= token.size())
            return false;
        char c = token[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return i == token.size();
}

// ---------------------------------------------------------------------------------------------
// Writing

void appendHexEscape(KMutableString* out, uint16_t unit) {
    // Most significant digit first: the shifts by 12, 8, 4 and 0 bring each group of four bits to
    // the bottom in turn, so unit 0x2028 ends in 2028.
    uint16_t escape[6] = {'\\',
                          'u',
                          uint16_t(hexDigit(unit >> 12, true)),
                          uint16_t(hexDigit(unit >> 8, true)),
                          uint16_t(hexDigit(unit >> 4, true)),
                          uint16_t(hexDigit(unit, true))};
    out->appendCharacters(escape, 6);
}

// Copies unescaped stretches in one piece and breaks them only at a unit that needs an escape.
// Units from 128 up are escaped as well, so the output is pure ASCII; a character outside the
// basic plane becomes two escapes, one per surrogate.
void writeString(KMutableString* out, KString* string) {
    out->appendCharacter('"');
    const uint16_t* units = string->characters();
    uint64_t count = string->length();
    uint64_t runStart = 0;
    for (uint64_t i = 0; i < count; i++) {
        uint16_t u = units[i];
        uint16_t shortEscape = 0;
        switch (u) {
        case '"':
            shortEscape = '"';
            break;
        case '\\':
            shortEscape = '\\';
            break;
        case '\t':
            shortEscape = 't';
            break;
        case '\n':
            shortEscape = 'n';
            break;
        case '\r':
            shortEscape = 'r';
            break;
        default:
            // Other control characters must be escaped for the text to be JSON at all.
            if (u >= 0x20 && u < 128)
                continue;
        }
        // Flushes the plain units before this one, which must happen before the escape to keep the
        // order. For a"b, `a` goes out here, then the escaped quote, and `b` follows after the
        // loop.
        if (i > runStart)
            out->appendCharacters(units + runStart, i - runStart);
        if (shortEscape) {
            uint16_t escape[2] = {'\\', shortEscape};
            out->appendCharacters(escape, 2);
        } else {
            appendHexEscape(out, u);
        }
        runStart = i + 1;
    }
    if (count > runStart)
        out->appendCharacters(units + runStart, count - runStart);
    out->appendCharacter('"');
}

// The shortest text that reads back as the same double (six fixed decimals would turn 1e-7 into
// 0 and cut every value's precision). It always shows a decimal point or an exponent, because the
// reader takes a bare integer for an integer.
bool writeReal(KMutableString* out, double value) {
    // to_chars would print "inf" or "nan" for these, which are not JSON.
    if (!std::isfinite(value))
        return false;
    char buffer[40];
    // to_chars writes no terminator; the three bytes held back are for the ".0" and the zero byte
    // added below.
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer - 3, value);
    if (r.ec != std::errc())
        return false;
    char* end = r.ptr;
    bool integral = true;
    for (char* p = buffer; p < end; p++) {
        if (*p == '.' || *p == 'e')
            integral = false;
    }
    // 3.0 prints as "3" and becomes "3.0". Negative zero becomes "-0.0"; as a bare "-0" it would
    // read back as the integer 0 and lose its sign.
    if (integral) {
        *end++ = '.';
        *end++ = '0';
    }
    *end = 0;
    out->appendUTF8(buffer);
    return true;
}

KResult writeNumber(KMutableString* out, KNumber* number) {
    // Signed and unsigned types are printed through separate accessors, so an unsigned value above
    // INT64_MAX does not come out negative. Such a value is too large for the reader's integers
    // and comes back as a double.
    switch (number->type()) {
    case KNumberTypeBool:
        out->appendUTF8(number->boolValue() ? "true" : "false");
        return KResultOK;
    case KNumberTypeInt32:
    case KNumberTypeInt64:
        out->appendUTF8Format("%lld", static_cast<long long>(number->longLongValue()));
        return KResultOK;
    case KNumberTypeUInt32:
    case KNumberTypeUInt64:
        out->appendUTF8Format("%llu", static_cast<unsigned long long>(number->unsignedLongLongValue()));
        return KResultOK;
    case KNumberTypeFloat:
    case KNumberTypeDouble:
        return writeReal(out, number->doubleValue()) ? KResultOK : KResultFail;
    }
    return KResultFail;
}

KResult writeValue(KMutableString* out, KObject* object, int32_t depth);

// JSON keys are strings; a number key is written as its text in quotes, which every reader
// accepts (this reader then sees a string key). Any other key (null, data, an array or
// a dictionary) is refused and fails the write: written bare it would give text that no
// JSON reader, the cloud service's and the HTTP interface's clients included, accepts as an object.
KResult writeKey(KMutableString* out, KObject* key) {
    if (KString* string = kQueryClass<KString>(key)) {
        writeString(out, string);
        return KResultOK;
    }
    if (KNumber* number = kQueryClass<KNumber>(key)) {
        out->appendCharacter('"');
        KResult r = writeNumber(out, number);
        // The opening quote is already in the output at this point and stays there; a key that is
        // not finite ends the text with it.
        if (r < 0)
            return r;
        out->appendCharacter('"');
        return KResultOK;
    }
    logMessage(kModule, nullptr, kLogDebug, "don't know how to jsonize %K", key);
    return KResultFail;
}

// `depth` is the number of containers around the object, 0 for the root. Only arrays and
// dictionaries test it, so containers at depths 0 to 127 are written, which makes 128 levels, and
// a scalar inside the innermost one is still fine.
KResult writeValue(KMutableString* out, KObject* object, int32_t depth) {
    // A null pointer must be caught before the class queries and the log call below.
    if (!object || kQueryClass<KNull>(object)) {
        out->appendUTF8("null");
        return KResultOK;
    }
    if (KString* string = kQueryClass<KString>(object)) {
        writeString(out, string);
        return KResultOK;
    }
    if (KNumber* number = kQueryClass<KNumber>(object))
        return writeNumber(out, number);
    if (KArray* array = kQueryClass<KArray>(object)) {
        if (depth >= KJSON::kMaximumDepth)
            return KResultFail;
        out->appendCharacter('[');
        uint64_t count = array->count();
        for (uint64_t i = 0; i < count; i++) {
            if (i > 0)
                out->appendCharacter(',');
            KResult r = writeValue(out, array->objectPointerAtIndex(i), depth + 1);
            if (r < 0)
                return r;
        }
        out->appendCharacter(']');
        return KResultOK;
    }
    if (KDictionary* dictionary = kQueryClass<KDictionary>(object)) {
        if (depth >= KJSON::kMaximumDepth)
            return KResultFail;
        out->appendCharacter('{');
        KDictionaryIterator it(dictionary, true);
        KSmartPtr<KObject> value;
        bool first = true;
        // The iteration ends at the first null key; `value` is refilled on each step together with
        // the key.
        while (KSmartPtr<KObject> key = it.nextKeyWithValue(value)) {
            if (!first)
                out->appendCharacter(',');
            first = false;
            KResult r = writeKey(out, key);
            if (r < 0)
                return r;
            out->appendCharacter(':');
            r = writeValue(out, value, depth + 1);
            if (r < 0)
                return r;
        }
        out->appendCharacter('}');
        return KResultOK;
    }
    logMessage(kModule, nullptr, kLogDebug, "don't know how to jsonize %K", object);
    return KResultFail;
}

}  // namespace

// The units and length are fetched once, so the text must not change during the parse. A null text
// leaves the length at 0 and counts as being at its end from the start.
KJSON::KJSON(KString* text) : m_text(text), m_position(0), m_units(nullptr), m_length(0) {
    if (m_text) {
        m_units = m_text->characters();
        m_length = m_text->length();
    }
}

KJSON::~KJSON() = default;

KResult KJSON::parseString(KString* text, KSmartPtr<KObject>& value) {
    if (!text)
        return KResultFail;
    KSmartPtr<KJSON> parser = kNew<KJSON>(text);
    KSmartPtr<KObject> result;
    // The position is not looked at afterwards, which is why text behind the first value goes
    // unnoticed. The local result keeps the caller's `value` untouched on failure.
    if (parser->readValue(result, 0) < 0)
        return KResultFail;
    value = result;
    return KResultOK;
}

KSmartPtr<KObject> KJSON::objectWithString(KString* text) {
    KSmartPtr<KObject> value;
    if (parseString(text, value) < 0)
        return nullptr;
    return value;
}

KResult KJSON::stringWithObject(KObject* object, KSmartPtr<KString>& string) {
    KSmartPtr<KMutableString> out = KMutableString::mutableString();
    KResult r = writeValue(out, object, 0);
    // Stored before the result is examined, so the caller gets the partial text after a failure
    // too.
    string = out;
    return r < 0 ? KResultFail : KResultOK;
}

// Drops the partial text that stringWithObject leaves behind, so a caller who needs it for
// diagnosis must call that one instead.
KSmartPtr<KString> KJSON::stringFromObject(KObject* object) {
    KSmartPtr<KString> text;
    if (stringWithObject(object, text) < 0)
        return nullptr;
    return text;
}

void KJSON::skipWhitespace() {
    while (m_position < m_length && isWhitespace(m_units[m_position]))
        m_position++;
}

// Picks the reader from the first unit without consuming it. `depth` counts the containers already
// open, and a container gets its own level, one higher: the outermost array runs at 1. White space
// behind the value is left to the caller.
KResult KJSON::readValue(KSmartPtr<KObject>& value, int32_t depth) {
    skipWhitespace();
    if (atEnd())
        return KResultFail;
    switch (m_units[m_position]) {
    case '[':
        return readArray(value, depth + 1);
    case '{':
        return readObject(value, depth + 1);
    case '"':
        return readString(value);
    default:
        return readToken(value);
    }
}

KResult KJSON::readArray(KSmartPtr<KObject>& value, int32_t depth) {
    if (depth > kMaximumDepth)
        return KResultFail;
    m_position++;
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    skipWhitespace();
    if (atEnd())
        return KResultFail;
    // Only this test admits an empty array. Behind a comma a value is required: in "[1,]"
    // readValue meets the bracket, readToken finds no token character there, and the parse fails.
    if (m_units[m_position] != ']') {
        for (;;) {
            KSmartPtr<KObject> element;
            if (readValue(element, depth) < 0)
                return KResultFail;
            // JSON null arrives as the KNull object and not as a null pointer, so a successful
            // read has something to add.
            array->addObject(element);
            skipWhitespace();
            if (atEnd())
                return KResultFail;
            uint16_t u = m_units[m_position];
            if (u == ']')
                break;
            if (u != ',')
                return KResultFail;
            m_position++;
        }
    }
    m_position++;
    value = array;
    return KResultOK;
}

// Keys go through readValue like elements, which is what lets {1:2} give a number key; a container
// used as a key counts toward the depth as well. Pairs are set in text order, with no check here
// for a repeated key.
KResult KJSON::readObject(KSmartPtr<KObject>& value, int32_t depth) {
    if (depth > kMaximumDepth)
        return KResultFail;
    m_position++;
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    skipWhitespace();
    if (atEnd())
        return KResultFail;
    if (m_units[m_position] != '}') {
        for (;;) {
            KSmartPtr<KObject> key;
            if (readValue(key, depth) < 0)
                return KResultFail;
            skipWhitespace();
            if (atEnd() || m_units[m_position] != ':')
                return KResultFail;
            m_position++;
            KSmartPtr<KObject> element;
            if (readValue(element, depth) < 0)
                return KResultFail;
            dictionary->setObjectForKey(element, key);
            skipWhitespace();
            if (atEnd())
                return KResultFail;
            uint16_t u = m_units[m_position];
            if (u == '}')
                break;
            if (u != ',')
                return KResultFail;
            m_position++;
        }
    }
    m_position++;
    value = dictionary;
    return KResultOK;
}

// Starts on the opening quote. Plain units are only stepped over and later appended as one run;
// runStart marks the first unit not yet appended. Control characters standing raw in the text are
// accepted, since just the quote and the backslash are looked at.
KResult KJSON::readString(KSmartPtr<KObject>& value) {
    m_position++;
    KSmartPtr<KMutableString> string = KMutableString::mutableString();
    uint64_t runStart = m_position;
    for (;;) {
        if (atEnd())
            return KResultFail;
        uint16_t u = m_units[m_position];
        if (u == '"')
            break;
        if (u != '\\') {
            m_position++;
            continue;
        }
        // The run must be appended before the escape is decoded, or the decoded character would
        // land ahead of the text it follows.
        if (m_position > runStart)
            string->appendCharacters(m_units + runStart, m_position - runStart);
        m_position++;
        if (atEnd())
            return KResultFail;
        uint16_t escaped = m_units[m_position++];
        switch (escaped) {
        case 'n':
            escaped = '\n';
            break;
        case 't':
            escaped = '\t';
            break;
        case 'r':
            escaped = '\r';
            break;
        // As JSON has them (RFC 8259): a backspace and a form feed, not the letters.
        case 'b':
            escaped = '\b';
            break;
        case 'f':
            escaped = '\f';
            break;
        case 'u': {
            // The position never exceeds the length here, so the subtraction cannot wrap, while
            // adding 4 to the position is not needed. With three units left the text fails before
            // a unit beyond its end is read.
            if (m_length - m_position < 4)
                return KResultFail;
            uint16_t unit = 0;
            // Four hexadecimal digits or the text is broken: other characters would give a unit
            // the writer never meant.
            for (int i = 0; i < 4; i++) {
                int digit = hexDigitValue(m_units[m_position + i]);
                if (digit < 0)
                    return KResultFail;
                // Shifts in one digit at a time: for the digits 0, 0, 4, 1 the unit goes 0, 0, 4,
                // 0x41.
                unit = uint16_t(unit << 4 | digit);
            }
            m_position += 4;
            // A character outside the basic plane arrives as two escapes, a surrogate pair,
            // which is already its UTF-16 form.
            escaped = unit;
            break;
        }
        default:
            break;  // stands for itself: quotation mark, backslash, solidus and the rest
        }
        string->appendCharacter(escaped);
        // The next run starts behind the whole escape, so neither the backslash nor its digits are
        // copied as plain text.
        runStart = m_position;
    }
    if (m_position > runStart)
        string->appendCharacters(m_units + runStart, m_position - runStart);
    m_position++;
    value = string;
    return KResultOK;
}

// Tries the literals first, then an integer, then a real. The order matters for the last two,
// because parseReal accepts whole numbers too and would turn them into doubles.
KResult KJSON::readToken(KSmartPtr<KObject>& value) {
    uint64_t start = m_position;
    while (m_position < m_length && isTokenCharacter(m_units[m_position]))
        m_position++;
    // Reached for stray punctuation such as a comma where a value belongs. Failing here also
    // guarantees that a successful read has moved forward.
    if (m_position == start)
        return KResultFail;
    std::string token;
    token.reserve(m_position - start);
    // The narrowing loses nothing, since isTokenCharacter admits ASCII units only.
    for (uint64_t i = start; i < m_position; i++)
        token.push_back(char(m_units[i]));

    if (lowercaseEquals(token, "false")) {
        value = KNumber::falseNumber();
        return KResultOK;
    }
    if (lowercaseEquals(token, "true")) {
        value = KNumber::trueNumber();
        return KResultOK;
    }
    if (lowercaseEquals(token, "null")) {
        KSmartPtr<KNull> null = KNull::null();
        if (!null)
            return KResultFail;
        value = null;
        return KResultOK;
    }
    int64_t integer = 0;
    if (parseInteger(token, integer)) {
        // 2147483647 becomes an int and 2147483648 a long long.
        if (integer >= INT32_MIN && integer <= INT32_MAX)
            value = KNumber::numberWithInt(int32_t(integer));
        else
            value = KNumber::numberWithLongLong(integer);
        return KResultOK;
    }
    double real = 0;
    // Takes what parseInteger refused: fractions, exponents, integers beyond 64 bits such as
    // 9223372036854775808, and digits with other characters behind them, so "12abc" gives the
    // double 12.
    if (parseReal(token, real)) {
        value = KNumber::numberWithDouble(real);
        return KResultOK;
    }
    return KResultFail;
}
