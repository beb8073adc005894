// The clipboard format bridge: which server format is asked for, the wire forms of text, DIB and
// "HTML Format" in both directions, and the ids a local clipboard is announced with.
#include "RDPClipboard.h"
#include "RDPClipboardChannel.h"

#include "core/KMutableData.h"
#include "core/KString.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The caller owns the event and has to free it. For an empty list the array pointer stays as
// channel_event_new left it and the count is 0. The count is 16 bits wide, so longer lists than
// 65535 would not fit.
CliprdrFormatListEvent* formatList(const std::vector<uint32_t>& ids) {
    auto* list = static_cast<CliprdrFormatListEvent*>(
        channel_event_new(kChannelEventClassCliprdr, kCliprdrEventFormatList, nullptr, nullptr));
    if (!ids.empty()) {
        list->formats = static_cast<uint32_t*>(memoryAllocate(ids.size() * 4));
        memcpy(list->formats, ids.data(), ids.size() * 4);
    }
    list->numFormats = uint16_t(ids.size());
    return list;
}

// The response event is freed with the test's scope.
struct Response {
    // Empty bytes leave the event's data and size untouched, which is how the tests build a
    // response that carries nothing.
    explicit Response(const std::string& bytes)
        : event(static_cast<CliprdrDataResponseEvent*>(
              channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataResponse, nullptr, nullptr))) {
        if (!bytes.empty()) {
            event->data = static_cast<uint8_t*>(memoryAllocate(bytes.size()));
            memcpy(event->data, bytes.data(), bytes.size());
            event->size = uint32_t(bytes.size());
        }
    }
    ~Response() { channel_event_free(event); }
    // A copy would free the same event a second time.
    Response(const Response&) = delete;
    Response& operator=(const Response&) = delete;
    CliprdrDataResponseEvent* event;
};

// Missing text becomes "(null)" so that a comparison fails with a readable value, and so that null
// and an empty string stay apart.
std::string text(KString* value) { return value && value->UTF8String() ? value->UTF8String() : "(null)"; }

// The length comes from the data object, so zero bytes inside are kept. The tests below rely on
// "(null)" to recognise data that was not stored.
std::string bytesOf(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "(null)";
}

KSmartPtr<KString> utf8(const std::string& value) {
    return KString::stringWithBytes(value.data(), value.size(), KStringEncodingUTF8);
}

KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

void putU16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void putU32(std::string& out, uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// A DIB header of `headerSize` bytes (the info header's fields, the rest zero) and `extra` bytes.
std::string dib(uint32_t headerSize, uint16_t bitCount, uint32_t compression, uint32_t colorsUsed, size_t extra) {
    // Width and height are both 2. The extra bytes stand for whatever follows the header: masks or
    // palette first, then pixels.
    std::string out;
    putU32(out, headerSize);
    putU32(out, 2);
    putU32(out, 2);
    putU16(out, 1);
    putU16(out, bitCount);
    putU32(out, compression);
    // Zeros fill bytes 20 to 31, so that the colour count lands at offset 32. The header size must
    // therefore be at least 36, or the later resize would cut the count off.
    out.resize(32, '\0');
    putU32(out, colorsUsed);
    out.resize(headerSize, '\0');
    out.append(extra, '\x55');
    return out;
}

// Reads four bytes with the lowest first: 36 00 00 00 gives 54. Each char passes through uint8_t,
// as a negative one would otherwise spread its sign over the upper bits. Nothing checks the range,
// so callers check the size first.
uint32_t u32At(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A PNG file of the pixels (rows top-down, `channels` bytes a pixel: 1 grey, 3 RGB, 4 RGBA).
std::string pngOf(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = channels == 1 ? PNG_FORMAT_GRAY : channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only obtains the size needed; the second one writes. A row
    // stride of 0 means rows packed without gaps. Either failure returns an empty string, which
    // the caller must check before using the result.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return std::string();
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, nullptr))
        return std::string();
    out.resize(size);
    return out;
}

}  // namespace

