#include "core/KClassFactory.h"

#include "core/KClassFactoryLib.h"
#include "core/KDebug.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "core/MCancellable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

const char kModule[] = "ClassFactory";

// Kept objects further ahead than this do not hold up shut-down.
constexpr double kLongestWaitedHold = 5.0;

// Timers and kept objects must neither stall nor fire early when the wall clock is set.
double monotonicSeconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void sleepSeconds(double seconds) {
    struct timespec interval;
    interval.tv_sec = static_cast<time_t>(seconds);
    interval.tv_nsec = static_cast<long>((seconds - static_cast<double>(interval.tv_sec)) * 1e9);
    nanosleep(&interval, nullptr);
}

// The shared factory. The mutex is held only to read or change the pointer and the user
// count, never while the factory terminates: threads that end during termination still
// reach the factory to unregister.
// Never destroyed: a detached worker (a resolver's lookup thread, say) may still unregister itself
// while the process runs its exit-time destructors.
KRecursiveMutex& sharedMutex() {
    static KRecursiveMutex* mutex = new KRecursiveMutex;
    return *mutex;
}
KClassFactory* gShared = nullptr;  // holds one reference
int32_t gSharedUsers = 0;

KSmartPtr<KClassFactory> existingShared() {
    KLocker<KRecursiveMutex> lock(sharedMutex());
    return gShared;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

KClassFactory::KClassFactory()
    : m_singletons(KMutableArray::array()),
      m_threads(KMutableArray::array()),
      m_modules(KMutableArray::array()),
      m_terminating(false),
      m_clock(monotonicSeconds) {
    pthread_cond_init(&m_creationDone, nullptr);
}

KClassFactory::~KClassFactory() {
    logMessage(kModule, this, kLogDebug, "class factory terminated");
    for (Entry& entry : m_registry) {
        Entry* chained = entry.next;
        while (chained) {
            Entry* next = chained->next;
            memoryFree(chained);
            chained = next;
        }
    }
    pthread_cond_destroy(&m_creationDone);
}

KSmartPtr<KClassFactory> KClassFactory::shared() {
    KLocker<KRecursiveMutex> lock(sharedMutex());
    if (!gShared) {
        gShared = kNew<KClassFactory>().detach();
        gSharedUsers = 1;
    }
    return gShared;
}

void KClassFactory::releaseShared() {
    KSmartPtr<KClassFactory> factory;
    {
        KLocker<KRecursiveMutex> lock(sharedMutex());
        if (!gShared || gSharedUsers <= 0 || --gSharedUsers > 0)
            return;
        factory = gShared;
    }
    factory->terminate();
    {
        KLocker<KRecursiveMutex> lock(sharedMutex());
        if (gShared == factory.get()) {
            // The pointer's reference goes now; callers that still hold the factory keep it
            // until they let go.
            gShared->release();
            gShared = nullptr;
        }
    }
    KNumber::emptySharedNumbers();
}

// ---------------------------------------------------------------------------------------------
// Registry

void KClassFactory::appendEntry(const Entry& entry) {
    if (m_registry.size() == m_registry.capacity())
        m_registry.reserve(m_registry.empty() ? 32 : m_registry.size() * 2);
    m_registry.push_back(entry);
}

uint64_t KClassFactory::indexOfName(bool byPointer, const char* name) {
    if (!name)
        return KNotFound;
    for (uint64_t i = 0; i < m_registry.size(); i++) {
        const char* candidate = m_registry[i].name;
        if (byPointer ? candidate == name : std::strcmp(candidate, name) == 0)
            return i;
    }
    return KNotFound;
}

void KClassFactory::registerCreator(const char* name, KClassCreator creator) {
    if (!name || !creator)
        return;
    if (indexOfName(true, name) != KNotFound) {
        logMessage(kModule, this, kLogInfo, "Module %s ALREADY REGISTERED!", name);
        return;
    }
    appendEntry(Entry{name, name, creator, 1, nullptr});
}

void KClassFactory::registerCreatorForInterface(const char* implementation, const char* interface,
                                                KClassCreator creator, int32_t priority) {
    if (!implementation || !interface || !creator)
        return;
    registerCreator(implementation, creator);

    uint64_t index = indexOfName(true, interface);
    if (index == KNotFound) {
        appendEntry(Entry{interface, implementation, creator, priority, nullptr});
        return;
    }
    Entry* head = &m_registry[index];
    Entry* added = static_cast<Entry*>(memoryAllocate(sizeof(Entry)));
    if (priority < head->priority) {
        // The table entry is the default: the new one takes its place and the former default
        // moves right behind it.
        *added = *head;
        *head = Entry{interface, implementation, creator, priority, added};
        return;
    }
    *added = Entry{interface, implementation, creator, priority, nullptr};
    Entry* behind = head;
    while (behind->next && behind->next->priority <= priority)
        behind = behind->next;
    added->next = behind->next;
    behind->next = added;
}

KSmartPtr<KObject> KClassFactory::createInstanceAtIndex(uint64_t index, int32_t implementation) {
    if (index >= m_registry.size())
        return nullptr;
    Entry* entry = &m_registry[index];
    for (int32_t i = 0; i < implementation; i++) {
        entry = entry->next;
        if (!entry)
            return nullptr;
    }
    return KSmartPtr<KObject>(entry->creator());
}

kdetail::Vector<KSmartPtr<KObject>> KClassFactory::modulesSnapshot() {
    kdetail::Vector<KSmartPtr<KObject>> modules;
    KLocker<KRecursiveMutex> lock(m_mutex);
    uint64_t count = m_modules->count();
    modules.reserve(count);
    for (uint64_t i = 0; i < count; i++)
        modules.push_back(m_modules->objectPointerAtIndex(i));
    return modules;
}

KSmartPtr<KObject> KClassFactory::createInstance(bool byPointer, const char* name, int32_t implementation) {
    uint64_t index = indexOfName(byPointer, name);
    if (index != KNotFound)
        return createInstanceAtIndex(index, implementation);
    if (!name)
        return nullptr;
    for (const KSmartPtr<KObject>& module : modulesSnapshot()) {
        KSmartPtr<KClassFactoryLib> lib = kQueryClass<KClassFactoryLib>(module);
        if (!lib)
            continue;
        if (KSmartPtr<KObject> instance = lib->createInstance(byPointer, name, implementation))
            return instance;
    }
    return nullptr;
}

int32_t KClassFactory::implementationCount(bool byPointer, const char* name) {
    uint64_t index = indexOfName(byPointer, name);
    if (index != KNotFound) {
        int32_t count = 1;
        for (Entry* entry = m_registry[index].next; entry; entry = entry->next)
            count++;
        return count;
    }
    if (!name)
        return 0;
    for (const KSmartPtr<KObject>& module : modulesSnapshot()) {
        KSmartPtr<KClassFactoryLib> lib = kQueryClass<KClassFactoryLib>(module);
        if (!lib)
            continue;
        int32_t count = lib->implementationCount(byPointer, name);
        if (count > 0)
            return count;
    }
    return 0;
}

void KClassFactory::addModule(KObject* module) {
    if (!module)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_modules->addObject(module);
}

void KClassFactory::dumpRegistry() {
    for (const Entry& head : m_registry) {
        int32_t position = 0;
        for (const Entry* entry = &head; entry; entry = entry->next, position++)
            debugPrintTimestamped(KSTR("mod[%d] %s (%p) %s (%p) %d"), position, entry->name, entry->name,
                                  entry->implementationName, entry->implementationName, entry->priority);
    }
}

// ---------------------------------------------------------------------------------------------
// Singletons

uint64_t KClassFactory::singletonPosition(uint64_t key) const {
    for (uint64_t i = 0; i < m_singletonKeys.size(); i++)
        if (m_singletonKeys[i] == key)
            return i;
    return KNotFound;
}

void KClassFactory::releaseUnlocked(KSmartPtr<KObject>& object) {
    KUnlocker unlocked(m_mutex);
    object = nullptr;
}

KSmartPtr<KObject> KClassFactory::sharedInstance(bool byPointer, const char* name) {
    uint64_t index = indexOfName(byPointer, name);
    if (index == KNotFound)
        return sharedModuleInstance(byPointer, name);

    KLocker<KRecursiveMutex> lock(m_mutex);
    for (;;) {
        if (!m_singletons)
            return nullptr;
        uint64_t position = singletonPosition(index);
        if (position != KNotFound)
            return m_singletons->objectPointerAtIndex(position);
        const Creation* running = nullptr;
        for (const Creation& creation : m_creations)
            if (creation.key == index)
                running = &creation;
        if (!running)
            break;
        if (pthread_equal(running->thread, pthread_self())) {
            // The singleton's own creator asks for it: waiting would never end, and creating
            // another would recurse without end.
            logMessage(kModule, this, kLogWarn, "singleton %s requested while it is being created",
                       m_registry[index].name);
            return nullptr;
        }
        pthread_cond_wait(&m_creationDone, m_mutex.native());
    }

    // The creator runs without the lock, so that its constructor may ask for other singletons;
    // other threads asking for this one wait for it instead of creating a second.
    m_creations.push_back(Creation{index, pthread_self()});
    KSmartPtr<KObject> created;
    {
        KUnlocker unlocked(m_mutex);
        created = createInstanceAtIndex(index, 0);
    }
    for (auto it = m_creations.begin(); it != m_creations.end(); ++it) {
        if (it->key == index && pthread_equal(it->thread, pthread_self())) {
            m_creations.erase(it);
            break;
        }
    }
    pthread_cond_broadcast(&m_creationDone);

    if (created && !m_singletons) {
        releaseUnlocked(created);  // terminated meanwhile
        return nullptr;
    }
    if (created) {
        m_singletonKeys.push_back(index);
        m_singletons->addObject(created);
    }
    return created;
}

KSmartPtr<KObject> KClassFactory::sharedModuleInstance(bool byPointer, const char* name) {
    if (!name)
        return nullptr;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_singletons || m_modules->count() == 0)
        return nullptr;
    KClassFactoryLib* lib = kQueryClass<KClassFactoryLib>(m_modules->objectPointerAtIndex(0));
    if (!lib)
        return nullptr;
    KSmartPtr<KClassFactoryLib> holdLib(lib);
    int32_t moduleIndex = lib->indexOfName(byPointer, name);
    if (moduleIndex < 0)
        return nullptr;
    uint64_t key = m_registry.size() + static_cast<uint64_t>(moduleIndex);
    uint64_t position = singletonPosition(key);
    if (position != KNotFound)
        return m_singletons->objectPointerAtIndex(position);
    KSmartPtr<KObject> created = lib->createInstanceAtIndex(moduleIndex, 0);
    // A module that cannot make it leaves nothing cached, so a later request may succeed.
    if (created && m_singletons) {
        m_singletonKeys.push_back(key);
        m_singletons->addObject(created);
    }
    return created;
}

