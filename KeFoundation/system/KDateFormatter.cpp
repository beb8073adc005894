#include "system/KDateFormatter.h"

#include "core/KClassFactory.h"

KSmartPtr<KDateFormatter> KDateFormatter::dateFormatter() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KDateFormatter_statics::typeNameVal, 0);
    return KSmartPtr<KDateFormatter>(kQueryClass<KDateFormatter>(object));
}

KSmartPtr<KDateFormatter> KDateFormatter::dateFormatterWithFormat(KString* pattern) {
    KSmartPtr<KDateFormatter> formatter = dateFormatter();
    if (formatter)
        formatter->setDateFormat(pattern);
    return formatter;
}