TEST(RDPClipboard, ALocalPNGIsAnsweredAsA32BitBottomUpDIB) {
    struct Case {
        const char* what;
        int width, height, channels;
        std::vector<uint8_t> pixels;    // top-down, as the PNG holds them
        // In the 3x2 case the last PNG row starts with 1, 2, 3, so the DIB starts with 3, 2, 1,
        // 255. In the half-transparent case 200 × 128 / 255 rounds to 100, and 100 × 255 / 128
        // rounds to 199, hence the value expected there.
        std::vector<uint8_t> expected;  // the DIB's rows bottom-up, B G R A
    };
    const Case cases[] = {
        {"rgb 3x2",
         3,
         2,
         3,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 255}},
        // Half-transparent colours come back whole, within the step the decoder's premultiplying
        // loses (200 at alpha 128 comes back as 199); transparent pixels are 0.
        {"rgba 2x1", 2, 1, 4, {200, 100, 50, 128, 9, 9, 9, 0}, {50, 100, 199, 128, 0, 0, 0, 0}},
        {"grey 1x2", 1, 2, 1, {0x11, 0xEE}, {0xEE, 0xEE, 0xEE, 255, 0x11, 0x11, 0x11, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string png = pngOf(c.width, c.height, c.channels, c.pixels);
        ASSERT_FALSE(png.empty());
        KSmartPtr<RDPClipboard> local = kNew<RDPClipboard>();
        local->setPNGData(dataOf(png));
        uint32_t count = 0;
        const uint32_t* ids = local->formatIds(&count);
        // Setting the PNG alone gives two ids, the picture's own format first and the DIB made
        // from it second. The array is read in place and not freed here.
        EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), (std::vector<uint32_t>{0xD011, 8}));
        EXPECT_EQ(bytesOf(local->dataForFormat(0xD011).get()), png);
        const std::string out = bytesOf(local->dataForFormat(8).get());
        // Rows of 32-bit pixels need no padding, so the size is the 40-byte header plus 4 bytes a
        // pixel: 40 + 24 = 64 for the 3x2 picture.
        ASSERT_EQ(out.size(), 40 + c.expected.size());
        EXPECT_EQ(u32At(out, 0), 40u);
        EXPECT_EQ(u32At(out, 4), uint32_t(c.width));
        // A positive height is what marks the rows as running bottom-up.
        EXPECT_EQ(u32At(out, 8), uint32_t(c.height));
        EXPECT_EQ(u32At(out, 12), 1u | 32u << 16);  // planes, bits a pixel
        EXPECT_EQ(u32At(out, 16), 0u);              // BI_RGB
        EXPECT_EQ(u32At(out, 20), uint32_t(c.expected.size()));
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 40, out.end()), c.expected);
        // The DIB makes a BMP file whose pixels start after the 40-byte header.
        KSmartPtr<KData> bmp = RDPClipboard::bmpFromDIB(reinterpret_cast<const uint8_t*>(out.data()), out.size());
        ASSERT_TRUE(bmp);
        EXPECT_EQ(u32At(bytesOf(bmp.get()), 10), 54u);
    }
    // A DIB of its own goes out as it is; a PNG that does not decode gives no DIB (a failed
    // response), and so does a PNG promise without data.
    KSmartPtr<RDPClipboard> both = kNew<RDPClipboard>();
    both->setPNGData(dataOf(pngOf(1, 1, 3, {1, 2, 3})));
    // The bytes are no real DIB, so getting them back unchanged shows that they are neither parsed
    // nor replaced by a conversion of the PNG.
    both->setDIBData(dataOf("own-dib"));
    EXPECT_EQ(bytesOf(both->dataForFormat(8).get()), "own-dib");
    KSmartPtr<RDPClipboard> broken = kNew<RDPClipboard>();
    // Half of the file keeps the PNG signature but loses the end, so the failure comes during
    // decoding. The next input has no signature at all.
    std::string truncated = pngOf(4, 4, 3, std::vector<uint8_t>(48, 7));
    truncated.resize(truncated.size() / 2);
    broken->setPNGData(dataOf(truncated));
    EXPECT_EQ(broken->dataForFormat(8).get(), nullptr);
    broken->setPNGData(dataOf("not a png"));
    EXPECT_EQ(broken->dataForFormat(8).get(), nullptr);
    KSmartPtr<RDPClipboard> promise = kNew<RDPClipboard>();
    promise->setPNGData(nullptr);
    EXPECT_EQ(promise->dataForFormat(8).get(), nullptr);
}

