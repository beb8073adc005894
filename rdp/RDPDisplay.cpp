/*
 * Wraps a frame source as a bitmap without owning any pixels. Size, depth and address are asked of
 * the source on each call, while the format is fixed at construction. Without a source the bitmap
 * is empty.
 */
#include "RDPDisplay.h"

#include "RDPColor.h"

KBitmapRDPGDI::KBitmapRDPGDI(RDPFrameSource* source) : m_source(source) {
    setFormat(source ? bitmapFormatOfFrameFormat(source->frameFormat()) : int32_t(KBitmapFormatUnset));
}

KBitmapRDPGDI::~KBitmapRDPGDI() = default;

int32_t KBitmapRDPGDI::bitmapFormatOfFrameFormat(uint32_t frameFormat) {
    switch (frameFormat) {
    case FORMAT_XRGB32:
        return KBitmapFormatBGRA32;
    case FORMAT_XBGR32:
        return KBitmapFormatRGBA32;
    case FORMAT_RGB565:
        return KBitmapFormatRGB565;
    case FORMAT_RGB555:
        return KBitmapFormatRGB555;
    default:
        return KBitmapFormatUnset;
    }
}

// The requested size is ignored; success only means that pixels exist.
KResult KBitmapRDPGDI::resize(int64_t, int64_t) {
    return m_source && m_source->framePixels() ? KResultOK : KResultFail;
}

int64_t KBitmapRDPGDI::bytesPerPixel() { return m_source ? m_source->frameBitsPerPixel() / 8 : 0; }

// Rows have no padding: 1920 pixels at 32 bits give 7680 bytes.
int64_t KBitmapRDPGDI::bytesPerRow() { return m_source ? int64_t(m_source->frameWidth()) * bytesPerPixel() : 0; }

uint8_t* KBitmapRDPGDI::rowPointer(int64_t row) {
    uint8_t* base = pixels();
    // The row is not range-checked; callers keep it below the height.
    return base ? base + row * bytesPerRow() : nullptr;
}

uint8_t* KBitmapRDPGDI::pixels() { return m_source ? m_source->framePixels() : nullptr; }

KIntSize KBitmapRDPGDI::size() {
    if (!m_source)
        return KIntSize{0, 0};
    return KIntSize{int64_t(m_source->frameWidth()), int64_t(m_source->frameHeight())};
}

int64_t KBitmapRDPGDI::bufferLength() {
    // -1 tells a missing frame buffer from one of zero size.
    if (!pixels())
        return -1;
    const KIntSize s = size();
    return s.width * s.height * bytesPerPixel();
}
