/*
 * Keeps clipboard contents as an ordered list of type names with one item for each, and converts
 * that list to and from Apple scrap data. m_types and m_items run in parallel: the item at an
 * index belongs to the type at the same index, so both must change together. An item is a
 * dictionary that may hold "data" and "tags"; a listed type without data is a promise. The typed
 * setters store through setDataForType and the typed getters read through dataForType.
 * fillWithAppleScrapData empties the object and has readScrapFlavors refill it, while
 * appleScrapFlavors writes the same layout. Received file paths and the drag image are kept in
 * members of their own, outside the list.
 */
#include "connection/VLClipboard.h"

#include "core/KGUID.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KRandom.h"
#include "core/KURL.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageDecoder.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kModule = "VLClipboard";

// The string is made on the first call and held by the static pointer for the rest of the run, so
// callers get a borrowed pointer. The same holds for the other key and type functions here.
KString* tagClassKey() {
    static KSmartPtr<KString> key = KSTR("tagClass");
    return key.get();
}

KString* tagKey() {
    static KSmartPtr<KString> key = KSTR("tag");
    return key.get();
}

// readScrapFlavors compares each received type with this one; a match is decoded into m_dragImage
// and does not become a listed type.
KString* typeDragImage() {
    static KSmartPtr<KString> type = KSTR("com.apple.remotedesktop.dragimage-png");
    return type.get();
}

// The tags sent with a type that has none of its own, as tag class, tag pairs.
struct DefaultTags {
    // Compared byte for byte with the UTF-8 form of the type name in appleScrapFlavors.
    const char* type;
    // Room for four pairs. Entries not given are null, and the first null tag class ends the list,
    // so a pair must not be left out in the middle.
    const char* tags[8];
};

// A type that is missing here, such as public.html, is sent with a tag count of 0 unless it has
// tags of its own. The public.png entry fills all eight places and so has no null at its end.
const DefaultTags kDefaultTags[] = {
    {"public.utf8-plain-text", {"com.apple.ostype", "utf8", "com.apple.nspboard-type", "NSStringPboardType"}},
    {"public.utf16-plain-text", {"com.apple.ostype", "utxt"}},
    {"public.jpeg",
     {"com.apple.ostype", "JPEG", "public.filename-extension", "jpeg", "public.mime-type", "image/jpeg"}},
    {"public.png",
     {"com.apple.ostype", "PNGf", "com.apple.nspboard-type", "Apple PNG pasteboard type", "public.filename-extension",
      "png", "public.mime-type", "image/png"}},
    {"com.compuserve.gif",
     {"com.apple.ostype", "GIFf", "public.filename-extension", "gif", "public.mime-type", "image/gif"}},
    {"public.tiff",
     {"com.apple.ostype", "TIFF", "com.apple.nspboard-type", "NeXT TIFF v4.0 pasteboard type",
      "public.filename-extension", "tif", "public.mime-type", "image/tiff"}},
    {"com.microsoft.bmp",
     {"com.apple.ostype", "BMP ", "public.filename-extension", "bmp", "public.mime-type", "image/bmp"}},
    {"public.rtf",
     {"com.apple.ostype", "RTF ", "com.apple.nspboard-type", "NeXT Rich Text Format v1.0 pasteboard type",
      "public.filename-extension", "rtf", "public.mime-type", "text/rtf"}},
    {"public.file-url", {"com.apple.ostype", "furl"}},
};

// The numbers of a scrap list are big-endian; a string or data field is its length, then its
// bytes.
void appendBytesWithLength(KByteWriter& out, const void* bytes, uint64_t length) {
    out.u32be(uint32_t(length));
    out.bytes(bytes, length);
}

// A null text, or one that cannot be encoded, is written as length 0, which readScrapString turns
// back into null. The field is never left out, since the reader finds the next field only by
// counting through this one.
void appendString(KByteWriter& out, KString* text) {
    KSmartPtr<KData> data = text ? text->dataUsingEncoding(KStringEncodingUTF8) : nullptr;
    if (data)
        appendBytesWithLength(out, data->bytes(), data->length());
    else
        out.u32be(0);
}

void appendCString(KByteWriter& out, const char* text) { appendBytesWithLength(out, text, std::strlen(text)); }

// The bytes of a length-prefixed field; *bytes points into the list. False when the field runs
// past the list's end.
bool readScrapField(KByteReader& in, const uint8_t** bytes, uint32_t* length) {
    *length = in.u32be();
    *bytes = in.bytes(*length);
    return in.ok();
}

// A string field; *text is null for length 0 or text that is not UTF-8.
bool readScrapString(KByteReader& in, KSmartPtr<KString>* text) {
    // False means only that the list is too short. An empty or undecodable string still returns
    // true with a null text, and the caller decides what stands in for it.
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!readScrapField(in, &bytes, &length))
        return false;
    *text = length > 0 ? KString::stringWithBytes(bytes, length, KStringEncodingUTF8) : nullptr;
    return true;
}

}  // namespace

// The arrays are made once and later emptied in place, so the methods use m_types, m_items and
// m_fileURLs without a null check.
VLClipboard::VLClipboard()
    : m_types(KMutableArray::array()),
      m_items(KMutableArray::array()),
      m_fileURLs(KMutableArray::array()),
      m_passedThrough(KMutableArray::array()) {}

VLClipboard::~VLClipboard() = default;

