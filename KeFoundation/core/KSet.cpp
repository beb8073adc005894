/*
 * Implements the sets as a thin layer over one chained hash table whose node keys are the members.
 * A walk begins with a null node and bucket -1, then passes the last node and the same bucket
 * variable back to nextNode until it returns null. Copies, bulk adds, equality, the description
 * and the iterator all rely on that walk, so the table must not change during one. KMutableSet
 * adds no storage of its own; it only opens the inherited table to changes.
 */
#include "core/KSet.h"

#include "core/KArray.h"
#include "core/KString.h"

KSet::KSet() {}

KSet::KSet(const KSmartPtr<KObject>* objects, uint64_t count) {
    for (uint64_t i = 0; i < count; i++)
        m_table.addObject(objects[i]);
}

KSet::~KSet() { m_table.destroy(false); }

void KSet::addMembersOf(KSet* other) {
    const KHashTable& source = other->m_table;
    int64_t bucket = -1;
    for (KHashNode* node = source.nextNode(nullptr, bucket); node; node = source.nextNode(node, bucket))
        m_table.addObject(node->key);
}

// Fills the table directly, because a plain KSet offers its callers no method that adds.
KSmartPtr<KSet> KSet::setWithObject(KObject* object) {
    KSmartPtr<KSet> set = kNew<KSet>();
    set->m_table.addObject(object);
    return set;
}

KSmartPtr<KMutableArray> KSet::allObjects() {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    int64_t bucket = -1;
    for (KHashNode* node = m_table.nextNode(nullptr, bucket); node; node = m_table.nextNode(node, bucket))
        result->addObject(node->key);
    return result;
}

uint64_t KSet::count() { return m_table.entryCount; }

// The enumerator's iterator holds the set in a smart pointer, so the caller may drop its own
// reference while enumerating.
KSmartPtr<KEnumerator> KSet::objectEnumerator() { return kNew<KSetEnumerator>(this); }

KSmartPtr<KObject> KSet::member(KObject* object) {
    KHashNode* node = m_table.findNode(object);
    return node ? node->key : nullptr;
}

bool KSet::containsObject(KObject* object) { return m_table.findNode(object) != nullptr; }

bool KSet::isEqual(KObject* other) {
    KSet* set = kQueryClass<KSet>(other);
    if (!set)
        return false;
    // With equal counts, a one-way search is enough because members are distinct. {a, b} and {a,
    // c} both count 2, and looking up b in the second fails; a superset such as {a, b, c} is
    // already refused here.
    if (set->count() != m_table.entryCount)
        return false;
    int64_t bucket = -1;
    for (KHashNode* node = m_table.nextNode(nullptr, bucket); node; node = m_table.nextNode(node, bucket)) {
        KSmartPtr<KObject> found = set->member(node->key);
        if (!found || !node->key->isEqual(found))
            return false;
    }
    return true;
}

// Over every member, through the hashes the table keeps up to date: a hash over the first
// members in iteration order would differ between equal sets whose tables grew or were filled
// differently.
uint64_t KSet::hash() { return m_table.hashSum; }

KSmartPtr<KString> KSet::description() {
    KSmartPtr<KMutableString> result = KMutableString::mutableString();
    result->appendUTF8("{s: ");
    int64_t bucket = -1;
    for (KHashNode* node = m_table.nextNode(nullptr, bucket); node; node = m_table.nextNode(node, bucket)) {
        result->appendString(node->key->description());
        result->appendUTF8(" ");
    }
    result->appendUTF8("}");
    return result;
}

// A mutable set inherits this too, so its copy is a plain KSet without the changing methods. The
// new table is given the same member objects; they are not copied here.
KSmartPtr<KObject> KSet::copy() {
    KSmartPtr<KSet> result = kNew<KSet>();
    result->addMembersOf(this);
    return result;
}

KSmartPtr<KObject> KSet::mutableCopy() {
    KSmartPtr<KMutableSet> result = kNew<KMutableSet>();
    result->addMembersOf(this);
    return result;
}

// ---------------------------------------------------------------------------------------------

KSmartPtr<KMutableSet> KMutableSet::mutableSet() { return kNew<KMutableSet>(); }

KSmartPtr<KMutableSet> KMutableSet::setWithObject(KObject* object) {
    KSmartPtr<KMutableSet> set = kNew<KMutableSet>();
    set->addObject(object);
    return set;
}

KSmartPtr<KMutableSet> KMutableSet::setWithObjectList(KObject* const* objects, uint64_t count) {
    KSmartPtr<KMutableSet> set = kNew<KMutableSet>();
    // Stops at the first null or at count, whichever comes first. setWithObjects(a, b, nullptr)
    // passes count 3 and stops at index 2; without the null, count still keeps the loop inside the
    // array. Objects behind a null are ignored.
    for (uint64_t i = 0; i < count && objects[i]; i++)
        set->addObject(objects[i]);
    return set;
}

void KMutableSet::addObject(KObject* object) { m_table.addObject(object); }

void KMutableSet::removeObject(KObject* object) {
    // Unlinking hands the node over to this method, which then has to free it. An object with no
    // equal member yields null and changes nothing.
    if (KHashNode* node = m_table.unlinkNode(object))
        KHashTable::freeNode(node, false);
}

void KMutableSet::addObjectsFromSet(KSet* set) {
    if (set)
        addMembersOf(set);
}

void KMutableSet::addObjectsFromArray(KArray* array) {
    if (!array)
        return;
    uint64_t n = array->count();
    for (uint64_t i = 0; i < n; i++)
        m_table.addObject(array->objectPointerAtIndex(i));
}

void KMutableSet::removeAllObjects() { m_table.removeAllNodes(false); }

// ---------------------------------------------------------------------------------------------

// A null set iterates as an empty one.
KSetIterator::KSetIterator(KSet* set)
    : m_set(set), m_table(set ? &set->hashTable() : nullptr), m_node(nullptr), m_bucket(-1) {}

KSmartPtr<KObject> KSetIterator::next() {
    if (!m_table)
        return nullptr;
    // m_node is null both before the first member and after the last, so m_bucket alone tells the
    // two apart. Resetting it would start the walk again.
    m_node = m_table->nextNode(m_node, m_bucket);
    return m_node ? m_node->key : nullptr;
}
