// An observer list: selectors performed in the order they were added, the announcing object
// first and the notification's arguments after it. The list owns its selectors; an observer
// leaves by removing every selector whose target it is.
//
// A selector may add or remove observers while the list is performed: the pass works on the
// selectors the list held when it began, and a selector removed during the pass is not called
// after its removal. Object arguments are held for the length of every call. Main thread only.
#pragma once

#include "core/KSelector.h"

#include <cstdint>
#include <vector>

template <class... Args>
class KMulticastDelegate {
public:
    typedef KSelectorMethod<Args...> Observer;

    KMulticastDelegate() = default;
    KMulticastDelegate(const KMulticastDelegate&) = delete;
    KMulticastDelegate& operator=(const KMulticastDelegate&) = delete;
    ~KMulticastDelegate() { removeAll(); }

    void add(Observer* observer) {
        if (observer)
            m_observers.push_back(KSmartPtr<Observer>(observer));
    }
    // A direct selector of target's method, called inside notifyAll.
    template <class Target, class C, class R>
    void add(Target* target, R (C::*method)(Args...)) {
        add(kSelector(target, method).get());
    }

    // Drops every selector whose target is the object.
    template <class Target>
    void remove(Target* target) {
        KObject* object = target ? kdetail::fullObject(target) : nullptr;
        if (!object)
            return;
        std::vector<KSmartPtr<Observer>> kept;
        std::vector<KSmartPtr<Observer>> dropped;
        for (KSmartPtr<Observer>& observer : m_observers)
            (observer->targetIsEqual(object) ? dropped : kept).push_back(observer);
        m_observers.swap(kept);
        ++m_generation;
    }

    void removeAll() {
        std::vector<KSmartPtr<Observer>> dropped;
        dropped.swap(m_observers);
        ++m_generation;
    }

    uint64_t count() const { return m_observers.size(); }

    template <class... Values>
    void notifyAll(Values&&... values) {
        std::vector<KSmartPtr<Observer>> snapshot = m_observers;
        uint64_t generation = m_generation;
        for (KSmartPtr<Observer>& observer : snapshot) {
            if (generation != m_generation && !contains(observer.get()))
                continue;
            observer->perform(values...);
        }
    }

private:
    bool contains(Observer* observer) const {
        for (const KSmartPtr<Observer>& held : m_observers)
            if (held.get() == observer)
                return true;
        return false;
    }

    std::vector<KSmartPtr<Observer>> m_observers;
    uint64_t m_generation = 0;
};
