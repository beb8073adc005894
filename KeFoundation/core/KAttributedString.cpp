/*
 * Keeps a text together with runs of attributes in two parallel lists: entry k of m_runs gives the
 * range and entry k of m_attributes its dictionary. Runs are sorted by location and do not
 * overlap, and characters without a run simply have no attributes. The lookups rely on that order.
 * The mutable class edits by clipping the range, splitting runs at its borders, changing or
 * shifting whole runs and, in most operations, merging equal neighbours. Each of its runs owns a
 * mutable dictionary, so changing one run leaves the others alone.
 */
#include "core/KAttributedString.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KString.h"

namespace {

// Does not return null: a null argument, or a copy that is not a mutable dictionary, yields a new
// empty one. Callers can therefore store the result as a run's dictionary without a test.
KSmartPtr<KMutableDictionary> mutableCopyOf(KObject* dictionary) {
    KSmartPtr<KMutableDictionary> copy;
    if (dictionary)
        copy = kQueryClass<KMutableDictionary>(dictionary->mutableCopy());
    return copy ? copy : KMutableDictionary::mutableDictionary();
}

}  // namespace

KAttributedString::KAttributedString() : m_attributes(KMutableArray::array()), m_string(KSTR("")) {}

KAttributedString::~KAttributedString() = default;

KSmartPtr<KAttributedString> KAttributedString::initWithString(KString* string, KDictionary* attributes) {
    KSmartPtr<KAttributedString> made = kNew<KAttributedString>();
    made->m_string = string ? KSmartPtr<KString>(string) : KSTR("");
    // Without attributes no run is made, and lookups in the text answer null. With them one run
    // covers the whole text, for instance 0:5 for five characters.
    if (attributes) {
        made->m_runs.push_back({0, made->m_string->length()});
        made->m_attributes->addObject(attributes);
    }
    return made;
}

KSmartPtr<KAttributedString> KAttributedString::initWithAttributedString(KAttributedString* other) {
    KSmartPtr<KAttributedString> made = kNew<KAttributedString>();
    if (!other)
        return made;
    made->m_string = other->m_string;
    for (uint64_t i = 0; i < other->m_attributes->count(); ++i)
        made->m_attributes->addObject(other->m_attributes->objectPointerAtIndex(i)->copy());
    made->m_runs = other->m_runs;
    return made;
}

// Cuts each run of the other string to the range and rebases it to the start of the substring. A
// run 2:5 seen through location 4 and length 10 becomes 0:3. The range must already be clipped, so
// that location + length cannot overflow.
void KAttributedString::copyRunsOfSubstring(KAttributedString* other, uint64_t location, uint64_t length,
                                            bool mutableDictionaries) {
    uint64_t end = location + length;
    for (size_t k = 0; k < other->m_runs.size(); ++k) {
        const KAttributedRun& run = other->m_runs[k];
        uint64_t from = run.location > location ? run.location : location;
        uint64_t to = run.end() < end ? run.end() : end;
        // The run lies outside the range or touches it only at a border. Skipping it adds to
        // neither list, which keeps their indexes in step.
        if (from >= to)
            continue;
        m_runs.push_back({from - location, to - from});
        KObject* dictionary = other->m_attributes->objectPointerAtIndex(k);
        if (mutableDictionaries)
            m_attributes->addObject(mutableCopyOf(dictionary));
        else
            m_attributes->addObject(dictionary->copy());
    }
}

KSmartPtr<KAttributedString> KAttributedString::initWithAttributedSubstring(KAttributedString* other, uint64_t location,
                                                                            uint64_t length) {
    KSmartPtr<KAttributedString> made = kNew<KAttributedString>();
    if (!other)
        return made;
    // clip changes both variables in place, so the text and the runs below are cut with the same
    // range.
    other->clip(location, length);
    made->m_string = other->m_string->substringWithRange(location, length);
    made->copyRunsOfSubstring(other, location, length, false);
    return made;
}

KSmartPtr<KAttributedString> KAttributedString::attributedSubstringFromRange(uint64_t location, uint64_t length) {
    return initWithAttributedSubstring(this, location, length);
}

