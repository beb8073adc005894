// The accessors that only read or write one field under their object's mutex: one locked copy
// and one locked assignment instead of a lock in each of them.
#pragma once

#include "core/KRecursiveMutex.h"

#include <utility>

// A copy of field, taken with mutex held.
template <class M, class T>
T kLockedValue(M& mutex, const T& field) {
    KLocker<M> lock(mutex);
    return field;
}

// field = value with mutex held.
template <class M, class T, class V>
void kSetLockedValue(M& mutex, T& field, V&& value) {
    KLocker<M> lock(mutex);
    field = std::forward<V>(value);
}
