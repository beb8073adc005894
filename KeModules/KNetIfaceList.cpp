#include "KNetIfaceList.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

KSmartPtr<KNetIfaceList> KNetIfaceList::create() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KNetIfaceList_statics::typeNameVal, 0);
    return kQueryClass<KNetIfaceList>(object);
}

KSmartPtr<KDictionary> KNetIfaceList::interfacesByName() { return interfacesByName(true); }

KSmartPtr<KDictionary> KNetIfaceList::interfacesByName(bool includeAll) {
    KSmartPtr<KMutableDictionary> byName = KMutableDictionary::dictionary();
    KSmartPtr<KMutableArray> list = interfaces(includeAll);
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        KDictionary* interface = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
        if (KSmartPtr<KObject> name = interface ? interface->objectForKey(KSTR(KNetIfaceName)) : nullptr)
            byName->setObjectForKey(interface, name);
    }
    return byName;
}

KSmartPtr<KString> KNetIfaceList::primaryInterfaceName() {
    KSmartPtr<KMutableArray> list = interfaces(false);
    KSmartPtr<KString> best;
    int32_t bestIndex = 9999;
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        KDictionary* interface = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
        KSmartPtr<KObject> index = interface ? interface->objectForKey(KSTR(KNetIfaceOrderIndex)) : nullptr;
        KNumber* number = kQueryClass<KNumber>(index);
        if (number && number->intValue() < bestIndex) {
            bestIndex = number->intValue();
            best = kQueryClass<KString>(interface->objectForKey(KSTR(KNetIfaceName)));
        }
    }
    return best;
}

KSmartPtr<KString> KNetIfaceList::a3GIfaceName() { return nullptr; }

KSmartPtr<KString> KNetIfaceList::friendlyName(KString* name) { return name; }

KSmartPtr<KMutableArray> KNetIfaceList::allAddresses() {
    KSmartPtr<KMutableArray> addresses = KMutableArray::array();
    KSmartPtr<KMutableArray> list = interfaces(false);
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        KDictionary* interface = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
        if (!interface)
            continue;
        if (KArray* all = kQueryClass<KArray>(interface->objectForKey(KSTR(KNetIfaceAddresses))))
            addresses->addObjectsFromArray(all);
        else if (KSmartPtr<KObject> one = interface->objectForKey(KSTR(KNetIfaceAddress)))
            addresses->addObject(one);
    }
    return addresses;
}