// Limits a range to the text. With 10 characters, 8 and 5 become 8 and 2, while 12 and 5 become 10
// and 0. The location has to be limited first, or total - location would wrap; comparing the
// length with that difference also avoids an overflow in location + length.
void KAttributedString::clip(uint64_t& location, uint64_t& length) {
    uint64_t total = m_string->length();
    if (location > total)
        location = total;
    if (length > total - location)
        length = total - location;
}

KSmartPtr<KString> KAttributedString::string() { return m_string; }

uint64_t KAttributedString::length() { return m_string->length(); }

// The run that covers character i, its end excluded. KNotFound is an ordinary answer for a
// character without attributes, and a run of length zero is not found here.
uint64_t KAttributedString::runIndexAt(uint64_t i) const {
    for (size_t k = 0; k < m_runs.size(); ++k)
        if (m_runs[k].location <= i && i < m_runs[k].end())
            return k;
    return KNotFound;
}

// The first run that ends after i, which may be one that starts before i and covers it. The walk
// goes from the back and stops at the first run that ends at or before i, which is right only
// because the runs are sorted.
uint64_t KAttributedString::runIndexAtOrAfter(uint64_t i) const {
    uint64_t found = KNotFound;
    for (size_t k = m_runs.size(); k-- > 0;) {
        if (m_runs[k].end() <= i)
            break;
        found = k;
    }
    return found;
}

// The last run that starts at or before i; it may have ended before i, so it need not cover it.
uint64_t KAttributedString::runIndexAtOrBefore(uint64_t i) const {
    uint64_t found = KNotFound;
    for (size_t k = 0; k < m_runs.size(); ++k) {
        if (m_runs[k].location > i)
            break;
        found = k;
    }
    return found;
}

KSmartPtr<KDictionary> KAttributedString::attributesAtIndex(uint64_t index, KRange* range) {
    uint64_t k = runIndexAt(index);
    // No run covers the index: the caller's range is left untouched.
    if (k == KNotFound)
        return nullptr;
    if (range)
        *range = KRange{m_runs[k].location, m_runs[k].length};
    return kQueryClass<KDictionary>(m_attributes->objectAtIndex(k));
}

KSmartPtr<KEnumerator> KAttributedString::runEnumerator() { return kNew<KAttributedStringEnumerator>(this); }

KSmartPtr<KMutableArray> KAttributedString::attributeArray() { return m_attributes; }

// Compares the stored form, not just the look: text, dictionaries and run borders must all agree.
// The same text with one run 0:4 differs from the text with equal runs 0:2 and 2:2.
bool KAttributedString::isEqual(KObject* other) {
    KAttributedString* string = kQueryClass<KAttributedString>(other);
    if (!string || !m_string->isEqual(string->m_string) || !m_attributes->isEqual(string->m_attributes) ||
        m_runs.size() != string->m_runs.size())
        return false;
    for (size_t k = 0; k < m_runs.size(); ++k)
        if (m_runs[k].location != string->m_runs[k].location || m_runs[k].length != string->m_runs[k].length)
            return false;
    return true;
}

// Run borders are left out, which is allowed: strings that are equal still hash alike, and strings
// that differ only in their borders collide.
uint64_t KAttributedString::hash() { return m_string->hash() ^ m_attributes->hash(); }

KSmartPtr<KString> KAttributedString::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    uint64_t total = m_string->length();
    // Uncovered characters are written one by one and a run in one piece, followed by a list of
    // all runs. For abc with an empty dictionary on the run 1:1 the result is a<r 1:1>b</r>c[1:1
    // ].
    for (uint64_t n = 0; n < total;) {
        uint64_t k = runIndexAt(n);
        if (k == KNotFound) {
            text->appendCharacter(m_string->characterAtIndex(n));
            ++n;
            continue;
        }
        const KAttributedRun run = m_runs[k];
        text->appendUTF8Format("<r %d:%d", int(run.location), int(run.length));
        KDictionary* dictionary = kQueryClass<KDictionary>(m_attributes->objectPointerAtIndex(k));
        if (dictionary) {
            KSmartPtr<KEnumerator> keys = dictionary->keyEnumerator();
            for (KSmartPtr<KObject> key = keys->nextObject(); key; key = keys->nextObject()) {
                KSmartPtr<KObject> value = dictionary->objectForKey(key);
                text->appendUTF8Format("%K:%K", key.get(), value.get());
            }
        }
        text->appendUTF8Format(">%K</r>", m_string->substringWithRange(run.location, run.length).get());
        n = run.end() > n ? run.end() : n + 1;
    }
    text->appendUTF8("[");
    for (const KAttributedRun& run : m_runs)
        text->appendUTF8Format("%d:%d ", int(run.location), int(run.length));
    text->appendUTF8("]");
    return text;
}