// ---------------------------------------------------------------------------------------------
// Kept objects

void KClassFactory::setClock(KClassFactoryClock clock) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_clock = clock ? clock : monotonicSeconds;
}

void KClassFactory::keepObjectAlive(KObject* object, double seconds) {
    if (!object)
        return;
    if (std::isnan(seconds))
        seconds = 0;  // an expiry that compares with nothing would hold shut-down for ever
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_keptObjects.push_back(KeptObject{object, m_clock() + seconds});
    }
    // Posted without the lock: the main thread's queue takes locks of its own (Qt's, the run
    // loop's) that must never wait behind ours.
    performSelectorOnMainThreadAfterDelay(kBind(this, &KClassFactory::expireKeptObjects), seconds);
}

void KClassFactory::expireKeptObjects() {
    double delay = 0;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!releaseExpiredKeptObjects(delay))
            return;
    }
    performSelectorOnMainThreadAfterDelay(kBind(this, &KClassFactory::expireKeptObjects), delay);
}

bool KClassFactory::releaseExpiredKeptObjects(double& delay) {
    double now = m_clock();
    for (;;) {
        auto expired = m_keptObjects.end();
        for (auto it = m_keptObjects.begin(); it != m_keptObjects.end(); ++it) {
            if (it->expiry < now) {
                expired = it;
                break;
            }
        }
        if (expired == m_keptObjects.end())
            break;
        KSmartPtr<KObject> object = std::move(expired->object);
        m_keptObjects.erase(expired);
        releaseUnlocked(object);
        now = m_clock();
    }
    if (m_keptObjects.empty())
        return false;
    double earliest = m_keptObjects.front().expiry;
    for (const KeptObject& kept : m_keptObjects)
        earliest = std::fmin(earliest, kept.expiry);
    delay = std::fmax(0.0, earliest - now);
    return true;
}

