#include "entries/VLSettingsModel.h"

#include <gtest/gtest.h>

namespace {

K_CLASS_STATICS(DictionaryModel);

// The smallest model: values in a dictionary, no form, no checks.
class DictionaryModel : public KInherits<VLSettingsModel, DictionaryModel_statics::typeNameVal> {
public:
    KSmartPtr<KObject> valueForKey(KString* key) override { return values->objectForKey(key); }
    KResult setValueForKey(KObject* value, KString* key) override {
        values->setValueForKey(value, key);
        return 0;
    }
    KSmartPtr<KArray> formModel(KString*, KObject*) override { return nullptr; }
    KSmartPtr<KArray> validate() override { return nullptr; }

    KSmartPtr<KMutableDictionary> values = KMutableDictionary::mutableDictionary();
};

KSmartPtr<KObject> str(const char* text) { return KString::stringWithUTF8String(text); }

struct TypedCase {
    const char* name;
    KSmartPtr<KObject> (*make)();
    bool boolValue;
    int32_t intValue;
    double doubleValue;
    bool isString;
    bool isNumber;
};

const TypedCase kTypedCases[] = {
    {"absent", [] { return KSmartPtr<KObject>(); }, false, 0, 0.0, false, false},
    {"stringTrue", [] { return str("true"); }, false, 0, 0.0, true, false},
    {"stringOne", [] { return str("1"); }, false, 0, 0.0, true, false},
    {"stringFive", [] { return str("5"); }, false, 0, 0.0, true, false},
    {"numberTwo", [] { return KSmartPtr<KObject>(KNumber::numberWithInt(2)); }, true, 2, 2.0, false, true},
    {"double3.9", [] { return KSmartPtr<KObject>(KNumber::numberWithDouble(3.9)); }, true, 3, 3.9, false, true},
    {"int7", [] { return KSmartPtr<KObject>(KNumber::numberWithInt(7)); }, true, 7, 7.0, false, true},
    {"boolTrue", [] { return KSmartPtr<KObject>(KNumber::trueNumber()); }, true, 1, 1.0, false, true},
    {"zero", [] { return KSmartPtr<KObject>(KNumber::numberWithInt(0)); }, false, 0, 0.0, false, true},
};

TEST(VLSettingsModelTest, TypedGettersAnswerOnlyForTheirClass) {
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<DictionaryModel> model = kNew<DictionaryModel>();
        KSmartPtr<KString> key = KSTR("k");
        KSmartPtr<KObject> value = c.make();
        model->setValueForKey(value, key);
        EXPECT_EQ(c.boolValue, model->boolForKey(key));
        EXPECT_EQ(c.intValue, model->intForKey(key));
        EXPECT_DOUBLE_EQ(c.doubleValue, model->doubleForKey(key));
        EXPECT_EQ(c.isString, !model->stringForKey(key).isNull());
        EXPECT_EQ(c.isNumber, !model->numberForKey(key).isNull());
        EXPECT_TRUE(model->dataForKey(key).isNull());
        EXPECT_TRUE(model->dictionaryForKey(key).isNull());
    }
}

TEST(VLSettingsModelTest, DataAndDictionaryGettersIncludeMutableKinds) {
    KSmartPtr<DictionaryModel> model = kNew<DictionaryModel>();
    model->setValueForKey(KMutableDictionary::mutableDictionary(), KSTR("d"));
    model->setValueForKey(KData::dataWithBytes("ab", 2), KSTR("b"));
    EXPECT_FALSE(model->dictionaryForKey(KSTR("d")).isNull());
    EXPECT_TRUE(model->dataForKey(KSTR("d")).isNull());
    ASSERT_FALSE(model->dataForKey(KSTR("b")).isNull());
    EXPECT_EQ(2u, model->dataForKey(KSTR("b"))->length());
    EXPECT_TRUE(model->stringForKey(KSTR("b")).isNull());
}

TEST(VLSettingsModelTest, TypedSettersStoreFrameworkNumbers) {
    KSmartPtr<DictionaryModel> model = kNew<DictionaryModel>();
    EXPECT_EQ(0, model->setBoolForKey(true, KSTR("b")));
    EXPECT_EQ(KNumber::trueNumber().get(), model->numberForKey(KSTR("b")).get());
    model->setBoolForKey(false, KSTR("f"));
    EXPECT_EQ(KNumber::falseNumber().get(), model->numberForKey(KSTR("f")).get());

    model->setLongLongForKey(5000000000LL, KSTR("big"));
    ASSERT_FALSE(model->numberForKey(KSTR("big")).isNull());
    EXPECT_EQ(5000000000LL, model->numberForKey(KSTR("big"))->longLongValue());
    EXPECT_EQ(705032704, model->intForKey(KSTR("big")));
    model->setLongLongForKey(12, KSTR("small"));
    EXPECT_TRUE(model->numberForKey(KSTR("small"))->isInt32Type());

    model->setIntForKey(0, KSTR("zero"));
    EXPECT_FALSE(model->valueForKey(KSTR("zero")).isNull());
    model->setValueForKey(nullptr, KSTR("zero"));
    EXPECT_TRUE(model->valueForKey(KSTR("zero")).isNull());
}

TEST(VLSettingsModelTest, AnswersBothNamesAndDescribesNoKey) {
    KSmartPtr<DictionaryModel> model = kNew<DictionaryModel>();
    VLSettingsModel* base = model.get();
    EXPECT_EQ(base, model->queryClass(VLSettingsModel_statics::typeNameVal));
    EXPECT_EQ(base, model->queryClass(VLSettingsModelBuilder_statics::typeNameVal));
    EXPECT_EQ(nullptr, model->queryClass(KString_statics::typeNameVal));
    EXPECT_TRUE(model->formDescription(KSTR("name")).isNull());
    EXPECT_TRUE(model->formDescription(KSTR("address")).isNull());
}

}  // namespace
