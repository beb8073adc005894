// The random stream of this platform: the kernel's CSPRNG through /dev/urandom (never a seeded
// generator of our own).
#pragma once

#include "crypto/KRandomStream.h"

K_CLASS_STATICS(KRandomStreamApple);

class KRandomStreamApple : public KInherits<KRandomStream, KRandomStreamApple_statics::typeNameVal> {
public:
    KRandomStreamApple();
    ~KRandomStreamApple() override;
    KRandomStreamApple(const KRandomStreamApple&) = delete;
    KRandomStreamApple& operator=(const KRandomStreamApple&) = delete;

    // 0 at once while the device is open (random bytes never run out), -1 without a device.
    KResult waitForData(double timeout) override;
    // One read of the device: 0 with at least one byte, -1 without a device, for a read of
    // nothing and when the device fails.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;

private:
    int32_t m_descriptor;
};
