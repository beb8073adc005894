// An object that writes its fields into a keyed binary message and reads them back. The
// message's field numbers are the class's own.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class MDataDecoder;
class MDataEncoder;

K_CLASS_STATICS(MDataCoding);

class MDataCoding : public MObject {
    K_INTERFACE(MDataCoding, MObject)
public:
    virtual KResult encodeWithCoder(MDataEncoder* encoder) = 0;
    virtual KResult decodeWithCoder(MDataDecoder* decoder) = 0;
};
