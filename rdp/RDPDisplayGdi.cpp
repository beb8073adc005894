/*
 * Reads geometry, pixels and changed rectangles straight from the GDI renderer. The source owns
 * one reference to it, given up in detach(), after which the accessors fall back to an empty
 * frame.
 */
#include "RDPDisplay.h"

#include "RDPGdi.h"
#include "RDPGdiGraphics.h"
#include "rdpInstance.h"

KSmartPtr<RDPGdiFrameSource> RDPGdiFrameSource::sourceForContext(rdpContext* context, uint32_t flags) {
    if (!context)
        return nullptr;
    rdpGdi* gdi = rdpGdi::create(context, flags);
    if (!gdi)
        return nullptr;
    // The context's pointer carries no reference of its own.
    context->gdi = gdi;
    // The source holds the one reference create gave.
    return kNew<RDPGdiFrameSource>(gdi);
}

RDPGdiFrameSource::RDPGdiFrameSource(rdpGdi* gdi) : m_gdi(gdi) {}

RDPGdiFrameSource::~RDPGdiFrameSource() { detach(); }

void RDPGdiFrameSource::detach() {
    rdpGdi* gdi = m_gdi;
    // Cleared before the release, so a second detach(), such as the destructor's, does nothing.
    m_gdi = nullptr;
    if (gdi)
        gdi->release();
}

int32_t RDPGdiFrameSource::frameWidth() { return m_gdi && m_gdi->primaryBuffer ? m_gdi->width : 0; }

int32_t RDPGdiFrameSource::frameHeight() { return m_gdi && m_gdi->primaryBuffer ? m_gdi->height : 0; }

// The fallback depth of 32 matches the fallback format below.
int32_t RDPGdiFrameSource::frameBitsPerPixel() { return m_gdi ? m_gdi->bytesPerPixel * 8 : 32; }

uint32_t RDPGdiFrameSource::frameFormat() { return m_gdi ? m_gdi->format : FORMAT_XRGB32; }

uint8_t* RDPGdiFrameSource::framePixels() { return m_gdi ? m_gdi->primaryBuffer : nullptr; }

void RDPGdiFrameSource::resetInvalid() {
    if (m_gdi && m_gdi->primary)
        gdi_invalid_reset(m_gdi->primary->hdc);
}

void RDPGdiFrameSource::invalidRects(std::vector<KIntRect>* rects) {
    // Emptied first, so the early returns report no changes rather than old ones.
    rects->clear();
    if (!m_gdi || !m_gdi->primary || !m_gdi->primary->hdc)
        return;
    const gdi_invalid_tracker* tracker = m_gdi->primary->hdc->hwnd;
    if (!tracker || !tracker->cinvalid)
        return;
    // Bounded by the array's capacity: a count of 40 with room for 32 reads 32 entries.
    const int32_t count = tracker->count < tracker->capacity ? tracker->count : tracker->capacity;
    for (int32_t i = 0; i < count; i++) {
        const gdi_region& r = tracker->cinvalid[i];
        // Rectangles without area are left out.
        if (r.w > 0 && r.h > 0)
            rects->push_back(KIntRect{r.x, r.y, r.w, r.h});
    }
}

bool RDPGdiFrameSource::resizeFrame(int32_t width, int32_t height) { return m_gdi && m_gdi->resize(width, height); }

void RDPGdiFrameSource::frameMarker() {
    if (m_gdi)
        m_gdi->frameMarker();
}
