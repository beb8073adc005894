// The key of a model derived from a kind's model for a parameter object (the vertex
// repository caches derived models under it).
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(KGLModelKey);

class KGLModelKey : public KInherits<KObject, KGLModelKey_statics::typeNameVal> {
public:
    // The parameters are retained; they may be null.
    static KSmartPtr<KGLModelKey> keyWithKind(int32_t kind, KObject* parameters);
    int32_t kind() const { return m_kind; }
    KObject* parameters() const { return m_parameters.get(); }
    bool isEqual(KObject* other) override;
    uint64_t hash() override;

private:
    int32_t m_kind = 0;
    KSmartPtr<KObject> m_parameters;
};
