// One share: a top-level place of a side's file system that the file manager offers before any
// folder is open. The remote file client makes them from the service's share records; the file
// manager makes the local ones. Unchanged after construction.
#pragma once
#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>

K_CLASS_STATICS(VLPFileClientShare);
class VLPFileClientShare : public KInherits<KObject, VLPFileClientShare_statics::typeNameVal> {
public:
    // Bits of `flags` as the remote file service sets them.
    enum : uint32_t { FlagReadable = 1, FlagWritable = 2 };

    VLPFileClientShare(KString* sharePath, KString* shareNativePath, KString* shareName, uint32_t shareFlags,
                       KString* shareLocation = nullptr)
        : path(sharePath), nativePath(shareNativePath), name(shareName), flags(shareFlags), location(shareLocation) {}

    KSmartPtr<KString> description() override;

    const KSmartPtr<KString> path;        // with "/" as separator
    const KSmartPtr<KString> nativePath;  // as its source gave it
    const KSmartPtr<KString> name;        // for display
    const uint32_t flags;
    const KSmartPtr<KString> location;  // the service's fourth field of the share, kept as it came
};
