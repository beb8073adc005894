// The clipboard contents of RDP sessions: the shared clipboard model that knows the clipboard
// channel's format ids (RDPClipboardChannel.h) and converts between their wire forms (UTF-16
// text with CR LF line ends, DIB, Windows "HTML Format", RTF) and the model's types.
//
// A clipboard made from a server's format list holds promises and the one format that will be
// asked for; a request clipboard holds the format the server asked for, and the application
// fills it. Reference counted; no lock of its own.
#pragma once

#include "RDPChannelEvent.h"

#include "connection/VLClipboard.h"
#include "core/KData.h"

#include <cstdint>
#include <vector>

K_CLASS_STATICS(RDPClipboard);

class RDPClipboard : public KInherits<VLClipboard, RDPClipboard_statics::typeNameVal> {
public:
    RDPClipboard();
    ~RDPClipboard() override;

    // A new, empty clipboard.
    KSmartPtr<KObject> copy() override;

    // The list's known ids become promises; the richest of them is chosen. 0.
    int32_t setFromFormatList(const CliprdrFormatListEvent* event);
    // The chosen format, or one chosen from the model's first type; 0 when none fits.
    uint32_t format();
    void setFormat(uint32_t format);
    // Stores the response's data under the chosen format's type. 0 (also when the data could not
    // be converted), -1 for a chosen format that is not supported.
    int32_t setFromDataResponse(const CliprdrDataResponseEvent* event);
    // The ids to announce for the model's types; valid until the next call.
    const uint32_t* formatIds(uint32_t* count);
    // A request for the server's format: its type as a promise, the format chosen. 0, or -1 for
    // an unsupported id.
    int32_t initWithRequestedFormat(uint32_t format);
    // The bytes of a response in the format; null when the model has none.
    KSmartPtr<KData> dataForFormat(uint32_t format);

    int32_t formatBits() const { return m_formatBits; }

    // A BMP file of a DIB: the 14-byte file header, its pixel offset taken from the DIB's own
    // header (its size, BI_BITFIELDS masks, the colour table). Null for a DIB too short for its
    // header or whose header does not fit its data.
    static KSmartPtr<KData> bmpFromDIB(const uint8_t* dib, size_t length);
    // A PNG file as a DIB: a 40-byte info header, 32 bits a pixel (BGRA, alpha not premultiplied),
    // bottom-up rows. Null for data that is not a PNG the image decoder can read.
    static KSmartPtr<KData> dibFromPNG(KData* png);

private:
    bool setPromiseForFormat(uint32_t format);

    int32_t m_formatBits = 0;
    bool m_formatChosen = false;
    uint32_t m_chosenFormat = 0;
    std::vector<uint32_t> m_announcedIds;
};
