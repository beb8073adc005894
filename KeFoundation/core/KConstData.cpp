#include "core/KConstData.h"

KConstData::KConstData(const void* bytes, uint64_t length, bool borrowed)
    : m_borrowed(borrowed), m_bytes(nullptr), m_length(0) {
    if (bytes && length) {
        m_bytes = const_cast<void*>(bytes);
        m_length = length;
    } else if (bytes && !borrowed) {
        // An empty block that was handed over is still ours to free: keeping none of it must
        // not leak it.
        memoryFree(const_cast<void*>(bytes));
    }
}

KConstData::~KConstData() {
    if (m_bytes && !m_borrowed)
        memoryFree(m_bytes);
}
