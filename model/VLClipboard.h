// The protocol-independent clipboard contents: an ordered list of types, each with its data or,
// for a type that is only promised, without. Texts are kept as UTF-8 under their type; the
// protocols build one object per clipboard they send or receive and hand it to the viewer.
//
// Not shared while it is filled; afterwards only read. No lock of its own.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

K_CLASS_STATICS(VLClipboard);

class VLClipboard : public KInherits<KObject, VLClipboard_statics::typeNameVal> {
public:
    VLClipboard();
    ~VLClipboard() override;

    static KString* typeUTF8Text();
    static KString* typeRTF();
    static KString* typeHTML();
    static KString* typeDIB();

    void clear();
    // Null data lists the type as a promise; a type that is set again keeps its place.
    void setDataForType(KString* type, KData* data);
    // A null text lists the type as a promise.
    void setString(KString* text);
    void setRTFString(KString* text);
    void setHTMLData(KData* data);
    void setDIBData(KData* data);

    // Null when the type is missing, only promised, or its bytes are not UTF-8.
    KSmartPtr<KString> string();
    KSmartPtr<KString> rtfString();
    KSmartPtr<KData> htmlData();
    KSmartPtr<KData> dibData();

    KSmartPtr<KArray> types();
    KSmartPtr<KData> dataForType(KString* type);

    // Types are listed, but none carries data.
    bool hasNoData();
    bool isEmpty();
    bool hasString();
    bool hasRTF();
    bool hasHTML();
    bool hasDIB();

    // Apple's scrap format is not built: null, and the fill answers KResultNotImplemented leaving the model empty.
    KSmartPtr<KData> appleScrapFlavors();
    KResult fillWithAppleScrapData(KData* data);

private:
    bool hasType(KString* type);

    KSmartPtr<KMutableArray> m_types;
    KSmartPtr<KMutableDictionary> m_data;
};
