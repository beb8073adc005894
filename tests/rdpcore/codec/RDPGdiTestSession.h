// A renderer over a context of its own (settings, update tables, cache set) for the renderer's tests.
#pragma once

#include "RDPCache.h"
#include "RDPGdi.h"
#include "RDPGdiGraphics.h"

#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"
#include "rdpUpdate.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A context with settings and update tables, and a renderer made over it.
struct GdiSession {
    rdpSettings settings;
    rdpUpdate update;
    rdpContext context;
    rdpCache cache;
    rdpGdi* gdi = nullptr;

    GdiSession(uint32_t width, uint32_t height, uint32_t depth, uint32_t flags) {
        settings.desktopWidth = width;
        settings.desktopHeight = height;
        settings.colorDepth = depth;
        context.settings = &settings;
        context.update = &update;
        caches_init(&cache, &settings, &context);
        context.cache = &cache;
        gdi = rdpGdi::create(&context, flags);
        context.gdi = gdi;
    }
    ~GdiSession() {
        if (gdi)
            gdi->release();
        caches_free(&cache);
    }
    // Through the handlers the renderer bound: the bitmap cache decodes and paints each rectangle.
    bool bitmapUpdate(const BITMAP_DATA* rects, uint32_t count) {
        context.updateError = 0;
        const BITMAP_UPDATE record{count, rects};
        update.BitmapUpdate.call(&record);
        return context.updateError == 0;
    }
    GdiSession(const GdiSession&) = delete;
    GdiSession& operator=(const GdiSession&) = delete;

    uint32_t pixel(int x, int y) const {
        const uint8_t* p = gdi->primaryBuffer + (size_t(y) * gdi->width + x) * gdi->bytesPerPixel;
        uint32_t v = 0;
        std::memcpy(&v, p, size_t(gdi->bytesPerPixel));
        return v;
    }
    size_t frameBytes() const { return size_t(gdi->width) * gdi->height * gdi->bytesPerPixel; }
    void fill(uint8_t byte) const { std::memset(gdi->primaryBuffer, byte, frameBytes()); }
    std::vector<uint8_t> snapshot() const { return {gdi->primaryBuffer, gdi->primaryBuffer + frameBytes()}; }
    gdi_invalid_tracker* tracker() const { return gdi->primary->hdc->hwnd; }
};
