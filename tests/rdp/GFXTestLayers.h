// The layers a graphics-pipeline session of the tests draws into, shared by the test files of
// the binary: the layer factory, registered once, hands every session the one video layer, which
// keeps each picture it is given, frame-buffer layers over the session's canvas, and shared
// layers (a monitor's part of another frame-buffer layer's canvas).
#pragma once

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPLayerFactory.h"
#include "connection/MVLPVideoLayer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KClassFactory.h"
#include "media/KMediaSample.h"

#include <mutex>
#include <thread>
#include <vector>

namespace gfxtest {

K_CLASS_STATICS(GFXTestFrameBufferLayer);
K_CLASS_STATICS(GFXTestSharedLayer);
K_CLASS_STATICS(GFXTestVideoLayer);
K_CLASS_STATICS(GFXTestLayerFactory);

class GFXTestFrameBufferLayer
    : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, GFXTestFrameBufferLayer_statics::typeNameVal> {
public:
    explicit GFXTestFrameBufferLayer(RFBFramebuffer* canvas) : m_canvas(canvas) {}
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_canvas; }
    // Keeps each rectangle the session marks as changed, and whether the frame buffer's mutex
    // was free for another thread then (the render thread takes it under the render manager's
    // lock, which a real layer takes here).
    void invalidateRect(KIntRect rect) override {
        bool free = false;
        if (m_canvas)
            std::thread([&] {
                if ((free = m_canvas->mutex().tryLock()))
                    m_canvas->mutex().unlock();
            }).join();
        std::lock_guard<std::mutex> lock(mutex);
        invalidated.push_back(rect);
        frameBufferFree.push_back(free);
    }
    std::mutex mutex;
    std::vector<KIntRect> invalidated;
    std::vector<bool> frameBufferFree;

private:
    KSmartPtr<RFBFramebuffer> m_canvas;
    KIntRect m_frame{0, 0, 0, 0};
};

// Shows `source` with a source rectangle of its own; keeps the rectangles it is told are stale.
class GFXTestSharedLayer : public KInherits<GFXTestFrameBufferLayer, GFXTestSharedLayer_statics::typeNameVal> {
public:
    explicit GFXTestSharedLayer(VLPLayer* shown) : KInherits(canvasOf(shown)), source(shown) {}
    static RFBFramebuffer* canvasOf(VLPLayer* layer) {
        MVLPFrameBufferLayer* shown = layer ? kQueryClass<MVLPFrameBufferLayer>(layer) : nullptr;
        return shown ? shown->frameBuffer().get() : nullptr;
    }
    KIntRect sourceRect() override { return m_sourceRect; }
    void setSourceRect(KIntRect rect) override { m_sourceRect = rect; }
    KSmartPtr<VLPLayer> source;

private:
    KIntRect m_sourceRect{0, 0, 0, 0};
};

// Keeps every picture the session hands over, with the frame it was given.
class GFXTestVideoLayer
    : public KInheritsImplements1<VLPLayer, MVLPVideoLayer, GFXTestVideoLayer_statics::typeNameVal> {
public:
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }
    int32_t pushSample(KObject* sample, KIntRect frame) override {
        std::lock_guard<std::mutex> lock(mutex);
        samples.emplace_back(kQueryClass<KMediaSample>(sample));
        frames.push_back(frame);
        return 0;
    }
    std::mutex mutex;
    std::vector<KSmartPtr<KMediaSample>> samples;
    std::vector<KIntRect> frames;

private:
    KIntRect m_frame{0, 0, 0, 0};
};

inline KSmartPtr<GFXTestVideoLayer>& videoLayer() {
    static KSmartPtr<GFXTestVideoLayer> layer = kNew<GFXTestVideoLayer>();
    return layer;
}

class GFXTestLayerFactory
    : public KInheritsImplements1<KObject, MVLPLayerFactory, GFXTestLayerFactory_statics::typeNameVal> {
public:
    KSmartPtr<VLPLayer> layerWithFramebuffer(RFBFramebuffer* frameBuffer) override {
        return kNew<GFXTestFrameBufferLayer>(frameBuffer);
    }
    KSmartPtr<VLPLayer> sharedLayerWithFrameBufferLayer(VLPLayer* source) override {
        return kNew<GFXTestSharedLayer>(source);
    }
    KSmartPtr<VLPLayer> videoAlphaLayerWithFramebuffer(RFBFramebuffer* frameBuffer) override {
        return kNew<GFXTestFrameBufferLayer>(frameBuffer);
    }
    KSmartPtr<VLPLayer> videoLayer() override { return gfxtest::videoLayer(); }
};

// Registers the factory once for the binary.
inline void registerTestLayers() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (factory->indexOfName(true, GFXTestLayerFactory_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(GFXTestLayerFactory_statics::typeNameVal,
                                             MVLPLayerFactory_statics::typeNameVal, kCreateObject<GFXTestLayerFactory>,
                                             0);
}

}  // namespace gfxtest
