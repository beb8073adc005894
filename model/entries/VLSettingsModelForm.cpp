// The form items the settings editor builds its fields from.
#include "entries/VLSettingsModel.h"

#include "entries/VLFormItem.h"
#include "system/KLocalize.h"

namespace {

// Shared body of the single-field items. Texts go in through setValueForKey, which accepts null,
// while the flags are written only when true, so a reader must take a missing flag as false.
void addFieldItem(KMutableArray* form, const char* type, KString* id, KString* title, KString* prompt,
                  bool firstResponder, bool disabled) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = VLSettingsModel::formItemOfType(type);
    item->setValueForKey(id, KSTR("id"));
    item->setValueForKey(prompt, KSTR(VLFormItem::kPromptValue));
    item->setValueForKey(title, KSTR("localizedTitle"));
    if (firstResponder)
        item->setObjectForKey(KNumber::trueNumber(), KSTR("isFirstResponder"));
    if (disabled)
        item->setObjectForKey(KNumber::trueNumber(), KSTR("isDisabled"));
    form->addObject(item);
}

}  // namespace

// Each call makes a new dictionary, so callers can add keys to it without changing another item.
KSmartPtr<KMutableDictionary> VLSettingsModel::formItemOfType(const char* type) {
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::mutableDictionary();
    item->setObjectForKey(KSTR(type), KSTR(VLFormItem::kType));
    return item;
}

// Has no "id" or title, unlike the items appended to a form: it describes a key the caller already
// knows.
KSmartPtr<KMutableDictionary> VLSettingsModel::formItemWithPrompt(const char* type, KString* prompt) {
    KSmartPtr<KMutableDictionary> item = formItemOfType(type);
    item->setValueForKey(prompt, KSTR(VLFormItem::kPromptValue));
    return item;
}

// Searches the rows from the start and stops at the first match, so when two rows name the same
// key the later one is never used. An empty table gives null, as an unknown key does.
KSmartPtr<KMutableDictionary> VLSettingsModel::promptedFormItem(const PromptedKey* table, size_t count, KString* key) {
    if (!key)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        if (KString::stringsEqual(key, KSTR(table[i].key)))
            return formItemWithPrompt(table[i].type, KSTR(table[i].prompt));
    return nullptr;
}

// Only the labels are optional here. Leaving their key out, instead of storing an empty list, is
// what tells the editor to use its own titles.
KSmartPtr<KMutableDictionary> VLSettingsModel::selectFormItem(KArray* values, KArray* friendlyValues) {
    KSmartPtr<KMutableDictionary> item = formItemOfType(VLFormItem::kTypeSelect);
    item->setObjectForKey(values, KSTR(VLFormItem::kValues));
    if (friendlyValues)
        item->setObjectForKey(friendlyValues, KSTR(VLFormItem::kFriendlyValues));
    return item;
}

KSmartPtr<KMutableDictionary> VLSettingsModel::selectFormItem(std::initializer_list<const char*> values,
                                                              std::initializer_list<LocalizedLabel> friendlyValues) {
    // An empty label list becomes null, so the values "a" and "b" without labels give an item with
    // just the type and the two values.
    return selectFormItem(textArray(values), friendlyValues.size() > 0 ? localizedArray(friendlyValues) : nullptr);
}

// Both limits are stored as doubles, even when the caller passes whole numbers such as 0 and 100.
KSmartPtr<KMutableDictionary> VLSettingsModel::rangeFormItem(double minimum, double maximum) {
    KSmartPtr<KMutableDictionary> item = formItemOfType(VLFormItem::kTypeRange);
    item->setObjectForKey(KNumber::numberWithDouble(minimum), KSTR(VLFormItem::kMinValue));
    item->setObjectForKey(KNumber::numberWithDouble(maximum), KSTR(VLFormItem::kMaxValue));
    return item;
}

// The texts keep the order of the list, and duplicates stay; an empty list gives an empty array,
// not null.
KSmartPtr<KMutableArray> VLSettingsModel::textArray(std::initializer_list<const char*> texts) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const char* text : texts)
        array->addObject(KSTR(text));
    return array;
}

// Translation happens here, while the array is built, so the item carries finished text and the
// translator's note is not stored.
KSmartPtr<KMutableArray> VLSettingsModel::localizedArray(std::initializer_list<LocalizedLabel> labels) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const LocalizedLabel& label : labels)
        array->addObject(klocalize(label.text, label.comment));
    return array;
}

// The header is an entry of the same flat array as the fields. It does not contain the items below
// it, so the order of the add calls decides which section an item belongs to.
void VLSettingsModel::addSectionHeader(KMutableArray* form, KString* value, int64_t level, VLSettingsModel* submodel,
                                       KString* iconID) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType("sectionHeader");
    item->setValueForKey(value, KSTR("value"));
    // Tested before the cast, which would otherwise change a level outside the 32-bit range. Level
    // 2 is stored as a 32-bit number; 3000000000 is above 2147483647 and takes the 64-bit path.
    bool fits = level >= INT32_MIN && level <= INT32_MAX;
    item->setObjectForKey(fits ? KNumber::numberWithInt(static_cast<int32_t>(level))
                               : KNumber::numberWithLongLong(level),
                          KSTR("sectionLevel"));
    // Stores the model object itself, not a key or a description of it. With null the key is
    // absent and the items below stay with the entry.
    item->setValueForKey(submodel, KSTR("sectionSubmodel"));
    item->setValueForKey(iconID, KSTR("sectionIconID"));
    form->addObject(item);
}

