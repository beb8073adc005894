// Maps from key objects to value objects over a chained hash table, the dictionary iterator
// and enumerator, and the typed lookups. Keys and values are never null; a "nothing" inside a
// dictionary is the shared KNull. Iteration order is the table's order, not insertion order,
// and it changes when the table grows.
#pragma once

#include "core/KEnumerator.h"
#include "core/KHashTable.h"
#include "core/KObject.h"

#include <cstdint>

class KArray;
class KDate;
class KMutableArray;
class KNumber;
class KString;

K_CLASS_STATICS(KDictionary);
K_CLASS_STATICS(KMutableDictionary);
K_CLASS_STATICS(KDictionaryEnumerator);

// Keys given to the operations are not null (their `hash` is called), and a dictionary is not
// changed while an iterator or enumerator over it is in use: the operations do not test this.
class KDictionary : public KInherits<KObject, KDictionary_statics::typeNameVal> {
public:
    KDictionary();
    KDictionary(KObject* object, KObject* key);
    // Pairs (objects[i], keys[i]) for every key; objects holds at least as many elements.
    KDictionary(KArray* objects, KArray* keys);
    // Pair i of the lists for i in list order.
    KDictionary(const KSmartPtr<KObject>* keys, const KSmartPtr<KObject>* values, uint64_t count);
    ~KDictionary() override;

    virtual KSmartPtr<KMutableArray> allKeys();
    virtual KSmartPtr<KMutableArray> allValues();
    virtual uint64_t count();
    virtual KSmartPtr<KEnumerator> keyEnumerator();
    virtual KSmartPtr<KEnumerator> objectEnumerator();
    virtual KSmartPtr<KObject> objectForKey(KObject* key);
    // The value read as a number; false or 0 when absent or not a KNumber.
    virtual bool boolForKey(KObject* key);
    virtual int32_t intForKey(KObject* key);
    virtual int64_t longLongForKey(KObject* key);
    virtual int64_t longForKey(KObject* key);
    // Null when absent or of another class.
    virtual KSmartPtr<KString> stringForKey(KObject* key);
    virtual KSmartPtr<KNumber> numberForKey(KObject* key);

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

    static KSmartPtr<KDictionary> dictionaryWithObjectForKey(KObject* object, KObject* key);
    static KSmartPtr<KDictionary> dictionaryWithObjectsForKeys(KArray* objects, KArray* keys);

    // The value seen as T, retained, or null when absent or of another class.
    template <class T>
    KSmartPtr<T> objectOfClassForKey(KObject* key) {
        KSmartPtr<KObject> value = objectForKey(key);
        return KSmartPtr<T>(kQueryClass<T>(value));
    }
    KSmartPtr<KArray> arrayForKey(KObject* key);
    KSmartPtr<KDictionary> dictionaryForKey(KObject* key);
    KSmartPtr<KDate> dateForKey(KObject* key);

    // For code that fills a dictionary's table directly (KHashTable::setObjectForKey).
    KHashTable& hashTable() { return m_table; }

protected:
    void initWithObjectForKey(KObject* object, KObject* key);
    void initWithObjectsForKeys(KArray* objects, KArray* keys);
    void setEntriesOf(KDictionary* other);

    KHashTable m_table;
};

class KMutableDictionary : public KInherits<KDictionary, KMutableDictionary_statics::typeNameVal> {
public:
    KMutableDictionary() = default;
    KMutableDictionary(KObject* object, KObject* key);

    static KSmartPtr<KMutableDictionary> mutableDictionary();
    static KSmartPtr<KMutableDictionary> dictionary();
    static KSmartPtr<KMutableDictionary> dictionaryWithObjectForKey(KObject* object, KObject* key);

    // The object is not null. An equal key already present keeps its key object and its place.
    void setObjectForKey(KObject* object, KObject* key);
    // Null removes the key's entry.
    void setValueForKey(KObject* value, KObject* key);
    void setBoolForKey(bool value, KObject* key);
    void setLongLongForKey(int64_t value, KObject* key);
    void removeObjectForKey(KObject* key);
    // The other dictionary is not null; its pairs are set in its iteration order.
    void addEntriesFromDictionary(KDictionary* other);
    void removeAllObjects();
};

// A stack value over the keys or the values of a dictionary, which it keeps alive. A null
// dictionary iterates as an empty one.
class KDictionaryIterator {
public:
    KDictionaryIterator(KDictionary* dictionary, bool keys);

    // The next key (or value), retained; null at the end and on every later call.
    KSmartPtr<KObject> next();
    // The next key, retained, with its value put in `value`; at the end null, and `value` is
    // left as it was.
    KSmartPtr<KObject> nextKeyWithValue(KSmartPtr<KObject>& value);

private:
    KHashNode* advance();

    KSmartPtr<KDictionary> m_dictionary;
    bool m_keys;
    const KHashTable* m_table;
    KHashNode* m_node;
    int64_t m_bucket;
};

class KDictionaryEnumerator : public KInherits<KEnumerator, KDictionaryEnumerator_statics::typeNameVal> {
public:
    KDictionaryEnumerator(KDictionary* dictionary, bool keys) : m_iterator(dictionary, keys) {}
    KSmartPtr<KObject> nextObject() override { return m_iterator.next(); }

private:
    KDictionaryIterator m_iterator;
};
