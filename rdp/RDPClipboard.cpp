#include "RDPClipboard.h"

#include "RDPClipboardChannel.h"

#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageDecoderPNG.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const char* const kModule = "RDPClipboard";

struct FormatInfo {
    uint32_t id;
    const char* name;
    int32_t bit;
};

const FormatInfo kFormats[] = {
    {kCBFormatRaw, "CB_FORMAT_RAW", 0x001},
    {kCBFormatText, "CB_FORMAT_TEXT", 0x004},
    {kCBFormatUnicodeText, "CB_FORMAT_UNICODETEXT", 0x002},
    {kCBFormatDIB, "CB_FORMAT_DIB", 0x080},
    {kCBFormatDIBV5, "CB_FORMAT_DIBV5", 0x200},
    {kCBFormatRTF, "CB_FORMAT_RTF", 0x100},
    {kCBFormatHTML, "CB_FORMAT_HTML", 0x040},
    {kCBFormatPNG, "CB_FORMAT_PNG", 0x008},
    {kCBFormatJPEG, "CB_FORMAT_JPEG", 0x010},
    {kCBFormatGIF, "CB_FORMAT_GIF", 0x020},
};

// The order in which a server's formats are preferred.
const uint32_t kPreference[] = {kCBFormatHTML, kCBFormatRTF, kCBFormatUnicodeText, kCBFormatText, kCBFormatPNG,
                                kCBFormatJPEG, kCBFormatGIF, kCBFormatDIBV5,       kCBFormatDIB,  kCBFormatRaw};

const FormatInfo* formatInfo(uint32_t id) {
    for (const FormatInfo& info : kFormats)
        if (info.id == id)
            return &info;
    return nullptr;
}

std::string withoutCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

std::string withCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

KSmartPtr<KString> stringOfUTF8(const std::string& text) {
    return KString::stringWithBytes(text.data(), text.size(), KStringEncodingUTF8);
}

std::string utf8Of(KString* text) {
    const char* bytes = text ? text->UTF8String() : nullptr;
    return bytes ? std::string(bytes) : std::string();
}

}  // namespace

RDPClipboard::RDPClipboard() = default;

RDPClipboard::~RDPClipboard() = default;

KSmartPtr<KObject> RDPClipboard::copy() { return kNew<RDPClipboard>(); }

bool RDPClipboard::setPromiseForFormat(uint32_t format) {
    switch (format) {
    case kCBFormatText:
    case kCBFormatUnicodeText:
        setString(nullptr);
        return true;
    case kCBFormatDIB:
        setDIBData(nullptr);
        return true;
    case kCBFormatDIBV5:
        setDIBV5Data(nullptr);
        return true;
    case kCBFormatRTF:
        setRTFString(nullptr);
        return true;
    case kCBFormatHTML:
        setHTMLData(nullptr);
        return true;
    case kCBFormatPNG:
        setPNGData(nullptr);
        return true;
    case kCBFormatJPEG:
        setJPEGData(nullptr);
        return true;
    case kCBFormatGIF:
        setGIFData(nullptr);
        return true;
    case kCBFormatRaw:
        return true;
    default:
        return false;
    }
}

int32_t RDPClipboard::setFromFormatList(const CliprdrFormatListEvent* event) {
    const uint16_t count = event && event->formats ? event->numFormats : 0;
    logMessage(kModule, this, kLogDebug, "cbFormatListEvent with num %d", int(count));
    int32_t bits = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t id = event->formats[i];
        logMessage(kModule, this, kLogDebug, "CB %x %d", unsigned(id), int(event->rawFormatDataSize));
        const FormatInfo* info = formatInfo(id);
        if (!info) {
            logMessage(kModule, this, kLogDebug, "CB_FORMAT unknown %d", int(id));
            continue;
        }
        logMessage(kModule, this, kLogDebug, "%s", info->name);
        setPromiseForFormat(id);
        bits |= info->bit;
    }
    m_formatBits = bits;
    m_formatChosen = false;
    for (uint32_t id : kPreference) {
        if (bits & formatInfo(id)->bit) {
            m_chosenFormat = id;
            m_formatChosen = true;
            break;
        }
    }
    return 0;
}

