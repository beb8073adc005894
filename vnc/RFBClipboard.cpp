/*
 * Converts clipboard contents to and from the extended clipboard's wire form and screens the rich
 * types a server announces. A provide message is one zlib stream holding a length-prefixed record
 * per format; its flags say which records are present, and reader and writer must both go through
 * them in the order text, RTF, HTML, DIB. What is written depends on the capabilities stored by
 * setUltraCaps, so these have to arrive before writeUltraProvide has anything to send.
 */
#include "RFBClipboard.h"

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include "core/KArray.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KMutableData.h"
#include "core/KString.h"
#include "streams/KDataOutputStream.h"
#include "streams/KGUnZipStream.h"
#include "streams/KGZipStream.h"
#include "streams/KZLibHelper.h"

#include <cstring>

namespace {

const char kModule[] = "RFBClipboard";

// Names must match in full; a type that is not listed is passed over by setRichTypes.
const char* const kAcceptedRichTypes[] = {"public.utf8-plain-text", "public.png", "public.jpeg", "public.tiff",
                                          "public.rtf"};

// UltraVNC texts travel with Windows line ends and a terminating NUL.
KSmartPtr<KString> textFromRecord(const uint8_t* bytes, uint64_t length) {
    // The record length counts the closing NUL, so the last byte is dropped: the five bytes of
    // "Hi", CR, LF, NUL become "Hi" and a single LF. The test for zero keeps an empty record from
    // wrapping round to a huge length.
    if (length > 0)
        --length;
    // Bytes that are not valid UTF-8 give null, and the caller then leaves the stored text as it
    // was.
    KSmartPtr<KString> text = KString::stringWithBytes(bytes, length, KStringEncodingUTF8);
    return text ? text->stringByReplacingOccurrencesOfString(KSTR("\r\n"), KSTR("\n")) : nullptr;
}

// The length prefix is big-endian and counts the converted text plus its NUL. The text a, LF, b
// becomes four bytes with CR LF, so the prefix is 00 00 00 05 and five bytes follow.
KResult writeTextRecord(KOutputStream* out, KString* text) {
    KSmartPtr<KString> windows = text->stringByReplacingOccurrencesOfString(KSTR("\n"), KSTR("\r\n"));
    KSmartPtr<KData> bytes = windows ? windows->dataUsingEncoding(KStringEncodingUTF8) : nullptr;
    if (!bytes)
        return KResultFail;
    // Checked before anything is written, so an oversized text leaves no partial record in the
    // stream; it also keeps the cast to 32 bits below from cutting the length.
    if (bytes->length() + 1 > RFBClipboard::maximumUltraRecordLength)
        return KResultInvalidArguments;
    uint8_t head[4];
    KByteWriter(head).u32be(uint32_t(bytes->length() + 1));
    KResult r = out->write(head, sizeof head);
    if (r >= 0 && bytes->length() > 0)
        r = out->write(bytes->bytes(), bytes->length());
    const uint8_t nul = 0;
    if (r >= 0)
        r = out->write(&nul, 1);
    return r;
}

// Uses the frame of writeTextRecord, length prefix and closing NUL included, but leaves the bytes
// as they are, without line end conversion. Empty data becomes a record of length 1 that holds
// just the NUL.
KResult writeDataRecord(KOutputStream* out, KData* data) {
    if (data->length() + 1 > RFBClipboard::maximumUltraRecordLength)
        return KResultInvalidArguments;
    uint8_t head[4];
    KByteWriter(head).u32be(uint32_t(data->length() + 1));
    KResult r = out->write(head, sizeof head);
    if (r >= 0 && data->length() > 0)
        r = out->write(data->bytes(), data->length());
    const uint8_t nul = 0;
    if (r >= 0)
        r = out->write(&nul, 1);
    return r;
}

}  // namespace

// With the capability flags at zero, writeUltraProvide picks no formats and sends a stream without
// records until setUltraCaps has been called.
RFBClipboard::RFBClipboard(bool appleServer, bool rich)
    : m_richFlag(rich),
      m_appleFlags{appleServer, appleServer, appleServer},
      m_ultraCaps(0),
      m_ultraMaxText(0),
      m_ultraMaxRTF(0),
      m_ultraMaxHTML(0),
      m_ultraMaxDIB(0) {}

