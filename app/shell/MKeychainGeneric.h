// The keychain's file store: the local keychain keeps its items in an encrypted file. The
// memory keychain does not answer to this interface; the keychain file does.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KData;
class KString;

K_CLASS_STATICS(MKeychainGeneric);

class MKeychainGeneric : public MObject {
    K_INTERFACE(MKeychainGeneric, MObject)

public:
    // The items' file, its 16-byte file key and its info file; 0 on success.
    virtual KResult setKeychainFilePath(KString* path, KData* key, KString* infoPath) = 0;
};