// With nothing but promises the type names alone are printed; otherwise each type gets an entry,
// and a promised one simply lacks the "data" line.
KSmartPtr<KString> VLClipboard::description() {
    if (hasNoData())
        return KString::stringWithFormat(KSTR("VLClipboard\ntypes: %K"), m_types.get());
    KSmartPtr<KMutableArray> items = KMutableArray::array();
    for (uint64_t i = 0; i < m_types->count(); ++i) {
        KString* type = kQueryClass<KString>(m_types->objectPointerAtIndex(i));
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        // The logs print this: a copied password must not reach them, so an item names the
        // size of its data, never the bytes.
        if (KSmartPtr<KData> data = dataForType(type))
            item->setObjectForKey(KNumber::numberWithUnsignedLongLong(data->length()), KSTR("data"));
        if (KSmartPtr<KArray> tags = tagsForType(type))
            item->setObjectForKey(tags, KSTR("tags"));
        items->addObject(item);
    }
    return KString::stringWithFormat(KSTR("VLClipboard\ntypes: %K\ncontents: %K"), m_types.get(), items.get());
}

KString* VLClipboard::typeUTF8Text() {
    static KSmartPtr<KString> type = KSTR("public.utf8-plain-text");
    return type.get();
}

// The little-endian form: setString stores it as UTF-16LE and string() reads it so.
KString* VLClipboard::typeUTF16Text() {
    static KSmartPtr<KString> type = KSTR("public.utf16-plain-text");
    return type.get();
}

// The big-endian form, kept apart from the type above because the bytes alone do not tell the
// order when there is no mark.
KString* VLClipboard::typeUTF16ExternalText() {
    static KSmartPtr<KString> type = KSTR("public.utf16-external-plain-text");
    return type.get();
}

KString* VLClipboard::typeRTF() {
    static KSmartPtr<KString> type = KSTR("public.rtf");
    return type.get();
}

KString* VLClipboard::typeHTML() {
    static KSmartPtr<KString> type = KSTR("public.html");
    return type.get();
}

// dibData can add this type by itself when the clipboard holds a picture in another form.
KString* VLClipboard::typeDIB() {
    static KSmartPtr<KString> type = KSTR("com.microsoft.dib");
    return type.get();
}

KString* VLClipboard::typePNG() {
    static KSmartPtr<KString> type = KSTR("public.png");
    return type.get();
}

KString* VLClipboard::typeJPEG() {
    static KSmartPtr<KString> type = KSTR("public.jpeg");
    return type.get();
}

KString* VLClipboard::typeGIF() {
    static KSmartPtr<KString> type = KSTR("com.compuserve.gif");
    return type.get();
}

KString* VLClipboard::typeBMP() {
    static KSmartPtr<KString> type = KSTR("com.microsoft.bmp");
    return type.get();
}

KString* VLClipboard::typeDIBV5() {
    static KSmartPtr<KString> type = KSTR("com.microsoft.dibv5");
    return type.get();
}

KString* VLClipboard::typeTIFF() {
    static KSmartPtr<KString> type = KSTR("public.tiff");
    return type.get();
}

// The data under this type is a serialized property list with an array at its root, which files()
// unpacks. It is separate from m_fileURLs, which setFileURLs and readScrapFlavors fill.
KString* VLClipboard::typeFiles() {
    static KSmartPtr<KString> type = KSTR("com.kestal.files");
    return type.get();
}

// setFileURLs lists this type, but readScrapFlavors does not: a received file URL goes to
// m_fileURLs as a path.
KString* VLClipboard::typeFileURL() {
    static KSmartPtr<KString> type = KSTR("public.file-url");
    return type.get();
}

// The data is a serialized property list with a dictionary at its root, which fileContract()
// unpacks.
KString* VLClipboard::typeFileContract() {
    static KSmartPtr<KString> type = KSTR("com.kestal.file-contract");
    return type.get();
}

// A null type is no string type; the same null check stands in the single-type tests that follow.
bool VLClipboard::isStringType(KString* type) {
    return type &&
           (type->isEqual(typeUTF8Text()) || type->isEqual(typeUTF16Text()) || type->isEqual(typeUTF16ExternalText()));
}

bool VLClipboard::isHTMLType(KString* type) { return type && type->isEqual(typeHTML()); }

bool VLClipboard::isPNGType(KString* type) { return type && type->isEqual(typePNG()); }

bool VLClipboard::isJPEGType(KString* type) { return type && type->isEqual(typeJPEG()); }

bool VLClipboard::isDIBType(KString* type) { return type && type->isEqual(typeDIB()); }

bool VLClipboard::isDIBV5Type(KString* type) { return type && type->isEqual(typeDIBV5()); }

// Types and items go together, as one without the other would break the shared index. The
// identifiers in m_passedThrough and the kept file contract proposal survive a clear.
void VLClipboard::clear() {
    m_types->removeAllObjects();
    m_items->removeAllObjects();
    m_fileURLs->removeAllObjects();
    m_dragImageData = nullptr;
    m_dragImage = nullptr;
}

// Null data lists the type as a promise: hasType is then true while dataForType gives null. The
// returned dictionary is the stored item itself, so what a caller adds to it lands in the
// clipboard. A null type stores nothing and returns null.
KSmartPtr<KMutableDictionary> VLClipboard::setDataForType(KString* type, KData* data) {
    if (!type)
        return nullptr;
    // A fresh item: a type set again keeps its place but not the old representation's tags.
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    if (data)
        item->setObjectForKey(data, KSTR("data"));
    // A new type goes to the end of both arrays, a known one only has its item exchanged. This
    // keeps a type listed once and both arrays the same length.
    const uint64_t index = m_types->indexOfObject(type);
    if (index == KNotFound) {
        m_types->addObject(type);
        m_items->addObject(item);
    } else {
        m_items->replaceObjectAtIndexWithObject(index, item);
    }
    return item;
}

