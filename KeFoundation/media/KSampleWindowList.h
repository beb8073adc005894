// The windows a remote host describes beside its video frames. The values are the host's; this
// system only carries them, so the coding is all that matters.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KString.h"
#include "serialization/MDataCoding.h"

#include <cstdint>

K_CLASS_STATICS(KSampleWindowInfo);
K_CLASS_STATICS(KSampleWindowList);

class KSampleWindowInfo : public KInheritsImplements1<KObject, MDataCoding, KSampleWindowInfo_statics::typeNameVal> {
public:
    struct Frame {
        double x = 0, y = 0, width = 0, height = 0;
    };

    uint32_t windowNumber = 0;
    uint8_t windowKind = 0;
    Frame frame;
    uint32_t ownerNumber = 0;
    uint32_t layer = 0;
    KSmartPtr<KString> title;

    KSmartPtr<KObject> copy() override { return nullptr; }
    KSmartPtr<KObject> mutableCopy() override { return nullptr; }

    KResult encodeWithCoder(MDataEncoder* encoder) override;
    KResult decodeWithCoder(MDataDecoder* decoder) override;
};

class KSampleWindowList : public KInheritsImplements1<KObject, MDataCoding, KSampleWindowList_statics::typeNameVal> {
public:
    KSampleWindowList() = default;

    KMutableArray* windows() const { return m_windows; }
    void setWindows(KMutableArray* windows) { m_windows = windows; }

    KSmartPtr<KObject> copy() override { return nullptr; }
    KSmartPtr<KObject> mutableCopy() override { return nullptr; }

    KResult encodeWithCoder(MDataEncoder* encoder) override;
    KResult decodeWithCoder(MDataDecoder* decoder) override;

private:
    KSmartPtr<KMutableArray> m_windows;
};
