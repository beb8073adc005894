// An Apple Remote Desktop service: never probed, only announced as valid over mDNS.
#pragma once

#include "KNetScannerService.h"

K_CLASS_STATICS(KNetScannerServiceARD);

class KNetScannerServiceARD : public KInherits<KNetScannerService, KNetScannerServiceARD_statics::typeNameVal> {
public:
    void setVersion(uint8_t a, uint8_t b, uint8_t c);
    void getVersion(uint8_t* a, uint8_t* b, uint8_t* c) const;
    // "a.b.c".
    KSmartPtr<KString> versionString();

    void setSecondVersion(uint8_t a, uint8_t b, uint8_t c);
    void getSecondVersion(uint8_t* a, uint8_t* b, uint8_t* c) const;
    void setFirstObject(KObject* object) { m_first = object; }
    KSmartPtr<KObject> firstObject() const { return m_first; }
    void setSecondObject(KObject* object) { m_second = object; }
    KSmartPtr<KObject> secondObject() const { return m_second; }

private:
    uint8_t m_version[3] = {0, 0, 0};
    uint8_t m_secondVersion[3] = {0, 0, 0};
    KSmartPtr<KObject> m_first;
    KSmartPtr<KObject> m_second;
};