RFBClipboard::~RFBClipboard() = default;

bool RFBClipboard::isAcceptedRichType(KString* type) {
    // A null type is simply refused, which lets setRichTypes pass on array elements that are not
    // strings.
    if (!type)
        return false;
    for (const char* accepted : kAcceptedRichTypes)
        if (type->compareCString(accepted, KStringEncodingUTF8) == 0)
            return true;
    return false;
}

void RFBClipboard::setRichPasteboard(KString* name, KArray* types) {
    m_richPasteboardName = name;
    m_richTypes = types;
}

void RFBClipboard::setUltraCaps(uint32_t flags, uint32_t maxText, uint32_t maxRTF, uint32_t maxHTML, uint32_t maxDIB) {
    m_ultraCaps = flags;
    m_ultraMaxText = maxText;
    m_ultraMaxRTF = maxRTF;
    m_ultraMaxHTML = maxHTML;
    m_ultraMaxDIB = maxDIB;
}

// Enters each accepted type with null data, so the type is known before its contents are. Given
// public.png and an unlisted name, only the first is entered and the result is OK; a list with no
// accepted name gives a failure.
KResult RFBClipboard::setRichTypes(KArray* types) {
    // The names are the server's: they go into the log written out safely and cut short.
    KSmartPtr<KString> listed = types ? types->description() : nullptr;
    KSmartPtr<KString> shown = listed ? KString::stringWithUTF8String(logSafeText(listed.get()).c_str()) : nullptr;
    logMessage(kModule, this, kLogDebug, "rich types %K", static_cast<KObject*>(shown.get()));
    if (!types)
        return KResultFail;
    bool added = false;
    const uint64_t count = types->count();
    for (uint64_t i = 0; i < count; ++i) {
        KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i));
        if (!isAcceptedRichType(type))
            continue;
        setDataForType(type, nullptr);
        added = true;
    }
    return added ? KResultOK : KResultFail;
}

void RFBClipboard::setRichData(KString* type, KData* data) {
    // Clearing first means that afterwards the clipboard holds this one type alone, including none
    // of the entries made by setRichTypes.
    clear();
    setDataForType(type, data);
}

// Inflates the records named by flags and stores each as soon as it is complete, so a failure in a
// later record leaves the earlier ones in place.
KResult RFBClipboard::readUltraProvide(uint32_t flags, KInputStream* stream, int64_t compressedLength) {
    if (!stream || compressedLength < 0)
        return KResultInvalidArguments;
    KSmartPtr<KGUnZipStream> inflater = kNew<KGUnZipStream>(KCompressionFormatZlib);
    inflater->setSourceStream(stream);
    inflater->resetWithLength(compressedLength);
    const uint32_t formats[] = {RFBExtendedClipboardText, RFBExtendedClipboardRTF, RFBExtendedClipboardHTML,
                                RFBExtendedClipboardDIB};
    // The records carry no format of their own; position alone identifies them. With text and HTML
    // flagged, the first record is the text and the second the HTML, so changing this order would
    // store contents under the wrong format.
    for (uint32_t format : formats) {
        if (!(flags & format))
            continue;
        uint8_t head[4];
        KResult r = inflater->readFully(head, sizeof head, nullptr);
        if (r < 0)
            return r;
        const uint32_t length = KByteReader(head).u32be();
        // The length comes from the server and is tested before memory is set aside for it; a few
        // compressed bytes could otherwise ask for up to 4 GB.
        if (length > maximumUltraRecordLength) {
            logMessage(kModule, this, kLogWarn, "extended clipboard record of %u bytes is beyond the limit.",
                       unsigned(length));
            return KResultRFBInvalidServerData;
        }
        KSmartPtr<KMutableData> bytes = KMutableData::dataWithLength(length);
        if (!bytes || (length > 0 && !bytes->mutableBytes()))
            return KResultFail;
        if (length > 0) {
            r = inflater->readFully(bytes->mutableBytes(), length, nullptr);
            if (r < 0)
                return r;
        }
        const uint8_t* p = static_cast<const uint8_t*>(bytes->bytes());
        if (format == RFBExtendedClipboardText) {
            KSmartPtr<KString> text = textFromRecord(p, length);
            if (text)
                setString(text.get());
        } else if (format == RFBExtendedClipboardRTF) {
            KSmartPtr<KString> text = textFromRecord(p, length);
            if (text)
                setRTFString(text.get());
        } else if (format == RFBExtendedClipboardHTML) {
            setHTMLData(bytes.get());
        } else {
            setDIBData(bytes.get());
        }
    }
    return KResultOK;
}