bool KClassFactory::removeFirstExpired() {
    double now = m_clock();
    for (auto it = m_keptObjects.begin(); it != m_keptObjects.end(); ++it) {
        if (it->expiry < now || it->expiry > now + kLongestWaitedHold) {
            KSmartPtr<KObject> object = std::move(it->object);
            m_keptObjects.erase(it);
            releaseUnlocked(object);
            return true;
        }
    }
    return false;
}

bool KClassFactory::hasObjects() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    while (removeFirstExpired()) {}
    return !m_keptObjects.empty();
}

void KClassFactory::removeKeptObject(KObject* object) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (auto it = m_keptObjects.begin(); it != m_keptObjects.end(); ++it) {
        if (it->object.get() == object) {
            KSmartPtr<KObject> held = std::move(it->object);
            m_keptObjects.erase(it);
            releaseUnlocked(held);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Threads

void KClassFactory::registerThread(KThread* thread) {
    if (!thread)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_terminating)
        logMessage(kModule, this, kLogInfo, "register thread while terminating!");
    m_threads->addObject(thread);
}

void KClassFactory::unregisterThread(KThread* thread) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    uint64_t index = m_threads->indexOfObject(thread);
    if (index != KNotFound)
        m_threads->removeObjectAtIndex(index);
}

// Both forms use the factory only while it exists: a thread that starts or ends after the last
// releaseShared must not bring up a new, empty factory just to be listed in it.
void KClassFactory::registerThreadShared(KThread* thread) {
    if (KSmartPtr<KClassFactory> factory = existingShared())
        factory->registerThread(thread);
}

