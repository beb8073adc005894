// Base64 text (RFC 4648 section 4: standard alphabet, '=' padding, no line breaks).
#pragma once

#include "core/KData.h"

#include <cstdint>

class KString;

// Null for null bytes with a length.
KSmartPtr<KString> base64EncodeBytes(const void* bytes, uint64_t length);
// Null for null data.
KSmartPtr<KString> base64EncodeData(KData* data);
// Appends the text as ASCII bytes; nothing for a null source or destination.
void appendBase64ToData(KData* source, KMutableData* destination);
// Lenient about padding: any number of trailing '=' is dropped, a missing one is fine and a
// single character left over after the whole groups is ignored. Any other character outside
// the alphabet (white space, an inner '=') gives null; there is no partial result.
KSmartPtr<KMutableData> base64DecodeString(KString* text);
