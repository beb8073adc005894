/*
 * Builds data objects from memory, files, streams and hex text, and implements searching,
 * comparing, hashing and describing on top of the virtual bytes() and length(), so these work for
 * mutable and constant data alike. The immutable factories end in a KConstData, whose borrowed
 * flag decides who frees the block. The two readers instead grow a mutable buffer piece by piece
 * and trim it to what arrived.
 */
#include "core/KData.h"
#include "core/KHex.h"

#include "core/KDebug.h"
#include "core/KFileHandle.h"
#include "core/KInputStream.h"
#include "core/KString.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Files and streams are read in pieces of this size.
constexpr uint64_t kReadChunk = 2048;
// Longer data describes itself by its length only.
constexpr uint64_t kLongestDescribedLength = 63;
// At 8 bytes a word, hash() looks at no more than the first 128 bytes, so its cost stays bounded
// for large data.
constexpr uint64_t kHashedWords = 16;

// Works on 8-bit text and on UTF-16 units alike.
template <class Unit>
KSmartPtr<KData> decodeHex(const Unit* text, uint64_t count) {
    if (count % 2)
        return nullptr;
    if (count == 0)
        return KData::dataWithBytes(nullptr, 0);
    uint64_t length = count / 2;
    uint8_t* bytes = static_cast<uint8_t*>(memoryAllocate(length));
    // Until decoding succeeds no object owns the buffer, so a bad digit has to free it here. On
    // success the new data object takes it over.
    if (!hexDecode(text, count, bytes)) {
        memoryFree(bytes);
        return nullptr;
    }
    return KData::dataWithBytesNoCopy(bytes, length, true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Factories

KSmartPtr<KData> KData::dataWithBytes(const void* bytes, uint64_t length) {
    if (!bytes || !length)
        return kNew<KConstData>(nullptr, 0, false);
    void* copy = memoryAllocate(length);
    std::memcpy(copy, bytes, length);
    return kNew<KConstData>(copy, length, false);
}

KSmartPtr<KData> KData::dataWithBytesNoCopy(void* bytes, uint64_t length, bool freeWhenDone) {
    // The flag changes sense here: freeWhenDone true means not borrowed. With false, the caller
    // must keep the block alive and unchanged in place for as long as the data object uses it. A
    // block given away must come from the memory wrappers, since memoryFree releases it.
    return kNew<KConstData>(bytes, length, !freeWhenDone);
}

KSmartPtr<KData> KData::dataWithOwnedBytes(void* bytes, uint64_t length) {
    return kNew<KConstData>(bytes, length, false);
}

KSmartPtr<KMutableData> KData::dataWithContentsOfFile(KString* path) {
    if (!path)
        return nullptr;
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForReadingAtPath(path);
    if (!handle)
        return nullptr;
    // Read to the end rather than trusting the size: files under /proc and pipes report none.
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    // Each round adds room for one piece, reads into the new tail and cuts the length back to what
    // was read. If 500 bytes arrive first, the length goes 0, 2048, 500, and the next round starts
    // at 2548. The buffer pointer is fetched after the growth, so none from before it is used.
    for (;;) {
        uint64_t used = data->length();
        data->setLength(used + kReadChunk);
        int64_t count = 0;
        KResult result = handle->readBytes(static_cast<uint8_t*>(data->mutableBytes()) + used, kReadChunk, &count);
        if (result == KResultOK && count > 0 && static_cast<uint64_t>(count) <= kReadChunk) {
            data->setLength(used + static_cast<uint64_t>(count));
            continue;
        }
        if (result == KResultEndOfStream) {
            data->setLength(used);
            return data;
        }
        // A read that reports success without any bytes also ends here, so it cannot loop forever.
        // What was read so far is dropped: the caller gets the whole file or null.
        return nullptr;
    }
}

KSmartPtr<KMutableData> KData::dataWithContentsOfStream(KInputStream* stream) {
    if (!stream)
        return nullptr;
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    for (;;) {
        uint64_t used = data->length();
        data->setLength(used + kReadChunk);
        uint64_t count = 0;
        KResult result = stream->readFully(static_cast<uint8_t*>(data->mutableBytes()) + used, kReadChunk, &count);
        if (result != KResultOK && result != KResultEndOfStream)
            return nullptr;
        // Bytes that come together with the end of the stream are kept, so trimming precedes the
        // end check. A read of 2048 followed by 952 with the end gives 3000 bytes.
        data->setLength(used + std::min(count, kReadChunk));
        if (result == KResultEndOfStream)
            return data;
    }
}

KSmartPtr<KData> KData::dataWithHexString(KString* text) {
    if (!text)
        return nullptr;
    // By units, not through UTF-8: a zero unit inside the text must fail, not end it.
    return decodeHex(text->characters(), text->length());
}

KSmartPtr<KData> KData::dataWithHexCString(const char* text) {
    if (!text)
        return nullptr;
    return decodeHex(text, std::strlen(text));
}

// ---------------------------------------------------------------------------------------------
// Operations on any data

void KData::getBytes(void* buffer, uint64_t count) {
    const void* source = bytes();
    if (!buffer || !source)
        return;
    uint64_t n = std::min(count, length());
    if (n)
        std::memcpy(buffer, source, n);
}

KSmartPtr<KData> KData::subdataWithRange(uint64_t location, uint64_t length) {
    if (!KRange{location, length}.fitsIn(this->length()))
        return nullptr;
    const uint8_t* source = static_cast<const uint8_t*>(bytes());
    if (!length || !source)
        return dataWithBytes(nullptr, 0);
    return dataWithBytes(source + location, length);
}

KRange KData::rangeOfBytesInRange(const void* needle, uint64_t needleLength, uint64_t options, KRange range) {
    uint64_t total = length();
    // The order matters: only after fitsIn has passed can the subtraction not wrap below zero. A
    // needle longer than the range is refused here, which the anchored arithmetic below relies on.
    if (!range.fitsIn(total) || total - range.location < needleLength || needleLength > range.length)
        return KRange::notFound();
    // An empty needle matches at the start of the range, even in data without a buffer, because
    // this comes before the null checks.
    if (needleLength == 0)
        return KRange{range.location, 0};
    const uint8_t* haystack = static_cast<const uint8_t*>(bytes());
    if (!needle || !haystack)
        return KRange::notFound();

    // Anchored tries both ends of the range, the start first, and nothing in between. For range
    // {2, 10} and a 3-byte needle, the places are 2 and 9.
    if (options & KDataSearchAnchored) {
        if (std::memcmp(haystack + range.location, needle, needleLength) == 0)
            return KRange{range.location, needleLength};
        uint64_t last = range.location + range.length - needleLength;
        if (std::memcmp(haystack + last, needle, needleLength) == 0)
            return KRange{last, needleLength};
        return KRange::notFound();
    }
    const void* found = memmem(haystack + range.location, range.length, needle, needleLength);
    if (!found)
        return KRange::notFound();
    // The location counts from the start of the data, not of the searched range, so it can be
    // passed straight to subdataWithRange.
    return KRange{static_cast<uint64_t>(static_cast<const uint8_t*>(found) - haystack), needleLength};
}

KRange KData::rangeOfBytes(const void* needle, uint64_t needleLength, uint64_t options) {
    return rangeOfBytesInRange(needle, needleLength, options, KRange{0, length()});
}

KRange KData::rangeOfData(KData* other, uint64_t options, KRange range) {
    if (!other)
        return KRange::notFound();
    return rangeOfBytesInRange(other->bytes(), other->length(), options, range);
}

KSmartPtr<KString> KData::hexString() {
    const uint8_t* source = static_cast<const uint8_t*>(bytes());
    uint64_t n = source ? length() : 0;
    // The leading :: picks the free function; a plain hexString would find this member instead.
    const std::string text = ::hexString(source, n);
    return KString::stringWithBytes(text.data(), text.size(), KStringEncodingASCII);
}

std::string KData::byteString() {
    const char* source = static_cast<const char*>(bytes());
    if (!source || !length())
        return std::string();
    return std::string(source, length());
}

void KData::hexDump() {
    const uint64_t count = length();
    // The length is clamped before narrowing, so data beyond INT32_MAX bytes is dumped up to that
    // limit instead of with a wrapped count.
    hexDumpBytes(bytes(), count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count));
}

// ---------------------------------------------------------------------------------------------
// Base operations

bool KData::isEqual(KObject* other) {
    if (!other)
        return false;
    KData* data = kQueryClass<KData>(other);
    if (!data)
        return false;
    const void* mine = bytes();
    const void* theirs = data->bytes();
    // Missing buffers need care: two of them are equal, and a missing one also equals a present
    // one of length 0, through the length checks below.
    if (!mine && !theirs)
        return true;
    uint64_t n = length();
    if (n != data->length())
        return false;
    if (n == 0)
        return true;
    if (!mine || !theirs)
        return false;
    return std::memcmp(mine, theirs, n) == 0;
}

uint64_t KData::hash() {
    const uint8_t* source = static_cast<const uint8_t*>(bytes());
    if (!source)
        return 0;
    uint64_t n = length();
    // Only whole words count. For 20 bytes, two words are mixed in and the last 4 bytes are
    // ignored; below 8 bytes the hash is just the length. Equal data still hashes equally, and
    // empty data gives 0 with or without a buffer. Changing mutable data can change its hash.
    uint64_t words = std::min(n / 8, kHashedWords);
    uint64_t result = 0;
    for (uint64_t i = 0; i < words; i++) {
        uint64_t word;
        // Copying the word out avoids an unaligned read, as the bytes may start at any address.
        std::memcpy(&word, source + 8 * i, sizeof word);
        result ^= word;
    }
    return result ^ n;
}

KSmartPtr<KString> KData::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8("<data: ");
    const uint8_t* source = static_cast<const uint8_t*>(bytes());
    if (source) {
        uint64_t n = length();
        if (n > kLongestDescribedLength) {
            text->appendUTF8Format("huge amount (%d) of uninteresting bytes", static_cast<int32_t>(n));
        } else {
            // Sized for the longest data that reaches this branch: 63 bytes give 126 digits plus
            // the terminator. Both uses of the constant must stay together.
            char hex[2 * kLongestDescribedLength + 1] = {};
            hexDigitsOfBytes(source, n, hex, true);
            text->appendUTF8(hex);
        }
    }
    text->appendUTF8(">");
    return text;
}

// The bytes are duplicated even for constant data, so a copy of borrowed data owns its block and
// can outlive the original one.
KSmartPtr<KObject> KData::copy() { return dataWithBytes(bytes(), length()); }

KSmartPtr<KObject> KData::mutableCopy() { return KMutableData::mutableDataWithBytes(bytes(), length()); }
