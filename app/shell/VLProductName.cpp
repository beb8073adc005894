#include "shell/VLProductName.h"

#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

QString vlProductName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> name = helper ? helper->productName() : nullptr;
    return name ? qStringFromKString(name.get()) : QStringLiteral("Velmora");
}
