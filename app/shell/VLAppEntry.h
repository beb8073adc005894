// The program's entry: the process environment for Qt, the framework's crash reporter and
// logger, the run of the application (data folder, single instance, Qt application, services,
// event loop) and the shut-down in a fixed order.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <set>
#include <string>
#include <vector>

class KArray;
class KCommandLine;
class KString;
class VLQApplication;

struct VLEGLProbe {
    int status = -1;  // 0 when a display and EGL could be opened
    bool vendorIsNVIDIA = false;
    bool canMakeContext = false;
};

// The compiled-in Qt resources: icons, interface images and the credits page.
void registerAppResources();

// The whole process: returns the exit status.
int velmoraMain(int argc, char** argv);

// Runs the application; the event loop's result, or 0 when another instance took over. The
// Qt application object, once made, goes to `application` (the caller releases it).
int runApplication(int argc, char** argv, KSmartPtr<VLQApplication>& application, KCommandLine* commandLine);

// Keeps the GL driver its display loaded in the process until releaseEGLProbeDriver, so that
// Qt's EGL display, opened next, finds it loaded. Its own display starts none of the software
// rasteriser's threads and no shader cache; LP_NUM_THREADS and MESA_SHADER_CACHE_DISABLE are
// as they were once it returns.
VLEGLProbe probeEGLIntegration();
// Lets the driver the probe loaded go (once Qt's EGL display holds it, or when Qt will not use EGL).
void releaseEGLProbeDriver();
// Mesa's software rasteriser starts two pools of as many threads as the machine has cores for
// every GL display it opens. A session draws the changed rectangles of a texture, which two
// threads do as fast with far fewer threads to start, wake and keep: unless the user chose a
// number (LP_NUM_THREADS), it gets two. Before any GL display is opened.
void limitSoftwareRasterizerThreads();
// Before the Qt application exists, as the web engine requires. Looks in the libraries the
// program has loaded first, loading one only where none of them holds the scheme's class.
void registerWebEngineScheme(const char* scheme);
// The same from the first of these libraries that opens; without one, "failed to install web
// scheme." is logged.
void registerWebEngineSchemeFrom(const std::vector<const char*>& libraries, const char* scheme);
// The shared objects the process has loaded, by path.
std::set<std::string> loadedSharedObjectPaths();
// The value of the last "--appcast?VALUE" argument, or null.
KSmartPtr<KString> appcastLocationFromArguments(KArray* arguments);
void setApplicationWindowIcons();
std::string currentUserName();
// The program path, "-nocrashhandler", the other process arguments, then "-platform" "xcb"
// unless an argument is exactly "-platform".
std::vector<std::string> qtArgumentVector(int argc, char** argv);
// The single-instance socket: "com.kestal.velmoralinux.socket.<user>" in the user's private
// runtime folder; null when there is none.
KSmartPtr<KString> instanceSocketPath();
// The value of QTWEBENGINE_CHROMIUM_FLAGS: the sandbox stays on unless the process runs as
// root, where the web engine cannot start with it.
const char* webEngineFlagsForUser(bool isRoot);
