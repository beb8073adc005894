// Unordered collections of distinct objects (distinct by `hash` and `isEqual`) over the chained
// hash table of the dictionaries, with one object per node. Members are never null.
#pragma once

#include "core/KEnumerator.h"
#include "core/KHashTable.h"
#include "core/KObject.h"

#include <cstdint>

class KArray;
class KMutableArray;
class KString;

K_CLASS_STATICS(KSet);
K_CLASS_STATICS(KMutableSet);
K_CLASS_STATICS(KSetEnumerator);

// Objects given to the operations are not null (their `hash` is called), and a set is not
// changed while an iterator or enumerator over it is in use: the operations do not test this.
class KSet : public KInherits<KObject, KSet_statics::typeNameVal> {
public:
    KSet();
    // The list's objects added in list order.
    KSet(const KSmartPtr<KObject>* objects, uint64_t count);
    ~KSet() override;

    virtual KSmartPtr<KMutableArray> allObjects();
    virtual uint64_t count();
    virtual KSmartPtr<KEnumerator> objectEnumerator();
    // The stored member equal to the object, which may be another object than the argument.
    virtual KSmartPtr<KObject> member(KObject* object);
    virtual bool containsObject(KObject* object);

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

    static KSmartPtr<KSet> setWithObject(KObject* object);

    const KHashTable& hashTable() const { return m_table; }

protected:
    void addMembersOf(KSet* other);

    KHashTable m_table;
};

class KMutableSet : public KInherits<KSet, KMutableSet_statics::typeNameVal> {
public:
    KMutableSet() = default;

    static KSmartPtr<KMutableSet> mutableSet();
    static KSmartPtr<KMutableSet> setWithObject(KObject* object);
    // The objects up to the terminating null, added in argument order. A template rather than
    // C varargs, so that smart pointers can be passed and every argument is type-checked.
    template <class... Rest>
    static KSmartPtr<KMutableSet> setWithObjects(KObject* first, const Rest&... rest) {
        KObject* objects[] = {first, rest...};
        return setWithObjectList(objects, 1 + sizeof...(Rest));
    }

    // An equal member already present is replaced by the object.
    void addObject(KObject* object);
    void removeObject(KObject* object);
    // Nothing for null.
    void addObjectsFromSet(KSet* set);
    void addObjectsFromArray(KArray* array);
    void removeAllObjects();

private:
    static KSmartPtr<KMutableSet> setWithObjectList(KObject* const* objects, uint64_t count);
};

// A stack value over the members of a set, which it keeps alive. A null set iterates as an
// empty one.
class KSetIterator {
public:
    explicit KSetIterator(KSet* set);

    // The next member, retained; null at the end and on every later call.
    KSmartPtr<KObject> next();

private:
    KSmartPtr<KSet> m_set;
    const KHashTable* m_table;
    KHashNode* m_node;
    int64_t m_bucket;
};

class KSetEnumerator : public KInherits<KEnumerator, KSetEnumerator_statics::typeNameVal> {
public:
    explicit KSetEnumerator(KSet* set) : m_iterator(set) {}
    KSmartPtr<KObject> nextObject() override { return m_iterator.next(); }

private:
    KSetIterator m_iterator;
};