TEST(RDPClipboard, TheRichestServerFormatIsChosen) {
    struct Case {
        std::vector<uint32_t> ids;
        uint32_t chosen;
        size_t types;
    };
    // Text of either format is promised under the model's three text types.
    const Case cases[] = {
        {{13, 0xD010, 8}, 0xD010, 5}, {{8, 17}, 17, 2},          {{1, 13}, 13, 3}, {{0}, 0, 0}, {{7}, 0, 0},
        {{0xD011, 8}, 0xD011, 2},     {{0xC0B1, 13}, 0xC0B1, 4}, {{}, 0, 0},
    };
    // The choice does not follow the list's order: the chosen id stands in the middle, last or
    // first. The type count covers formats that were not chosen too: 13, 0xD010 and 8 give three
    // text types, one for HTML and one for the picture, 5 in all. 1 and 13 together still give 3,
    // as they promise the same text types.
    for (const Case& c : cases) {
        KSmartPtr<RDPClipboard> clipboard = kNew<RDPClipboard>();
        CliprdrFormatListEvent* list = formatList(c.ids);
        EXPECT_EQ(clipboard->setFromFormatList(list), 0);
        channel_event_free(list);
        // Read after the list is freed, so the clipboard must have kept its choice itself and not
        // a pointer into the event.
        EXPECT_EQ(clipboard->format(), c.chosen) << c.ids.size();
        EXPECT_EQ(clipboard->types()->count(), c.types);
        // A format list brings promises only; the contents arrive with a later data response.
        EXPECT_TRUE(clipboard->hasNoData());
    }
    // Nothing chosen from the list: the model's first type decides.
    KSmartPtr<RDPClipboard> local = kNew<RDPClipboard>();
    local->setPNGData(dataOf("png"));
    local->setString(utf8("x"));
    EXPECT_EQ(local->format(), 0xD011u);
}

TEST(RDPClipboard, TextCrossesAsUTF16WithCRLF) {
    KSmartPtr<RDPClipboard> remote = kNew<RDPClipboard>();
    remote->setFormat(13);
    // The explicit length of 13 is needed because the literal contains zeros. The text ends at the
    // first two-byte NUL, so the "z" after it is ignored, and so is the odd last byte, which is
    // half a unit.
    const std::string wire("a\0\r\0\n\0b\0\0\0z\0q", 13);
    Response response(wire);
    EXPECT_EQ(remote->setFromDataResponse(response.event), 0);
    EXPECT_EQ(text(remote->string().get()), "a\nb");

    KSmartPtr<RDPClipboard> ansi = kNew<RDPClipboard>();
    ansi->setFormat(1);
    // For format 1 the bytes are read one per character; the line end becomes LF and the closing
    // NUL is not part of the text.
    Response ansiResponse(std::string("one\r\ntwo\0", 9));
    EXPECT_EQ(ansi->setFromDataResponse(ansiResponse.event), 0);
    EXPECT_EQ(text(ansi->string().get()), "one\ntwo");

    KSmartPtr<RDPClipboard> local = kNew<RDPClipboard>();
    local->setString(utf8("x\ny"));
    // Three characters become four units, since LF is sent as CR LF. That makes 8 bytes, and four
    // zero bytes close the text, 12 in all.
    EXPECT_EQ(bytesOf(local->dataForFormat(13).get()), std::string("x\0\r\0\n\0y\0\0\0\0\0", 12));
    EXPECT_EQ(bytesOf(local->dataForFormat(1).get()), std::string("x\0\r\0\n\0y\0\0\0\0\0", 12));
    // Text beyond the basic plane keeps its surrogate pair.
    local->setString(utf8("\xF0\x9F\x98\x80"));
    // U+1F600 becomes the units D83D and DE00, each sent low byte first, followed by the same four
    // zero bytes.
    EXPECT_EQ(bytesOf(local->dataForFormat(13).get()), std::string("\x3D\xD8\x00\xDE\0\0\0\0", 8));
    EXPECT_EQ(kNew<RDPClipboard>()->dataForFormat(13).get(), nullptr);
}

