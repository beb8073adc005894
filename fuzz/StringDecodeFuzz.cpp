// Text from outside (wire strings, file names, URLs) enters through the byte factories; every
// decoder and the parsers behind them must take any bytes without crashing.
#include "KeFoundationRegistry.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KString.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (registerKeFoundationClasses(), true);
    (void)registered;

    static const KStringEncoding encodings[] = {
        KStringEncodingASCII,   KStringEncodingUTF8,    KStringEncodingUTF16,
        KStringEncodingUTF16BE, KStringEncodingUTF16LE, KStringEncodingUTF32LE,
    };
    for (KStringEncoding encoding : encodings) {
        KSmartPtr<KString> s = KString::stringWithBytes(data, size, encoding);
        if (!s)
            continue;
        // A decoded string converts back, and a UTF-8 round trip is exact.
        const char* utf8 = s->UTF8String();
        if (utf8 && encoding == KStringEncodingUTF8 && std::memchr(data, 0, size) == nullptr) {
            if (std::strlen(utf8) != size || std::memcmp(utf8, data, size) != 0)
                __builtin_trap();
        }
        s->cStringUsingEncoding(KStringEncodingASCII);
        s->dataUsingEncoding(KStringEncodingUTF16BE);

        int64_t i = 0;
        double d = 0;
        s->getLongLongValue(&i, 10);
        s->getLongLongValue(&i, 16);
        s->getDoubleValue(&d);
        s->stringByRemovingPercentEscapes(KStringEncodingUTF8);
        s->stringByAddingPercentEscapes(KStringEncodingUTF8);
        s->pathComponents();
        s->stringByStandardizingPath();
        s->lowercaseString();
        s->stringByTrimmingWhitespace();
    }

    KSmartPtr<KMutableString> m = KMutableString::mutableString();
    m->appendUTF8Bytes(reinterpret_cast<const char*>(data), size);
    return 0;
}
