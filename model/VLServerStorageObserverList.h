// An observer list of the server storage and its folder: method selectors performed in the order
// they were added, the announcing object first. An observer leaves by removing the selectors
// whose target it is. Main thread only, no lock.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <utility>
#include <vector>

template <class... Args>
class VLServerStorageObserverList {
public:
    typedef KSelectorMethod<Args...> Observer;

    VLServerStorageObserverList() = default;
    VLServerStorageObserverList(const VLServerStorageObserverList&) = delete;
    VLServerStorageObserverList& operator=(const VLServerStorageObserverList&) = delete;

    void addObserver(Observer* observer) {
        if (observer)
            m_observers.push_back(KSmartPtr<Observer>(observer));
    }

    void removeObserversWithTarget(const KObject* target) {
        std::vector<KSmartPtr<Observer>> kept;
        std::vector<KSmartPtr<Observer>> dropped;
        for (KSmartPtr<Observer>& observer : m_observers)
            (observer->targetIsEqual(target) ? dropped : kept).push_back(std::move(observer));
        m_observers.swap(kept);
    }

    void removeAllObservers() {
        std::vector<KSmartPtr<Observer>> dropped;
        dropped.swap(m_observers);
    }

    size_t count() const { return m_observers.size(); }

    // Works on a copy, so an observer may add or remove observers while it runs.
    template <class... Values>
    void perform(Values&&... values) {
        std::vector<KSmartPtr<Observer>> observers = m_observers;
        for (KSmartPtr<Observer>& observer : observers)
            observer->perform(values...);
    }

private:
    std::vector<KSmartPtr<Observer>> m_observers;
};