TEST(RDPClipboard, ADIBGetsAFileHeaderWhosePixelOffsetComesFromItsHeader) {
    struct Case {
        const char* what;
        std::string dib;
        uint32_t offBits;  // 0: not stored
    };
    // The offset is 14 for the file header, plus the DIB header, plus masks or palette. A full
    // 4-bit palette is 16 × 4 = 64 bytes, giving 118. Three masks add 12 after a 40-byte header,
    // but the 124-byte header holds them itself and adds none. In the last case 0x40000000 colours
    // × 4 is 2^32, which wraps to 0 in 32 bits, so the palette size has to be computed or bounded
    // without that wrap.
    const Case cases[] = {
        {"4-bit, full palette", dib(40, 4, 0, 0, 64 + 8), 54 + 64},
        {"8-bit, 16 colours", dib(40, 8, 0, 16, 64 + 4), 54 + 64},
        {"24-bit", dib(40, 24, 0, 0, 16), 54},
        {"32-bit with BI_BITFIELDS masks", dib(40, 32, 3, 0, 12 + 16), 54 + 12},
        {"32-bit with BI_ALPHABITFIELDS masks", dib(40, 32, 6, 0, 16 + 16), 54 + 16},
        {"V5 header with BI_BITFIELDS", dib(124, 32, 3, 0, 16), 14 + 124},
        {"V4 header, 8-bit", dib(108, 8, 0, 0, 1024 + 4), 14 + 108 + 1024},
        {"header larger than the data", dib(40, 24, 0, 0, 8).replace(0, 1, "\x80"), 0},
        {"palette beyond the data", dib(40, 8, 0, 0x40000000, 4), 0},
    };
    // A DIBV5 response is read as a DIB: its header says which it is.
    for (uint32_t format : {8u, 17u})
        for (const Case& c : cases) {
            SCOPED_TRACE(format);
            KSmartPtr<RDPClipboard> clipboard = kNew<RDPClipboard>();
            clipboard->setFormat(format);
            Response response(c.dib);
            // The call returns 0 even for a DIB that is not stored, so a refusal shows only in the
            // absent BMP data checked below.
            EXPECT_EQ(clipboard->setFromDataResponse(response.event), 0) << c.what;
            const std::string bmp = bytesOf(clipboard->bmpData().get());
            if (c.offBits == 0) {
                EXPECT_EQ(bmp, "(null)") << c.what;
                continue;
            }
            // The stored file is the DIB with 14 bytes in front: "BM", the file size at offset 2,
            // zeros at 6 and the pixel offset at 10.
            ASSERT_EQ(bmp.size(), c.dib.size() + 14) << c.what;
            EXPECT_EQ(bmp.substr(0, 2), "BM") << c.what;
            EXPECT_EQ(u32At(bmp, 2), c.dib.size() + 14) << c.what;
            EXPECT_EQ(u32At(bmp, 6), 0u) << c.what;
            EXPECT_EQ(u32At(bmp, 10), c.offBits) << c.what;
            EXPECT_EQ(bmp.substr(14), c.dib) << c.what;
            // And back: the DIB the server gets is the BMP without its file header.
            EXPECT_EQ(bytesOf(clipboard->dataForFormat(8).get()), c.dib) << c.what;
        }
    // 39 bytes or fewer are no DIB.
    KSmartPtr<RDPClipboard> clipboard = kNew<RDPClipboard>();
    clipboard->setFormat(8);
    // One byte less than the smallest header accepted here. The call still returns 0 and leaves no
    // BMP behind.
    Response shortResponse(std::string(39, '\x28'));
    EXPECT_EQ(clipboard->setFromDataResponse(shortResponse.event), 0);
    EXPECT_FALSE(clipboard->bmpData());
}

