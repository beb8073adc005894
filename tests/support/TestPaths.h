// Where the tests find the files of the checkout and the helper programs of the build. Only
// TestPaths.cpp is compiled with these absolute paths: every other test object is then the same
// in any checkout, and the compiler cache gives a clone in another folder what an earlier build
// of the same sources compiled.
#pragma once

namespace testpaths {

const char* sourceDirectory();  // tests/
const char* dataDirectory();    // tests/data
const char* peersDirectory();   // tests/peers (VELMORA_PEERS_DIR overrides it where the tests read it)

// The programs the build makes for the tests; empty in a target that does not build them.
const char* velmoraExecutable();
const char* vncsnapshotExecutable();
const char* keyboardprobeExecutable();
const char* crashprobeExecutable();
const char* hardwareVideoStandin();
const char* vunekudpbridgeExecutable();
// A library with a QHeaderView::setBottomToTop(bool) of its own (standins/HeaderBottomToTopStandIn.cpp).
const char* headerBottomToTopStandin();
const char* asanSuppressions();
const char* lsanSuppressions();

}  // namespace testpaths