void KClassFactory::unregisterThreadShared(KThread* thread) {
    if (KSmartPtr<KClassFactory> factory = existingShared())
        factory->unregisterThread(thread);
}

// ---------------------------------------------------------------------------------------------
// Termination

bool KClassFactory::releaseUnheldSingletons() {
    bool removed = false;
    uint64_t i = 0;
    while (m_singletons && i < m_singletons->count()) {
        KObject* singleton = m_singletons->objectPointerAtIndex(i);
        if (singleton->retainCount() != 1) {
            i++;
            continue;
        }
        KSmartPtr<KObject> held(singleton);
        m_singletons->removeObjectAtIndex(i);
        m_singletonKeys.erase(m_singletonKeys.begin() + static_cast<ptrdiff_t>(i));
        // Its destructor may let go of other singletons or call back into the factory.
        releaseUnlocked(held);
        removed = true;
    }
    return removed;
}

void KClassFactory::terminate() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_singletons)
        return;
    m_terminating = true;

    while (!m_keptObjects.empty()) {
        if (!removeFirstExpired()) {
            KUnlocker unlocked(m_mutex);
            sleepSeconds(0.1);
        }
    }

    cancelThreads();
    while (m_threads->count() > 0) {
        KSmartPtr<KObject> first = m_threads->firstObject();
        {
            // A thread's own mutex comes before ours (start registers under it), so nothing of
            // the thread is asked while we hold the lock.
            KUnlocker unlocked(m_mutex);
            if (KThread* thread = kQueryClass<KThread>(first)) {
                logMessage(kModule, this, kLogDebug, "Waiting for thread %s", thread->name());
                thread->join();
            }
        }
        // A finished body unregisters itself; one that never ran never will, and waiting for
        // it again would never end.
        uint64_t index = m_threads->indexOfObject(first);
        if (index != KNotFound)
            m_threads->removeObjectAtIndex(index);
        // Possibly the thread's last reference: its destruction takes its mutex.
        releaseUnlocked(first);
    }

    {
        kdetail::Vector<KSmartPtr<KObject>> singletons = singletonsSnapshot();
        KUnlocker unlocked(m_mutex);
        for (const KSmartPtr<KObject>& singleton : singletons)
            if (MCancellable* cancellable = kQueryClass<MCancellable>(singleton))
                cancellable->cancel();
        singletons.clear();
    }

    while (releaseUnheldSingletons()) {}

    // Descriptions are foreign code: they are asked once the lock is let go, of singletons that
    // stay held by the snapshot meanwhile.
    kdetail::Vector<KSmartPtr<KObject>> retained = singletonsSnapshot();
    kdetail::Vector<int32_t> outsideCounts;
    for (const KSmartPtr<KObject>& singleton : retained)
        outsideCounts.push_back(singleton->retainCount() - 2);
    KSmartPtr<KMutableArray> singletons = std::move(m_singletons);
    m_singletonKeys.clear();
    {
        // Still-retained singletons lose only the factory's reference here.
        KUnlocker unlocked(m_mutex);
        for (size_t i = 0; i < retained.size(); i++)
            logMessage(kModule, this, kLogDebug, "singleton %K is still retained with %d count", retained[i].get(),
                       outsideCounts[i]);
        logMessage(kModule, this, kLogDebug, "cleaned");
        retained.clear();
        singletons = nullptr;
    }
}

