// What a GL context tells the scene graph: its back end, viewport and scales (the display
// parameters) and its table of GL functions.
#pragma once

#include "scene/KGLFunctions.h"

#include "core/KObject.h"
#include "core/KRect.h"

K_CLASS_STATICS(KGLContext);

enum KGLBackEndKind : int32_t {
    KGLBackEndOpenGL = 0,
    KGLBackEndDirect3D9 = 1,
    KGLBackEndDirect3D11 = 2,
    KGLBackEndMetal = 3
};

struct KGLDisplayParameters {
    int32_t backEndKind = KGLBackEndOpenGL;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    // 1 asks for a software renderer.
    int32_t reserved = 0;
    int32_t displayMode = 1;
    float contentScale = 1.0f;
    float guiScale = 1.0f;
    float thirdScale = 1.0f;
    KRect viewport{0, 0, 0, 0};
    // Their roles belong to the contexts' users; cleared by reset.
    bool flags[4] = {false, false, false, false};

    void reset() { *this = KGLDisplayParameters(); }
    void init(int32_t api, int32_t major, int32_t minor, int32_t software, int32_t mode, float content, float gui,
              float third, const bool newFlags[4]) {
        reset();
        backEndKind = api;
        majorVersion = major;
        minorVersion = minor;
        reserved = software;
        displayMode = mode;
        contentScale = content;
        guiScale = gui;
        thirdScale = third;
        for (int i = 0; i < 4; ++i)
            flags[i] = newFlags[i];
    }
};

class KGLContext : public KInherits<KObject, KGLContext_statics::typeNameVal> {
public:
    // The table is borrowed and must outlive the context.
    explicit KGLContext(const KGLFunctions* functions = nullptr) : m_functions(functions) {}
    const KGLFunctions* functions() const { return m_functions; }
    // The native handles of this context for a hardware video decoder (a KVideoAdapterContext of
    // the OpenGL back end, retained), or null where the context has none to give.
    virtual KSmartPtr<KObject> adapterContext() { return nullptr; }
    void setContextInfo(const KGLDisplayParameters& info) { contextInfo = info; }
    KGLDisplayParameters contextInfo;

private:
    const KGLFunctions* m_functions;
};
