/*
 * Finds out which instruction-set features the processor has by scanning the text of
 * /proc/cpuinfo. Parsing runs in the constructor and sets plain flags that the getters return, so
 * nothing is read again later. The shared object comes from the class factory, which looks it up
 * by the base class's name.
 */
#include "system/KCPUInfo.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KString.h"

namespace {
const char* const kModule = "CPUInfoLinux";
}

KSmartPtr<KCPUInfo> KCPUInfo::sharedInfo() {
    return kQueryClass<KCPUInfo>(KClassFactory::shared()->sharedInstance(true, KCPUInfo_statics::typeNameVal));
}

KSmartPtr<KString> KCPUInfo::nameOfArchitecture(int32_t architecture) {
    switch (architecture) {
    case KCPUArchitectureX86:
        return KSTR("x86");
    case KCPUArchitectureX86_64:
        return KSTR("x86_64");
    case KCPUArchitectureARM:
        return KSTR("ARM");
    case KCPUArchitectureARM64:
        return KSTR("ARM64");
    case KCPUArchitecture68k:
        return KSTR("68k");
    default:
        return KSTR("Unknown");
    }
}

KCPUInfoLinux::KCPUInfoLinux() { parse(KString::stringWithContentsOfFile(KSTR("/proc/cpuinfo"), KStringEncodingUTF8)); }

KCPUInfoLinux::KCPUInfoLinux(KString* cpuinfo) { parse(cpuinfo); }

// The flags start out false and are only ever set, so each early return reports a processor
// without these features.
void KCPUInfoLinux::parse(KString* cpuinfo) {
    if (!cpuinfo || cpuinfo->length() == 0) {
        logMessage(kModule, this, kLogWarn, "no cpuinfo string.");
        return;
    }
    KSmartPtr<KMutableArray> lines = cpuinfo->componentsSeparatedByString(KSTR("\n"));
    // A borrowed pointer into lines, which therefore has to stay alive until the words have been
    // split off.
    KString* features = nullptr;
    // Stops at the first matching line; the lines of further processors are not looked at.
    for (uint64_t i = 0; i < lines->count() && !features; ++i) {
        KString* line = kQueryClass<KString>(lines->objectPointerAtIndex(i));
        if (line && (line->hasPrefix(KSTR("Features")) || line->hasPrefix(KSTR("flags"))))
            features = line;
    }
    if (!features) {
        logMessage(kModule, this, kLogWarn, "no cpuinfo features line.");
        return;
    }
    // Whole words are compared, so "sse4_1" does not count as "sse". The label at the start of the
    // line is split off as a word too and matches nothing.
    KSmartPtr<KMutableArray> words = features->componentsSeparatedByString(KSTR(" "));
    for (uint64_t i = 0; i < words->count(); ++i) {
        KString* word = kQueryClass<KString>(words->objectPointerAtIndex(i));
        if (!word)
            continue;
        if (word->isEqual(KSTR("mmx")))
            m_mmx = true;
        else if (word->isEqual(KSTR("sse")))
            m_sse = true;
        else if (word->isEqual(KSTR("sse2")))
            m_sse2 = true;
        else if (word->isEqual(KSTR("vfp")))
            m_vfp = true;
        else if (word->isEqual(KSTR("neon")))
            m_neon = true;
    }
}