void KClassFactory::cancelThreads() {
    // Cancelling runs the threads' handlers and stops their loops, so it happens without the
    // lock; a thread registered meanwhile is cancelled in the next round.
    kdetail::Vector<KSmartPtr<KObject>> cancelled;
    for (;;) {
        kdetail::Vector<KSmartPtr<KObject>> pending;
        for (uint64_t i = 0; i < m_threads->count(); i++) {
            KObject* thread = m_threads->objectPointerAtIndex(i);
            if (std::find(cancelled.begin(), cancelled.end(), thread) == cancelled.end())
                pending.push_back(thread);
        }
        if (pending.empty())
            break;
        KUnlocker unlocked(m_mutex);
        for (const KSmartPtr<KObject>& object : pending) {
            if (KThread* thread = kQueryClass<KThread>(object))
                thread->cancel();
            cancelled.push_back(object);
        }
    }
    KUnlocker unlocked(m_mutex);
    cancelled.clear();
}

kdetail::Vector<KSmartPtr<KObject>> KClassFactory::singletonsSnapshot() {
    kdetail::Vector<KSmartPtr<KObject>> snapshot;
    uint64_t count = m_singletons ? m_singletons->count() : 0;
    snapshot.reserve(count);
    for (uint64_t i = 0; i < count; i++)
        snapshot.push_back(m_singletons->objectPointerAtIndex(i));
    return snapshot;
}

void KClassFactory::registerTable(std::initializer_list<KClassRegistration> table) {
    // The implementation is registered under its own name and, for a row with an interface, in
    // that interface's chain.
    auto isRegistered = [this](const char* implementation, const char* interface) {
        if (indexOfName(true, implementation) == KNotFound)
            return false;
        if (!interface)
            return true;
        uint64_t index = indexOfName(true, interface);
        if (index == KNotFound)
            return false;
        for (const Entry* entry = &m_registry[index]; entry; entry = entry->next)
            if (entry->implementationName == implementation)
                return true;
        return false;
    };
    for (const KClassRegistration& registration : table) {
        // Already made by an earlier call: the factory would refuse it loudly, and nothing needs
        // doing. An implementation that another row registered only for a different interface
        // still joins this row's interface.
        if (isRegistered(registration.implementation, registration.interface))
            continue;
        if (registration.interface)
            registerCreatorForInterface(registration.implementation, registration.interface, registration.creator,
                                        registration.priority);
        else
            registerCreator(registration.implementation, registration.creator);
    }
}
