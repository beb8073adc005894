/*
 * Keeps two parallel arrays, literal addresses in ascending order and the strings made from them,
 * and answers a look-up by binary search, adding an entry when the address is new. One lock covers
 * creating and deleting the table, another covers the arrays, so look-ups can run on several
 * threads. The pointer from shared() is used after the first lock is released, which is why
 * teardown must wait until all look-ups have ended.
 */
#include "core/KConstantStringTable.h"

#include "core/KArray.h"
#include "core/KMutableStringPosix.h"

#include <cstring>

namespace {

// Guards creation and teardown of the table, not look-ups.
std::mutex& creationMutex() {
    static std::mutex* mutex = new std::mutex;  // outlives every static destructor
    return *mutex;
}

KConstantStringTable* s_shared = nullptr;

// A literal that is not UTF-8 (none of ours is) still gets a string: each byte as one unit,
// so that a bad literal shows up as odd text instead of a null that crashes its user.
KSmartPtr<KString> stringForBadLiteral(const char* literal) {
    uint64_t count = std::strlen(literal);
    uint16_t* units = static_cast<uint16_t*>(memoryAllocate((count + 1) * sizeof(uint16_t)));
    // The cast to uint8_t stops sign extension where char is signed: byte 0xE9 becomes unit
    // 0x00E9, not 0xFFE9.
    for (uint64_t i = 0; i < count; i++)
        units[i] = static_cast<uint8_t>(literal[i]);
    KSmartPtr<KString> string = kNew<KMutableStringPosix>(units, count, false);
    memoryFree(units);
    return string;
}

}  // namespace

KConstantStringTable::KConstantStringTable()
    : m_addresses(nullptr), m_addressCapacity(0), m_addressCount(0), m_strings(KMutableArray::array()) {}

KConstantStringTable::~KConstantStringTable() { memoryFreeIfNotNull(m_addresses); }

KConstantStringTable* KConstantStringTable::shared() {
    std::lock_guard<std::mutex> lock(creationMutex());
    if (!s_shared)
        s_shared = new KConstantStringTable;
    return s_shared;
}

void KConstantStringTable::destroyShared() {
    std::lock_guard<std::mutex> lock(creationMutex());
    // Deleting null does nothing, so this may run before the first shared() or twice in a row.
    // Clearing the pointer lets a later shared() build a fresh, empty table.
    delete s_shared;
    s_shared = nullptr;
}

uint64_t KConstantStringTable::count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_addressCount;
}

KSmartPtr<KString> KConstantStringTable::stringForLiteral(const char* literal) {
    if (!literal)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // Finds the first index whose address is not below the key, which is both the place of a match
    // and the insertion point for a miss. With 0x10, 0x20, 0x30 and key 0x28, low goes to 2, then
    // high drops to 2, so the new entry goes before 0x30.
    uint64_t low = 0;
    uint64_t high = m_addressCount;
    uintptr_t key = reinterpret_cast<uintptr_t>(literal);
    while (low < high) {
        uint64_t middle = low + (high - low) / 2;
        if (reinterpret_cast<uintptr_t>(m_addresses[middle]) < key)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_addressCount && m_addresses[low] == literal)
        return kQueryClass<KString>(m_strings->objectPointerAtIndex(low));

    KSmartPtr<KString> string = KString::stringWithUTF8String(literal);
    if (!string)
        string = stringForBadLiteral(literal);
    if (m_addressCount == m_addressCapacity) {
        uint64_t capacity = m_addressCapacity ? m_addressCapacity * 2 : 8;
        m_addresses = static_cast<const char**>(memoryReallocate(m_addresses, capacity * sizeof(const char*)));
        m_addressCapacity = capacity;
    }
    // Source and destination overlap, hence memmove. The same index is then used for the string,
    // and the lock is held until both arrays match again.
    std::memmove(m_addresses + low + 1, m_addresses + low, (m_addressCount - low) * sizeof(const char*));
    m_addresses[low] = literal;
    m_addressCount++;
    m_strings->insertObjectAtIndex(string, low);
    return string;
}