// The order of the calls is the order of the types in a list where none of them stands yet, and
// appleScrapFlavors sends them in that order.
KResult VLClipboard::setString(KString* text) {
    // The three text forms, none with a byte-order mark; a null text promises all three.
    setDataForType(typeUTF8Text(), text ? text->dataUsingEncoding(KStringEncodingUTF8).get() : nullptr);
    // The byte orders must agree with string(), which reads the external form as big-endian when
    // it has no mark and the other form as little-endian.
    setDataForType(typeUTF16ExternalText(), text ? text->dataUsingEncoding(KStringEncodingUTF16BE).get() : nullptr);
    setDataForType(typeUTF16Text(), text ? text->dataUsingEncoding(KStringEncodingUTF16LE).get() : nullptr);
    return KResultOK;
}

// A null text does list the type, as a promise; only a text that fails to encode leaves the
// clipboard as it was.
KResult VLClipboard::setRTFString(KString* text) {
    KSmartPtr<KData> data = text ? text->dataUsingEncoding(KStringEncodingUTF8) : nullptr;
    // A text that is not UTF-8 is not stored, not even as a promise.
    if (text && !data)
        return KResultOK;
    setDataForType(typeRTF(), data.get());
    return KResultOK;
}

// Null data makes the type a promise, and setting it again drops the tags it had. The other
// setters that take a KData and only pass it on behave alike.
KResult VLClipboard::setHTMLData(KData* data) {
    setDataForType(typeHTML(), data);
    return KResultOK;
}

KResult VLClipboard::setDIBData(KData* data) {
    setDataForType(typeDIB(), data);
    return KResultOK;
}

KResult VLClipboard::setPNGData(KData* data) {
    setDataForType(typePNG(), data);
    return KResultOK;
}

KResult VLClipboard::setJPEGData(KData* data) {
    setDataForType(typeJPEG(), data);
    return KResultOK;
}

KResult VLClipboard::setGIFData(KData* data) {
    setDataForType(typeGIF(), data);
    return KResultOK;
}

KResult VLClipboard::setBMPData(KData* data) {
    setDataForType(typeBMP(), data);
    return KResultOK;
}

// m_fileURLs takes the whole array and is the place that has all the paths. The listed type can
// carry only one: for /a and /b the member holds both and the type's data is /b.
KResult VLClipboard::setFileURLs(KArray* paths) {
    m_fileURLs->removeAllObjects();
    if (!paths || paths->count() == 0)
        return KResultOK;
    m_fileURLs->addObjectsFromArray(paths);
    // One type for all of them: each path replaces the one before, the last one stays.
    for (uint64_t i = 0; i < paths->count(); ++i) {
        KString* path = kQueryClass<KString>(paths->objectPointerAtIndex(i));
        if (path)
            setDataForType(typeFileURL(), path->dataUsingEncoding(KStringEncodingUTF8).get());
    }
    return KResultOK;
}

KResult VLClipboard::setFileContract(KData* data) {
    setDataForType(typeFileContract(), data);
    return KResultOK;
}

KResult VLClipboard::setDIBV5Data(KData* data) {
    setDataForType(typeDIBV5(), data);
    return KResultOK;
}

namespace {

// The first occurrence of `needle` in bytes [from, length), or -1.
int64_t findBytes(const uint8_t* bytes, uint64_t length, uint64_t from, const char* needle) {
    // Writing the test as i + size <= length, without a subtraction, keeps it right for data
    // shorter than the needle: the loop then does not run and the result is -1.
    const uint64_t size = strlen(needle);
    for (uint64_t i = from; i + size <= length; ++i)
        if (memcmp(bytes + i, needle, size) == 0)
            return int64_t(i);
    return -1;
}

// The decimal value of the UTF-8 bytes [start, end) with white space around it; -1 when they
// are not UTF-8 or hold anything else.
int64_t headerOffset(const uint8_t* bytes, uint64_t start, uint64_t end) {
    KSmartPtr<KString> text =
        KString::stringWithBytes(reinterpret_cast<const char*>(bytes + start), end - start, KStringEncodingUTF8);
    if (!text || !text->UTF8String())
        return -1;
    const char* cursor = text->UTF8String();
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n')
        ++cursor;
    int64_t value = 0;
    bool digits = false;
    // The limit on the value stops the loop long before a long row of digits could overflow 64
    // bits: a value below 2^40 is multiplied by ten at most once more.
    while (*cursor >= '0' && *cursor <= '9' && value < (int64_t(1) << 40)) {
        value = value * 10 + (*cursor++ - '0');
        digits = true;
    }
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n')
        ++cursor;
    return digits && *cursor == 0 ? value : 0;
}

}  // namespace

