// The process-wide registry that turns class and interface names into objects.
//
// Platform-neutral code never names a platform class: it asks for an implementation of an
// interface name (createInstance) or for the one shared object of a name (sharedInstance) and
// queries the result for the interface. The factory also keeps objects alive for a while after
// their owners let go, holds the named threads that shut-down waits for, and ends everything in
// a fixed order when the program stops.
//
// Registrations happen once, at start-up, before other threads exist (each library's
// registration function, e.g. registerKeFoundationClasses); the registry is read without a lock
// afterwards.
//
// Lock order: a thread's mutex comes before the factory's (KThread::start registers under it).
// The factory's mutex is never held while foreign code runs or something blocks: creating,
// cancelling, describing or releasing a singleton, releasing a kept object, posting to the main
// thread, or cancelling, naming or joining a thread.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>
#include <initializer_list>
#include <pthread.h>
#include <vector>

class KThread;

K_CLASS_STATICS(KClassFactory);

// Makes one new instance with reference count 0.
typedef KObject* (*KClassCreator)();

// One line of a library's registration table.
struct KClassRegistration {
    const char* implementation;
    const char* interface;  // null: registered under its own name only
    KClassCreator creator;
    int32_t priority;
};

template <class T>
KObject* kCreateObject() {
    return new T();
}

// Seconds on a clock that only moves forward and at a steady rate; the origin does not matter.
typedef double (*KClassFactoryClock)();

namespace kdetail {

// Containers inside framework objects allocate through the memory wrappers.
template <class T>
struct MemoryAllocator {
    typedef T value_type;
    MemoryAllocator() = default;
    template <class U>
    MemoryAllocator(const MemoryAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(memoryAllocate(count * sizeof(T))); }
    void deallocate(T* block, size_t) { memoryFree(block); }
    template <class U>
    bool operator==(const MemoryAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const MemoryAllocator<U>&) const {
        return false;
    }
};

template <class T>
using Vector = std::vector<T, MemoryAllocator<T>>;

}  // namespace kdetail

class KClassFactory : public KInherits<KObject, KClassFactory_statics::typeNameVal> {
public:
    KClassFactory();
    ~KClassFactory() override;

    // The process-wide factory, created on the first call.
    static KSmartPtr<KClassFactory> shared();
    // Drops the process's use of the shared factory; the last drop terminates it.
    static void releaseShared();

    // ---- Registry. Names are the classes' typeNameVal pointers.

    // Priority 1. A name that is already registered is refused (logged); the first stays.
    void registerCreator(const char* name, KClassCreator creator);
    // Registers the implementation under its own name and as an implementation of the
    // interface. Lower priorities come first; equal priorities keep registration order.
    // Registers a library's table in its order, skipping implementations already registered (by
    // an earlier call), so that calling a registration function twice changes nothing.
    void registerTable(std::initializer_list<KClassRegistration> table);
    void registerCreatorForInterface(const char* implementation, const char* interface, KClassCreator creator,
                                     int32_t priority);

    // byPointer compares name pointers (the normal case); otherwise the texts are compared.
    // KNotFound when absent.
    uint64_t indexOfName(bool byPointer, const char* name);
    // Null beyond the registry or beyond the name's chain, or when the creator gives null.
    KSmartPtr<KObject> createInstanceAtIndex(uint64_t index, int32_t implementation);
    // Implementation 0 is the default; then in order of preference.
    KSmartPtr<KObject> createInstance(bool byPointer, const char* name, int32_t implementation);
    int32_t implementationCount(bool byPointer, const char* name);

    // The one shared instance of the name, created on first request; null when nothing
    // provides it and after termination. Two threads asking at once get one object.
    KSmartPtr<KObject> sharedInstance(bool byPointer, const char* name);

    // ---- Kept objects.

    // Holds a reference until the delay has passed (checked on the main thread).
    void keepObjectAlive(KObject* object, double seconds);
    void removeKeptObject(KObject* object);
    // True while kept objects remain. Objects whose time has come, or that are held for more
    // than 5 seconds more, are let go first: shut-down does not wait for long holds.
    bool hasObjects();
    // Tests drive the expiry with a clock of their own; the default is the monotonic clock.
    void setClock(KClassFactoryClock clock);

    // ---- Threads that termination waits for.

    void registerThread(KThread* thread);
    void unregisterThread(KThread* thread);
    // The same on the shared factory; nothing when there is none (a factory is never created
    // just to register a thread with it). Named apart from the members above because a static
    // and a member function with the same parameters cannot share a name.
    static void registerThreadShared(KThread* thread);
    static void unregisterThreadShared(KThread* thread);

    // ---- Modules: asked for names that the registry does not hold (through KClassFactoryLib).

    void addModule(KObject* module);

    // Every registry entry to the debug output.
    void dumpRegistry();

    // Ends the factory's objects: drains kept objects, cancels and joins the registered
    // threads, cancels the singletons that are MCancellable and releases those only the
    // factory holds. releaseShared runs it for the shared factory. createInstance still works.
    void terminate();

private:
    struct Entry {
        const char* name;
        const char* implementationName;
        KClassCreator creator;
        int32_t priority;
        Entry* next;
    };
    struct KeptObject {
        KSmartPtr<KObject> object;
        double expiry;
    };
    struct Creation {
        uint64_t key;
        pthread_t thread;
    };

    void appendEntry(const Entry& entry);
    void expireKeptObjects();
    // Lets go of the expired kept objects; true, with the delay until the next expiry, when some
    // remain. Called with the lock held.
    bool releaseExpiredKeptObjects(double& delay);
    // Cancels every registered thread, also those registered while it runs. Lock held on entry.
    void cancelThreads();
    kdetail::Vector<KSmartPtr<KObject>> singletonsSnapshot();
    bool removeFirstExpired();
    void releaseUnlocked(KSmartPtr<KObject>& object);
    uint64_t singletonPosition(uint64_t key) const;
    KSmartPtr<KObject> sharedModuleInstance(bool byPointer, const char* name);
    kdetail::Vector<KSmartPtr<KObject>> modulesSnapshot();
    // Removes and releases, with the lock dropped, the singletons held by the factory alone.
    bool releaseUnheldSingletons();

    // Guards everything below except the registry.
    KRecursiveMutex m_mutex;
    pthread_cond_t m_creationDone;
    kdetail::Vector<uint64_t> m_singletonKeys;
    KSmartPtr<KMutableArray> m_singletons;
    KSmartPtr<KMutableArray> m_threads;
    KSmartPtr<KMutableArray> m_modules;
    kdetail::Vector<KeptObject> m_keptObjects;
    kdetail::Vector<Creation> m_creations;
    kdetail::Vector<Entry> m_registry;
    bool m_terminating;
    KClassFactoryClock m_clock;
};
