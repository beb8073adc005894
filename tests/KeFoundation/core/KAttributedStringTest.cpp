/*
 * These tests pin down how an attributed string keeps its text and its attribute runs in agreement
 * through construction, attribute edits, text edits and enumeration. The helpers flatten the runs
 * into one compact string, so a single comparison checks positions, lengths and keys together.
 * Attribute values hardly show in that form, which is why the cases are told apart by their keys.
 * Each case starts from a new string, so an edit in one can't disturb the next.
 */
#include "core/KAttributedString.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }
KSmartPtr<KString> S(const char* t) { return KString::stringWithUTF8String(t); }

// Each key gets the same number 1, so runs with equal keys also have equal values and can merge.
KSmartPtr<KDictionary> dict(std::vector<const char*> keys) {
    KSmartPtr<KMutableDictionary> d = KMutableDictionary::mutableDictionary();
    for (const char* key : keys)
        d->setObjectForKey(KNumber::numberWithInt(1), S(key));
    return d;
}

// Each run as "location:length{keys}", keys sorted.
std::string runs(KAttributedString* string) {
    std::string out;
    KSmartPtr<KMutableArray> attributes = string->attributeArray();
    // The two lists run in parallel: entry k holds the attributes of run k. A mismatch is recorded
    // but does not stop the loop.
    EXPECT_EQ(attributes->count(), string->runs().size());
    for (size_t k = 0; k < string->runs().size(); ++k) {
        KDictionary* d = kQueryClass<KDictionary>(attributes->objectPointerAtIndex(k));
        std::vector<std::string> keys;
        KSmartPtr<KMutableArray> all = d->allKeys();
        for (uint64_t i = 0; i < all->count(); ++i)
            keys.push_back(text(kQueryClass<KString>(all->objectPointerAtIndex(i))));
        // Sorting keeps the expected strings independent of the dictionary's own key order.
        std::sort(keys.begin(), keys.end());
        out += std::to_string(string->runs()[k].location) + ":" + std::to_string(string->runs()[k].length) + "{";
        for (size_t i = 0; i < keys.size(); ++i)
            out += (i ? "," : "") + keys[i];
        out += "} ";
    }
    return out;
}

KSmartPtr<KMutableAttributedString> hello() {
    return KMutableAttributedString::initWithString(S("hello"), dict({"b"}));
}

TEST(KAttributedString, ConstructionAndDescription) {
    KSmartPtr<KAttributedString> plain = KAttributedString::initWithString(S("hello"), nullptr);
    // A null dictionary gives no run at all, unlike an empty dictionary, which can leave a run
    // without keys.
    EXPECT_TRUE(plain->runs().empty());
    EXPECT_EQ(text(plain->description()), "hello[]");
    EXPECT_FALSE(plain->attributesAtIndex(0, nullptr));

    KSmartPtr<KAttributedString> styled =
        KAttributedString::initWithString(S("hello"), KDictionary::dictionaryWithObjectForKey(S("v"), S("k")));
    EXPECT_EQ(text(styled->description()), "<r 0:5k:v>hello</r>[0:5 ]");
    // Starts with values that can't be right, so the checks below prove that the call filled in
    // the range.
    KRange range = {9, 9};
    EXPECT_TRUE(styled->attributesAtIndex(4, &range));
    EXPECT_EQ(range.location, 0u);
    EXPECT_EQ(range.length, 5u);
    // Index 5 is one past the last character of "hello", so there is nothing to find.
    EXPECT_FALSE(styled->attributesAtIndex(5, nullptr));

    KSmartPtr<KAttributedString> part = styled->attributedSubstringFromRange(1, 10);  // cut at the end
    EXPECT_EQ(text(part->string()), "ello");
    EXPECT_EQ(runs(part), "0:4{k} ");
    EXPECT_TRUE(styled->copy()->isEqual(styled));
    KSmartPtr<KObject> mutableCopy = styled->mutableCopy();
    EXPECT_TRUE(kQueryClass<KMutableAttributedString>(mutableCopy));
    EXPECT_TRUE(mutableCopy->isEqual(styled));
    EXPECT_FALSE(styled->isEqual(plain));
}

TEST(KAttributedString, AttributeEditsSplitAndMergeRuns) {
    KSmartPtr<KMutableAttributedString> s = hello();
    s->addAttribute(S("i"), KNumber::numberWithInt(1), 1, 2);
    EXPECT_EQ(runs(s), "0:1{b} 1:2{b,i} 3:2{b} ");
    // Once "i" is gone, the three pieces have equal attributes and join again into 0:5.
    s->removeAttribute(S("i"), 1, 2);
    EXPECT_EQ(runs(s), "0:5{b} ");

    KSmartPtr<KMutableAttributedString> blank = hello();
    blank->setAttributes(KMutableDictionary::mutableDictionary(), 0, 5);
    EXPECT_EQ(runs(blank), "0:5{} ");

    KSmartPtr<KMutableAttributedString> gap = KMutableAttributedString::initWithString(S("abcdef"), nullptr);
    gap->addAttributes(dict({"x"}), 1, 2);
    gap->addAttributes(dict({"y"}), 4, 1);
    EXPECT_EQ(runs(gap), "1:2{x} 4:1{y} ");
    gap->addAttributes(dict({"z"}), 0, 6);  // fills the gaps with runs of their own
    EXPECT_EQ(runs(gap), "0:1{z} 1:2{x,z} 3:1{z} 4:1{y,z} 5:1{z} ");
    gap->removeAttribute(S("z"), 0, 6);  // runs left empty go away
    EXPECT_EQ(runs(gap), "1:2{x} 4:1{y} ");
    // Index 3 is a gap beside 1:2{x}; the equal keys join into 1:3, while 4:1{y} stays apart.
    gap->setAttributes(dict({"x"}), 3, 1);
    EXPECT_EQ(runs(gap), "1:3{x} 4:1{y} ");
    // Each run owns its dictionary: changing one leaves the others.
    KRange range;
    gap->attributesAtIndex(1, &range)->setObjectForKey(S("w"), S("w"));
    EXPECT_EQ(runs(gap), "1:3{w,x} 4:1{y} ");
}