// Takes the HTML document out of a block that begins with named byte offsets and stores it as
// public.html. The storing comes last, so a refusal at any step before it leaves the clipboard
// unchanged.
KResult VLClipboard::setWindowsHTMLFormatData(KData* data) {
    if (!data)
        return KResultFail;
    const auto* bytes = static_cast<const uint8_t*>(data->bytes());
    const uint64_t length = data->length();
    const char* const startName = "StartHTML:";
    const char* const endName = "EndHTML:";
    // The three names must come in the order StartHTML, EndHTML, StartFragment, because each
    // search begins after the start of the name found before. A value is then the text from the
    // end of its name to the start of the next one.
    const int64_t startField = findBytes(bytes, length, 0, startName);
    if (startField < 0)
        return KResultFail;
    const int64_t endField = findBytes(bytes, length, uint64_t(startField) + 1, endName);
    if (endField < 0)
        return KResultFail;
    const int64_t fragmentField = findBytes(bytes, length, uint64_t(endField) + 1, "StartFragment:");
    if (fragmentField < 0)
        return KResultFail;
    const uint64_t startValue = uint64_t(startField) + strlen(startName);
    const uint64_t endValue = uint64_t(endField) + strlen(endName);
    // Without this a name that begins inside the previous one would make end - start in
    // headerOffset wrap around to a huge unsigned length.
    if (startValue > uint64_t(endField) || endValue > uint64_t(fragmentField))
        return KResultFail;
    // For "StartHTML:97", a line break and "EndHTML:", the bytes handed over are "97" and the line
    // break. headerOffset skips white space on both sides of the digits and gives 97.
    const int64_t start = headerOffset(bytes, startValue, uint64_t(endField));
    const int64_t end = headerOffset(bytes, endValue, uint64_t(fragmentField));
    // The offsets come from the remote computer: the document must lie inside the data.
    if (start < 0 || end < start || uint64_t(end) > length)
        return KResultFail;
    // The offsets count bytes from the start of the whole block, header included, so they are
    // applied to the raw bytes and not to decoded characters.
    KSmartPtr<KString> document = KString::stringWithBytes(reinterpret_cast<const char*>(bytes + start),
                                                           uint64_t(end - start), KStringEncodingUTF8);
    if (!document || !document->UTF8String())
        return KResultFail;
    std::string text = document->UTF8String();
    // The stored text begins with a UTF-8 byte-order mark, three bytes, which the extra room in
    // the reserve call is for.
    std::string unixText;
    unixText.reserve(text.size() + 3);
    unixText.append("\xEF\xBB\xBF");
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return directly before a line feed is dropped: "a\r\nb" becomes "a\nb",
        // while a lone "\r" stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        unixText.push_back(text[i]);
    }
    KSmartPtr<KMutableData> html = KMutableData::mutableData();
    html->appendBytes(unixText.data(), unixText.size());
    setHTMLData(html.get());
    return KResultOK;
}

// A promised type gives null from dataForType and is passed over, so the next form gets its turn.
// The result is null when no text form has data, even if hasString is true.
KSmartPtr<KString> VLClipboard::string() {
    if (KSmartPtr<KData> data = dataForType(typeUTF8Text()))
        return KString::stringWithData(data.get(), KStringEncodingUTF8);
    // Without UTF-8 text, the UTF-16 forms: the external one is big-endian unless it begins
    // with a little-endian byte-order mark, which stays in the text.
    if (KSmartPtr<KData> data = dataForType(typeUTF16ExternalText())) {
        const auto* bytes = static_cast<const uint8_t*>(data->bytes());
        // The length is tested first, so that data of zero or one byte is not read beyond its end.
        const bool little = data->length() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
        return KString::stringWithData(data.get(), little ? KStringEncodingUTF16LE : KStringEncodingUTF16BE);
    }
    if (KSmartPtr<KData> data = dataForType(typeUTF16Text()))
        return KString::stringWithData(data.get(), KStringEncodingUTF16LE);
    return nullptr;
}

// The bytes are decoded as UTF-8, matching what setRTFString stores.
KSmartPtr<KString> VLClipboard::rtfString() {
    KSmartPtr<KData> data = dataForType(typeRTF());
    return data ? KString::stringWithData(data.get(), KStringEncodingUTF8) : nullptr;
}

KSmartPtr<KData> VLClipboard::htmlData() { return dataForType(typeHTML()); }

// This getter can change the clipboard: a successful conversion stores the DIB, which adds the
// type at the end of the list or fulfils its promise. Later calls then return at the first test
// without decoding again.
KSmartPtr<KData> VLClipboard::dibData() {
    KSmartPtr<KData> dib = dataForType(typeDIB());
    if (dib)
        return dib;
    // An image held only as PNG, TIFF or JPEG is made into a DIB once and kept.
    KSmartPtr<KData> image;
    // The first type with bytes wins, in the order PNG, TIFF, JPEG; promises and emptied types are
    // passed over.
    for (KString* type : {typePNG(), typeTIFF(), typeJPEG()}) {
        image = dataForType(type);
        if (image && image->length() > 0)
            break;
        image = nullptr;
    }
    if (!image)
        return nullptr;
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    if (!bitmap || KImageDecoder::decodeImageData(image.get(), bitmap.get()) != 0 || !bitmap->pixels())
        return nullptr;
    const KIntSize size = bitmap->size();
    const uint64_t width = size.width > 0 ? uint64_t(size.width) : 0;
    const uint64_t height = size.height > 0 ? uint64_t(size.height) : 0;
    const uint64_t rowBytes = width * 4;
    // The order of the tests matters: once both sides are at most 0x7FFFFFFF, rowBytes * height
    // cannot overflow 64 bits. The total with its 40-byte header must also fit in 32 bits. The
    // last test makes sure that a bitmap row really has the bytes the copy below reads.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        rowBytes * height > 0xFFFFFFFFu - 40 || uint64_t(bitmap->bytesPerRow()) < rowBytes)
        return nullptr;
    KSmartPtr<KMutableData> out = KMutableData::dataWithCapacity(40 + rowBytes * height);
    // A BITMAPINFOHEADER: its own size, width, height, one plane and 32 bits per pixel take 16
    // bytes, and the six zero fields fill the other 24.
    uint8_t header[40];
    KByteWriter info(header);
    info.u32le(40);
    info.u32le(uint32_t(width));
    info.u32le(uint32_t(height));  // positive: the rows go bottom-up
    info.u16le(1);
    info.u16le(32);
    for (int field = 0; field < 6; ++field)
        info.u32le(0);
    out->appendBytes(header, sizeof header);
    std::vector<uint8_t> row(rowBytes);
    // The rows are written last line first. For three lines, line runs 2, 1, 0; a bottom-up bitmap
    // already has them in that order in memory and is read as rows 0, 1, 2.
    for (uint64_t line = height; line-- > 0;) {
        // The picture's top line first in memory unless the bitmap is stored bottom-up.
        const uint8_t* source = bitmap->rowPointer(int64_t(bitmap->flipped() ? height - 1 - line : line));
        std::memcpy(row.data(), source, rowBytes);
        // The decoders give premultiplied colour; a DIB keeps colour apart from alpha.
        for (uint64_t x = 0; x < rowBytes; x += 4) {
            // Alpha 255 changes nothing, and alpha 0 must be skipped because it would be the
            // divisor below.
            const unsigned alpha = row[x + 3];
            if (alpha == 0 || alpha == 255)
                continue;
            // Adding half of alpha rounds to the nearest value: colour 64 at alpha 128 gives (64 *
            // 255 + 64) / 128 = 128. The cap at 255 catches a colour larger than its alpha, which
            // would otherwise wrap in the byte.
            for (int c = 0; c < 3; ++c)
                row[x + c] = uint8_t(std::min(255u, (row[x + c] * 255u + alpha / 2) / alpha));
        }
        out->appendBytes(row.data(), rowBytes);
    }
    setDIBData(out.get());
    return dataForType(typeDIB());
}

