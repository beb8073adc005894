#include "KNetScannerServiceARD.h"

void KNetScannerServiceARD::setVersion(uint8_t a, uint8_t b, uint8_t c) {
    m_version[0] = a;
    m_version[1] = b;
    m_version[2] = c;
}

void KNetScannerServiceARD::getVersion(uint8_t* a, uint8_t* b, uint8_t* c) const {
    if (a)
        *a = m_version[0];
    if (b)
        *b = m_version[1];
    if (c)
        *c = m_version[2];
}

KSmartPtr<KString> KNetScannerServiceARD::versionString() {
    return KString::stringWithUTF8Format("%d.%d.%d", int(m_version[0]), int(m_version[1]), int(m_version[2]));
}

void KNetScannerServiceARD::setSecondVersion(uint8_t a, uint8_t b, uint8_t c) {
    m_secondVersion[0] = a;
    m_secondVersion[1] = b;
    m_secondVersion[2] = c;
}

void KNetScannerServiceARD::getSecondVersion(uint8_t* a, uint8_t* b, uint8_t* c) const {
    if (a)
        *a = m_secondVersion[0];
    if (b)
        *b = m_secondVersion[1];
    if (c)
        *c = m_secondVersion[2];
}
