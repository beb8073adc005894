// Method selectors whose caller uses the method's result: the comparators of sorting and of
// the sorted search (two objects in, negative, zero or positive out) and the tests of filtering
// and enumeration (one object in, bool out). They are performed on the caller's thread and
// never queued, so they are method selectors, not closures; their class name is
// "KSelectorBase" like every method selector.
//
// Made with kResultSelector(target, &Class::method).
#pragma once

#include "core/KSelector.h"

#include <cstdint>

template <class R, class... Args>
class KResultSelectorMethod : public KSelectorBase {
public:
    using KSelectorBase::KSelectorBase;
    virtual R perform(Args... args) = 0;
};

// Negative when the first object sorts before the second, zero when they are equal in the
// order, positive when the first sorts after.
typedef KResultSelectorMethod<int64_t, KObject*, KObject*> KComparatorSelector;
// Whether the object passes.
typedef KResultSelectorMethod<bool, KObject*> KTestSelector;

template <class T, class R, class... Args>
class KSpecificResultSelectorMethod : public KResultSelectorMethod<R, Args...> {
public:
    // The method may belong to a base class of T.
    template <class C>
    KSpecificResultSelectorMethod(T* target, R (C::*method)(Args...))
        : KResultSelectorMethod<R, Args...>(kdetail::selectorTarget(target)),
          m_receiver(target),
          m_method(static_cast<R (T::*)(Args...)>(method)) {}

    // Object arguments are held for the length of the call, as every selector call does.
    // Without a target there is nothing to call, and the answer is the result type's zero.
    R perform(Args... args) override {
        if (!m_receiver)
            return R();
        return (m_receiver->*m_method)(kdetail::SelectorArg<Args>::hold(args)...);
    }

private:
    T* const m_receiver;
    R (T::*const m_method)(Args...);
};

template <class Target, class C, class R, class... Params>
inline KSmartPtr<KResultSelectorMethod<R, Params...>> kResultSelector(Target* target, R (C::*method)(Params...)) {
    return kNew<KSpecificResultSelectorMethod<C, R, Params...>>(static_cast<C*>(target), method);
}
template <class Target, class C, class R, class... Params>
inline KSmartPtr<KResultSelectorMethod<R, Params...>> kResultSelector(const KSmartPtr<Target>& target,
                                                                      R (C::*method)(Params...)) {
    return kResultSelector(target.get(), method);
}
