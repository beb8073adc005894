#include "application/KAppSettings.h"

#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KNumber.h"
#include "core/KString.h"

const char kKAppSettingsFileName[] = "appsettings.plist";

KResult KAppSettings::loadFromFile(KString*) { return KResultFail; }

bool KAppSettings::hasKey(KString* key) { return objectForKey(key) != nullptr; }

void KAppSettings::setValueForKey(KObject* object, KString* key) {
    if (object)
        setObjectForKey(object, key);
    else
        removeObjectForKey(key);
}

KSmartPtr<KAppSettings> KAppSettings::defaultSettings() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    KSmartPtr<KObject> cloud = factory->sharedInstance(true, KCloudAppSettings_statics::typeNameVal);
    // A replacement must be a settings store as well, or callers would get something they
    // cannot use.
    if (cloud && cloud->queryClass(KCloudAppSettings_statics::typeNameVal)) {
        if (KAppSettings* store = kQueryClass<KAppSettings>(cloud))
            return store;
    }
    return sharedInstance();
}

KSmartPtr<KAppSettings> KAppSettings::sharedInstance() {
    KSmartPtr<KObject> shared = KClassFactory::shared()->sharedInstance(true, KAppSettings_statics::typeNameVal);
    return kQueryClass<KAppSettings>(shared);
}

KResult KAppSettings::loadDefaultSettingsFromDirectory(KString* dataDirectory) {
    KSmartPtr<KAppSettings> store = defaultSettings();
    if (!store)
        return KResultNotFound;
    if (!dataDirectory)
        return KResultInvalidArguments;
    return store->loadFromFile(dataDirectory->stringByAppendingPathComponent(KSTR(kKAppSettingsFileName)));
}

namespace {

KSmartPtr<KObject> storedObject(KAppSettings* store, KString* key) {
    return store ? store->objectForKey(key) : nullptr;
}

void storeObject(KAppSettings* store, KObject* object, KString* key) {
    if (store)
        store->setObjectForKey(object, key);
}

}  // namespace

bool KAppSettings::boolForKey(KAppSettings* store, KString* key) {
    KSmartPtr<KObject> value = storedObject(store, key);
    KNumber* number = kQueryClass<KNumber>(value);
    return number ? number->boolValue() : false;
}

int32_t KAppSettings::intForKey(KAppSettings* store, KString* key) {
    KSmartPtr<KObject> value = storedObject(store, key);
    KNumber* number = kQueryClass<KNumber>(value);
    return number ? number->intValue() : 0;
}

int64_t KAppSettings::int64ForKey(KAppSettings* store, KString* key) {
    KSmartPtr<KObject> value = storedObject(store, key);
    KNumber* number = kQueryClass<KNumber>(value);
    return number ? number->longLongValue() : 0;
}

double KAppSettings::doubleForKey(KAppSettings* store, KString* key) {
    KSmartPtr<KObject> value = storedObject(store, key);
    KNumber* number = kQueryClass<KNumber>(value);
    return number ? number->doubleValue() : 0.0;
}

KSmartPtr<KString> KAppSettings::stringForKey(KAppSettings* store, KString* key) {
    KSmartPtr<KObject> value = storedObject(store, key);
    return kQueryClass<KString>(value);
}

KSmartPtr<KData> KAppSettings::dataForKey(KAppSettings* store, KString* key) {
    KSmartPtr<KObject> value = storedObject(store, key);
    return kQueryClass<KData>(value);
}

void KAppSettings::setBoolForKey(KAppSettings* store, bool value, KString* key) {
    storeObject(store, KNumber::numberWithBool(value), key);
}

void KAppSettings::setIntForKey(KAppSettings* store, int32_t value, KString* key) {
    storeObject(store, KNumber::numberWithInt(value), key);
}

void KAppSettings::setInt64ForKey(KAppSettings* store, int64_t value, KString* key) {
    storeObject(store, KNumber::numberWithLongLong(value), key);
}

void KAppSettings::setDoubleForKey(KAppSettings* store, double value, KString* key) {
    storeObject(store, KNumber::numberWithDouble(value), key);
}

KSmartPtr<KString> KAppSettings::stringForKey(KString* key) { return stringForKey(this, key); }

KSmartPtr<KData> KAppSettings::dataForKey(KString* key) { return dataForKey(this, key); }
