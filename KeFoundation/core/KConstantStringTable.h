// The process-wide table through which every string literal becomes one shared KString. The
// key is the literal's address, never its text: a look-up is a binary search over pointers.
#pragma once

#include "core/KString.h"

#include <mutex>

class KMutableArray;

class KConstantStringTable {
public:
    // Created on the first call; lives until destroyShared.
    static KConstantStringTable* shared();
    // Drops the table and the table's reference to every constant string. It does not take
    // the table's own lock: no look-up may run at the same time.
    static void destroyShared();

    // The shared string of the literal at this address, made on first sight.
    KSmartPtr<KString> stringForLiteral(const char* literal);

    uint64_t count();

private:
    KConstantStringTable();
    ~KConstantStringTable();
    KConstantStringTable(const KConstantStringTable&) = delete;
    KConstantStringTable& operator=(const KConstantStringTable&) = delete;

    std::mutex m_lock;
    // Sorted by address; the string of m_addresses[i] is at index i of m_strings.
    const char** m_addresses;
    uint64_t m_addressCapacity;
    uint64_t m_addressCount;
    KSmartPtr<KMutableArray> m_strings;
};
