#include "files/VLPFileClientShare.h"

namespace {
const char* textOf(KString* text) {
    const char* utf8 = text ? text->UTF8String() : nullptr;
    return utf8 ? utf8 : "NULL";
}
}  // namespace

KSmartPtr<KString> VLPFileClientShare::description() {
    return KString::stringWithUTF8Format("<FileClientShare: [%s], [%s], flags 0x%08x>\n", textOf(path), textOf(name),
                                         static_cast<unsigned>(flags));
}