KSmartPtr<KData> VLClipboard::pngData() { return dataForType(typePNG()); }

KSmartPtr<KData> VLClipboard::tiffData() { return dataForType(typeTIFF()); }

KSmartPtr<KData> VLClipboard::gifData() { return dataForType(typeGIF()); }

// Null when the type has no data, when the data does not parse, or when its root is not an array.
KSmartPtr<KArray> VLClipboard::files() {
    KSmartPtr<KData> data = dataForType(typeFiles());
    KSmartPtr<KObject> root = data ? KPropertyList::propertyListWithData(data.get()) : nullptr;
    return KSmartPtr<KArray>(kQueryClass<KArray>(root.get()));
}

// Works as files() does, with a dictionary expected at the root.
KSmartPtr<KDictionary> VLClipboard::fileContract() {
    KSmartPtr<KData> data = dataForType(typeFileContract());
    KSmartPtr<KObject> root = data ? KPropertyList::propertyListWithData(data.get()) : nullptr;
    return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(root.get()));
}

KSmartPtr<KData> VLClipboard::jpegData() { return dataForType(typeJPEG()); }

KSmartPtr<KData> VLClipboard::bmpData() { return dataForType(typeBMP()); }

// Hands out the live list, not a copy: later changes to the clipboard show in it, and a caller
// that walks it must not add or remove types meanwhile.
KSmartPtr<KArray> VLClipboard::types() { return m_types; }

// Null stands both for a type that is not listed and for a promised one; hasType tells them apart.
// Data emptied by clearDataForType is not null but has length 0.
KSmartPtr<KData> VLClipboard::dataForType(KString* type) {
    if (!type)
        return nullptr;
    KSmartPtr<KMutableDictionary> item = itemForType(type);
    return KSmartPtr<KData>(item ? kQueryClass<KData>(item->objectForKey(KSTR("data").get()).get()) : nullptr);
}

// True for an empty clipboard and for one made only of promises. A type with data of length 0
// counts as having data.
bool VLClipboard::hasNoData() {
    for (uint64_t i = 0; i < m_types->count(); ++i)
        if (dataForType(kQueryClass<KString>(m_types->objectPointerAtIndex(i))))
            return false;
    return true;
}

// Promises count as contents here, unlike in hasNoData. File paths in m_fileURLs and the drag
// image do not count, as they are not in the list.
bool VLClipboard::isEmpty() { return m_types->count() == 0; }

bool VLClipboard::hasType(KString* type) { return m_types->containsObject(type); }

// This and the similar tests below ask only whether a type is listed, so they are true for a
// promise whose data is still null.
bool VLClipboard::hasString() {
    return hasType(typeUTF8Text()) || hasType(typeUTF16Text()) || hasType(typeUTF16ExternalText());
}

bool VLClipboard::hasRTF() { return hasType(typeRTF()); }

bool VLClipboard::hasHTML() { return hasType(typeHTML()); }

bool VLClipboard::hasDIB() { return hasType(typeDIB()); }

bool VLClipboard::hasDIBV5() { return hasType(typeDIBV5()); }

bool VLClipboard::hasPNG() { return hasType(typePNG()); }

bool VLClipboard::hasJPEG() { return hasType(typeJPEG()); }

bool VLClipboard::hasGIF() { return hasType(typeGIF()); }

// Finds the item through the index it shares with the type. It returns the stored dictionary
// itself, and setTagsForType and clearDataForType rely on that to change the clipboard through it.
KSmartPtr<KMutableDictionary> VLClipboard::itemForType(KString* type) {
    const uint64_t index = type ? m_types->indexOfObject(type) : KNotFound;
    if (index == KNotFound)
        return nullptr;
    return KSmartPtr<KMutableDictionary>(kQueryClass<KMutableDictionary>(m_items->objectPointerAtIndex(index)));
}