// Carries no level or submodel, so it does not start a section of its own.
void VLSettingsModel::addSectionHint(KMutableArray* form, KString* value, KString* iconID) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType("sectionHint");
    item->setValueForKey(value, KSTR("value"));
    item->setValueForKey(iconID, KSTR("sectionIconID"));
    form->addObject(item);
}

// A label has no settings key, so its text doubles as its "id"; two labels with the same text
// therefore share one.
void VLSettingsModel::addLabelItem(KMutableArray* form, KString* text) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType("label");
    item->setValueForKey(text, KSTR("value"));
    item->setValueForKey(text, KSTR("id"));
    form->addObject(item);
}

void VLSettingsModel::addFormItem(KMutableArray* form, KString* value) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType("form");
    item->setValueForKey(value, KSTR("value"));
    form->addObject(item);
}

// Unlike selectFormItem, this accepts null values as well as null labels, and the key of either is
// then left out. It also adds the "id" that ties the field to a settings key.
void VLSettingsModel::addSelectItem(KMutableArray* form, KString* id, KArray* values, KArray* friendlyValues,
                                    bool disabled) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType(VLFormItem::kTypeSelect);
    item->setValueForKey(id, KSTR("id"));
    item->setValueForKey(values, KSTR(VLFormItem::kValues));
    item->setValueForKey(friendlyValues, KSTR(VLFormItem::kFriendlyValues));
    if (disabled)
        item->setObjectForKey(KNumber::trueNumber(), KSTR("isDisabled"));
    form->addObject(item);
}

// The nested model travels in "value", whereas a section header puts its model under
// "sectionSubmodel"; here it belongs to this one item and not to the items that follow.
void VLSettingsModel::addSubmodelItem(KMutableArray* form, KString* id, KString* title, VLSettingsModel* submodel,
                                      KDictionary* modelOptions) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType("submodel");
    item->setValueForKey(id, KSTR("id"));
    item->setValueForKey(title, KSTR("localizedTitle"));
    item->setValueForKey(submodel, KSTR("value"));
    item->setValueForKey(modelOptions, KSTR("modelOptions"));
    form->addObject(item);
}

// The two icons are independent: either may be null, and a missing dark icon is not filled in from
// the other.
void VLSettingsModel::addButtonItem(KMutableArray* form, KString* id, KString* title, KString* icon, KString* iconDark,
                                    bool destructive) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType("button");
    item->setValueForKey(id, KSTR("id"));
    item->setValueForKey(title, KSTR("localizedTitle"));
    if (destructive)
        item->setBoolForKey(true, KSTR("isDestructive"));
    item->setValueForKey(icon, KSTR("icon"));
    item->setValueForKey(iconDark, KSTR("icon_dark"));
    form->addObject(item);
}

// Built like a label, with the text as both "value" and "id"; only the type differs.
void VLSettingsModel::addHintItem(KMutableArray* form, KString* text) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = formItemOfType("hint");
    item->setValueForKey(text, KSTR("value"));
    item->setValueForKey(text, KSTR("id"));
    form->addObject(item);
}

void VLSettingsModel::addStringItem(KMutableArray* form, KString* id, KString* title, KString* prompt,
                                    bool firstResponder, bool disabled) {
    addFieldItem(form, VLFormItem::kTypeString, id, title, prompt, firstResponder, disabled);
}

// Takes no disabled flag and passes false, so a password item never carries "isDisabled".
void VLSettingsModel::addPasswordItem(KMutableArray* form, KString* id, KString* title, KString* prompt,
                                      bool firstResponder) {
    addFieldItem(form, VLFormItem::kTypePassword, id, title, prompt, firstResponder, false);
}

void VLSettingsModel::addMultilineItem(KMutableArray* form, KString* id, KString* title, KString* prompt,
                                       bool firstResponder, bool disabled) {
    addFieldItem(form, "multiline", id, title, prompt, firstResponder, disabled);
}

// Has no prompt and cannot ask for the first focus, so those two keys are absent from its item.
void VLSettingsModel::addBoolItem(KMutableArray* form, KString* id, KString* title, bool disabled) {
    addFieldItem(form, VLFormItem::kTypeBool, id, title, nullptr, false, disabled);
}

// The number itself is not part of the item, which holds only the key's "id" and the texts around
// the field.
void VLSettingsModel::addIntItem(KMutableArray* form, KString* id, KString* title, KString* prompt, bool disabled) {
    addFieldItem(form, VLFormItem::kTypeInt, id, title, prompt, false, disabled);
}

// Neither flag can be set by the caller, so the item holds at most its type, "id", title and
// prompt.
void VLSettingsModel::addPrivateKeyItem(KMutableArray* form, KString* id, KString* title, KString* prompt) {
    addFieldItem(form, VLFormItem::kTypePrivateKey, id, title, prompt, false, false);
}