KSmartPtr<KObject> KAttributedString::copy() { return initWithAttributedString(this); }

KSmartPtr<KObject> KAttributedString::mutableCopy() { return KMutableAttributedString::initWithAttributedString(this); }

// ---- KMutableAttributedString

KMutableAttributedString::KMutableAttributedString() : m_mutableString(KMutableString::mutableString()) {
    // Both members point at the same object, so the readers inherited from the base class see each
    // edit made through m_mutableString. Whoever replaces one must replace the other.
    m_string = m_mutableString;
}

// Replaces the whole content. The runs are copied as they are, but each dictionary becomes a
// mutable copy, because the editing methods change dictionaries in place. Null leaves an empty
// string.
void KMutableAttributedString::takeMutableCopyOf(KAttributedString* other) {
    m_runs.clear();
    m_attributes = KMutableArray::array();
    m_mutableString =
        other ? KMutableString::mutableStringWithString(other->string()) : KMutableString::mutableString();
    m_string = m_mutableString;
    if (!other)
        return;
    KSmartPtr<KMutableArray> attributes = other->attributeArray();
    for (uint64_t i = 0; i < attributes->count(); ++i)
        m_attributes->addObject(mutableCopyOf(attributes->objectPointerAtIndex(i)));
    m_runs = other->runs();
}

KSmartPtr<KMutableAttributedString> KMutableAttributedString::initWithAttributedString(KAttributedString* other) {
    KSmartPtr<KMutableAttributedString> made = kNew<KMutableAttributedString>();
    made->takeMutableCopyOf(other);
    return made;
}

KSmartPtr<KMutableAttributedString> KMutableAttributedString::initWithString(KString* string, KDictionary* attributes) {
    KSmartPtr<KMutableAttributedString> made = kNew<KMutableAttributedString>();
    made->m_mutableString = string ? KMutableString::mutableStringWithString(string) : KMutableString::mutableString();
    made->m_string = made->m_mutableString;
    if (attributes) {
        made->m_runs.push_back({0, made->m_mutableString->length()});
        made->m_attributes->addObject(mutableCopyOf(attributes));
    }
    return made;
}

KSmartPtr<KMutableAttributedString>
KMutableAttributedString::initWithAttributedSubstring(KAttributedString* other, uint64_t location, uint64_t length) {
    KSmartPtr<KMutableAttributedString> made = kNew<KMutableAttributedString>();
    made->m_mutableString = KMutableString::mutableString();
    made->m_string = made->m_mutableString;
    if (!other)
        return made;
    // The same limits that clip applies, here taken from the length of the other string.
    uint64_t total = other->length();
    if (location > total)
        location = total;
    if (length > total - location)
        length = total - location;
    made->m_mutableString->appendString(other->string()->substringWithRange(location, length));
    made->copyRunsOfSubstring(other, location, length, true);
    return made;
}

KSmartPtr<KMutableAttributedString>
KMutableAttributedString::mutableAttributedSubstring(KAttributedString* other, uint64_t location, uint64_t length) {
    return initWithAttributedSubstring(other, location, length);
}

// Hands out the run's own dictionary rather than a copy, so a change to it applies to the whole
// run. It does not trigger a merge; runs made equal that way stay separate until a later edit
// merges them.
KSmartPtr<KMutableDictionary> KMutableAttributedString::attributesAtIndex(uint64_t index, KRange* range) {
    return kQueryClass<KMutableDictionary>(KAttributedString::attributesAtIndex(index, range));
}

