// The form items the settings editor builds its fields from.
#include "VLSettingsModel.h"

namespace {

KSmartPtr<KMutableDictionary> textItem(const char* type, KString* id, KString* title, KString* prompt,
                                       bool firstResponder) {
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    item->setObjectForKey(KSTR(type), KSTR("type"));
    item->setValueForKey(id, KSTR("id"));
    item->setValueForKey(prompt, KSTR("promptValue"));
    item->setValueForKey(title, KSTR("localizedTitle"));
    if (firstResponder)
        item->setObjectForKey(KNumber::trueNumber(), KSTR("isFirstResponder"));
    return item;
}

void markDisabled(KMutableDictionary* item, bool disabled) {
    if (disabled)
        item->setObjectForKey(KNumber::trueNumber(), KSTR("isDisabled"));
}

} // namespace

void VLSettingsModel::addSectionHeader(KMutableArray* form, KString* value, int32_t level, KString* submodel,
                                       KString* iconID) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    item->setObjectForKey(KSTR("sectionHeader"), KSTR("type"));
    item->setValueForKey(value, KSTR("value"));
    item->setObjectForKey(KNumber::numberWithInt(level), KSTR("sectionLevel"));
    item->setValueForKey(submodel, KSTR("sectionSubmodel"));
    item->setValueForKey(iconID, KSTR("sectionIconID"));
    form->addObject(item);
}

void VLSettingsModel::addHintItem(KMutableArray* form, KString* text) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    item->setObjectForKey(KSTR("hint"), KSTR("type"));
    item->setValueForKey(text, KSTR("value"));
    item->setValueForKey(text, KSTR("id"));
    form->addObject(item);
}

void VLSettingsModel::addStringItem(KMutableArray* form, KString* id, KString* title, KString* prompt,
                                    bool firstResponder, bool disabled) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = textItem("string", id, title, prompt, firstResponder);
    markDisabled(item, disabled);
    form->addObject(item);
}

void VLSettingsModel::addPasswordItem(KMutableArray* form, KString* id, KString* title, KString* prompt,
                                      bool firstResponder) {
    if (form)
        form->addObject(textItem("password", id, title, prompt, firstResponder));
}

void VLSettingsModel::addMultilineItem(KMutableArray* form, KString* id, KString* title, KString* prompt,
                                       bool firstResponder, bool disabled) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = textItem("multiline", id, title, prompt, firstResponder);
    markDisabled(item, disabled);
    form->addObject(item);
}

void VLSettingsModel::addBoolItem(KMutableArray* form, KString* id, KString* title, bool disabled) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = textItem("bool", id, title, nullptr, false);
    markDisabled(item, disabled);
    form->addObject(item);
}

void VLSettingsModel::addIntItem(KMutableArray* form, KString* id, KString* title, KString* prompt, bool disabled) {
    if (!form)
        return;
    KSmartPtr<KMutableDictionary> item = textItem("int", id, title, prompt, false);
    markDisabled(item, disabled);
    form->addObject(item);
}

void VLSettingsModel::addPrivateKeyItem(KMutableArray* form, KString* id, KString* title, KString* prompt) {
    if (form)
        form->addObject(textItem("privatekey", id, title, prompt, false));
}
