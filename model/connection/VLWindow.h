// The record of one remote window: a RemoteApp window or a graphics-pipeline surface of an RDP
// session. It keeps the window's identity, frame, show state, title, icon and margins, owns the
// layer that shows its picture and hands decoded video to that layer. The RDP session thread and
// the renderer's thread both reach it, so every operation takes the window's mutex.
#pragma once

#include "connection/MVLPWindowRenderer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KArray.h"
#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"

#include <cstdint>

K_CLASS_STATICS(VLWindow);

// The RemoteApp show-state values.
enum VLWindowShowState : int32_t {
    VLWindowShowStateHidden = 0,
    VLWindowShowStateMinimized = 2,
    VLWindowShowStateMaximized = 3,
    VLWindowShowStateNormal = 5,
};

struct VLWindowMargins {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class VLWindow : public KInherits<KObject, VLWindow_statics::typeNameVal> {
public:
    VLWindow();
    ~VLWindow() override;

    // The layer is a video-alpha layer over the frame buffer when videoAlpha is set, else a
    // frame-buffer layer over it when the window owns it, else a layer showing sharedSource.
    // Without a registered layer factory the window keeps its bookkeeping and has no layer.
    static KSmartPtr<VLWindow> windowWithID(int32_t windowID, RFBFramebuffer* frameBuffer, VLPLayer* sharedSource,
                                            bool ownsFrameBuffer, bool videoAlpha, float scale);

    int32_t windowID();
    KSmartPtr<VLPLayer> layer();
    KSmartPtr<KString> title();
    void setTitle(KString* title);
    KIntRect frame();
    void setFrame(KIntRect frame);
    KIntRect restoreFrame();
    int32_t showState();
    // True when a maximized window was shown normally again and got its saved frame back.
    bool setShowState(int32_t state);
    // True when the end of a move or size carried out a restore that waited for it.
    bool setMoveSizeInProgress(bool start);
    int32_t windowKind();
    void setWindowKind(int32_t kind);
    KSmartPtr<KBitmap> icon();
    void setIcon(KBitmap* icon);
    bool ownsFrameBuffer();
    float scale();
    KSmartPtr<RFBFramebuffer> frameBuffer();
    KIntSize frameBufferSize();
    void setFrameBufferSize(KIntSize size);
    // Whether the window's picture carries alpha that counts (its surface has an alpha plane);
    // a change is passed on to the window's layer.
    bool usesAlpha();
    void setUsesAlpha(bool usesAlpha);
    VLWindowMargins margins();
    void setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool hasMargins();
    bool rendererFlag();
    void setRendererFlag(bool flag);
    // Reads and clears the flag that a hidden window sets.
    bool takeNeedsUpdate();

    // Samples are KArray elements; kept until a window renderer is attached (only the last
    // array stays).
    void pushVideoSample(KArray* samples);
    KSmartPtr<KArray> pendingSamples();
    KSmartPtr<MVLPWindowRenderer> windowRenderer();
    void setWindowRenderer(MVLPWindowRenderer* renderer);
    void setContentRect(KIntRect rect);
    void setLayerRect(KIntRect rect);

private:
    KSmartPtr<RFBFramebuffer> frameBufferLocked();
    // The plain accessors: a copy of a member taken under m_mutex, an assignment made under it.
    template <class T>
    T guarded(const T& member) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return member;
    }
    template <class T, class V>
    void setGuarded(T& member, V value) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        member = value;
    }

    // Held around the calls into the window renderer and the layer, which take only their own
    // locks and never call back into the window.
    KRecursiveMutex m_mutex;
    int32_t m_windowID;
    KSmartPtr<MVLPWindowRenderer> m_windowRenderer;
    KSmartPtr<VLPLayer> m_layer;
    KSmartPtr<KString> m_title;
    KIntRect m_frame;
    KIntRect m_restoreFrame;
    int32_t m_showState;
    int32_t m_windowKind;
    KSmartPtr<KBitmap> m_icon;
    bool m_ownsFrameBuffer;
    KSmartPtr<RFBFramebuffer> m_ownFrameBuffer;  // the picture of a window that owns it
    KIntRect m_contentRect;
    int32_t m_contentUpdateState;
    bool m_rendererFlag;
    KSmartPtr<KArray> m_pendingSamples;
    KIntRect m_layerRect;
    KIntSize m_frameBufferSize;
    VLWindowMargins m_margins;
    float m_scale;
    bool m_moveSizeInProgress;
    bool m_restorePending;
    bool m_needsUpdate;
    bool m_usesAlpha = false;
};
