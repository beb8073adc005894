// Deferred calls: a target object, one of its methods and, once bound, the arguments.
//
// Three kinds:
//   KSpecificSelectorMethod<T, Args...>        performed with the arguments, on the caller's thread
//   KSpecificSelectorThreadMethod<T, Args...>  performing it posts a bound copy to a run loop
//                                              (null: the main thread) and returns at once
//   KBoundSelector<T, Args...>                 a closure with its arguments bound; the only kind
//                                              that answers "KSelector", so the only kind that
//                                              threads, run loops and the main thread accept
//
// No selector retains its target. Whoever queues a closure calls retainTarget when it accepts it
// and releaseTarget after performing or dropping it, so a queued call keeps its target alive.
// Object arguments of a closure (KSmartPtr or plain object pointers) are held retained; plain
// values are copied.
//
// The usual way to make a closure: kBind(this, &VLThing::method, arguments...).
#pragma once

#include "core/KMainThread.h"
#include "core/KObject.h"

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

K_CLASS_STATICS(KSelectorBase);
K_CLASS_STATICS(KSelector);
K_CLASS_STATICS(KSelectorWithTarget);

class KSelectorBase : public KInherits<KObject, KSelectorBase_statics::typeNameVal> {
public:
    explicit KSelectorBase(KObject* target) : m_target(target) {}

    // Identity, not isEqual: observer lists use it to find the selectors of one object.
    virtual bool targetIsEqual(const KObject* object) { return object == m_target; }
    virtual KObject* retainTarget() { return m_target ? m_target->retain() : nullptr; }
    virtual void releaseTarget() {
        if (m_target)
            m_target->release();
    }

    KObject* target() const { return m_target; }

private:
    KObject* const m_target;
};

class KSelector : public KInherits<KSelectorBase, KSelector_statics::typeNameVal> {
public:
    using KInherits<KSelectorBase, KSelector_statics::typeNameVal>::KInherits;
    virtual void perform() = 0;
};

class KSelectorWithTarget : public KInherits<KSelector, KSelectorWithTarget_statics::typeNameVal> {
public:
    using KInherits<KSelector, KSelectorWithTarget_statics::typeNameVal>::KInherits;
};

// ---------------------------------------------------------------------------------------------

namespace kdetail {

template <class A>
using SelectorPointee = std::remove_cv_t<std::remove_pointer_t<std::decay_t<A>>>;

template <class A>
constexpr bool isObjectPointer() {
    if constexpr (std::is_pointer<std::decay_t<A>>::value)
        return std::is_class<SelectorPointee<A>>::value && std::is_base_of<MObject, SelectorPointee<A>>::value;
    else
        return false;
}

// How an argument of parameter type A is held by a closure (`Stored`), kept alive for the length
// of a call (`hold`) and handed to the method (`pass`).
template <class A, bool = isObjectPointer<A>()>
struct SelectorArg {
    using Stored = std::decay_t<A>;
    template <class V>
    static Stored store(V&& value) {
        return Stored(std::forward<V>(value));
    }
    static A&& hold(std::remove_reference_t<A>& value) { return static_cast<A&&>(value); }
    static decltype(auto) pass(Stored& stored) {
        if constexpr (std::is_reference<A>::value)
            return (stored);
        else
            return std::move(stored);
    }
};

// Plain object pointers are retained like KSmartPtr arguments: the caller of a posted call may
// drop its reference long before the call runs.
template <class A>
struct SelectorArg<A, true> {
    using Object = SelectorPointee<A>;
    using Stored = KSmartPtr<Object>;
    template <class V>
    static Stored store(V&& value) {
        return Stored(const_cast<Object*>(static_cast<const Object*>(std::forward<V>(value))));
    }
    static Stored hold(A value) { return Stored(const_cast<Object*>(value)); }
    static Object* pass(Stored& stored) { return stored.get(); }
};

// The method is kept as the bytes of its exact pointer type, so that one selector class serves
// methods of any result type (the result is discarded) and of either constness.
template <class T, class... Args>
struct SelectorMethod {
    struct Storage {
        unsigned char bytes[sizeof(void(T::*)(Args...))];
    };
    typedef void (*Call)(T* receiver, const Storage& method, Args... args);

