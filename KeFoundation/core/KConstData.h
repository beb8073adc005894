// Fixed bytes, either owned (copied or handed over) or borrowed from somebody else.
#pragma once

#include "core/KData.h"

K_CLASS_STATICS(KConstData);

class KConstData : public KInherits<KData, KConstData_statics::typeNameVal> {
public:
    // A null pointer or a zero length stores no buffer; the given block is then not kept. A
    // block that was handed over (not borrowed) is freed at once: nobody else owns it, and
    // keeping none of it must not leak it.
    KConstData(const void* bytes, uint64_t length, bool borrowed);
    ~KConstData() override;

    const void* bytes() const override { return m_bytes; }
    uint64_t length() const override { return m_length; }

private:
    bool m_borrowed;
    void* m_bytes;
    uint64_t m_length;
};
