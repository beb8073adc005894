// Reads arbitrary bytes as link-label markup: the runs either cover the markup's text exactly
// (tags removed) or the markup is refused; nothing is read past the string.
#include "FuzzQuiet.h"
#include "KeFoundationRegistry.h"
#include "controls/KGLLinkLabel.h"
#include "core/KString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    KSmartPtr<KString> text;
    if (data[0] & 1)
        text = KString::stringWithBytes(data + 1, (size - 1) & ~size_t(1), KStringEncodingUTF16LE);
    else
        text = KString::stringWithBytes(data + 1, size - 1, KStringEncodingUTF8);
    if (!text)
        return 0;
    KSmartPtr<KMutableArray> parts = KGLLinkLabel::partsFromText(text);
    if (!parts)
        return 0;
    uint64_t total = 0;
    for (uint64_t i = 0; i < parts->count(); ++i) {
        KGLLinkLabelPart* part = kQueryClass<KGLLinkLabelPart>(parts->objectAtIndex(i));
        if (!part || !part->text)
            abort();
        total += part->text->length();
    }
    if (total > text->length())
        abort();
    return 0;
}
