// The targets of one control event: selectors that owners append and never remove, performed in
// the order they were added, synchronously, with the sender as the argument. The list owns its
// selectors; they go with the list. It releases its reference rather than deleting them outright:
// a selector is a counted object, and one that its owner still holds must not be freed under it.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <vector>

template <class Sender>
class KGLTargetList {
public:
    typedef KSelectorMethod<Sender*> Target;

    void add(Target* target) {
        if (target)
            m_targets.push_back(KSmartPtr<Target>(target));
    }
    size_t count() const { return m_targets.size(); }

    // The count is read again at every step, so a target appended by a target of this list runs
    // in the same pass. The sender is kept alive for the whole pass, even when a target drops
    // the last outside reference to it.
    void perform(Sender* sender) {
        KSmartPtr<Sender> keep(sender);
        for (size_t i = 0; i < m_targets.size(); ++i) {
            KSmartPtr<Target> target = m_targets[i];
            target->perform(sender);
        }
    }

private:
    std::vector<KSmartPtr<Target>> m_targets;
};
