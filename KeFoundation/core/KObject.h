// The root of every framework and application object: reference counting, class names,
// the name-based type query and the owning smart pointer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Memory wrappers. Every object and every buffer inside an object goes through these.

void* memoryAllocate(size_t size);
void* memoryAllocateZeroed(size_t size);
void* memoryReallocate(void* block, size_t size);
void memoryFree(void* block);
void memoryFreeIfNotNull(void* block);
void memoryZero(void* block, size_t length);

class KObject;
class KString;
template <class T>
class KSmartPtr;

// Every class owns exactly one name string; its address is the class's identity.
// K_CLASS_STATICS(KArray) declares `KArray_statics::typeNameVal`. The char array is an inline
// variable, so every translation unit sees the same address.
#define K_CLASS_STATICS(Class)                                                                                         \
    struct Class##_statics {                                                                                           \
        static constexpr char typeNameVal[] = #Class;                                                                  \
    }

K_CLASS_STATICS(MObject);
K_CLASS_STATICS(KObject);

// ---------------------------------------------------------------------------------------------
// MObject: the root interface. Interface classes (prefix M) derive from it and add operations
// only; a class that implements one carries one sub-object per interface.

class MObject {
public:
    static constexpr const char* staticTypeName = MObject_statics::typeNameVal;
    using InterfaceBase = void;

    virtual ~MObject() = default;
    virtual const char* className() const = 0;
    virtual KObject* object() = 0;
    virtual void* queryClass(const char* name) = 0;
    // Runs when the count reaches zero; the default destroys the whole object.
    virtual void deleteThis();

    // Operations on an interface pointer act on the full object.
    KObject* retain();
    void release();
    int32_t retainCount();
    bool isEqual(KObject* other);
    uint64_t hash();
    KSmartPtr<KString> description();
    KSmartPtr<KObject> copy();
    KSmartPtr<KObject> mutableCopy();

    static void* operator new(size_t size) { return memoryAllocate(size); }
    static void operator delete(void* block) { memoryFree(block); }
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

protected:
    MObject() = default;
    MObject(const MObject&) = default;
    MObject& operator=(const MObject&) = default;
};

// ---------------------------------------------------------------------------------------------
// KObject: a virtual table and an atomic 32-bit reference count, 0 after construction.

class KObject : public MObject {
public:
    static constexpr const char* staticTypeName = KObject_statics::typeNameVal;

    KObject() : m_refCount(0) {}
    KObject(const KObject&) : MObject(), m_refCount(0) {}
    KObject& operator=(const KObject&) { return *this; }
    ~KObject() override = default;

    const char* className() const override { return KObject_statics::typeNameVal; }
    KObject* object() override { return this; }
    void* queryClass(const char* name) override;

    virtual bool isEqual(KObject* other);
    virtual uint64_t hash();
    virtual KSmartPtr<KString> description();
    virtual KSmartPtr<KObject> copy();
    virtual KSmartPtr<KObject> mutableCopy();

    KObject* retain() {
        m_refCount.fetch_add(1, std::memory_order_seq_cst);
        return this;
    }
    void release() {
        if (m_refCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            deleteThis();
    }
    int32_t retainCount() const { return m_refCount.load(std::memory_order_seq_cst); }

    // True when both are null, false when one is, otherwise first->isEqual(second).
    static bool objectsEqual(KObject* first, KObject* second);

private:
    std::atomic<int32_t> m_refCount;
};

// ---------------------------------------------------------------------------------------------
// Type query helpers.

namespace kdetail {

// Does `name` name interface I or one of the interfaces it derives from (below MObject)?
template <class I>
inline bool interfaceAnswers(const char* name) {
    if (name == I::staticTypeName)
        return true;
    if constexpr (!std::is_same<typename I::InterfaceBase, MObject>::value &&
                  !std::is_same<typename I::InterfaceBase, void>::value)
        return interfaceAnswers<typename I::InterfaceBase>(name);
    return false;
}

template <class T>
inline KObject* fullObject(T* p) {
    if constexpr (std::is_base_of<KObject, T>::value)
        return static_cast<KObject*>(p);
    else
        return static_cast<MObject*>(p)->object();
}

}  // namespace kdetail

// Declares an interface: `K_INTERFACE(MCancellable, MObject)` inside the class body, after
// deriving from the parent interface.
#define K_INTERFACE(Interface, Parent)                                                                                 \
public:                                                                                                                \
    static constexpr const char* staticTypeName = Interface##_statics::typeNameVal;                                    \
    using InterfaceBase = Parent;

// ---------------------------------------------------------------------------------------------
// Class templates that give a class its name and its interfaces. `Name` is the class's own
// `typeNameVal`.

template <class Base, const char* Name>
class KInherits : public Base {
public:
    static constexpr const char* staticTypeName = Name;
    using Base::Base;