// Null means that the type has no tags of its own, which makes appleScrapFlavors look for default
// ones. An empty array is different: it is sent as zero tags.
KSmartPtr<KArray> VLClipboard::tagsForType(KString* type) {
    if (!type)
        return nullptr;
    KSmartPtr<KMutableDictionary> item = itemForType(type);
    return KSmartPtr<KArray>(item ? kQueryClass<KArray>(item->objectForKey(KSTR("tags").get()).get()) : nullptr);
}

// Does nothing for a type that is not listed, so setDataForType has to come first; it also has to
// come first because it replaces the item and the tags with it.
void VLClipboard::setTagsForType(KString* type, KArray* tags) {
    KSmartPtr<KMutableDictionary> item = itemForType(type);
    if (!item)
        return;
    if (tags)
        item->setObjectForKey(tags, KSTR("tags"));
    else
        item->removeObjectForKey(KSTR("tags").get());
}

KSmartPtr<KString> VLClipboard::uniqueDynamicType() {
    // Three random parts, drawn again while a listed type (a received one too) has the name.
    for (;;) {
        const unsigned long a = static_cast<unsigned long>(KRandom::randomNumber());
        const unsigned long b = static_cast<unsigned long>(KRandom::randomNumber());
        const unsigned long c = static_cast<unsigned long>(KRandom::randomNumber());
        char text[40];
        // Each part is padded to at least four hex digits, so 0x1f appears as 001f. The "dyn." at
        // the front is what appleScrapFlavors recognises; a name without it would be sent as a
        // real type.
        std::snprintf(text, sizeof text, "dyn.vl-%4.4lx%4.4lx%4.4lx", a, b, c);
        KSmartPtr<KString> name = KString::stringWithUTF8String(text);
        if (!hasType(name.get()))
            return name;
    }
}

// Writes a count and then, for each type, its name, a zero word, its tags and its data. A
// public.html item with the two bytes "hi" and no tags takes 4 + 11 + 4 + 4 + 4 + 2 = 29 bytes, 33
// with the count. The layout must stay in step with readScrapFlavors.
KSmartPtr<KMutableData> VLClipboard::appleScrapFlavors() {
    KByteWriter out;
    const uint64_t count = m_types->count();
    out.u32be(uint32_t(count));
    for (uint64_t i = 0; i < count; ++i) {
        KString* type = kQueryClass<KString>(m_types->objectAtIndex(i).get());
        logMessage(kModule, nullptr, kLogInfo, "[%d] type %K.", int(i), type);
        static KSmartPtr<KString> dynamicPrefix = KSTR("dyn.");
        // A made-up name means nothing outside this object, so it goes out empty and the reader
        // draws one of its own.
        appendString(out, type && type->hasPrefix(dynamicPrefix.get()) ? nullptr : type);
        // The word that readScrapFlavors skips as reserved.
        out.u32be(0);

        KSmartPtr<KArray> tags = tagsForType(type);
        if (tags) {
            const uint64_t tagCount = tags->count();
            out.u32be(uint32_t(tagCount));
            // The count is already written, so an entry that is not a dictionary still has to
            // produce two fields; they are written empty.
            for (uint64_t t = 0; t < tagCount; ++t) {
                KDictionary* tag = kQueryClass<KDictionary>(tags->objectAtIndex(t).get());
                appendString(out, tag ? kQueryClass<KString>(tag->objectForKey(tagClassKey()).get()) : nullptr);
                appendString(out, tag ? kQueryClass<KString>(tag->objectForKey(tagKey()).get()) : nullptr);
            }
        } else {
            const DefaultTags* defaults = nullptr;
            const char* name = KString::UTF8String(type);
            for (const DefaultTags& entry : kDefaultTags)
                if (name && std::strcmp(entry.type, name) == 0)
                    defaults = &entry;
            uint32_t pairs = 0;
            // The bound of 4 is tested before the array is read, so a full entry does not lead to
            // tags[8]. For public.utf8-plain-text, places 0 and 2 are set and 4 is null, which
            // gives two pairs.
            while (defaults && pairs < 4 && defaults->tags[2 * pairs])
                ++pairs;
            out.u32be(pairs);
            for (uint32_t t = 0; t < pairs; ++t) {
                appendCString(out, defaults->tags[2 * t]);
                appendCString(out, defaults->tags[2 * t + 1]);
            }
        }

        KSmartPtr<KData> data = dataForType(type);
        // A promise and data of length 0 are written alike, so the receiver cannot tell them
        // apart; readScrapFlavors takes both as a promise.
        if (data && data->length() > 0)
            appendBytesWithLength(out, data->bytes(), data->length());
        else
            out.u32be(0);
    }
    KSmartPtr<KMutableData> flavors = KMutableData::mutableData();
    flavors->appendBytes(out.data(), out.size());
    return flavors;
}

// Replaces the contents instead of adding to them. Null or empty data is no error and leaves the
// clipboard empty.
KResult VLClipboard::fillWithAppleScrapData(KData* data) {
    clear();
    m_fileURLs->removeAllObjects();
    m_dragImageData = nullptr;
    m_dragImage = nullptr;
    if (!data || data->length() == 0)
        return KResultOK;
    // Records are stored while they are read, so a list that fails halfway has already left types,
    // paths or a drag image behind. This is why the failure branch clears once more.
    const KResult r = readScrapFlavors(static_cast<const uint8_t*>(data->bytes()), data->length());
    if (r < 0) {
        // Nothing of a list that lies about its lengths is kept.
        logMessage(kModule, nullptr, kLogWarn, "Apple scrap data of %llu bytes is malformed, dropped.",
                   static_cast<unsigned long long>(data->length()));
        clear();
        m_fileURLs->removeAllObjects();
        m_dragImageData = nullptr;
        m_dragImage = nullptr;
    }
    return r;
}