KMutableDictionary* KMutableAttributedString::dictionaryAt(uint64_t run) {
    return kQueryClass<KMutableDictionary>(m_attributes->objectPointerAtIndex(run));
}

// Inserts into both lists at one index, as removeRunRecord erases from both; changing only one
// would pair the later runs with the wrong dictionaries. The index may equal the number of runs,
// which appends. The caller picks it so that the runs stay sorted.
void KMutableAttributedString::insertRunRecord(uint64_t at, KAttributedRun run, KMutableDictionary* dictionary) {
    m_runs.insert(m_runs.begin() + at, run);
    if (at >= m_attributes->count())
        m_attributes->addObject(dictionary);
    else
        m_attributes->insertObjectAtIndex(dictionary, at);
}

void KMutableAttributedString::removeRunRecord(uint64_t at) {
    m_runs.erase(m_runs.begin() + at);
    m_attributes->removeObjectAtIndex(at);
}

// Makes sure that no run spans location i. Splitting a run 2:8 at 5 leaves 2:3 and adds 5:5 with
// its own copy of the dictionary, so the halves can be changed separately.
void KMutableAttributedString::splitRunAtLocation(uint64_t i) {
    // Nothing can begin before 0, and i - 1 below would wrap.
    if (i == 0)
        return;
    uint64_t k = runIndexAt(i - 1);
    // Either the character before i has no run, or its run already ends at i.
    if (k == KNotFound || m_runs[k].end() == i)
        return;
    KAttributedRun run = m_runs[k];
    m_runs[k].length = i - run.location;
    insertRunRecord(k + 1, {i, run.end() - i}, mutableCopyOf(dictionaryAt(k)));
}

// Moves the runs from i onwards by delta and leaves the text alone. Split at i first: a run that
// spans i would otherwise be moved as a whole, its part before i included.
void KMutableAttributedString::shiftRunsFromLocation(uint64_t i, int64_t delta) {
    uint64_t k = runIndexAtOrAfter(i);
    if (k == KNotFound)
        return;
    for (; k < m_runs.size(); ++k)
        m_runs[k].location = uint64_t(int64_t(m_runs[k].location) + delta);
}

// Gives each uncovered stretch of the range a run and leaves existing runs as they are. For the
// range 0:10 and one run 3:4 it adds 0:3 and 7:3. Without a dictionary the new runs get empty
// ones.
void KMutableAttributedString::fillUncoveredRange(uint64_t a, uint64_t n, KMutableDictionary* dictionary) {
    KSmartPtr<KMutableDictionary> passed;
    uint64_t c = a;
    while (c < a + n) {
        uint64_t covering = runIndexAt(c);
        if (covering != KNotFound) {
            c = m_runs[covering].end();
            continue;
        }
        uint64_t next = runIndexAtOrAfter(c);
        uint64_t stop = a + n;
        // The new run must end where the next one starts, or the two would overlap.
        if (next != KNotFound && m_runs[next].location < stop)
            stop = m_runs[next].location;
        // Every run owns its dictionary: the one passed in goes to the first new run only.
        KSmartPtr<KMutableDictionary> attributes =
            dictionary ? KSmartPtr<KMutableDictionary>(dictionary) : KMutableDictionary::mutableDictionary();
        if (dictionary) {
            passed = attributes;
            dictionary = nullptr;
        } else if (passed) {
            // Later gaps get a copy of the dictionary given to the first one, so that no two runs
            // share one.
            attributes = mutableCopyOf(passed);
        }
        insertRunRecord(next == KNotFound ? m_runs.size() : next, {c, stop - c}, attributes);
        c = stop;
    }
}

// Opens a gap of n characters in the runs at a and fills it with one run. Only the runs change;
// the caller edits the text to match.
void KMutableAttributedString::insertRun(uint64_t a, uint64_t n, KDictionary* dictionary) {
    splitRunAtLocation(a);
    shiftRunsFromLocation(a, int64_t(n));
    fillUncoveredRange(a, n, mutableCopyOf(dictionary));
}

