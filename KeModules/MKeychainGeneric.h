// The keychain's file store: the local keychain keeps its items in an encrypted file. The
// memory keychain does not answer to this interface; the keychain file does, and so does the
// sealed keychain over it.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KData;
class KString;

K_CLASS_STATICS(MKeychainGeneric);

class MKeychainGeneric : public MObject {
    K_INTERFACE(MKeychainGeneric, MObject)

public:
    // The items' file, its 16-byte file key and its info file; 0 on success. Until it succeeds
    // the keychain refuses every write (KResultNoPermission).
    virtual KResult setKeychainFilePath(KString* path, KData* key, KString* infoPath) = 0;
    // Unwraps the data key with a key derived from the password; 0 when it opened.
    virtual KResult unlockWithPassword(KString* password) = 0;
    // Wraps the data key anew under the password, or under the file key for null.
    virtual KResult changePassword(KString* password) = 0;
    virtual bool isPasswordProtected() = 0;
    virtual bool hasDataKey() = 0;
    // True once the file was read and writes are accepted.
    virtual bool isWritable() = 0;
};
