// The reader of binary property lists ("bplist00"): entry files, keychain payloads, settings
// and the property-list frames of the message streams all come back into objects here.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KData;
class KString;

K_CLASS_STATICS(KPropertyList);

// Only static operations; nothing is kept between calls, so any thread may read at any time.
//
// The input is untrusted: every offset, length and reference is checked against the bytes
// given, the decoded objects together never stand for more bytes than the input holds, and an
// object that many references name is decoded once and shared. Containers come back
// immutable (KArray, KSet, KDictionary). An element that reads as no object (a null marker, a
// UID, a string whose bytes do not decode) is KNull inside arrays and sets; a dictionary entry
// whose key or value reads as no object is left out.
class KPropertyList : public KInherits<KObject, KPropertyList_statics::typeNameVal> {
public:
    // The root object, or null when the bytes are not a readable binary property list (or the
    // root itself is a null marker or a UID).
    static KSmartPtr<KObject> propertyListWithBytes(const void* bytes, uint64_t length);
    static KSmartPtr<KObject> propertyListWithData(KData* data);
    // Through the shared file manager; null when the file cannot be read or does not parse.
    static KSmartPtr<KObject> propertyListWithContentsOfFile(KString* path);

    // Containers nested deeper than this are refused by the readers and the writers of both
    // forms: the decoding, the writing and the release of a tree all recurse once per level.
    static constexpr int kMaximumNesting = 512;
};