// Takes n characters out of the runs. With runs 0:4 and 4:6, removing 2:4 splits them into 0:2,
// 2:2, 4:2 and 6:4, drops the middle two and moves the last to 2:4. As with insertRun, the text is
// the caller's task.
void KMutableAttributedString::removeRunsInRange(uint64_t a, uint64_t n) {
    splitRunAtLocation(a);
    splitRunAtLocation(a + n);
    // Backwards, so that erasing an entry does not move those still to be visited.
    for (size_t k = m_runs.size(); k-- > 0;)
        if (m_runs[k].location >= a && m_runs[k].end() <= a + n && (m_runs[k].length > 0 || n > 0))
            removeRunRecord(k);
    // The runs inside the range must be gone by now. Those left after a start at a + n or later,
    // so subtracting n cannot take them below a.
    shiftRunsFromLocation(a, -int64_t(n));
    mergeEqualRuns();
}

// Looks at the whole string, not only at an edited range. The characters of a dropped run stay and
// become uncovered.
void KMutableAttributedString::removeRunsWithoutAttributes() {
    for (size_t k = m_runs.size(); k-- > 0;) {
        KMutableDictionary* dictionary = dictionaryAt(k);
        if (!dictionary || dictionary->count() == 0)
            removeRunRecord(k);
    }
}

void KMutableAttributedString::mergeEqualRuns() {
    // A pass moves on after a merge without comparing the grown run again, so passes repeat until
    // one changes nothing. Equal runs 0:2, 2:3 and 5:1 become 0:5 and 5:1, then 0:6. Runs with a
    // gap between them are not joined.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i + 1 < m_runs.size();) {
            if (m_runs[i].end() == m_runs[i + 1].location &&
                m_attributes->objectPointerAtIndex(i)->isEqual(m_attributes->objectPointerAtIndex(i + 1))) {
                m_runs[i].length += m_runs[i + 1].length;
                removeRunRecord(i + 1);
                merged = true;
            }
            ++i;
        }
    }
}

// The new text does not inherit the attributes of what it replaces: it gets a run of its own with
// an empty dictionary. Null acts as an empty string, so the range is just deleted.
void KMutableAttributedString::replaceCharactersInRangeWithString(uint64_t a, uint64_t n, KString* string) {
    clip(a, n);
    KSmartPtr<KString> inserted = string ? KSmartPtr<KString>(string) : KSTR("");
    removeRunsInRange(a, n);
    insertRun(a, inserted->length(), KMutableDictionary::mutableDictionary());
    m_mutableString->replaceCharactersInRange(a, n, inserted);
}

void KMutableAttributedString::deleteCharactersInRange(uint64_t a, uint64_t n) {
    clip(a, n);
    m_mutableString->deleteCharactersInRange(a, n);
    removeRunsInRange(a, n);
    // Also drops runs elsewhere in the string whose dictionaries are empty.
    removeRunsWithoutAttributes();
    mergeEqualRuns();
}

// Replaces all attributes in the range. The text stays the same, so the runs are first closed up
// by n as if it were deleted, then opened again by n with the new run, which returns the later
// runs to their old places. Null attributes leave a run with an empty dictionary.
void KMutableAttributedString::setAttributes(KDictionary* attributes, uint64_t a, uint64_t n) {
    clip(a, n);
    removeRunsInRange(a, n);
    removeRunsWithoutAttributes();
    insertRun(a, n, attributes);
    mergeEqualRuns();
}

void KMutableAttributedString::addAttributes(KDictionary* attributes, uint64_t a, uint64_t n) {
    clip(a, n);
    splitRunAtLocation(a);
    splitRunAtLocation(a + n);
    // Uncovered characters need a run with a dictionary before the entries can be added to it.
    fillUncoveredRange(a, n, nullptr);
    for (size_t k = 0; k < m_runs.size(); ++k)
        if (m_runs[k].location >= a && m_runs[k].end() <= a + n && attributes)
            dictionaryAt(k)->addEntriesFromDictionary(attributes);
    mergeEqualRuns();
}

