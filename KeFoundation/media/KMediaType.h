// What the bytes of a media sample are: a major type, a format code and numbered attributes.
// VUNE sound and video messages carry types in the keyed binary encoding, so the coding below
// is a wire format.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "serialization/MDataCoding.h"

#include <cstdint>

class KData;
class KString;

K_CLASS_STATICS(KMediaType);
K_CLASS_STATICS(KMutableMediaType);

enum : int32_t {
    kKMediaMajorTypeNone = 0,
    kKMediaMajorTypeAudio = 1,
    kKMediaMajorTypeVideo = 2,
};

enum : int32_t {
    kKMediaTypeRGB565BE = 100,
    kKMediaTypeRGB565LE = 101,
    kKMediaTypeRGB555BE = 102,
    kKMediaTypeRGB555LE = 103,
    kKMediaTypeARGB = 200,
    kKMediaTypeRGBA = 201,
    kKMediaTypeRGB24 = 202,
    kKMediaTypeYV12 = 300,
    kKMediaType2VUY = 301,
    kKMediaTypeNV12 = 304,
    kKMediaTypeH264 = 400,
    kKMediaTypeJPEG = 401,
    kKMediaTypeMPG4 = 402,
    kKMediaTypeXVID = 403,
    kKMediaTypeMSMPEG4V3 = 404,
    kKMediaTypeCinepak = 405,
    kKMediaTypeMPEG2Video = 406,
    kKMediaTypeSVQ3 = 407,
    kKMediaTypeRFBDiff = 409,
    kKMediaTypeAVCC = 410,
    kKMediaTypeKVS = 414,
    kKMediaTypeProgressive = 416,
    kKMediaTypeHEVC = 418,
    kKMediaTypePCM = 1000,
    kKMediaTypePCM_U8 = 1001,
    kKMediaTypeMP2 = 1101,
    kKMediaTypeMP3 = 1102,
    kKMediaTypeMP4A = 1103,
    kKMediaTypeADTS = 1104,
    kKMediaTypeQDM2 = 1105,
    kKMediaTypeOpus = 1106,
};

enum : int32_t {
    kKMediaTypeFrameRate = 0,
    kKMediaTypeWidth = 1,
    kKMediaTypeHeight = 2,
    kKMediaTypeAspectWidth = 3,
    kKMediaTypeAspectHeight = 4,
    kKMediaTypeScale = 5,
    kKMediaTypeYOffset = 6,
    kKMediaTypeYPitch = 7,
    kKMediaTypeUOffset = 8,
    kKMediaTypeUPitch = 9,
    kKMediaTypeVOffset = 10,
    kKMediaTypeVPitch = 11,
    kKMediaTypeUVOffset = 12,  // unnamed: the Y plane size of NV12 output
    kKMediaTypeUVPitch = 13,
    kKMediaTypePitch = 14,
    kKMediaTypeSize = 15,
    kKMediaTypeExtraDataAnnexB = 16,
    kKMediaTypeExtraDataAVCC = 17,
    kKMediaTypeSampleRate = 18,
    kKMediaTypeChannels = 19,
    kKMediaTypeDepthBits = 20,
    kKMediaTypeBlockAlign = 21,
    kKMediaTypeAvgBytesPerSec = 22,
    kKMediaTypeOSTypeInternalDescriptionData = 23,
    // How a YUV picture's samples turn into RGB, where its source says so: the matrix as H.264's
    // matrix_coefficients code (1 BT.709, 5 and 6 BT.601) and whether the samples use the full
    // 0-255 range (1) or the studio range (0). Without them a picture is studio-range BT.601.
    kKMediaTypeYUVMatrix = 100,
    kKMediaTypeYUVFullRange = 101,
};

class KMediaType : public KInheritsImplements1<KObject, MDataCoding, KMediaType_statics::typeNameVal> {
public:
    KMediaType();
    KMediaType(int32_t majorType, int32_t format);
    ~KMediaType() override;

    static KSmartPtr<KMediaType> initWithMajorAndFormat(int32_t majorType, int32_t format);
    static KSmartPtr<KMediaType> videoTypeWithFormat(int32_t format);
    static KSmartPtr<KMediaType> audioTypeWithFormat(int32_t format);
    static KSmartPtr<KMediaType> pcmTypeWithChannels(int32_t channels, int32_t sampleRate, int32_t depthBits);

    // The names of the format and attribute tables, or null.
    static const char* formatName(int32_t code);
    static const char* attributeName(int32_t key);

    int32_t majorType() const { return m_majorType; }
    int32_t format() const { return m_format; }
    KDictionary* attributes() const { return m_attributes; }

    bool hasValueForKey(int32_t key);
    KSmartPtr<KObject> objectForKey(int32_t key);
    int32_t intForKey(int32_t key);
    int64_t longForKey(int32_t key);
    double doubleForKey(int32_t key);
    KSmartPtr<KData> dataForKey(int32_t key);
    KSmartPtr<KString> stringForKey(int32_t key);

    // Major type and format; PCM also by rate, channels and depth. The RDP sound channels
    // match formats with it.
    bool isEqualToMediaType(KMediaType* other);

    bool isEqual(KObject* other) override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override { return nullptr; }
    KSmartPtr<KObject> mutableCopy() override;

    KResult encodeWithCoder(MDataEncoder* encoder) override;
    KResult decodeWithCoder(MDataDecoder* decoder) override;

protected:
    KSmartPtr<KMutableDictionary> m_attributes;
    int32_t m_majorType;
    int32_t m_format;
};

class KMutableMediaType : public KInherits<KMediaType, KMutableMediaType_statics::typeNameVal> {
public:
    KMutableMediaType() = default;
    KMutableMediaType(int32_t majorType, int32_t format, KDictionary* attributes);

    static KSmartPtr<KMutableMediaType> initWithMajorFormatAttributes(int32_t majorType, int32_t format,
                                                                      KDictionary* attributes);
    static KSmartPtr<KMutableMediaType> mediaTypeWithMajorAndFormat(int32_t majorType, int32_t format);
    static KSmartPtr<KMutableMediaType> audioTypeWithFormat(int32_t format);
    static KSmartPtr<KMutableMediaType> videoTypeWithFormat(int32_t format);

    void setIntForKey(int32_t key, int32_t value);
    void setLongForKey(int32_t key, int64_t value);
    void setDoubleForKey(int32_t key, double value);
    void setObjectForKey(int32_t key, KObject* object);
    void setFormat(int32_t format) { m_format = format; }
};