// Expects its caller to have emptied the clipboard and to clean up after a negative result. It
// works on the bytes in place and returns KResultInsufficientData as soon as a field or a count
// does not fit.
KResult VLClipboard::readScrapFlavors(const uint8_t* bytes, uint64_t length) {
    KByteReader reader(bytes, length);
    // Several lists may follow one another; all of them add to this clipboard.
    while (reader.remaining() > 0) {
        const uint32_t flavorCount = reader.u32be();
        if (!reader.ok())
            return KResultInsufficientData;
        // A count of 0 is valid, and the outer loop then goes on with whatever follows. One to
        // three bytes left after a list cannot hold another count, so they fail the whole data.
        logMessage(kModule, nullptr, kLogDebug, "filling with Apple ScrapData, flavorCount %d.", int(flavorCount));
        // Every record takes at least 16 bytes: a count that cannot fit is refused before any work.
        if (flavorCount > reader.remaining() / 16)
            return KResultInsufficientData;
        for (uint32_t i = 0; i < flavorCount; ++i) {
            KSmartPtr<KString> type;
            if (!readScrapString(reader, &type))
                return KResultInsufficientData;
            // An empty or undecodable type name still needs a unique key, or two such records
            // would replace each other in the list.
            if (!type) {
                type = uniqueDynamicType();
                logMessage(kModule, nullptr, kLogDebug, "flavor[%d] dynamic UTI: %K.", int(i), type.get());
            } else {
                logMessage(kModule, nullptr, kLogDebug, "flavor[%d] UTI: %K.", int(i), type.get());
            }
            const bool isFileURL = KString::stringsEqual(type.get(), typeFileURL());
            const bool isDragImage = KString::stringsEqual(type.get(), typeDragImage());

            reader.skip(4);  // reserved
            const uint32_t tagCount = reader.u32be();
            if (!reader.ok())
                return KResultInsufficientData;
            // Each tag is two length fields.
            if (tagCount > reader.remaining() / 8)
                return KResultInsufficientData;
            // Without tags the pointer stays null, so the type later gets the default tags when it
            // is sent.
            KSmartPtr<KMutableArray> tags = tagCount > 0 ? KMutableArray::array() : nullptr;
            for (uint32_t t = 0; t < tagCount; ++t) {
                KSmartPtr<KString> tagClass;
                KSmartPtr<KString> tag;
                if (!readScrapString(reader, &tagClass) || !readScrapString(reader, &tag))
                    return KResultInsufficientData;
                // A length of 0 or text that is not UTF-8 came back as null; the replacement gives
                // every entry both keys.
                if (!tagClass)
                    tagClass = KSTR("");
                if (!tag)
                    tag = KSTR("");
                logMessage(kModule, nullptr, kLogDebug, "flavor[%d] tag: %K :: %K.", int(i), tagClass.get(), tag.get());
                KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
                entry->setObjectForKey(tagClass.get(), tagClassKey());
                entry->setObjectForKey(tag.get(), tagKey());
                tags->addObject(entry.get());
            }

            const uint8_t* dataBytes = nullptr;
            uint32_t dataLength = 0;
            // The data is read before any decision about the type, so each continue below leaves
            // the reader at the start of the next record.
            if (!readScrapField(reader, &dataBytes, &dataLength))
                return KResultInsufficientData;
            // Length 0 becomes null, which setDataForType lists as a promise.
            KSmartPtr<KData> flavorData = dataLength > 0 ? KData::dataWithBytes(dataBytes, dataLength) : nullptr;

            if (isFileURL || isDragImage) {
                // A file URL or drag image without bytes is dropped, as it is not offered as a
                // promise in the list.
                if (!flavorData)
                    continue;
                if (isDragImage) {
                    m_dragImage = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
                    // m_dragImage and m_dragImageData are kept in step: the bytes are stored only
                    // after the picture decoded, and a failure drops both, an earlier image
                    // included. A bad drag image does not fail the rest of the list.
                    if (!m_dragImage || KImageDecoder::decodeImageData(flavorData.get(), m_dragImage.get()) != 0) {
                        logMessage(kModule, nullptr, kLogDebug, "dragImage decoding failed.");
                        m_dragImage = nullptr;
                        m_dragImageData = nullptr;
                        continue;
                    }
                    const KIntSize size = m_dragImage->size();
                    logMessage(kModule, nullptr, kLogDebug, "found dragImage %dx%d.", int(size.width),
                               int(size.height));
                    m_dragImageData = flavorData;
                    continue;
                }
                KSmartPtr<KString> text = KString::stringWithData(flavorData.get(), KStringEncodingUTF8);
                KSmartPtr<KURL> url = text ? KURL::URLWithString(text.get()) : nullptr;
                KSmartPtr<KString> path = url ? url->path() : nullptr;
                // Text that is no URL, or one without a path, names no file.
                if (!path || path->length() == 0) {
                    logMessage(kModule, nullptr, kLogWarn, "flavor[%d] file URL without a path, dropped.", int(i));
                    continue;
                }
                logMessage(kModule, nullptr, kLogDebug, "flavor[%d] adding file path: %K", int(i), path.get());
                m_fileURLs->addObject(path.get());
                continue;
            }
            // The data has to be set before the tags, because it makes the new item that the tags
            // go into. A type that occurs twice keeps its first place with the later data and
            // tags.
            setDataForType(type.get(), flavorData.get());
            setTagsForType(type.get(), tags.get());
        }
    }
    return KResultOK;
}

