#include "core/KObject.h"

#include "core/KString.h"

#include <cstdlib>
#include <cstring>

void* memoryAllocate(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        std::abort();  // out of memory is not a state the program can continue from
    return p;
}

void* memoryAllocateZeroed(size_t size) {
    void* p = std::calloc(1, size ? size : 1);
    if (!p)
        std::abort();
    return p;
}

void* memoryReallocate(void* block, size_t size) {
    void* p = std::realloc(block, size ? size : 1);
    if (!p)
        std::abort();
    return p;
}

void memoryFree(void* block) { std::free(block); }

void memoryFreeIfNotNull(void* block) {
    if (block)
        std::free(block);
}

void memoryZero(void* block, size_t length) {
    if (length)
        std::memset(block, 0, length);
}

// ---------------------------------------------------------------------------------------------

void MObject::deleteThis() { delete this; }

KObject* MObject::retain() { return object()->retain(); }
void MObject::release() { object()->release(); }
int32_t MObject::retainCount() { return object()->retainCount(); }
bool MObject::isEqual(KObject* other) { return object()->isEqual(other); }
uint64_t MObject::hash() { return object()->hash(); }
KSmartPtr<KString> MObject::description() { return object()->description(); }
KSmartPtr<KObject> MObject::copy() { return object()->copy(); }
KSmartPtr<KObject> MObject::mutableCopy() { return object()->mutableCopy(); }

// ---------------------------------------------------------------------------------------------

void* KObject::queryClass(const char* name) {
    if (name == KObject_statics::typeNameVal || name == MObject_statics::typeNameVal)
        return this;
    return nullptr;
}

bool KObject::isEqual(KObject* other) { return other == this; }

uint64_t KObject::hash() { return reinterpret_cast<uintptr_t>(this); }

KSmartPtr<KString> KObject::description() { return KString::stringWithUTF8String(className()); }

KSmartPtr<KObject> KObject::copy() { return nullptr; }

KSmartPtr<KObject> KObject::mutableCopy() { return nullptr; }

bool KObject::objectsEqual(KObject* first, KObject* second) {
    if (!first || !second)
        return first == second;
    return first->isEqual(second);
}
