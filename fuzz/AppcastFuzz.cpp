// Feeds arbitrary bytes to the updater's appcast reader. Whatever it answers must hold together:
// an offer without an error has its version text, and an error is one of the reader's three.
#include "FuzzQuiet.h"
#include "KeFoundationRegistry.h"
#include "core/KData.h"
#include "updater/KAppcast.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KSmartPtr<KData> bytes = KData::dataWithBytes(data, size);
    const KAppcastOffer offer = parseAppcast(bytes.get());
    if (offer.error == 0 && offer.version.empty())
        abort();
    if (offer.error != 0 && offer.error != 2001 && offer.error != 2002 && offer.error != 2003)
        abort();
    return 0;
}
