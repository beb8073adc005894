/*
 * Pairs a kind with an optional parameter object; equal keys hash alike as long as equal
 * parameters do.
 */
#include "scene/KGLModelKey.h"

KSmartPtr<KGLModelKey> KGLModelKey::keyWithKind(int32_t kind, KObject* parameters) {
    KSmartPtr<KGLModelKey> key = kNew<KGLModelKey>();
    key->m_kind = kind;
    key->m_parameters = parameters;
    return key;
}

bool KGLModelKey::isEqual(KObject* other) {
    KGLModelKey* key = kQueryClass<KGLModelKey>(other);
    if (!key || key->m_kind != m_kind)
        return false;
    if (key->m_parameters)
        return m_parameters && key->m_parameters->isEqual(m_parameters);
    return !m_parameters;
}

uint64_t KGLModelKey::hash() {
    if (!m_parameters)
        return uint64_t(int64_t(m_kind));
    // Kind 2 with a parameter hash of 5 gives (2 + 713) * 31 + 5 = 22170.
    return (uint64_t(int64_t(m_kind)) + 713) * 31 + m_parameters->hash();
}
