#include "keyboard/VLKeyboardManager.h"

#include "core/KClassFactory.h"

KSmartPtr<VLKeyboardManager> VLKeyboardManager::sharedInstance() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    return kQueryClass<VLKeyboardManager>(factory->sharedInstance(true, VLKeyboardManager_statics::typeNameVal));
}
