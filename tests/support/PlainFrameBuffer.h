// A frame buffer with no back end behind it: a state manager's bookkeeping, or a frame buffer a
// back end does not own.
#pragma once

#include "scene/KGLFrameBuffer.h"

K_CLASS_STATICS(PlainFrameBuffer);
class PlainFrameBuffer : public KInherits<KGLFrameBuffer, PlainFrameBuffer_statics::typeNameVal> {
public:
    KResult createWithOptions(bool, bool) override { return 0; }
    KResult attachColorTexture(KGLTexture*) override { return 0; }
    KResult detachColorTexture(KGLTexture*) override { return 0; }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
};
