// The key-value contract under every settings object: two primitives that subclasses
// implement, the typed accessors built on them, and the settings editor's hooks.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <initializer_list>

K_CLASS_STATICS(VLSettingsModel);
// The common name of settings models and the editor's form providers; no operations.
K_CLASS_STATICS(VLSettingsModelBuilder);

class VLSettingsModel : public KInherits<KObject, VLSettingsModel_statics::typeNameVal> {
public:
    static constexpr const char* builderTypeName = VLSettingsModelBuilder_statics::typeNameVal;

    void* queryClass(const char* name) override;

    // Null for an absent key; a subclass may compute the value instead of reading storage.
    virtual KSmartPtr<KObject> valueForKey(KString* key) = 0;
    // A null value removes the key. 0 when taken, -1 from a model that keeps no values.
    virtual KResult setValueForKey(KObject* value, KString* key) = 0;
    virtual KSmartPtr<KArray> formModel(KString* kind, KObject* options) = 0;
    virtual KSmartPtr<KDictionary> formDescription(KString* key);
    // Validation errors in the order the checks ran; null from a model without checks.
    virtual KSmartPtr<KArray> validate() = 0;

    // Each goes through the object's own valueForKey / setValueForKey, so a subclass's
    // computed values and side effects apply; a value of another class is never returned.
    virtual bool boolForKey(KString* key);
    virtual KSmartPtr<KString> stringForKey(KString* key);
    virtual KSmartPtr<KNumber> numberForKey(KString* key);
    virtual int32_t intForKey(KString* key);
    virtual double doubleForKey(KString* key);
    virtual KSmartPtr<KData> dataForKey(KString* key);
    virtual KSmartPtr<KDictionary> dictionaryForKey(KString* key);
    virtual KResult setIntForKey(int32_t value, KString* key);
    virtual KResult setLongLongForKey(int64_t value, KString* key);
    virtual KResult setBoolForKey(bool value, KString* key);

    // Appends a new VLSettingsModelValidateError (VLSettingsModelValidateError.h) to the array.
    static void addValidateError(KMutableArray* errors, VLSettingsModel* model, KString* key, KString* message);

    // The settings editor's form items (VLSettingsModelForm.cpp), each appended to the array as a
    // new dictionary; a null text leaves its key out, a false flag its key too.
    // The submodel is the model the items below the header read and write in place of the entry.
    static void addSectionHeader(KMutableArray* form, KString* value, int64_t level, VLSettingsModel* submodel,
                                 KString* iconID);
    static void addSectionHint(KMutableArray* form, KString* value, KString* iconID);
    static void addLabelItem(KMutableArray* form, KString* text);
    static void addHintItem(KMutableArray* form, KString* text);
    static void addFormItem(KMutableArray* form, KString* value);
    static void addSelectItem(KMutableArray* form, KString* id, KArray* values, KArray* friendlyValues, bool disabled);
    static void addSubmodelItem(KMutableArray* form, KString* id, KString* title, VLSettingsModel* submodel,
                                KDictionary* modelOptions);
    static void addButtonItem(KMutableArray* form, KString* id, KString* title, KString* icon, KString* iconDark,
                              bool destructive);
    static void addStringItem(KMutableArray* form, KString* id, KString* title, KString* prompt, bool firstResponder,
                              bool disabled);
    static void addPasswordItem(KMutableArray* form, KString* id, KString* title, KString* prompt, bool firstResponder);
    static void addMultilineItem(KMutableArray* form, KString* id, KString* title, KString* prompt, bool firstResponder,
                                 bool disabled);
    static void addBoolItem(KMutableArray* form, KString* id, KString* title, bool disabled);
    static void addIntItem(KMutableArray* form, KString* id, KString* title, KString* prompt, bool disabled);
    static void addPrivateKeyItem(KMutableArray* form, KString* id, KString* title, KString* prompt);

    // The description of one key's editor item (formDescription), in VLFormItem's vocabulary;
    // the form items above start from the same dictionary.
    static KSmartPtr<KMutableDictionary> formItemOfType(const char* type);
    // A null prompt leaves its key out.
    static KSmartPtr<KMutableDictionary> formItemWithPrompt(const char* type, KString* prompt);
    // A key whose item is a type and a prompt identifier of the editor's title table.
    struct PromptedKey {
        const char* key;
        const char* type;
        const char* prompt;
    };
    // The item of the row that names the key; null when none does.
    static KSmartPtr<KMutableDictionary> promptedFormItem(const PromptedKey* table, size_t count, KString* key);
    template <size_t N>
    static KSmartPtr<KMutableDictionary> promptedFormItem(const PromptedKey (&table)[N], KString* key) {
        return promptedFormItem(table, N, key);
    }
    // A label the editor shows translated: the English text and the translator's note.
    struct LocalizedLabel {
        const char* text;
        const char* comment;
    };
    // Without labels the editor titles the stored values from its own table.
    static KSmartPtr<KMutableDictionary> selectFormItem(KArray* values, KArray* friendlyValues);
    static KSmartPtr<KMutableDictionary> selectFormItem(std::initializer_list<const char*> values,
                                                        std::initializer_list<LocalizedLabel> friendlyValues = {});
    static KSmartPtr<KMutableDictionary> rangeFormItem(double minimum, double maximum);
    static KSmartPtr<KMutableArray> textArray(std::initializer_list<const char*> texts);
    static KSmartPtr<KMutableArray> localizedArray(std::initializer_list<LocalizedLabel> labels);

protected:
    VLSettingsModel() = default;
};