void KMutableAttributedString::addAttribute(KObject* name, KObject* value, uint64_t a, uint64_t n) {
    if (!name || !value)
        return;
    addAttributes(KDictionary::dictionaryWithObjectForKey(value, name), a, n);
}

void KMutableAttributedString::removeAttribute(KObject* name, uint64_t a, uint64_t n) {
    clip(a, n);
    splitRunAtLocation(a);
    splitRunAtLocation(a + n);
    fillUncoveredRange(a, n, nullptr);
    for (size_t k = 0; k < m_runs.size(); ++k)
        if (m_runs[k].location >= a && m_runs[k].end() <= a + n && name)
            dictionaryAt(k)->removeObjectForKey(name);
    // Drops the runs the removal has emptied, along with the empty ones fillUncoveredRange has
    // just made.
    removeRunsWithoutAttributes();
    mergeEqualRuns();
}

void KMutableAttributedString::insertAttributedString(KAttributedString* other, uint64_t i) {
    if (!other)
        return;
    if (i > length())
        i = length();
    // A copy first: inserting a string into itself must not read runs it is changing.
    KSmartPtr<KAttributedString> source = KAttributedString::initWithAttributedString(other);
    uint64_t inserted = source->length();
    splitRunAtLocation(i);
    // Needs the split above; the runs after i move up and leave a gap for the inserted ones.
    shiftRunsFromLocation(i, int64_t(inserted));
    m_mutableString->insertString(source->string(), i);
    // The index of the first moved run. With a run 0:6 and two characters inserted at 3, the runs
    // are now 0:3 and 5:3, so the new 3:2 goes in at index 1. Later ones follow at before + k,
    // which keeps their order; with no run behind the gap they are appended.
    uint64_t before = runIndexAtOrAfter(i + inserted);
    const std::vector<KAttributedRun>& runs = source->runs();
    KSmartPtr<KMutableArray> attributes = source->attributeArray();
    for (size_t k = 0; k < runs.size(); ++k) {
        KAttributedRun run = {runs[k].location + i, runs[k].length};
        uint64_t at = before == KNotFound ? m_runs.size() : before + k;
        insertRunRecord(at, run, mutableCopyOf(attributes->objectPointerAtIndex(k)));
    }
    mergeEqualRuns();
}

void KMutableAttributedString::appendAttributedString(KAttributedString* other) {
    insertAttributedString(other, length());
}

void KMutableAttributedString::replaceCharactersInRangeWithAttributedString(uint64_t a, uint64_t n,
                                                                            KAttributedString* other) {
    KSmartPtr<KAttributedString> keep = other;  // other may be this string
    KSmartPtr<KAttributedString> source = other ? KAttributedString::initWithAttributedString(other) : nullptr;
    deleteCharactersInRange(a, n);
    // deleteCharactersInRange clips its own copies of the numbers, so a is limited here to the
    // shortened text.
    clip(a, n);
    // A null source inserts nothing, which leaves a plain deletion.
    insertAttributedString(source, a);
}

void KMutableAttributedString::setAttributedString(KAttributedString* other) {
    // takeMutableCopyOf clears the runs before it reads those of the other string, so given itself
    // it would lose them all.
    if (other == this)
        return;
    takeMutableCopyOf(other);
}

// ---- KAttributedStringEnumerator

KAttributedStringEnumerator::KAttributedStringEnumerator(KAttributedString* string)
    : m_string(string), m_attributes(string ? string->attributeArray() : nullptr) {}

KSmartPtr<KObject> KAttributedStringEnumerator::nextObject() {
    // The runs are read from the string at each step, while the dictionaries come from the array
    // fetched at construction. Both bounds are tested because the string can change in between.
    if (!m_string || m_index >= m_string->runs().size() || m_index >= m_attributes->count())
        return nullptr;
    return m_attributes->objectAtIndex(m_index++);
}

// Tells the range of the dictionary that nextObject will return next, so ask for it before
// stepping. At the end it answers false and leaves the caller's run untouched.
bool KAttributedStringEnumerator::currentRun(KAttributedRun* run) {
    if (!m_string || m_index >= m_string->runs().size())
        return false;
    if (run)
        *run = m_string->runs()[m_index];
    return true;
}
