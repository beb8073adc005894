// Text with attribute dictionaries laid over runs of its UTF-16 units. The mutable form edits
// text and attributes together and keeps the runs in step with the characters.
#pragma once

#include "core/KEnumerator.h"
#include "core/KObject.h"
#include "core/KRange.h"

#include <cstdint>
#include <vector>

class KArray;
class KDictionary;
class KMutableArray;
class KMutableDictionary;
class KMutableString;
class KString;

K_CLASS_STATICS(KAttributedString);
K_CLASS_STATICS(KMutableAttributedString);
K_CLASS_STATICS(KAttributedStringEnumerator);

struct KAttributedRun {
    uint64_t location;
    uint64_t length;
    uint64_t end() const { return location + length; }
};

// Runs are sorted and never overlap; characters no run covers have no attributes. Dictionary i
// of the attribute array belongs to run i. Ranges reaching beyond the text are cut at its end.
class KAttributedString : public KInherits<KObject, KAttributedString_statics::typeNameVal> {
public:
    KAttributedString();
    ~KAttributedString() override;

    // Holds the string itself; with attributes, one run over all of it.
    static KSmartPtr<KAttributedString> initWithString(KString* string, KDictionary* attributes);
    static KSmartPtr<KAttributedString> initWithAttributedString(KAttributedString* other);
    static KSmartPtr<KAttributedString> initWithAttributedSubstring(KAttributedString* other, uint64_t location,
                                                                    uint64_t length);
    KSmartPtr<KAttributedString> attributedSubstringFromRange(uint64_t location, uint64_t length);

    KSmartPtr<KString> string();
    uint64_t length();
    // The dictionary of the run holding the index, and that run's range; null when none does.
    KSmartPtr<KDictionary> attributesAtIndex(uint64_t index, KRange* range);
    KSmartPtr<KEnumerator> runEnumerator();
    KSmartPtr<KMutableArray> attributeArray();
    const std::vector<KAttributedRun>& runs() const { return m_runs; }

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

protected:
    void clip(uint64_t& location, uint64_t& length);
    // Fills this (empty) string's runs from the part of other's runs inside the range, each
    // with a copy of its dictionary (mutable copies when `mutableDictionaries`).
    void copyRunsOfSubstring(KAttributedString* other, uint64_t location, uint64_t length, bool mutableDictionaries);
    uint64_t runIndexAt(uint64_t i) const;
    uint64_t runIndexAtOrAfter(uint64_t i) const;
    uint64_t runIndexAtOrBefore(uint64_t i) const;

    std::vector<KAttributedRun> m_runs;
    KSmartPtr<KMutableArray> m_attributes;
    KSmartPtr<KString> m_string;
};

class KMutableAttributedString : public KInherits<KAttributedString, KMutableAttributedString_statics::typeNameVal> {
public:
    KMutableAttributedString();

    static KSmartPtr<KMutableAttributedString> initWithAttributedString(KAttributedString* other);
    static KSmartPtr<KMutableAttributedString> initWithString(KString* string, KDictionary* attributes);
    static KSmartPtr<KMutableAttributedString> initWithAttributedSubstring(KAttributedString* other, uint64_t location,
                                                                           uint64_t length);
    static KSmartPtr<KMutableAttributedString> mutableAttributedSubstring(KAttributedString* other, uint64_t location,
                                                                          uint64_t length);

    KSmartPtr<KMutableString> mutableString() { return m_mutableString; }
    KSmartPtr<KMutableDictionary> attributesAtIndex(uint64_t index, KRange* range);

    // The new text carries a run with an empty dictionary.
    void replaceCharactersInRangeWithString(uint64_t location, uint64_t length, KString* string);
    void deleteCharactersInRange(uint64_t location, uint64_t length);
    void setAttributes(KDictionary* attributes, uint64_t location, uint64_t length);
    void addAttributes(KDictionary* attributes, uint64_t location, uint64_t length);
    void addAttribute(KObject* name, KObject* value, uint64_t location, uint64_t length);
    void removeAttribute(KObject* name, uint64_t location, uint64_t length);
    void insertAttributedString(KAttributedString* other, uint64_t location);
    void appendAttributedString(KAttributedString* other);
    void replaceCharactersInRangeWithAttributedString(uint64_t location, uint64_t length, KAttributedString* other);
    void setAttributedString(KAttributedString* other);

private:
    KMutableDictionary* dictionaryAt(uint64_t run);
    void insertRunRecord(uint64_t at, KAttributedRun run, KMutableDictionary* dictionary);
    void removeRunRecord(uint64_t at);
    void splitRunAtLocation(uint64_t i);
    void shiftRunsFromLocation(uint64_t i, int64_t delta);
    void fillUncoveredRange(uint64_t a, uint64_t n, KMutableDictionary* dictionary);
    void insertRun(uint64_t a, uint64_t n, KDictionary* dictionary);
    void removeRunsInRange(uint64_t a, uint64_t n);
    void removeRunsWithoutAttributes();
    void mergeEqualRuns();
    void takeMutableCopyOf(KAttributedString* other);

    KSmartPtr<KMutableString> m_mutableString;
};

// Walks the runs: each step gives the current run's dictionary and moves on.
class KAttributedStringEnumerator : public KInherits<KEnumerator, KAttributedStringEnumerator_statics::typeNameVal> {
public:
    explicit KAttributedStringEnumerator(KAttributedString* string);
    KSmartPtr<KObject> nextObject() override;
    // The run that the next nextObject answers for; false after the last one.
    bool currentRun(KAttributedRun* run);

private:
    // Retained, so that the runs cannot go away under the enumerator.
    KSmartPtr<KAttributedString> m_string;
    KSmartPtr<KMutableArray> m_attributes;
    uint64_t m_index = 0;
};