KResult RFBClipboard::writeUltraProvide(uint32_t* flags, KSmartPtr<KMutableData>& data) {
    uint32_t wanted = 0;
    // Only formats the other side announced are considered, and none at all if its flags lack the
    // capabilities bit.
    if (m_ultraCaps & RFBExtendedClipboardCaps)
        wanted = m_ultraCaps & (RFBExtendedClipboardText | RFBExtendedClipboardRTF | RFBExtendedClipboardHTML |
                                RFBExtendedClipboardDIB);
    // A format bit is added only when its contents exist and a record was attempted. A bit without
    // a record would make the receiver read the next record under the wrong format.
    uint32_t sent = RFBExtendedClipboardProvide;
    KSmartPtr<KMutableData> compressed = KMutableData::mutableData();
    KSmartPtr<KDataOutputStream> sink = KDataOutputStream::initWithData(compressed.get());
    KSmartPtr<KGZipStream> deflater = kNew<KGZipStream>(KCompressionFormatZlib);
    deflater->setDestinationStream(sink.get());
    // Level 1 is zlib's fastest setting, trading size for speed.
    deflater->setCompressionLevel(1);
    // The content ends with a sync flush, not with the end of the zlib stream: libvncserver
    // (x11vnc) takes the end of the stream for an inflation error and drops the client, and
    // TigerVNC reads either form.
    deflater->setSyncFlush(true);
    KResult r = KResultOK;
    if (wanted & RFBExtendedClipboardText) {
        KSmartPtr<KString> text = string();
        if (text) {
            r = writeTextRecord(deflater.get(), text.get());
            sent |= RFBExtendedClipboardText;
        }
    }
    if (r >= 0 && (wanted & RFBExtendedClipboardRTF)) {
        KSmartPtr<KString> text = rtfString();
        if (text) {
            r = writeTextRecord(deflater.get(), text.get());
            sent |= RFBExtendedClipboardRTF;
        }
    }
    if (r >= 0 && (wanted & RFBExtendedClipboardHTML)) {
        KSmartPtr<KData> html = htmlData();
        if (html) {
            r = writeDataRecord(deflater.get(), html.get());
            sent |= RFBExtendedClipboardHTML;
        }
    }
    if (r >= 0 && (wanted & RFBExtendedClipboardDIB)) {
        KSmartPtr<KData> dib = dibData();
        if (dib) {
            r = writeDataRecord(deflater.get(), dib.get());
            sent |= RFBExtendedClipboardDIB;
        }
    }
    // finish must come before the buffer is handed over, as the deflater may still hold compressed
    // bytes back.
    if (r >= 0)
        r = deflater->finish();
    if (r < 0)
        return r;
    // Both outputs are set only on success, so after a failure the caller's flags and data are
    // unchanged.
    if (flags)
        *flags = sent;
    data = compressed;
    return KResultOK;
}

uint32_t RFBClipboard::ultraCapsData(KSmartPtr<KMutableData>& data, bool sizesWanted) {
    // The sizes go least significant byte first, as the servers read them.
    static const uint8_t size[4] = {0x00, 0x00, 0x10, 0x00};
    // Each size reads as 0x00100000, or 1048576 bytes. The two entries match the two formats
    // announced below, text and RTF; without sizesWanted the message keeps its eight bytes, all
    // zero.
    uint8_t bytes[8] = {};
    if (sizesWanted) {
        std::memcpy(bytes, size, 4);
        std::memcpy(bytes + 4, size, 4);
    }
    data = KMutableData::mutableDataWithBytes(bytes, sizeof bytes);
    return RFBExtendedClipboardCaps | RFBExtendedClipboardRequest | RFBExtendedClipboardNotify |
           RFBExtendedClipboardProvide | RFBExtendedClipboardText | RFBExtendedClipboardRTF;
}