uint32_t RDPClipboard::format() {
    if (m_formatChosen)
        return m_chosenFormat;
    KSmartPtr<KArray> list = types();
    KString* first = list && list->count() > 0 ? kQueryClass<KString>(list->objectPointerAtIndex(0)) : nullptr;
    if (!first)
        return 0;
    uint32_t chosen = 0;
    if (isStringType(first))
        chosen = kCBFormatUnicodeText;
    else if (isHTMLType(first))
        chosen = kCBFormatHTML;
    else if (isPNGType(first))
        chosen = kCBFormatPNG;
    else if (isJPEGType(first))
        chosen = kCBFormatJPEG;
    else if (isDIBV5Type(first))
        chosen = kCBFormatDIBV5;
    else if (isDIBType(first))
        chosen = kCBFormatDIB;
    else
        return 0;
    setFormat(chosen);
    return chosen;
}

void RDPClipboard::setFormat(uint32_t format) {
    m_chosenFormat = format;
    m_formatChosen = true;
}

KSmartPtr<KData> RDPClipboard::bmpFromDIB(const uint8_t* dib, size_t length) {
    constexpr size_t kFileHeader = 14;
    constexpr size_t kInfoHeader = 40;
    if (!dib || length < kInfoHeader)
        return nullptr;
    const KByteReader info(dib, length);
    const uint32_t headerSize = info.u32leAt(0);
    const uint16_t bitCount = info.u16leAt(14);
    const uint32_t compression = info.u32leAt(16);
    const uint32_t colorsUsed = info.u32leAt(32);
    if (headerSize < kInfoHeader || headerSize > length)
        return nullptr;
    uint64_t offset = kFileHeader + uint64_t(headerSize);
    // A plain info header is followed by its masks: three with BI_BITFIELDS, four with
    // BI_ALPHABITFIELDS. The larger headers hold them inside.
    if (headerSize == kInfoHeader && compression == 3)
        offset += 12;
    else if (headerSize == kInfoHeader && compression == 6)
        offset += 16;
    // A colour table of biClrUsed entries comes before the pixels at every depth (above 8 bits
    // it is an optional palette hint), so it counts even for true-colour DIBs.
    if (colorsUsed != 0)
        offset += uint64_t(colorsUsed) * 4;
    else if (bitCount <= 8)
        offset += uint64_t(4) << bitCount;
    if (offset > kFileHeader + length)
        return nullptr;
    uint8_t header[kFileHeader];
    KByteWriter fileHeader(header);
    fileHeader.u16le(0x4D42);
    fileHeader.u32le(uint32_t(length + kFileHeader));
    fileHeader.u32le(0);
    fileHeader.u32le(uint32_t(offset));
    KSmartPtr<KMutableData> bmp = KMutableData::dataWithCapacity(kFileHeader + length);
    bmp->appendBytes(header, sizeof header);
    bmp->appendBytes(dib, length);
    return KSmartPtr<KData>(bmp.get());
}