TEST(KAttributedString, TextEditsKeepRunsInStep) {
    KSmartPtr<KMutableAttributedString> s = hello();
    s->deleteCharactersInRange(1, 2);
    EXPECT_EQ(text(s->string()), "hlo");
    EXPECT_EQ(runs(s), "0:3{b} ");

    KSmartPtr<KMutableAttributedString> target = hello();
    // Inserting at 2 splits the run 0:5 into 0:2 and a tail of 3, which moves right by the two new
    // characters to 4:3.
    target->insertAttributedString(KAttributedString::initWithString(S("XY"), dict({"c"})), 2);
    EXPECT_EQ(text(target->string()), "heXYllo");
    EXPECT_EQ(runs(target), "0:2{b} 2:2{c} 4:3{b} ");

    KSmartPtr<KMutableAttributedString> replaced = hello();
    // Replacing with a plain string drops "b" here, but the new text still gets a run with no
    // keys.
    replaced->replaceCharactersInRangeWithString(0, 5, S("abc"));
    EXPECT_EQ(text(replaced->string()), "abc");
    EXPECT_EQ(runs(replaced), "0:3{} ");

    KSmartPtr<KMutableAttributedString> appended = hello();
    // The source grows while it is being appended, yet its text must be added just once. The two
    // equal runs of 5 join into 0:10.
    appended->appendAttributedString(appended);  // itself
    EXPECT_EQ(text(appended->string()), "hellohello");
    EXPECT_EQ(runs(appended), "0:10{b} ");

    KSmartPtr<KMutableAttributedString> swapped = hello();
    // Three characters give way to two, so the last "o" keeps its "b" run but moves from 4 to 3.
    swapped->replaceCharactersInRangeWithAttributedString(1, 3,
                                                          KAttributedString::initWithString(S("EL"), dict({"c"})));
    EXPECT_EQ(text(swapped->string()), "hELo");
    EXPECT_EQ(runs(swapped), "0:1{b} 1:2{c} 3:1{b} ");

    // Ranges past the end are cut at the end of the text; nothing outside it is touched.
    KSmartPtr<KMutableAttributedString> clipped = hello();
    clipped->deleteCharactersInRange(3, 100);
    EXPECT_EQ(text(clipped->string()), "hel");
    EXPECT_EQ(runs(clipped), "0:3{b} ");
    // Location 50 lies wholly past the three remaining characters, so no run may appear, not even
    // an empty one.
    clipped->addAttribute(S("i"), KNumber::numberWithInt(1), 50, 5);
    EXPECT_EQ(runs(clipped), "0:3{b} ");
    clipped->insertAttributedString(KAttributedString::initWithString(S("!"), nullptr), 99);
    EXPECT_EQ(text(clipped->string()), "hel!");

    KSmartPtr<KMutableAttributedString> set = KMutableAttributedString::initWithAttributedString(nullptr);
    set->setAttributedString(target);
    EXPECT_TRUE(set->isEqual(target));
    EXPECT_EQ(text(set->string()), "heXYllo");
}

TEST(KAttributedString, RunEnumeratorWalksTheRuns) {
    KSmartPtr<KMutableAttributedString> s = hello();
    s->addAttribute(S("i"), KNumber::numberWithInt(1), 3, 2);
    KSmartPtr<KEnumerator> enumerator = s->runEnumerator();
    // This local hides the runs() helper for the rest of the test.
    KAttributedStringEnumerator* runs = kQueryClass<KAttributedStringEnumerator>(enumerator);
    ASSERT_TRUE(runs);
    KAttributedRun run;
    // Reading the current run doesn't advance; nextObject does. The runs here are 0:3 and 3:2, so
    // the first is current before any step and none is after two.
    ASSERT_TRUE(runs->currentRun(&run));
    EXPECT_EQ(run.length, 3u);
    EXPECT_TRUE(enumerator->nextObject());
    ASSERT_TRUE(runs->currentRun(&run));
    EXPECT_EQ(run.location, 3u);
    EXPECT_TRUE(enumerator->nextObject());
    EXPECT_FALSE(enumerator->nextObject());
    EXPECT_FALSE(runs->currentRun(&run));
}

}  // namespace
