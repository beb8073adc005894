/*
 * Fills a table of VA-API function pointers from four shared libraries opened at run time. The
 * libraries are loaded first, then the optional GLX and X11 groups are linked and marked by flags,
 * and the required functions come last and decide the result. A caller must check that result, and
 * the flag before using an optional group, because a failed call can leave the table partly
 * filled.
 */
#include "video/KVALoader.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "system/KDLL.h"

#include <cstring>

namespace {

const char kModule[] = "VALoader";

// Writes the slot even when the symbol is missing, so a failed lookup leaves null there rather
// than an older pointer.
template <class F>
bool link(KDLL* library, const char* name, F* slot) {
    void* found = library->symbol(KString::stringWithUTF8String(name));
    *slot = reinterpret_cast<F>(found);
    return found != nullptr;
}

}  // namespace

KResult loadVAFunctions(KVAFunctions* table) {
    static const char* const kLibraries[4] = {"libva.so", "libva-x11.so", "libva-glx.so", "libva-drm.so"};
    return loadVAFunctionsFrom(table, kLibraries);
}

KResult loadVAFunctionsFrom(KVAFunctions* table, const char* const libraries[4]) {
    if (!table)
        return KResultFail;
    KSmartPtr<KDLL> dll[4];
    // All four libraries must open, including the X11 and GLX ones whose functions are optional.
    // The table has not been touched yet when this fails.
    for (int i = 0; i < 4; i++) {
        dll[i] = KDLL::create();
        if (!dll[i] || dll[i]->load(KString::stringWithUTF8String(libraries[i])) != KResultOK)
            return KResultFail;
    }
    // These handles end with the function, so the pointers in the table depend on the libraries
    // staying loaded afterwards.
    KDLL* va = dll[0];
    KDLL* x11 = dll[1];
    KDLL* glx = dll[2];
    KDLL* drm = dll[3];

    // The chain stops at the first missing name and leaves later slots as they were. If
    // vaCopySurfaceGLX is missing, vaCreateSurfaceGLX is already set, so the flag is the thing to
    // test, not a single pointer.
    table->hasGLX = false;
    if (!link(glx, "vaCreateSurfaceGLX", &table->vaCreateSurfaceGLX))
        logMessage(kModule, nullptr, kLogDebug, "Can not link vaproc drm: vaCreateSurfaceGLX");
    else if (!link(glx, "vaCopySurfaceGLX", &table->vaCopySurfaceGLX))
        logMessage(kModule, nullptr, kLogDebug, "Can not link vaproc drm: vaCopySurfaceGLX");
    else if (!link(glx, "vaDestroySurfaceGLX", &table->vaDestroySurfaceGLX))
        logMessage(kModule, nullptr, kLogDebug, "Can not link vaproc drm: vaDestroySurfaceGLX");
    else
        table->hasGLX = true;

    table->hasX11 = false;
    if (!link(x11, "vaPutSurface", &table->vaPutSurface))
        logMessage(kModule, nullptr, kLogDebug, "Can not link vaproc x11: vaPutSurface");
    else if (!link(x11, "vaGetDisplay", &table->vaGetDisplay))
        logMessage(kModule, nullptr, kLogDebug, "Can not link vaproc x11: vaGetDisplay");
    else
        table->hasX11 = true;

    struct Core {
        KDLL* library;
        const char* name;
        bool found;
    };
    // Each lookup runs while the array is being built, so all the required slots are written
    // before the first result is checked.
    const Core core[] = {
        {va, "vaUnmapBuffer", link(va, "vaUnmapBuffer", &table->vaUnmapBuffer)},
        {va, "vaDeriveImage", link(va, "vaDeriveImage", &table->vaDeriveImage)},
        {va, "vaMapBuffer", link(va, "vaMapBuffer", &table->vaMapBuffer)},
        {va, "vaDestroyImage", link(va, "vaDestroyImage", &table->vaDestroyImage)},
        {va, "vaInitialize", link(va, "vaInitialize", &table->vaInitialize)},
        {va, "vaTerminate", link(va, "vaTerminate", &table->vaTerminate)},
        {drm, "vaGetDisplayDRM", link(drm, "vaGetDisplayDRM", &table->vaGetDisplayDRM)},
        {va, "vaMaxNumImageFormats", link(va, "vaMaxNumImageFormats", &table->vaMaxNumImageFormats)},
        {va, "vaCreateImage", link(va, "vaCreateImage", &table->vaCreateImage)},
        {va, "vaQueryImageFormats", link(va, "vaQueryImageFormats", &table->vaQueryImageFormats)},
        {va, "vaAcquireBufferHandle", link(va, "vaAcquireBufferHandle", &table->vaAcquireBufferHandle)},
        {va, "vaExportSurfaceHandle", link(va, "vaExportSurfaceHandle", &table->vaExportSurfaceHandle)},
        {va, "vaSyncSurface", link(va, "vaSyncSurface", &table->vaSyncSurface)},
        {va, "vaDestroySurfaces", link(va, "vaDestroySurfaces", &table->vaDestroySurfaces)},
        {va, "vaCreateSurfaces", link(va, "vaCreateSurfaces", &table->vaCreateSurfaces)},
    };
    // Reports the first missing function in table order and stops there, so the log may not name
    // others that are missing too.
    for (const Core& c : core) {
        if (!c.found) {
            logMessage(kModule, nullptr, kLogDebug, "Can not link vaproc%s: %s", c.library == drm ? " drm" : "",
                       c.name);
            return KResultFail;
        }
    }
    return KResultOK;
}