    template <class M>
    static Storage storage(M method) {
        static_assert(sizeof(M) == sizeof(Storage), "member function pointers differ in size");
        Storage storage;
        std::memcpy(storage.bytes, &method, sizeof(M));
        return storage;
    }

    template <class M>
    static void call(T* receiver, const Storage& method, Args... args) {
        M exact;
        std::memcpy(&exact, method.bytes, sizeof(M));
        (receiver->*exact)(std::forward<Args>(args)...);
    }
};

template <class T>
inline KObject* selectorTarget(T* receiver) {
    return receiver ? fullObject(receiver) : nullptr;
}

}  // namespace kdetail

// ---------------------------------------------------------------------------------------------
// The closure. Its class name is "KSelectorWithTarget" whatever the target and arguments.

template <class T, class... Args>
class KBoundSelector : public KSelectorWithTarget {
    using Method = kdetail::SelectorMethod<T, Args...>;

public:
    template <class... Values>
    KBoundSelector(T* receiver, const typename Method::Storage& method, typename Method::Call call, Values&&... values)
        : KSelectorWithTarget(kdetail::selectorTarget(receiver)),
          m_receiver(receiver),
          m_method(method),
          m_call(call),
          m_arguments(kdetail::SelectorArg<Args>::store(std::forward<Values>(values))...) {
        static_assert(sizeof...(Values) == sizeof...(Args), "one value for every parameter");
    }

    void perform() override {
        if (m_receiver)
            performWith(std::index_sequence_for<Args...>());
    }

private:
    template <size_t... I>
    void performWith(std::index_sequence<I...>) {
        // The call may drop the last reference to this closure (an observer removing itself),
        // so it works on copies that hold their own references.
        std::tuple<typename kdetail::SelectorArg<Args>::Stored...> held(m_arguments);
        T* receiver = m_receiver;
        typename Method::Storage method = m_method;
        m_call(receiver, method, kdetail::SelectorArg<Args>::pass(std::get<I>(held))...);
    }

    T* const m_receiver;
    const typename Method::Storage m_method;
    const typename Method::Call m_call;
    const std::tuple<typename kdetail::SelectorArg<Args>::Stored...> m_arguments;
};

// ---------------------------------------------------------------------------------------------
// Method selectors. The common base over the argument types lets one observer list hold the
// selectors of different target classes. Their class name is "KSelectorBase".

template <class... Args>
class KSelectorMethod : public KSelectorBase {
public:
    using KSelectorBase::KSelectorBase;
    virtual void perform(Args... args) = 0;
    // A closure with the same target and method and these arguments.
    virtual KSmartPtr<KSelector> bind(Args... args) = 0;
};

template <class T, class... Args>
class KSpecificSelectorMethod : public KSelectorMethod<Args...> {
protected:
    using Method = kdetail::SelectorMethod<T, Args...>;

public:
    // The method may belong to a base class of T; its result, if any, is discarded.
    template <class C, class R>
    KSpecificSelectorMethod(T* target, R (C::*method)(Args...))
        : KSelectorMethod<Args...>(kdetail::selectorTarget(target)),
          m_receiver(target),
          m_method(Method::storage(static_cast<R (T::*)(Args...)>(method))),
          m_call(&Method::template call<R (T::*)(Args...)>) {}
    template <class C, class R>
    KSpecificSelectorMethod(T* target, R (C::*method)(Args...) const)
        : KSelectorMethod<Args...>(kdetail::selectorTarget(target)),
          m_receiver(target),
          m_method(Method::storage(static_cast<R (T::*)(Args...) const>(method))),
          m_call(&Method::template call<R (T::*)(Args...) const>) {}