    const char* className() const override { return Name; }
    void* queryClass(const char* name) override {
        if (name == Name)
            return this;
        return Base::queryClass(name);
    }
};

namespace kdetail {

template <class Self>
inline void* queryInterfaces(Self*, const char*) {
    return nullptr;
}

template <class Self, class I, class... Rest>
inline void* queryInterfaces(Self* self, const char* name) {
    if (interfaceAnswers<I>(name))
        return static_cast<I*>(self);
    return queryInterfaces<Self, Rest...>(self, name);
}

}  // namespace kdetail

// The common form of the two templates below: a base class and the interfaces the class adds,
// one sub-object each, asked in the order they are named.
template <class Base, const char* Name, class... Interfaces>
class KInheritsImplementsN : public Base, public Interfaces... {
public:
    static constexpr const char* staticTypeName = Name;
    using Base::Base;
    // The interfaces repeat MObject's operations; these names mean the object's own.
    using Base::copy;
    using Base::description;
    using Base::hash;
    using Base::isEqual;
    using Base::mutableCopy;
    using Base::release;
    using Base::retain;
    using Base::retainCount;
    using Base::operator new;
    using Base::operator delete;

    const char* className() const override { return Name; }
    KObject* object() override { return Base::object(); }
    void deleteThis() override { Base::deleteThis(); }
    void* queryClass(const char* name) override {
        if (name == Name)
            return static_cast<Base*>(this);
        if (void* r = Base::queryClass(name))
            return r;
        return kdetail::queryInterfaces<KInheritsImplementsN, Interfaces...>(this, name);
    }
};

template <class Base, class I1, const char* Name>
using KInheritsImplements1 = KInheritsImplementsN<Base, Name, I1>;

template <class Base, class I1, class I2, const char* Name>
using KInheritsImplements2 = KInheritsImplementsN<Base, Name, I1, I2>;

// ---------------------------------------------------------------------------------------------
// KSmartPtr: holds null or one owning reference.

template <class T>
class KSmartPtr {
public:
    KSmartPtr() noexcept : m_ptr(nullptr) {}
    KSmartPtr(std::nullptr_t) noexcept : m_ptr(nullptr) {}
    KSmartPtr(T* p) : m_ptr(p) { retainPtr(p); }
    KSmartPtr(const KSmartPtr& other) : m_ptr(other.m_ptr) { retainPtr(m_ptr); }
    KSmartPtr(KSmartPtr&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    KSmartPtr(const KSmartPtr<U>& other) : m_ptr(other.get()) {
        retainPtr(m_ptr);
    }
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    KSmartPtr(KSmartPtr<U>&& other) noexcept : m_ptr(other.detach()) {}
    ~KSmartPtr() { releasePtr(m_ptr); }

    // Retain the new object first, so that assigning the held object to itself keeps it alive.
    KSmartPtr& operator=(T* p) {
        retainPtr(p);
        T* old = m_ptr;
        m_ptr = p;
        releasePtr(old);
        return *this;
    }
    KSmartPtr& operator=(const KSmartPtr& other) { return *this = other.m_ptr; }
    KSmartPtr& operator=(KSmartPtr&& other) noexcept {
        if (this != &other) {
            T* old = m_ptr;
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
            releasePtr(old);
        }
        return *this;
    }
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    KSmartPtr& operator=(const KSmartPtr<U>& other) {
        return *this = static_cast<T*>(other.get());
    }
    KSmartPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    operator T*() const noexcept { return m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }

    // Hands the reference to the caller; the pointer becomes null.
    T* detach() noexcept {
        T* p = m_ptr;
        m_ptr = nullptr;
        return p;
    }

private:
    static void retainPtr(T* p) {
        if (p)
            kdetail::fullObject(p)->retain();
    }
    static void releasePtr(T* p) {
        if (p)
            kdetail::fullObject(p)->release();
    }
    T* m_ptr;
};

template <class T, class U>
inline bool operator==(const KSmartPtr<T>& a, const KSmartPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U>
inline bool operator!=(const KSmartPtr<T>& a, const KSmartPtr<U>& b) {
    return a.get() != b.get();
}
template <class T>
inline bool operator==(const KSmartPtr<T>& a, std::nullptr_t) {
    return a.get() == nullptr;
}
template <class T>
inline bool operator!=(const KSmartPtr<T>& a, std::nullptr_t) {
    return a.get() != nullptr;
}
template <class T, class U>
inline bool operator==(const KSmartPtr<T>& a, U* b) {
    return a.get() == b;
}
template <class T, class U>
inline bool operator!=(const KSmartPtr<T>& a, U* b) {
    return a.get() != b;
}

// Creates a new object and hands it out with one reference.
template <class T, class... Args>
inline KSmartPtr<T> kNew(Args&&... args) {
    return KSmartPtr<T>(new T(std::forward<Args>(args)...));
}

// The type-safe cast: the object seen as class or interface T, or null. Borrowed.
template <class T>
inline T* kQueryClass(MObject* o) {
    return o ? static_cast<T*>(o->queryClass(T::staticTypeName)) : nullptr;
}
template <class T, class U>
inline T* kQueryClass(const KSmartPtr<U>& o) {
    return o ? kQueryClass<T>(static_cast<MObject*>(kdetail::fullObject(o.get()))) : nullptr;
}
