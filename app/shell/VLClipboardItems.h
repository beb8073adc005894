// The clipboard items the platform helper exchanges beyond texts: pictures under their type
// names, the files received from a remote side ("com.kestal.files": an array of dictionaries
// with "name" and "contents") and the local files offered to it (paths, and {"path", "is_dir"}
// for folders). Lists travel as binary property lists in the item's data.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"

class VLClipboard;

namespace VLClipboardItems {

extern const char kTypeUTF8Text[];   // "public.utf8-plain-text"
extern const char kTypeUTF16Text[];  // "public.utf16-plain-text"
extern const char kTypeRTF[];        // "public.rtf"
extern const char kTypePNG[];        // "public.png"
extern const char kTypeBMP[];        // "com.microsoft.bmp"
extern const char kTypeJPEG[];       // "public.jpeg"
extern const char kTypeGIF[];        // "com.compuserve.gif"
extern const char kTypeFiles[];      // "com.kestal.files"
extern const char kTypeFileContractProposal[];

KSmartPtr<KData> dataForType(VLClipboard* clipboard, const char* type);
// 0, or -1 for null data.
KResult setDataForType(VLClipboard* clipboard, const char* type, KData* data);
// Null when missing or not an array.
KSmartPtr<KArray> files(VLClipboard* clipboard);
KResult setFiles(VLClipboard* clipboard, KArray* files);
KSmartPtr<KArray> fileContractProposal(VLClipboard* clipboard);
KResult setFileContractProposal(VLClipboard* clipboard, KArray* entries);

}  // namespace VLClipboardItems
