/*
 * Gives settings objects typed reads and writes on top of the two primitives a subclass supplies.
 * Reads check the class of the value and fall back to null, zero or false; writes wrap the plain
 * value in a number object and return the primitive's result.
 */
#include "entries/VLSettingsModel.h"

// Compares the address, not the text, so this branch answers only to the builder name constant
// itself.
void* VLSettingsModel::queryClass(const char* name) {
    if (name == builderTypeName)
        return this;
    return KInherits::queryClass(name);
}

KSmartPtr<KDictionary> VLSettingsModel::formDescription(KString*) { return nullptr; }

namespace {

// The model's value for the key when it is of that class; null otherwise.
template <class T>
KSmartPtr<T> settingsValueOfClass(VLSettingsModel* model, KString* key) {
    // The local reference keeps a freshly computed value alive until the returned pointer holds
    // its own.
    KSmartPtr<KObject> value = model->valueForKey(key);
    return KSmartPtr<T>(kQueryClass<T>(value));
}

}  // namespace

bool VLSettingsModel::boolForKey(KString* key) {
    KSmartPtr<KObject> value = valueForKey(key);
    KNumber* number = kQueryClass<KNumber>(value);
    return number && number->boolValue();
}

KSmartPtr<KString> VLSettingsModel::stringForKey(KString* key) { return settingsValueOfClass<KString>(this, key); }

KSmartPtr<KNumber> VLSettingsModel::numberForKey(KString* key) { return settingsValueOfClass<KNumber>(this, key); }

// An absent key, a value of another class and a stored 0 all give 0; numberForKey tells a stored 0
// from the others.
int32_t VLSettingsModel::intForKey(KString* key) {
    KSmartPtr<KNumber> number = numberForKey(key);
    return number ? number->intValue() : 0;
}

double VLSettingsModel::doubleForKey(KString* key) {
    KSmartPtr<KNumber> number = numberForKey(key);
    return number ? number->doubleValue() : 0.0;
}

KSmartPtr<KData> VLSettingsModel::dataForKey(KString* key) { return settingsValueOfClass<KData>(this, key); }

KSmartPtr<KDictionary> VLSettingsModel::dictionaryForKey(KString* key) {
    return settingsValueOfClass<KDictionary>(this, key);
}

KResult VLSettingsModel::setIntForKey(int32_t value, KString* key) {
    return setValueForKey(KNumber::numberWithInt(value), key);
}

KResult VLSettingsModel::setLongLongForKey(int64_t value, KString* key) {
    // numberWithLongLong keeps values that fit in 32 bits as 32-bit numbers.
    return setValueForKey(KNumber::numberWithLongLong(value), key);
}

KResult VLSettingsModel::setBoolForKey(bool value, KString* key) {
    return setValueForKey(value ? KNumber::trueNumber() : KNumber::falseNumber(), key);
}
