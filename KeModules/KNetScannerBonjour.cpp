#include "KNetScannerBonjour.h"

#include "core/KClassFactory.h"
#include "core/KString.h"

#include <string>

KNetScannerBonjour::KNetScannerBonjour() {
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    types->addObject(KSTR("_rfb._tcp"));
    types->addObject(KSTR("_ssh._tcp"));
    m_serviceTypes = types;
}

KSmartPtr<KNetScannerBonjour> KNetScannerBonjour::create() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    const char* name = KNetScannerBonjour_statics::typeNameVal;
    const int32_t count = factory->implementationCount(true, name);
    for (int32_t i = 0; i < count; i++) {
        KSmartPtr<KNetScannerBonjour> scanner(kQueryClass<KNetScannerBonjour>(factory->createInstance(true, name, i)));
        if (scanner && scanner->isAvailable())
            return scanner;
    }
    // None can browse now (an implementation is only available once it has started): the
    // default, which may become so.
    return KSmartPtr<KNetScannerBonjour>(kQueryClass<KNetScannerBonjour>(factory->createInstance(true, name, 0)));
}

void KNetScannerBonjour::setServiceTypes(KArray* types) { m_serviceTypes = types; }

KSmartPtr<KString> KNetScannerBonjour::cloudHostSuffix() { return KSTR(".agent.velmora.net"); }

int32_t KNetScannerBonjour::serviceKindForType(KString* type) {
    if (!type)
        return 255;
    std::string text = type->UTF8String();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    struct Kind {
        const char* type;
        int32_t proto;
    };
    static const Kind kinds[] = {
        {"_rfb._tcp", protoRFB},           {"_ssh._tcp", protoSSH},
        {"_net-assistant._udp", protoARD}, {"_velmoraagent._tcp", protoVUNEAgent},
        {"_vune._tcp", protoVUNE},         {"_vune._udp", protoVUNEUDP},
    };
    for (const Kind& kind : kinds)
        if (text == kind.type)
            return kind.proto;
    return 255;
}
