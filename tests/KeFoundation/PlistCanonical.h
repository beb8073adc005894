// What the property-list tests share: the canonical text of a tree that
// tests/KeFoundation/plist_oracle.py prints for python3's reading of the same file, where two
// long descriptions part, and the output of a command that prints one.
#pragma once

#include "TestBytes.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The canonical text of tests/KeFoundation/plist_oracle.py, plus "n" for null and "<...>" for sets.
inline std::string describe(KObject* object) {
    // A null pointer gives "(null)", which stays apart from the "n" of a KNull object, so a
    // missing value is not taken for a stored null.
    if (!object)
        return "(null)";
    if (KNumber* number = kQueryClass<KNumber>(object)) {
        switch (number->type()) {
        // Booleans have a letter of their own, so true ("b1") never compares equal to the integer
        // 1 ("i1").
        case KNumberTypeBool:
            return number->boolValue() ? "b1" : "b0";
        case KNumberTypeFloat:
        case KNumberTypeDouble: {
            // A float is widened to double, then its bits are written highest byte first whatever
            // the machine's byte order: 1.0 gives "r3ff0000000000000". Comparing bits avoids
            // decimal rounding and tells -0.0 from 0.0.
            double value = number->doubleValue();
            uint64_t bits;
            std::memcpy(&bits, &value, 8);
            uint8_t bytes[8];
            for (int i = 0; i < 8; i++)
                bytes[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
            return "r" + hexOf(bytes, 8);
        }
        // Read as signed, an unsigned value above 9223372036854775807 would come out negative.
        case KNumberTypeUInt32:
        case KNumberTypeUInt64:
            return "i" + std::to_string(number->unsignedLongLongValue());
        default:
            return "i" + std::to_string(number->longLongValue());
        }
    }
    if (KString* string = kQueryClass<KString>(object)) {
        // Hex keeps commas, colons and brackets inside a string from looking like the tree's own
        // punctuation: "a,b" becomes "s612c62".
        KSmartPtr<KData> utf8 = string->dataUsingEncoding(KStringEncodingUTF8);
        return utf8 ? "s" + hexOf(utf8->bytes(), utf8->length()) : "s(not UTF-8)";
    }
    if (KData* data = kQueryClass<KData>(object))
        return "x" + hexOf(data->bytes(), data->length());
    // Rounded to whole microseconds, so tiny differences in the floating-point interval do not
    // count: 1.5 seconds gives "d1500000".
    if (KDate* date = kQueryClass<KDate>(object))
        return "d" + std::to_string(std::llround(date->referenceTimeInterval() * 1e6));
    if (KArray* array = kQueryClass<KArray>(object)) {
        // Elements keep their order, since it is part of an array's value.
        std::string out = "[";
        for (uint64_t i = 0; i < array->count(); i++)
            out += (i ? "," : "") + describe(array->objectPointerAtIndex(i));
        return out + "]";
    }
    if (KDictionary* dictionary = kQueryClass<KDictionary>(object)) {
        std::vector<std::string> entries;
        KDictionaryIterator it(dictionary, true);
        KSmartPtr<KObject> value;
        while (KSmartPtr<KObject> key = it.nextKeyWithValue(value))
            entries.push_back(describe(key) + ":" + describe(value));
        // Sorting the finished "key:value" texts makes the result independent of the iterator's
        // order.
        std::sort(entries.begin(), entries.end());
        std::string out = "{";
        for (size_t i = 0; i < entries.size(); i++)
            out += (i ? "," : "") + entries[i];
        return out + "}";
    }
    if (KSet* set = kQueryClass<KSet>(object)) {
        // Members are described first and sorted as text, as with dictionary entries.
        std::vector<std::string> members;
        KSetIterator it(set);
        while (KSmartPtr<KObject> member = it.next())
            members.push_back(describe(member));
        std::sort(members.begin(), members.end());
        std::string out = "<";
        for (size_t i = 0; i < members.size(); i++)
            out += (i ? "," : "") + members[i];
        return out + ">";
    }
    if (kQueryClass<KNull>(object))
        return "n";
    // Any other class shows up by name in the text instead of passing unnoticed.
    return std::string("?") + object->className();
}

// Standard output of a shell command, whatever its exit status.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // This covers a failed popen; a command the shell cannot find just gives empty output here,
    // with the shell's message on standard error.
    if (!pipe)
        return "(could not run " + command + ")";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Empty when equal, else where they part: the descriptions of large trees are too long to print.
inline std::string difference(const std::string& expected, const std::string& got) {
    if (expected == got)
        return "";
    size_t at = 0;
    // If one text is a prefix of the other, `at` stops at the shorter one's length.
    while (at < expected.size() && at < got.size() && expected[at] == got[at])
        at++;
    // Up to 60 characters before the split are shown for context: a split at 1000 prints from 940.
    // The test keeps the unsigned subtraction from wrapping near the start, and `from` never
    // passes either text's end, as substr requires.
    const size_t from = at > 60 ? at - 60 : 0;
    return "they part at " + std::to_string(at) + "\n  expected ..." + expected.substr(from, 160) + "\n  got      ..." +
           got.substr(from, 160);
}

}  // namespace
