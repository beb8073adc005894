// Converts between JSON text and framework values. The reader is lenient (keys of any kind,
// literals in any letter case, unknown escapes standing for themselves, text after the value
// ignored); the writer produces compact text without white space.
//
//   object        <-> KMutableDictionary (read) / KDictionary (written)
//   array         <-> KMutableArray / KArray
//   string        <-> KMutableString / KString
//   number        <-> KNumber: int32 when the token is one, else int64, else double
//   true, false   <-> the shared boolean numbers
//   null          <-> the shared KNull (a null object is written as null too)
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KMutableString;
class KString;

K_CLASS_STATICS(KJSON);

class KJSON : public KInherits<KObject, KJSON_statics::typeNameVal> {
public:
    // Arrays and objects nested deeper are refused by both directions: the reader recurses
    // once per level, and a container that holds itself must not write forever. Common
    // readers stop about here too (jq counts an object twice against its 256), so nothing
    // written is refused by the other side for its depth.
    static constexpr int32_t kMaximumDepth = 128;

    // One instance serves one parse; use the static operations.
    explicit KJSON(KString* text);
    ~KJSON() override;

    // 0 and the value, or -1 when the text does not start with a readable JSON value (the
    // output is then left as it was).
    static KResult parseString(KString* text, KSmartPtr<KObject>& value);
    // The value, or null on failure.
    static KSmartPtr<KObject> objectWithString(KString* text);
    // Writes into a new mutable string and stores it in `string` in any case: after a failure
    // it holds the text written up to the value that failed. -1 for an object of a class
    // JSON has no form for, a real that is not finite, a dictionary key that is neither a
    // string nor a number, or nesting beyond kMaximumDepth.
    static KResult stringWithObject(KObject* object, KSmartPtr<KString>& string);
    // The text, or null when the write fails.
    static KSmartPtr<KString> stringFromObject(KObject* object);

private:
    KResult readValue(KSmartPtr<KObject>& value, int32_t depth);
    KResult readArray(KSmartPtr<KObject>& value, int32_t depth);
    KResult readObject(KSmartPtr<KObject>& value, int32_t depth);
    KResult readString(KSmartPtr<KObject>& value);
    KResult readToken(KSmartPtr<KObject>& value);
    void skipWhitespace();
    bool atEnd() const { return m_position >= m_length; }

    KSmartPtr<KString> m_text;
    uint64_t m_position;
    // The text's units, borrowed from m_text for the walk.
    const uint16_t* m_units;
    uint64_t m_length;
};
