// The processor's architecture and a few instruction-set features, read once per process.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KCPUInfo);
K_CLASS_STATICS(KCPUInfoLinux);

enum : int32_t {
    KCPUArchitectureX86 = 1,
    KCPUArchitectureX86_64 = 2,
    KCPUArchitectureARM = 3,
    KCPUArchitectureARM64 = 4,
    KCPUArchitecture68k = 5,
};

class KCPUInfo : public KInherits<KObject, KCPUInfo_statics::typeNameVal> {
public:
    // The factory's shared instance; null when none is registered.
    static KSmartPtr<KCPUInfo> sharedInfo();
    // "x86", "x86_64", "ARM", "ARM64", "68k", else "Unknown".
    static KSmartPtr<KString> nameOfArchitecture(int32_t architecture);

    virtual int32_t architecture() = 0;
    virtual KSmartPtr<KString> architectureName() { return nameOfArchitecture(architecture()); }
    virtual bool hasMMX() { return false; }
    virtual bool hasSSE() { return false; }
    virtual bool hasSSE2() { return false; }
    virtual bool hasVFP() { return false; }
    virtual bool hasNEON() { return false; }
};

// Features from the "flags" (x86) or "Features" (ARM) line of /proc/cpuinfo. The architecture
// code stays 1 ("x86") on every machine, as the program has always reported it.
class KCPUInfoLinux : public KInherits<KCPUInfo, KCPUInfoLinux_statics::typeNameVal> {
public:
    KCPUInfoLinux();
    // For tests: the features of this cpuinfo text (null: as if the file were unreadable).
    explicit KCPUInfoLinux(KString* cpuinfo);

    int32_t architecture() override { return KCPUArchitectureX86; }
    bool hasMMX() override { return m_mmx; }
    bool hasSSE() override { return m_sse; }
    bool hasSSE2() override { return m_sse2; }
    bool hasVFP() override { return m_vfp; }
    bool hasNEON() override { return m_neon; }

private:
    void parse(KString* cpuinfo);

    bool m_mmx = false, m_sse = false, m_sse2 = false, m_vfp = false, m_neon = false;
};
