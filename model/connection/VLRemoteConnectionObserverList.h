// One observer list of a connection: selector closures that the protocol connection performs,
// in list order, when the list's event occurs. The list holds a reference to each closure and
// guards its storage with the connection's mutex, under which the protocol thread fires it.
//
// A closure may call back into the connection while it runs, also to cancel it (which empties
// the list) or to add further observers (which are called in the same pass).
#pragma once

#include "core/KClassFactory.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kdetail {

// A reference on an object argument of an event while its closures run; plain values need
// none.
template <class T>
struct ObserverArgumentHold {
    template <class Value>
    explicit ObserverArgumentHold(const Value&) {}
};

template <class T>
struct ObserverArgumentHold<T*> {
    explicit ObserverArgumentHold(T* object) : held(object) {}
    KSmartPtr<T> held;
};

}  // namespace kdetail

template <class... Args>
class VLRemoteConnectionObserverList {
public:
    typedef KSelectorMethod<Args...> Observer;

    explicit VLRemoteConnectionObserverList(KRecursiveMutex& mutex) : m_mutex(mutex) {}
    VLRemoteConnectionObserverList(const VLRemoteConnectionObserverList&) = delete;
    VLRemoteConnectionObserverList& operator=(const VLRemoteConnectionObserverList&) = delete;

    void addObserver(Observer* observer) {
        if (!observer)
            return;
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_observers.push_back(KSmartPtr<Observer>(observer));
    }

    void removeAllObservers() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Closures die after the list is empty: one of them may end the connection's last
        // reference, and the connection's destructor must find a consistent list.
        kdetail::Vector<KSmartPtr<Observer>> dropped;
        dropped.swap(m_observers);
        m_observers.shrink_to_fit();
    }

    uint64_t count() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_observers.size();
    }

    // The firing loop: nothing once the connection is cancelled; the connection and the event's
    // object arguments stay alive for the whole pass, and each closure for its call, even when an
    // observer lets go of them; the count is read again before every call.
    template <class Connection, class... Values>
    void perform(Connection* connection, Values&&... values) {
        if (!connection)
            return;
        // Declared before the lock: when an observer dropped the last other reference, the
        // connection, this list and its mutex die here, after the mutex was let go.
        KSmartPtr<Connection> held(connection);
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (connection->isCancelled())
            return;
        // Held for the whole pass, not only around each call: a closure that lets go of an
        // object's last other reference must not hand the closures after it a freed object.
        const std::tuple<kdetail::ObserverArgumentHold<typename std::decay<Values>::type>...> heldArguments{values...};
        (void)heldArguments;
        for (uint64_t i = 0; i < m_observers.size(); i++) {
            KSmartPtr<Observer> observer = m_observers[i];
            observer->perform(connection, values...);
        }
    }

private:
    KRecursiveMutex& m_mutex;
    kdetail::Vector<KSmartPtr<Observer>> m_observers;
};

// The firing functions of the lists whose closures take objects and codes only. The list's
// types decide; a subclass's connection or object converts to them.
template <class T>
using VLObserverArgument = typename std::common_type<T>::type;

template <class Connection>
inline void performSelectorsWithObject(VLRemoteConnectionObserverList<Connection*>& list,
                                       VLObserverArgument<Connection>* connection) {
    list.perform(connection);
}

template <class Connection>
inline void performSelectorsWithObjectAndCode(VLRemoteConnectionObserverList<Connection*, int32_t>& list,
                                              VLObserverArgument<Connection>* connection, int32_t code) {
    list.perform(connection, code);
}

template <class Connection, class Object>
inline void performSelectorsWithTwoObjects(VLRemoteConnectionObserverList<Connection*, Object*>& list,
                                           VLObserverArgument<Connection>* connection,
                                           VLObserverArgument<Object>* object) {
    list.perform(connection, object);
}

template <class Connection, class Object>
inline void performSelectorsWithTwoObjectsAndCode(VLRemoteConnectionObserverList<Connection*, Object*, int32_t>& list,
                                                  VLObserverArgument<Connection>* connection,
                                                  VLObserverArgument<Object>* object, int32_t code) {
    list.perform(connection, object, code);
}
