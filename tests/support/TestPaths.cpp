#include "TestPaths.h"

#ifndef VELMORA_TESTS_SOURCE
#error "VELMORA_TESTS_SOURCE names the tests' folder (tests/CMakeLists.txt sets it on this file)"
#endif

namespace testpaths {

const char* sourceDirectory() { return VELMORA_TESTS_SOURCE; }
const char* dataDirectory() { return VELMORA_TESTS_SOURCE "/data"; }
const char* peersDirectory() { return VELMORA_TESTS_SOURCE "/peers"; }
const char* asanSuppressions() { return VELMORA_TESTS_SOURCE "/asan.supp"; }
const char* lsanSuppressions() { return VELMORA_TESTS_SOURCE "/lsan.supp"; }

#ifdef VELMORA_EXECUTABLE
const char* velmoraExecutable() { return VELMORA_EXECUTABLE; }
const char* vncsnapshotExecutable() { return VELMORA_VNCSNAPSHOT; }
const char* keyboardprobeExecutable() { return VELMORA_KEYBOARDPROBE; }
const char* crashprobeExecutable() { return VELMORA_CRASHPROBE; }
const char* hardwareVideoStandin() { return VELMORA_HW_STANDIN; }
const char* vunekudpbridgeExecutable() { return VELMORA_VUNEKUDPBRIDGE; }
const char* headerBottomToTopStandin() { return VELMORA_HEADER_STANDIN; }
#else
const char* velmoraExecutable() { return ""; }
const char* vncsnapshotExecutable() { return ""; }
const char* keyboardprobeExecutable() { return ""; }
const char* crashprobeExecutable() { return ""; }
const char* hardwareVideoStandin() { return ""; }
const char* vunekudpbridgeExecutable() { return ""; }
const char* headerBottomToTopStandin() { return ""; }
#endif

}  // namespace testpaths