TEST(RDPClipboard, ServerImageFilesAreStoredAsTheyCame) {
    // The same bytes are used for PNG, JPEG and GIF: the chosen format alone decides the type they
    // are stored under, and the contents are not examined.
    Response file("\x89PNG-or-other-bytes");
    KSmartPtr<RDPClipboard> png = kNew<RDPClipboard>();
    png->setFormat(0xD011);
    EXPECT_EQ(png->setFromDataResponse(file.event), 0);
    EXPECT_EQ(bytesOf(png->pngData().get()), "\x89PNG-or-other-bytes");
    KSmartPtr<RDPClipboard> jpeg = kNew<RDPClipboard>();
    jpeg->setFormat(0xD012);
    EXPECT_EQ(jpeg->setFromDataResponse(file.event), 0);
    EXPECT_EQ(bytesOf(jpeg->jpegData().get()), "\x89PNG-or-other-bytes");
    KSmartPtr<RDPClipboard> gif = kNew<RDPClipboard>();
    gif->setFormat(0xD013);
    EXPECT_EQ(gif->setFromDataResponse(file.event), 0);
    EXPECT_EQ(bytesOf(gif->dataForType(VLClipboard::typeGIF()).get()), "\x89PNG-or-other-bytes");
    // An empty response stores nothing.
    Response empty("");
    KSmartPtr<RDPClipboard> none = kNew<RDPClipboard>();
    none->setFormat(0xD011);
    // An empty response is no error: the call returns 0, and the promised picture stays without
    // data.
    EXPECT_EQ(none->setFromDataResponse(empty.event), 0);
    EXPECT_FALSE(none->pngData());
}

TEST(RDPClipboard, HTMLFormatIsReadBetweenItsOffsets) {
    const std::string document = "<html>\r\n<body><!--StartFragment-->hi<!--EndFragment--></body>\r\n</html>";
    // The shifts move the announced start and end away from the true ones, which lets a case claim
    // more data than there is.
    auto withHeader = [](const std::string& body, int startShift, int endShift) {
        const char* layout = "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\n"
                             "EndFragment:%010d\r\n";
        char header[256];
        // A first pass with zeros measures the header. Each offset is printed ten digits wide, so
        // the length stays the same once the real values are filled in, and offsets counted from
        // it are exact.
        const int length = std::snprintf(header, sizeof header, layout, 0, 0, 0, 0);
        std::snprintf(header, sizeof header, layout, length + startShift, length + int(body.size()) + endShift,
                      length + 20, length + 30);
        return std::string(header) + body;
    };
    KSmartPtr<RDPClipboard> clipboard = kNew<RDPClipboard>();
    clipboard->setFormat(0xD010);
    Response response(withHeader(document, 0, 0));
    EXPECT_EQ(clipboard->setFromDataResponse(response.event), 0);
    // The result is the whole document between StartHTML and EndHTML, not the fragment alone. It
    // gains a UTF-8 byte order mark in front, and its CRLF line ends become LF.
    std::string expected = "\xEF\xBB\xBF<html>\n<body><!--StartFragment-->hi<!--EndFragment--></body>\n</html>";
    EXPECT_EQ(bytesOf(clipboard->htmlData().get()), expected);

    struct Case {
        const char* what;
        std::string data;
    };
    // The cases fail for different reasons. In the first the offsets 10 and 20 lie inside the
    // data, so the absent StartFragment is what refuses it. In the third 40 and 30 are inside as
    // well and only their order is wrong.
    const Case broken[] = {
        {"no StartFragment", "StartHTML:10\r\nEndHTML:20\r\n<html></html>"},
        {"end past the data", withHeader(document, 0, 5)},
        {"end before start", "StartHTML:40\r\nEndHTML:30\r\nStartFragment:35\r\n<html>......</html>"},
        {"raw HTML", "<html><body>x</body></html>"},
    };
    for (const Case& c : broken) {
        KSmartPtr<RDPClipboard> rejected = kNew<RDPClipboard>();
        EXPECT_EQ(rejected->setWindowsHTMLFormatData(dataOf(c.data)), -1) << c.what;
        // A refusal must leave the clipboard as empty as before, without a type promised for data
        // that was turned down.
        EXPECT_TRUE(rejected->isEmpty()) << c.what;
    }
}

