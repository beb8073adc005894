#include "core/KDictionary.h"

#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KNumber.h"
#include "core/KString.h"

KDictionary::KDictionary() {}

KDictionary::KDictionary(KObject* object, KObject* key) { initWithObjectForKey(object, key); }

KDictionary::KDictionary(KArray* objects, KArray* keys) { initWithObjectsForKeys(objects, keys); }

KDictionary::KDictionary(const KSmartPtr<KObject>* keys, const KSmartPtr<KObject>* values, uint64_t count) {
    for (uint64_t i = 0; i < count; i++)
        m_table.setObjectForKey(values[i], keys[i]);
}

KDictionary::~KDictionary() { m_table.destroy(true); }

void KDictionary::initWithObjectForKey(KObject* object, KObject* key) { m_table.setObjectForKey(object, key); }

void KDictionary::initWithObjectsForKeys(KArray* objects, KArray* keys) {
    uint64_t n = keys->count();
    for (uint64_t i = 0; i < n; i++)
        m_table.setObjectForKey(objects->objectPointerAtIndex(i), keys->objectPointerAtIndex(i));
}

void KDictionary::setEntriesOf(KDictionary* other) {
    KHashTable& source = other->m_table;
    int64_t bucket = -1;
    for (KHashNode* node = source.nextNode(nullptr, bucket); node; node = source.nextNode(node, bucket))
        m_table.setObjectForKey(static_cast<KDictionaryNode*>(node)->value, node->key);
}

KSmartPtr<KDictionary> KDictionary::dictionaryWithObjectForKey(KObject* object, KObject* key) {
    return kNew<KDictionary>(object, key);
}

KSmartPtr<KDictionary> KDictionary::dictionaryWithObjectsForKeys(KArray* objects, KArray* keys) {
    return kNew<KDictionary>(objects, keys);
}

KSmartPtr<KMutableArray> KDictionary::allKeys() {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    int64_t bucket = -1;
    for (KHashNode* node = m_table.nextNode(nullptr, bucket); node; node = m_table.nextNode(node, bucket))
        result->addObject(node->key);
    return result;
}

KSmartPtr<KMutableArray> KDictionary::allValues() {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    int64_t bucket = -1;
    for (KHashNode* node = m_table.nextNode(nullptr, bucket); node; node = m_table.nextNode(node, bucket))
        result->addObject(static_cast<KDictionaryNode*>(node)->value);
    return result;
}

uint64_t KDictionary::count() { return m_table.entryCount; }

KSmartPtr<KEnumerator> KDictionary::keyEnumerator() { return kNew<KDictionaryEnumerator>(this, true); }

KSmartPtr<KEnumerator> KDictionary::objectEnumerator() { return kNew<KDictionaryEnumerator>(this, false); }

KSmartPtr<KObject> KDictionary::objectForKey(KObject* key) {
    KHashNode* node = m_table.findNode(key);
    return node ? static_cast<KDictionaryNode*>(node)->value : nullptr;
}

bool KDictionary::boolForKey(KObject* key) {
    KSmartPtr<KNumber> number = numberForKey(key);
    return number ? number->boolValue() : false;
}

int32_t KDictionary::intForKey(KObject* key) {
    KSmartPtr<KNumber> number = numberForKey(key);
    return number ? number->intValue() : 0;
}

int64_t KDictionary::longLongForKey(KObject* key) {
    KSmartPtr<KNumber> number = numberForKey(key);
    return number ? number->longLongValue() : 0;
}

int64_t KDictionary::longForKey(KObject* key) {
    KSmartPtr<KNumber> number = numberForKey(key);
    return number ? number->longValue() : 0;
}

KSmartPtr<KString> KDictionary::stringForKey(KObject* key) { return objectOfClassForKey<KString>(key); }

KSmartPtr<KNumber> KDictionary::numberForKey(KObject* key) { return objectOfClassForKey<KNumber>(key); }

KSmartPtr<KArray> KDictionary::arrayForKey(KObject* key) { return objectOfClassForKey<KArray>(key); }

KSmartPtr<KDictionary> KDictionary::dictionaryForKey(KObject* key) { return objectOfClassForKey<KDictionary>(key); }

KSmartPtr<KDate> KDictionary::dateForKey(KObject* key) { return objectOfClassForKey<KDate>(key); }