KSmartPtr<KData> RDPClipboard::dibFromPNG(KData* png) {
    if (!png || png->length() == 0)
        return nullptr;
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatBGRA32);
    if (!bitmap || kNew<KImageDecoderPNG>()->decodeData(png, bitmap.get()) != 0)
        return nullptr;
    const KIntSize size = bitmap->size();
    const int64_t width = size.width;
    const int64_t height = size.height;
    if (width <= 0 || height <= 0)
        return nullptr;
    const uint64_t rowBytes = uint64_t(width) * 4;
    const uint64_t imageBytes = rowBytes * uint64_t(height);
    if (imageBytes > 0xFFFFFFFFu - 40)
        return nullptr;
    uint8_t header[40];
    KByteWriter infoHeader(header);
    infoHeader.u32le(40);
    infoHeader.u32le(uint32_t(width));
    infoHeader.u32le(uint32_t(height));  // positive: bottom-up
    infoHeader.u16le(1);
    infoHeader.u16le(32);
    infoHeader.u32le(0);  // BI_RGB
    infoHeader.u32le(uint32_t(imageBytes));
    infoHeader.u32le(2835);  // 72 dpi
    infoHeader.u32le(2835);
    infoHeader.u32le(0);
    infoHeader.u32le(0);
    KSmartPtr<KMutableData> dib = KMutableData::dataWithCapacity(sizeof header + imageBytes);
    dib->appendBytes(header, sizeof header);
    std::string row(rowBytes, '\0');
    for (int64_t line = height - 1; line >= 0; --line) {
        const uint8_t* source = bitmap->rowPointer(bitmap->flipped() ? height - 1 - line : line);
        for (int64_t x = 0; x < width; ++x) {
            const uint8_t* p = source + 4 * x;
            const unsigned alpha = p[3];
            // The decoder premultiplies; a DIB keeps colour and alpha apart.
            for (int c = 0; c < 3; ++c) {
                unsigned value = p[c];
                if (alpha != 0 && alpha != 255)
                    value = std::min(255u, (value * 255 + alpha / 2) / alpha);
                row[size_t(4 * x + c)] = char(value);
            }
            row[size_t(4 * x + 3)] = char(alpha);
        }
        dib->appendBytes(row.data(), row.size());
    }
    return KSmartPtr<KData>(dib.get());
}

int32_t RDPClipboard::setFromDataResponse(const CliprdrDataResponseEvent* event) {
    if (!m_formatChosen)
        return 0;
    const uint8_t* data = event ? event->data : nullptr;
    const size_t size = data ? event->size : 0;
    switch (m_chosenFormat) {
    case kCBFormatText: {
        logMessage(kModule, this, kLogDebug, "processing TEXT.");
        // The text ends at its NUL, and its Windows line ends become the model's, as for
        // Unicode text: a pasted text must not change with the format the server offered.
        const size_t length = data ? strnlen(reinterpret_cast<const char*>(data), size) : 0;
        KSmartPtr<KString> text = KString::stringWithBytes(data, length, KStringEncodingASCII);
        if (text)
            setString(stringOfUTF8(withoutCarriageReturns(utf8Of(text.get()))).get());
        return 0;
    }
    case kCBFormatUnicodeText: {
        logMessage(kModule, this, kLogDebug, "processing UNICODE TEXT.");
        size_t units = 0;
        while (units * 2 + 1 < size && (data[units * 2] != 0 || data[units * 2 + 1] != 0))
            ++units;
        KSmartPtr<KString> text = KString::stringWithBytes(data, units * 2, KStringEncodingUTF16LE);
        if (text)
            setString(stringOfUTF8(withoutCarriageReturns(utf8Of(text.get()))).get());
        return 0;
    }
    case kCBFormatDIB:
    case kCBFormatDIBV5: {
        // A DIBV5 is a DIB whose header is the larger one: both become a BMP file.
        logMessage(kModule, this, kLogDebug, m_chosenFormat == kCBFormatDIB ? "processing DIB." : "processing DIBV5.");
        if (size <= 39)
            return 0;
        if (KSmartPtr<KData> bmp = bmpFromDIB(data, size))
            setBMPData(bmp.get());
        else
            logMessage(kModule, this, kLogInfo, "DIB header does not fit its %d bytes", int(size));
        return 0;
    }
    case kCBFormatRTF: {
        logMessage(kModule, this, kLogDebug, "processing RTF.");
        KSmartPtr<KString> text = KString::stringWithBytes(data, size, KStringEncodingUTF8);
        if (text)
            setRTFString(stringOfUTF8(withoutCarriageReturns(utf8Of(text.get()))).get());
        return 0;
    }
    case kCBFormatHTML: {
        logMessage(kModule, this, kLogDebug, "processing HTML.");
        KSmartPtr<KData> bytes = KData::dataWithBytes(data, size);
        if (setWindowsHTMLFormatData(bytes.get()) != 0)
            logMessage(kModule, this, kLogInfo, "HTML without its header fields");
        return 0;
    }
    // Image files arrive as they are.
    case kCBFormatPNG:
        if (size > 0)
            setPNGData(KData::dataWithBytes(data, size).get());
        return 0;
    case kCBFormatJPEG:
        if (size > 0)
            setJPEGData(KData::dataWithBytes(data, size).get());
        return 0;
    case kCBFormatGIF:
        if (size > 0)
            setGIFData(KData::dataWithBytes(data, size).get());
        return 0;
    case kCBFormatRaw:
        return 0;
    default:
        logMessage(kModule, this, kLogDebug, "unknown format %d", int(m_chosenFormat));
        return -1;
    }
}