TEST(RDPClipboard, LocalContentsAreAnnouncedAndAnsweredByFormat) {
    KSmartPtr<RDPClipboard> local = kNew<RDPClipboard>();
    // The text is set before the picture, yet the picture's ids come first below, so the order
    // announced is not the order of the setters.
    local->setString(utf8("t"));
    local->setPNGData(dataOf("png-bytes"));
    uint32_t count = 0;
    const uint32_t* ids = local->formatIds(&count);
    // A PNG is also offered as a DIB, for servers that take pictures only in that form.
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), (std::vector<uint32_t>{0xD011, 8, 13}));
    local->setHTMLData(dataOf("<b>x</b>"));
    local->setRTFString(utf8("{\\rtf1 x}\n"));
    local->setDIBData(dataOf("dib"));
    // The ids are fetched again because the contents have changed. A DIB of its own does not add a
    // second 8 beside the one the PNG already brings.
    ids = local->formatIds(&count);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), (std::vector<uint32_t>{0xD011, 8, 13, 0xD010, 0xC0B1}));
    EXPECT_EQ(bytesOf(local->dataForFormat(0xD011).get()), "png-bytes");
    EXPECT_EQ(bytesOf(local->dataForFormat(0xD010).get()), "<b>x</b>");
    EXPECT_EQ(bytesOf(local->dataForFormat(0xC0B1).get()), "{\\rtf1 x}\n");
    // Nothing of this type is held, so the answer is null and not some other picture.
    EXPECT_EQ(local->dataForFormat(0xD013).get(), nullptr);
    EXPECT_EQ(local->dataForFormat(17).get(), nullptr);
    EXPECT_EQ(bytesOf(local->dataForFormat(8).get()), "dib");

    // A picture held as a BMP file is announced and sent as its DIB.
    KSmartPtr<RDPClipboard> picture = kNew<RDPClipboard>();
    // The first 14 bytes stand for the BMP file header and are cut off on sending, which leaves
    // "the-dib".
    picture->setBMPData(dataOf("BM" + std::string(12, '\0') + "the-dib"));
    ids = picture->formatIds(&count);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + count), (std::vector<uint32_t>{8}));
    EXPECT_EQ(bytesOf(picture->dataForFormat(8).get()), "the-dib");

    // A server request for DIBV5 is taken, but answered with nothing; an unknown id is refused.
    KSmartPtr<RDPClipboard> request = kNew<RDPClipboard>();
    // Here the clipboard stands for a request from the server: it records the wanted format and
    // its type, while no data is there yet.
    EXPECT_EQ(request->initWithRequestedFormat(17), 0);
    EXPECT_EQ(request->format(), 17u);
    EXPECT_TRUE(request->hasDIBV5());
    EXPECT_EQ(request->dataForFormat(17).get(), nullptr);
    KSmartPtr<RDPClipboard> unknown = kNew<RDPClipboard>();
    // A refused id returns -1 and adds no type, so the clipboard stays empty; 0 is refused in the
    // same way.
    EXPECT_EQ(unknown->initWithRequestedFormat(0xC123), -1);
    EXPECT_TRUE(unknown->isEmpty());
    EXPECT_EQ(unknown->initWithRequestedFormat(0), -1);

    // An unsupported chosen format fails the response; RTF arrives with LF line ends.
    KSmartPtr<RDPClipboard> odd = kNew<RDPClipboard>();
    // setFormat takes the id without complaint, so the unsupported format shows only when the
    // response arrives and returns -1.
    odd->setFormat(0xC123);
    Response response("x");
    EXPECT_EQ(odd->setFromDataResponse(response.event), -1);
    KSmartPtr<RDPClipboard> rtf = kNew<RDPClipboard>();
    rtf->setFormat(0xC0B1);
    Response rtfResponse("{\\rtf1\r\nx}");
    EXPECT_EQ(rtf->setFromDataResponse(rtfResponse.event), 0);
    EXPECT_EQ(text(rtf->rtfString().get()), "{\\rtf1\nx}");
}
