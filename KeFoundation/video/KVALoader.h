// VA-API opened at run time: the table of the VA functions the hardware decoder and its
// pictures call. Nothing links libva; a machine without it simply has no hardware decoding.
#pragma once

#include "core/KResult.h"

#include <va/va.h>
#include <va/va_drmcommon.h>

struct KVAFunctions {
    VAStatus (*vaDestroySurfaces)(VADisplay, VASurfaceID*, int) = nullptr;
    VAStatus (*vaCreateSurfaces)(VADisplay, unsigned int, unsigned int, unsigned int, VASurfaceID*, unsigned int,
                                 VASurfaceAttrib*, unsigned int) = nullptr;
    VAStatus (*vaDeriveImage)(VADisplay, VASurfaceID, VAImage*) = nullptr;
    VAStatus (*vaMapBuffer)(VADisplay, VABufferID, void**) = nullptr;
    VAStatus (*vaUnmapBuffer)(VADisplay, VABufferID) = nullptr;
    VAStatus (*vaDestroyImage)(VADisplay, VAImageID) = nullptr;
    VAStatus (*vaInitialize)(VADisplay, int*, int*) = nullptr;
    VADisplay (*vaGetDisplay)(void*) = nullptr;
    VADisplay (*vaGetDisplayDRM)(int) = nullptr;
    VAStatus (*vaTerminate)(VADisplay) = nullptr;
    void* vaPutSurface = nullptr;
    int (*vaMaxNumImageFormats)(VADisplay) = nullptr;
    VAStatus (*vaCreateImage)(VADisplay, VAImageFormat*, int, int, VAImage*) = nullptr;
    VAStatus (*vaQueryImageFormats)(VADisplay, VAImageFormat*, int*) = nullptr;
    VAStatus (*vaAcquireBufferHandle)(VADisplay, VABufferID, VABufferInfo*) = nullptr;
    VAStatus (*vaExportSurfaceHandle)(VADisplay, VASurfaceID, uint32_t, uint32_t, void*) = nullptr;
    VAStatus (*vaSyncSurface)(VADisplay, VASurfaceID) = nullptr;
    void* vaCreateSurfaceGLX = nullptr;
    void* vaDestroySurfaceGLX = nullptr;
    void* vaCopySurfaceGLX = nullptr;
    bool hasGLX = false;
    bool hasX11 = false;
};

// 0 when every function but the GLX and X11 ones was found; -1 (logged for a missing function,
// silent for a missing library) otherwise. The libraries stay loaded for the process's life.
KResult loadVAFunctions(KVAFunctions* table);
// The same from other libraries, in the order libva, libva-x11, libva-glx, libva-drm (tests).
KResult loadVAFunctionsFrom(KVAFunctions* table, const char* const libraries[4]);