// The kept copy is replaced even when the call then fails; a null proposal clears it, an empty one
// leaves an empty copy.
KResult VLClipboard::setFileContractProposal(KArray* proposal) {
    m_fileContractProposal = proposal ? KMutableArray::arrayWithArray(proposal) : nullptr;
    if (!proposal || proposal->count() == 0)
        return KResultFail;
    // Serialized before the old types are removed, so a proposal that cannot be written leaves the
    // listed contents alone.
    KSmartPtr<KData> serialized = KPropertyListWriter::dataWithPropertyList(proposal);
    if (!serialized)
        return KResultFail;
    // The proposal becomes the only listed type. File paths and the drag image stay, as this is
    // not a full clear.
    m_types->removeAllObjects();
    m_items->removeAllObjects();
    setDataForType(KSTR("com.kestal.file-contract-proposal"), serialized);
    return KResultOK;
}

// Counts the bytes of listed data only: promises add nothing, and neither do type names, tags,
// file paths or the drag image.
uint64_t VLClipboard::totalDataLength() {
    uint64_t total = 0;
    for (uint64_t i = 0; i < m_types->count(); ++i)
        if (KSmartPtr<KData> data = dataForType(kQueryClass<KString>(m_types->objectPointerAtIndex(i))))
            total += data->length();
    return total;
}

KSmartPtr<KString> VLClipboard::largestDataType() {
    KSmartPtr<KString> largest;
    uint64_t longest = 0;
    for (uint64_t i = 0; i < m_types->count(); ++i) {
        KString* type = kQueryClass<KString>(m_types->objectPointerAtIndex(i));
        KSmartPtr<KData> data = dataForType(type);
        // The strict comparison keeps the first of equal sizes: for lengths 5, 9 and 9 the second
        // type is returned. It also passes over empty data, so the result is null when no type has
        // any bytes.
        if (data && data->length() > longest) {
            longest = data->length();
            largest = type;
        }
    }
    return largest;
}

// The tags stay in the item. A type that is not listed is not added.
void VLClipboard::clearDataForType(KString* type) {
    // The type stays listed with no bytes; it is not turned into a promise.
    if (KSmartPtr<KMutableDictionary> item = itemForType(type))
        item->setObjectForKey(KData::dataWithBytes(nullptr, 0).get(), KSTR("data"));
}

void VLClipboard::removeType(KString* type) {
    const uint64_t index = type ? m_types->indexOfObject(type) : KNotFound;
    if (index == KNotFound)
        return;
    // Both removals use the one index found above, so the types after it keep their own items.
    m_types->removeObjectAtIndex(index);
    m_items->removeObjectAtIndex(index);
}

// The array gives the order and the dictionary the contents. Do not pass the list that types() of
// this same clipboard returned: clear() would empty it before it is read.
void VLClipboard::setFromDictionary(KDictionary* items, KArray* orderedTypes) {
    clear();
    if (!items || !orderedTypes)
        return;
    for (uint64_t i = 0; i < orderedTypes->count(); ++i) {
        KString* type = kQueryClass<KString>(orderedTypes->objectPointerAtIndex(i));
        KSmartPtr<KObject> itemObject = type ? items->objectForKey(type) : nullptr;
        KDictionary* item = itemObject ? kQueryClass<KDictionary>(itemObject.get()) : nullptr;
        // A type without an item dictionary is left out, and of a name given twice the first one
        // counts.
        if (!item || m_types->containsObject(type))
            continue;
        KSmartPtr<KObject> data = item->objectForKey(KSTR("data").get());
        // An item without data, or with something else under that key, lists its type as a
        // promise.
        setDataForType(type, data ? kQueryClass<KData>(data.get()) : nullptr);
        KSmartPtr<KObject> tags = item->objectForKey(KSTR("tags").get());
        if (tags)
            setTagsForType(type, kQueryClass<KArray>(tags.get()));
    }
}

// True only when the identifier is new, so a caller can use the result to act once for each. A
// null one gives false as well.
bool VLClipboard::addFileContractID(KGUID* identifier) {
    if (!identifier)
        return false;
    if (!m_passedThrough)
        m_passedThrough = KMutableArray::array();
    if (m_passedThrough->containsObject(identifier))
        return false;
    m_passedThrough->addObject(identifier);
    return true;
}

// One identifier per line, with no line break at the end. Elements of another class are skipped,
// and a null array is treated like an empty one.
KSmartPtr<KString> VLClipboard::stringFromGUIDs(KArray* guids) {
    KSmartPtr<KMutableArray> lines = KMutableArray::array();
    for (uint64_t i = 0; guids && i < guids->count(); ++i) {
        KGUID* guid = kQueryClass<KGUID>(guids->objectPointerAtIndex(i));
        if (guid)
            lines->addObject(guid->stringValue());
    }
    return lines->componentsJoinedByString(KSTR("\n").get());
}

// Every backslash is replaced, wherever it stands: C:\dir\a.txt becomes C:/dir/a.txt. A null path
// stays null.
KSmartPtr<KString> VLClipboard::pathWithForwardSlashes(KString* path) {
    if (!path)
        return nullptr;
    return path->stringByReplacingOccurrencesOfString(KSTR("\\").get(), KSTR("/").get());
}