bool KDictionary::isEqual(KObject* other) {
    KDictionary* dictionary = kQueryClass<KDictionary>(other);
    if (!dictionary)
        return false;
    if (dictionary->count() != m_table.entryCount)
        return false;
    int64_t bucket = -1;
    for (KHashNode* node = m_table.nextNode(nullptr, bucket); node; node = m_table.nextNode(node, bucket)) {
        KSmartPtr<KObject> found = dictionary->objectForKey(node->key);
        if (!found || !static_cast<KDictionaryNode*>(node)->value->isEqual(found))
            return false;
    }
    return true;
}

// Over every key, through the hashes the table keeps up to date, so the cost does not grow
// with the entries. A hash over the first entries in iteration order would differ between
// equal dictionaries whose tables grew or were filled differently.
uint64_t KDictionary::hash() { return m_table.entryCount ^ m_table.hashSum; }

KSmartPtr<KString> KDictionary::description() {
    KSmartPtr<KMutableString> result = KMutableString::mutableString();
    result->appendUTF8("{\n");
    int64_t bucket = -1;
    bool first = true;
    for (KHashNode* node = m_table.nextNode(nullptr, bucket); node; node = m_table.nextNode(node, bucket)) {
        if (!first)
            result->appendUTF8(", \n");
        first = false;
        result->appendUTF8("  ");
        result->appendString(node->key->description());
        result->appendUTF8(": ");
        result->appendString(static_cast<KDictionaryNode*>(node)->value->description());
    }
    result->appendUTF8("}\n");
    return result;
}

KSmartPtr<KObject> KDictionary::copy() {
    KSmartPtr<KDictionary> result = kNew<KDictionary>();
    result->setEntriesOf(this);
    return result;
}

KSmartPtr<KObject> KDictionary::mutableCopy() {
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::mutableDictionary();
    result->addEntriesFromDictionary(this);
    return result;
}

// ---------------------------------------------------------------------------------------------

KMutableDictionary::KMutableDictionary(KObject* object, KObject* key) { initWithObjectForKey(object, key); }

KSmartPtr<KMutableDictionary> KMutableDictionary::mutableDictionary() { return kNew<KMutableDictionary>(); }

KSmartPtr<KMutableDictionary> KMutableDictionary::dictionary() { return kNew<KMutableDictionary>(); }

KSmartPtr<KMutableDictionary> KMutableDictionary::dictionaryWithObjectForKey(KObject* object, KObject* key) {
    return kNew<KMutableDictionary>(object, key);
}

void KMutableDictionary::setObjectForKey(KObject* object, KObject* key) { m_table.setObjectForKey(object, key); }

void KMutableDictionary::setValueForKey(KObject* value, KObject* key) {
    if (value)
        m_table.setObjectForKey(value, key);
    else
        removeObjectForKey(key);
}

void KMutableDictionary::setBoolForKey(bool value, KObject* key) {
    m_table.setObjectForKey(KNumber::numberWithBool(value), key);
}

void KMutableDictionary::setLongLongForKey(int64_t value, KObject* key) {
    m_table.setObjectForKey(KNumber::numberWithLongLong(value), key);
}

void KMutableDictionary::removeObjectForKey(KObject* key) {
    if (KHashNode* node = m_table.unlinkNode(key))
        KHashTable::freeNode(node, true);
}

void KMutableDictionary::addEntriesFromDictionary(KDictionary* other) { setEntriesOf(other); }

void KMutableDictionary::removeAllObjects() { m_table.removeAllNodes(true); }

// ---------------------------------------------------------------------------------------------

// A null dictionary (a typed lookup that found nothing) iterates as an empty one.
KDictionaryIterator::KDictionaryIterator(KDictionary* dictionary, bool keys)
    : m_dictionary(dictionary),
      m_keys(keys),
      m_table(dictionary ? &dictionary->hashTable() : nullptr),
      m_node(nullptr),
      m_bucket(-1) {}

KHashNode* KDictionaryIterator::advance() {
    if (!m_table)
        return nullptr;
    m_node = m_table->nextNode(m_node, m_bucket);
    return m_node;
}

KSmartPtr<KObject> KDictionaryIterator::next() {
    KHashNode* node = advance();
    if (!node)
        return nullptr;
    return m_keys ? node->key : static_cast<KDictionaryNode*>(node)->value;
}

KSmartPtr<KObject> KDictionaryIterator::nextKeyWithValue(KSmartPtr<KObject>& value) {
    KHashNode* node = advance();
    if (!node)
        return nullptr;
    value = static_cast<KDictionaryNode*>(node)->value;
    return node->key;
}