    void perform(Args... args) override {
        if (m_receiver)
            m_call(m_receiver, m_method, kdetail::SelectorArg<Args>::hold(args)...);
    }

    KSmartPtr<KSelector> bind(Args... args) override {
        return kNew<KBoundSelector<T, Args...>>(m_receiver, m_method, m_call,
                                                kdetail::SelectorArg<Args>::hold(args)...);
    }

protected:
    T* const m_receiver;
    const typename Method::Storage m_method;
    const typename Method::Call m_call;
};

template <class T, class... Args>
class KSpecificSelectorThreadMethod : public KSpecificSelectorMethod<T, Args...> {
    using Direct = KSpecificSelectorMethod<T, Args...>;

public:
    // A null run loop posts to the main thread.
    template <class M>
    KSpecificSelectorThreadMethod(T* target, M method, std::nullptr_t) : Direct(target, method), m_runLoop(nullptr) {}
    // The run loop is retained for the selector's life. (A template so that this header does
    // not need the run loop's definition; any KRunLoop is accepted.)
    template <class M, class RunLoop>
    KSpecificSelectorThreadMethod(T* target, M method, RunLoop* runLoop)
        : Direct(target, method), m_runLoop(runLoop), m_runLoopObject(kdetail::selectorTarget(runLoop)) {
        static_assert(std::is_convertible<RunLoop*, KRunLoop*>::value, "a thread-method selector posts to a KRunLoop");
    }

    // Never calls the method here: the bound copy runs later on the run loop's thread.
    void perform(Args... args) override {
        KSmartPtr<KSelector> closure = this->bind(std::forward<Args>(args)...);
        performSelectorOnRunLoop(closure, m_runLoop, false);
    }

private:
    KRunLoop* const m_runLoop;
    const KSmartPtr<KObject> m_runLoopObject;
};

// ---------------------------------------------------------------------------------------------
// Convenience makers. `Target` may be a subclass of the method's class.

template <class Target, class C, class R, class... Params, class... Values>
inline KSmartPtr<KSelector> kBind(Target* target, R (C::*method)(Params...), Values&&... values) {
    using Method = kdetail::SelectorMethod<C, Params...>;
    return kNew<KBoundSelector<C, Params...>>(static_cast<C*>(target), Method::storage(method),
                                              &Method::template call<R (C::*)(Params...)>,
                                              std::forward<Values>(values)...);
}
template <class Target, class C, class R, class... Params, class... Values>
inline KSmartPtr<KSelector> kBind(Target* target, R (C::*method)(Params...) const, Values&&... values) {
    using Method = kdetail::SelectorMethod<C, Params...>;
    return kNew<KBoundSelector<C, Params...>>(static_cast<C*>(target), Method::storage(method),
                                              &Method::template call<R (C::*)(Params...) const>,
                                              std::forward<Values>(values)...);
}
template <class Target, class M, class... Values>
inline KSmartPtr<KSelector> kBind(const KSmartPtr<Target>& target, M method, Values&&... values) {
    return kBind(target.get(), method, std::forward<Values>(values)...);
}

template <class Target, class C, class R, class... Params>
inline KSmartPtr<KSpecificSelectorMethod<C, Params...>> kSelector(Target* target, R (C::*method)(Params...)) {
    return kNew<KSpecificSelectorMethod<C, Params...>>(static_cast<C*>(target), method);
}
template <class Target, class C, class R, class... Params, class RunLoop>
inline KSmartPtr<KSpecificSelectorThreadMethod<C, Params...>> kThreadSelector(Target* target, R (C::*method)(Params...),
                                                                              RunLoop runLoop) {
    return kNew<KSpecificSelectorThreadMethod<C, Params...>>(static_cast<C*>(target), method, runLoop);
}
