// The geometry that many objects of one render manager share, by kind: the unit quads (2 with
// texture rows top-down, 3 with texture coordinates equal to the positions), the unit cube (4)
// and the sphere of 32 segments (5); and models derived from a kind's model for a parameter
// object, cached under their key. Used on the render side and by setters that look a model up,
// under the render manager's mutex.
#pragma once

#include "scene/KGLModel.h"

#include "core/KDictionary.h"

#include <map>

class KGLModelKey;

K_CLASS_STATICS(KGLVertexRepo);

class KGLVertexRepo : public KInherits<KObject, KGLVertexRepo_statics::typeNameVal> {
public:
    // With the four built-in models.
    KGLVertexRepo();
    // Replaces an earlier model of the same kind (its layout's).
    void addModel(KGLModel* model);
    // Null for a kind that was never added.
    KSmartPtr<KGLModel> modelForKind(int32_t kind) const;
    // A model stored under an equal key; else, for a key with parameters, the kind's model asked
    // for a model for them, kept under the key. Null without parameters or without that kind.
    KSmartPtr<KGLModel> modelForKey(KGLModelKey* key);
    void removeAllModels();

    static KSmartPtr<KGLModel> unitQuadModel(bool textureRowsTopDown);
    static KSmartPtr<KGLModel> unitCubeModel();

private:
    std::map<int32_t, KSmartPtr<KGLModel>> m_kinds;
    KSmartPtr<KMutableDictionary> m_derived;
};
