// The display side of an RDP session: the GDI renderer's frame buffer as the bitmap of the
// connection's RFBFramebuffer, which the session renderer's frame-buffer layer shows.
//
// RDPFrameSource is what the wrapping reads: the size, depth, pixel format and pixels of the
// renderer's frame buffer, and the rectangles its drawing changed since the server began its
// last paint. KBitmapRDPGDI reads the source's geometry on every call, so it follows the
// renderer's resizes without copying a pixel. Everything here runs on the connection thread,
// except that the session renderer reads the pixels under the frame buffer's mutex.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"
#include "imaging/KBitmap.h"

#include <cstdint>
#include <vector>

K_CLASS_STATICS(RDPFrameSource);

class RDPFrameSource : public KInherits<KObject, RDPFrameSource_statics::typeNameVal> {
public:
    ~RDPFrameSource() override = default;

    virtual int32_t frameWidth() = 0;
    virtual int32_t frameHeight() = 0;
    virtual int32_t frameBitsPerPixel() = 0;
    // The pixel format word of the frame buffer (FORMAT_XRGB32 and its twins).
    virtual uint32_t frameFormat() = 0;
    // Rows top-down, width x bytes per pixel apart; null when there is no frame buffer.
    virtual uint8_t* framePixels() = 0;

    // Forgets the changed rectangles (the server begins a paint).
    virtual void resetInvalid() = 0;
    // The rectangles changed since the last reset, in the frame buffer's coordinates.
    virtual void invalidRects(std::vector<KIntRect>* rects) = 0;
    // A frame buffer of the new size; false when it could not be made.
    virtual bool resizeFrame(int32_t width, int32_t height) = 0;
    virtual void frameMarker() {}
    // Lets go of the renderer before the session it belongs to goes; the source then has no
    // frame buffer.
    virtual void detach() {}
};

struct rdpContext;
struct rdpGdi;

K_CLASS_STATICS(RDPGdiFrameSource);

// The GDI renderer of one attempt as a frame source.
class RDPGdiFrameSource : public KInherits<RDPFrameSource, RDPGdiFrameSource_statics::typeNameVal> {
public:
    // A renderer for the context (rdpGdi::create with the format flags), stored in the context's
    // renderer slot; null when it cannot be made.
    static KSmartPtr<RDPGdiFrameSource> sourceForContext(rdpContext* context, uint32_t flags);
    // Takes over the caller's reference to the renderer.
    explicit RDPGdiFrameSource(rdpGdi* gdi);
    ~RDPGdiFrameSource() override;

    rdpGdi* gdi() const { return m_gdi; }

    int32_t frameWidth() override;
    int32_t frameHeight() override;
    int32_t frameBitsPerPixel() override;
    uint32_t frameFormat() override;
    uint8_t* framePixels() override;
    void resetInvalid() override;
    void invalidRects(std::vector<KIntRect>* rects) override;
    bool resizeFrame(int32_t width, int32_t height) override;
    void frameMarker() override;
    void detach() override;

private:
    rdpGdi* m_gdi;
};

K_CLASS_STATICS(KBitmapRDPGDI);

class KBitmapRDPGDI : public KInherits<KBitmap, KBitmapRDPGDI_statics::typeNameVal> {
public:
    // The format is taken from the source's pixel format now.
    explicit KBitmapRDPGDI(RDPFrameSource* source);
    ~KBitmapRDPGDI() override;

    // The bitmap format of a frame-buffer pixel format word; KBitmapFormatUnset for one the
    // viewer cannot show.
    static int32_t bitmapFormatOfFrameFormat(uint32_t frameFormat);

    RDPFrameSource* source() const { return m_source.get(); }

    // The renderer owns the size: resizing does nothing and gives the current size's result.
    KResult resize(int64_t width, int64_t height) override;
    int64_t bytesPerPixel() override;
    int64_t bytesPerRow() override;
    uint8_t* rowPointer(int64_t row) override;
    uint8_t* pixels() override;
    KIntSize size() override;
    int64_t bufferLength() override;

private:
    KSmartPtr<RDPFrameSource> m_source;
};
