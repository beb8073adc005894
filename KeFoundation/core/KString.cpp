/*
 * Implements the parts of the string class that need no knowledge of how the text is stored:
 * factories, number conversions, comparison, splitting and paths. The factories that take bytes
 * lead to stringWithBytes, which fills a KMutableStringPosix or answers null. Operations that
 * change text, such as lowercasing or replacing, edit a mutable copy and leave the receiver alone.
 * The path methods that take a path apart first run it through normalizedPath, so they can count
 * on single slashes and no trailing one.
 */
#include "core/KString.h"

#include "core/KArray.h"
#include "core/KConstantStringTable.h"
#include "core/KData.h"
#include "core/KMutableStringPosix.h"

#include <cstring>

namespace {

// Only a path that is exactly one separator counts as the root. The backslash is accepted here
// although normalizedPath and pathComponents treat it as an ordinary character, so "\" arrives as
// a single component and is still recognised.
bool isRootPath(KString* path) {
    if (path->length() != 1)
        return false;
    uint16_t u = path->characterAtIndex(0);
    return u == '/' || u == '\\';
}

// "//" folded until none is left, a trailing '/' dropped unless the path is only "/".
KSmartPtr<KMutableString> normalizedPath(KString* path) {
    KSmartPtr<KMutableString> result = KMutableString::mutableStringWithString(path);
    KSmartPtr<KString> doubleSlash = KSTR("//");
    KSmartPtr<KString> slash = KSTR("/");
    // One pass can leave new pairs behind: "////" may become "//", which needs another pass to
    // become "/". The loop ends because each replacement shortens the text by one unit.
    while (result->replaceOccurrencesOfString(doubleSlash, slash, 0) > 0) {}
    uint64_t n = result->length();
    // After the folding at most one slash can stand at the end, so a single deletion is enough.
    if (n > 1 && result->characterAtIndex(n - 1) == '/')
        result->deleteCharactersInRange(n - 1, 1);
    return result;
}

// Uses the one case in which stringWithBytes accepts null bytes, a count of zero. Path methods
// answer this instead of null when nothing is left, so their results can be used without a test.
KSmartPtr<KString> emptyString() { return KString::stringWithBytes(nullptr, 0, KStringEncodingUTF8); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Factories

KSmartPtr<KString> KString::constantString(const char* literal) {
    return KConstantStringTable::shared()->stringForLiteral(literal);
}

KSmartPtr<KString> KString::stringWithUTF8String(const char* utf8) {
    return stringWithCString(utf8, KStringEncodingUTF8);
}

// The length comes from strlen, so the text ends at the first zero byte. Null gives null, whereas
// "" goes on as zero bytes of text.
KSmartPtr<KString> KString::stringWithCString(const char* bytes, KStringEncoding encoding) {
    if (!bytes)
        return nullptr;
    return stringWithBytes(bytes, std::strlen(bytes), encoding);
}

KSmartPtr<KString> KString::stringWithStdString(const std::string& bytes, KStringEncoding encoding) {
    return stringWithCString(bytes.c_str(), encoding);
}

KSmartPtr<KString> KString::stringWithBytes(const void* bytes, uint64_t count, KStringEncoding encoding) {
    if (!bytes && count)
        return nullptr;
    KSmartPtr<KMutableStringPosix> string = kNew<KMutableStringPosix>(false);
    // Bytes that cannot be converted make the whole result null; a partly filled string is never
    // handed out.
    if (!string->fillWithBytes(bytes, count, encoding))
        return nullptr;
    return string;
}

KSmartPtr<KString> KString::stringWithData(KData* data, KStringEncoding encoding) {
    if (!data)
        return nullptr;
    return stringWithBytes(data->bytes(), data->length(), encoding);
}

KSmartPtr<KString> KString::stringWithUTF16String(const uint16_t* units) {
    if (!units)
        return nullptr;
    uint64_t count = 0;
    while (units[count])
        count++;
    // stringWithBytes counts bytes, not units, so three units are passed as 6.
    return stringWithBytes(units, count * 2, KStringEncodingUTF16LE);
}

// Null stands for a null path, for a file that yields no data and for contents that do not decode;
// the caller cannot tell these apart.
KSmartPtr<KString> KString::stringWithContentsOfFile(KString* path, KStringEncoding encoding) {
    if (!path)
        return nullptr;
    KSmartPtr<KMutableData> data = KData::dataWithContentsOfFile(path);
    if (!data)
        return nullptr;
    return stringWithData(data, encoding);
}

// ---------------------------------------------------------------------------------------------
// Non-virtual helpers

const char* KString::UTF8String(KString* string) { return string ? string->UTF8String() : nullptr; }

bool KString::stringsEqual(KString* first, KString* second) {
    // With at least one side null, the pointers are equal only when both are, so two nulls are
    // equal and null differs from an empty string.
    if (!first || !second)
        return first == second;
    return first->isEqual(second);
}

// Null sorts before every string, even the empty one, which gives lists with missing entries a
// fixed order.
int64_t KString::compareStrings(KString* first, KString* second, uint64_t options) {
    if (!first)
        return second ? -1 : 0;
    if (!second)
        return 1;
    return first->compareWithOptions(second, options);
}

KRange KString::rangeOfString(KString* target) { return rangeOfStringInRange(target, 0, 0, length()); }

// The index must not exceed length(), because the unsigned subtraction would wrap to a huge count.
// An index equal to length() asks for zero units, which pathExtension relies on for a name ending
// in a dot.
KSmartPtr<KString> KString::substringFromIndex(uint64_t index) { return substringWithRange(index, length() - index); }

KSmartPtr<KString> KString::substringToIndex(uint64_t index) { return substringWithRange(0, index); }

// ---------------------------------------------------------------------------------------------
// Operations written on top of the storage

std::string KString::stdString(KStringEncoding encoding) {
    const char* bytes = cStringUsingEncoding(encoding);
    if (!bytes)
        return std::string();
    // UTF-16 units are full of zero bytes; a C-string copy would stop at the first one.
    if (encoding == KStringEncodingUTF16LE)
        return std::string(bytes, length() * 2);
    return std::string(bytes);
}

int32_t KString::intValue() {
    int32_t value = 0;
    // The call is evaluated before value is read, and whatever a failed parse left there is
    // dropped. Failure and a real "0" both give 0; a caller that must tell them apart uses
    // getIntValue. The other number getters follow the same pattern.
    return getIntValue(&value, 10) < 0 ? 0 : value;
}

int64_t KString::longValue() {
    int64_t value = 0;
    return getLongValue(&value, 10) < 0 ? 0 : value;
}

int64_t KString::longLongValue() {
    int64_t value = 0;
    return getLongLongValue(&value, 10) < 0 ? 0 : value;
}

uint64_t KString::unsignedLongLongValue() {
    uint64_t value = 0;
    return getUnsignedLongLongValue(&value, 10) < 0 ? 0 : value;
}

double KString::doubleValue() {
    double value = 0.0;
    return getDoubleValue(&value) < 0 ? 0.0 : value;
}

KRange KString::rangeOfStringWithOptions(KString* target, uint64_t options) {
    return rangeOfStringInRange(target, options, 0, length());
}

KSmartPtr<KString> KString::lowercaseString() {
    KSmartPtr<KMutableString> result = KMutableString::mutableStringWithString(this);
    result->makeLowercase();
    return result;
}

KSmartPtr<KString> KString::uppercaseString() {
    KSmartPtr<KMutableString> result = KMutableString::mutableStringWithString(this);
    result->makeUppercase();
    return result;
}

KSmartPtr<KString> KString::stringByTrimmingWhitespace() {
    KSmartPtr<KMutableString> result = KMutableString::mutableStringWithString(this);
    result->trimWhitespace();
    return result;
}

KSmartPtr<KMutableArray> KString::componentsSeparatedByString(KString* separator) {
    KSmartPtr<KMutableArray> components = KMutableArray::array();
    uint64_t total = length();
    // Empty text gives an empty array, not one empty component.
    if (total == 0)
        return components;
    uint64_t separatorLength = separator ? separator->length() : 0;
    if (separatorLength == 0) {
        // Nothing separates anything: the whole text is the one component.
        components->addObject(substringWithRange(0, total));
        return components;
    }
    uint64_t position = 0;
    while (true) {
        // The search starts at position, but the location found counts from the start of the text,
        // hence the subtraction when the component is cut out.
        KRange found = rangeOfStringInRange(separator, 0, position, total - position);
        if (found.isNotFound()) {
            components->addObject(substringWithRange(position, total - position));
            break;
        }
        components->addObject(substringWithRange(position, found.location - position));
        position = found.location + separatorLength;
        // A separator at the very end adds no empty component, while one at the start or a doubled
        // one does. "a,b," gives "a" at position 0 and "b" at 2, then position 4 equals the total
        // and the loop stops; ",a" gives "" and "a", and "a,,b" gives "a", "" and "b".
        if (position == total)
            break;
    }
    return components;
}

KSmartPtr<KString> KString::stringByReplacingOccurrencesOfString(KString* target, KString* replacement) {
    KSmartPtr<KMutableString> result = KMutableString::mutableStringWithString(this);
    result->replaceOccurrencesOfString(target, replacement, 0);
    return result;
}

int64_t KString::compare(KString* other) { return compareWithOptions(other, 0); }

int64_t KString::compareWithOptions(KString* other, uint64_t options) {
    uint64_t n = length();
    uint64_t m = other->length();
    // Only the common length is compared; if that part is equal, the shorter string sorts first.
    // For "ab" and "abc" two units match, then 2 < 3 gives -1. The other string must not be null
    // here; compareStrings is the form that accepts null.
    int64_t r = compareInRange(other, options, 0, n < m ? n : m);
    if (r != 0)
        return r;
    if (n < m)
        return -1;
    return n > m ? 1 : 0;
}

int64_t KString::compareCString(const char* bytes, KStringEncoding encoding) {
    const char* own = cStringUsingEncoding(encoding);
    // Compares the encoded bytes, not the UTF-16 units. Null on either side counts as "", so text
    // that has no form in the encoding equals an empty C string.
    return std::strcmp(own ? own : "", bytes ? bytes : "");
}

// ---------------------------------------------------------------------------------------------
// Paths

KSmartPtr<KString> KString::stringByAppendingPathComponent(KString* component) {
    if (length() == 0)
        return component->substringWithRange(0, component->length());
    KSmartPtr<KMutableString> result = KMutableString::mutableStringWithString(this);
    result->appendPathComponent(component);
    return result;
}

KSmartPtr<KMutableArray> KString::pathComponents() {
    KSmartPtr<KMutableArray> components = KMutableArray::array();
    KSmartPtr<KMutableString> path = normalizedPath(this);
    uint64_t n = path->length();
    if (n == 0)
        return components;
    const uint16_t* units = path->characters();
    uint64_t start = 0;
    // The root becomes a component of its own, which is how pathWithSeparator later tells "/usr"
    // from "usr".
    if (units[0] == '/') {
        components->addObject(KSTR("/"));
        start = 1;
    }
    // Runs one step past the last unit so that the end of the text closes a component just as a
    // slash does; i == n is tested first, so units[n] is not read. In "/usr/lib" (n = 8) start is
    // 1, i = 4 yields "usr" and i = 8 yields "lib". For "/" alone i equals start and nothing more
    // is added.
    for (uint64_t i = start; i <= n; i++) {
        if (i == n || units[i] == '/') {
            if (i > start)
                components->addObject(path->substringWithRange(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

KSmartPtr<KString> KString::stringByDeletingLastPathComponent() {
    KSmartPtr<KMutableString> path = normalizedPath(this);
    if (isRootPath(path))
        return path;
    KRange slash = path->rangeOfStringWithOptions(KSTR("/"), KStringBackwardsSearch);
    if (slash.isNotFound())
        return emptyString();
    // A slash at 0 is the root itself and has to survive: "/usr" gives "/", where cutting at the
    // slash would leave an empty string.
    if (slash.location == 0)
        return KSTR("/");
    if (slash.location == 1)
        return path;
    return path->substringWithRange(0, slash.location);
}

KSmartPtr<KString> KString::stringByDeletingPathExtension() {
    KSmartPtr<KMutableString> path = normalizedPath(this);
    KRange dot = path->rangeOfStringWithOptions(KSTR("."), KStringBackwardsSearch);
    if (dot.isNotFound())
        return path;
    // Only the last dot counts, and it goes too: "a.tar.gz" becomes "a.tar".
    return path->substringWithRange(0, dot.location);
}

// "a/b/" gives "b" and "/" gives "/", since the root is a component. An empty path gives an empty
// string, so pathExtension can use the result untested.
KSmartPtr<KString> KString::lastPathComponent() {
    KSmartPtr<KMutableArray> components = pathComponents();
    if (components->count() == 0)
        return emptyString();
    return kQueryClass<KString>(components->lastObject());
}

KSmartPtr<KString> KString::pathExtension() {
    KSmartPtr<KString> last = lastPathComponent();
    // Searching the last component alone keeps a dot in a directory name out of it: "/a.b/c" has
    // no extension.
    KRange dot = last->rangeOfStringWithOptions(KSTR("."), KStringBackwardsSearch);
    if (dot.isNotFound())
        return emptyString();
    return last->substringFromIndex(dot.location + 1);
}

// Tidies slashes only, so "a//b/" becomes "a/b"; "." and ".." stay as ordinary components.
KSmartPtr<KString> KString::stringByStandardizingPath() { return pathWithSeparator(KSTR("/")); }

KSmartPtr<KString> KString::pathWithSeparator(KString* separator) {
    KSmartPtr<KMutableArray> components = pathComponents();
    KSmartPtr<KMutableString> result = KMutableString::mutableString();
    uint64_t count = components->count();
    if (count == 0)
        return result;
    KString* first = kQueryClass<KString>(components->objectPointerAtIndex(0));
    bool rooted = isRootPath(first);
    if (rooted)
        result->appendString(separator);
    else
        result->appendString(first);
    for (uint64_t i = 1; i < count; i++) {
        if (!(rooted && i == 1))
            result->appendString(separator);
        result->appendString(kQueryClass<KString>(components->objectPointerAtIndex(i)));
    }
    return result;
}

KSmartPtr<KString> KString::reservedOperation1() { return this; }
KSmartPtr<KString> KString::reservedOperation2() { return this; }
KSmartPtr<KString> KString::reservedOperation3() { return this; }
KSmartPtr<KString> KString::reservedOperation4() { return this; }

// ---------------------------------------------------------------------------------------------
// Base operations

KSmartPtr<KString> KString::description() { return this; }

KSmartPtr<KObject> KString::copy() { return nullptr; }

KSmartPtr<KObject> KString::mutableCopy() { return nullptr; }