const uint32_t* RDPClipboard::formatIds(uint32_t* count) {
    m_announcedIds.clear();
    if (hasPNG())
        m_announcedIds.push_back(kCBFormatPNG);
    if (hasJPEG())
        m_announcedIds.push_back(kCBFormatJPEG);
    // A picture as a BMP file is sent as its DIB, and so is a PNG: servers that take pictures only
    // as DIB get one either way.
    if (hasDIB() || bmpData() || hasPNG())
        m_announcedIds.push_back(kCBFormatDIB);
    if (hasDIBV5())
        m_announcedIds.push_back(kCBFormatDIBV5);
    if (hasString())
        m_announcedIds.push_back(kCBFormatUnicodeText);
    if (hasHTML())
        m_announcedIds.push_back(kCBFormatHTML);
    if (hasRTF())
        m_announcedIds.push_back(kCBFormatRTF);
    if (count)
        *count = uint32_t(m_announcedIds.size());
    return m_announcedIds.data();
}

int32_t RDPClipboard::initWithRequestedFormat(uint32_t format) {
    logMessage(kModule, this, kLogDebug, "format %d", int(format));
    if (format == kCBFormatRaw || !formatInfo(format))
        return -1;
    setPromiseForFormat(format);
    setFormat(format);
    return 0;
}

KSmartPtr<KData> RDPClipboard::dataForFormat(uint32_t format) {
    switch (format) {
    case kCBFormatText:
    case kCBFormatUnicodeText: {
        KSmartPtr<KString> text = string();
        if (!text)
            return nullptr;
        KSmartPtr<KString> windowsText = stringOfUTF8(withCarriageReturns(utf8Of(text.get())));
        KSmartPtr<KData> units = windowsText ? windowsText->dataUsingEncoding(KStringEncodingUTF16LE) : nullptr;
        KSmartPtr<KMutableData> out = KMutableData::mutableData();
        if (units)
            out->appendBytes(units->bytes(), units->length());
        const uint8_t terminator[4] = {0, 0, 0, 0};
        out->appendBytes(terminator, sizeof terminator);
        return KSmartPtr<KData>(out.get());
    }
    case kCBFormatDIB: {
        KSmartPtr<KData> bmp = bmpData();
        if (!bmp) {
            if (KSmartPtr<KData> dib = dataForType(typeDIB()))
                return dib;
            return dibFromPNG(pngData().get());
        }
        if (bmp->length() <= 14)
            return nullptr;
        return KData::dataWithBytes(static_cast<const uint8_t*>(bmp->bytes()) + 14, bmp->length() - 14);
    }
    case kCBFormatRTF: {
        KSmartPtr<KString> text = rtfString();
        return text ? text->dataUsingEncoding(KStringEncodingUTF8) : nullptr;
    }
    case kCBFormatHTML:
        return htmlData();
    case kCBFormatPNG:
        return pngData();
    case kCBFormatJPEG:
        return jpegData();
    case kCBFormatRaw:
    case kCBFormatGIF:
        return nullptr;
    default:
        logMessage(kModule, this, kLogDebug, "unknown format %d", int(m_chosenFormat));
        return nullptr;
    }
}
