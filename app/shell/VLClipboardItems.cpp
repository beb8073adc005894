#include "shell/VLClipboardItems.h"

#include "connection/VLClipboard.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

namespace VLClipboardItems {

const char kTypeUTF8Text[] = "public.utf8-plain-text";
const char kTypeUTF16Text[] = "public.utf16-plain-text";
const char kTypeRTF[] = "public.rtf";
const char kTypePNG[] = "public.png";
const char kTypeBMP[] = "com.microsoft.bmp";
const char kTypeJPEG[] = "public.jpeg";
const char kTypeGIF[] = "com.compuserve.gif";
const char kTypeFiles[] = "com.kestal.files";
const char kTypeFileContractProposal[] = "com.kestal.file-contract-proposal";

KSmartPtr<KData> dataForType(VLClipboard* clipboard, const char* type) {
    return clipboard ? clipboard->dataForType(KString::constantString(type).get()) : nullptr;
}

KResult setDataForType(VLClipboard* clipboard, const char* type, KData* data) {
    if (!clipboard || !data)
        return KResultFail;
    clipboard->setDataForType(KString::constantString(type).get(), data);
    return 0;
}

namespace {

KSmartPtr<KArray> arrayForType(VLClipboard* clipboard, const char* type) {
    KSmartPtr<KData> data = dataForType(clipboard, type);
    if (!data)
        return nullptr;
    KSmartPtr<KObject> list = KPropertyList::propertyListWithData(data.get());
    return kQueryClass<KArray>(list.get());
}

KResult setArrayForType(VLClipboard* clipboard, const char* type, KArray* array) {
    if (!clipboard || !array)
        return KResultFail;
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(array);
    return setDataForType(clipboard, type, data.get());
}

}  // namespace

KSmartPtr<KArray> files(VLClipboard* clipboard) { return clipboard ? clipboard->files() : nullptr; }
KResult setFiles(VLClipboard* clipboard, KArray* list) { return setArrayForType(clipboard, kTypeFiles, list); }
KSmartPtr<KArray> fileContractProposal(VLClipboard* clipboard) {
    return arrayForType(clipboard, kTypeFileContractProposal);
}
KResult setFileContractProposal(VLClipboard* clipboard, KArray* entries) {
    // The model keeps the list itself too: the clipboard's file index reads it from there.
    if (!clipboard || !entries)
        return KResultFail;
    return clipboard->setFileContractProposal(entries);
}

}  // namespace VLClipboardItems
