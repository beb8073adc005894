// The protocol-independent clipboard contents: an ordered list of types, each with its data or,
// for a type that is only promised, without. Texts are kept as UTF-8 under their type; the
// protocols build one object per clipboard they send or receive and hand it to the viewer.
//
// Not shared while it is filled; afterwards only read. No lock of its own.
#pragma once

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KGUID.h"
#include "core/KMutableData.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"

K_CLASS_STATICS(VLClipboard);

class VLClipboard : public KInherits<KObject, VLClipboard_statics::typeNameVal> {
public:
    VLClipboard();
    ~VLClipboard() override;

    // "VLClipboard", the types and, when any type carries data, the items ({"data", "tags"}).
    KSmartPtr<KString> description() override;

    static KString* typeUTF8Text();
    static KString* typeUTF16Text();
    static KString* typeUTF16ExternalText();
    static KString* typeRTF();
    static KString* typeHTML();
    static KString* typeDIB();
    static KString* typePNG();
    static KString* typeJPEG();
    static KString* typeGIF();
    static KString* typeBMP();
    static KString* typeDIBV5();
    static KString* typeTIFF();
    static KString* typeFiles();
    static KString* typeFileURL();
    static KString* typeFileContract();

    static bool isStringType(KString* type);
    static bool isHTMLType(KString* type);
    static bool isPNGType(KString* type);
    static bool isJPEGType(KString* type);
    static bool isDIBType(KString* type);
    static bool isDIBV5Type(KString* type);

    void clear();
    // Null data lists the type as a promise; a type that is set again keeps its place and gets
    // a fresh item. Answers the new item ({"data"} unless a promise); the data is kept, not copied.
    KSmartPtr<KMutableDictionary> setDataForType(KString* type, KData* data);
    // The setters below answer 0: a null argument lists the type as a promise, which is no
    // failure, and a text that is not UTF-8 leaves the RTF type out.
    // The text as UTF-8, as big-endian UTF-16 (the external form) and as little-endian UTF-16, in
    // that order; a null text lists the three types as promises.
    KResult setString(KString* text);
    KResult setRTFString(KString* text);
    KResult setHTMLData(KData* data);
    KResult setDIBData(KData* data);
    KResult setPNGData(KData* data);
    KResult setJPEGData(KData* data);
    KResult setGIFData(KData* data);
    KResult setBMPData(KData* data);
    KResult setDIBV5Data(KData* data);
    // `fileURLs` becomes the paths; "public.file-url" then holds the last path's UTF-8 bytes. A
    // null or empty list only empties `fileURLs`.
    KResult setFileURLs(KArray* paths);
    // A serialised file contract (a binary property list of its information dictionary).
    KResult setFileContract(KData* data);
    // Windows "HTML Format" data (as the RDP clipboard sends it): the document between its
    // StartHTML and EndHTML offsets, with CR LF as LF, behind a UTF-8 byte-order mark, stored as
    // HTML. -1 and nothing stored when a header field is missing, an offset lies outside the
    // data or a text is not UTF-8.
    KResult setWindowsHTMLFormatData(KData* data);

    // Null when the type is missing, only promised, or its bytes are not UTF-8. The text is the
    // UTF-8 form, else the external UTF-16 form, else the little-endian UTF-16 form.
    KSmartPtr<KString> string();
    KSmartPtr<KString> rtfString();
    KSmartPtr<KData> htmlData();
    // The DIB; without one, the first of the PNG, TIFF and JPEG images decoded into a bottom-up
    // 32-bit DIB, which is stored. Null without an image or when it does not decode.
    KSmartPtr<KData> dibData();
    KSmartPtr<KData> pngData();
    KSmartPtr<KData> jpegData();
    KSmartPtr<KData> bmpData();
    KSmartPtr<KData> tiffData();
    KSmartPtr<KData> gifData();
    // The "com.kestal.files" list ({"name", "contents"} dictionaries); null when it is missing or
    // its bytes are not a binary property list holding an array.
    KSmartPtr<KArray> files();
    // The "com.kestal.file-contract" information dictionary; null when missing or not one.
    KSmartPtr<KDictionary> fileContract();

    // The list itself, not a copy: it follows every later change of the clipboard. Callers only
    // read it; the setters and removeType change it.
    KSmartPtr<KArray> types();
    KSmartPtr<KData> dataForType(KString* type);
    // The type's item itself: {"data"} unless the type is a promise, {"tags"} when it has tags of
    // its own. Null when the type is not listed.
    KSmartPtr<KMutableDictionary> itemForType(KString* type);

    // Types are listed, but none carries data.
    bool hasNoData();
    bool isEmpty();
    bool hasString();
    bool hasRTF();
    bool hasHTML();
    bool hasDIB();
    bool hasDIBV5();
    bool hasPNG();
    bool hasJPEG();
    bool hasGIF();

    // The platform tags of a type, an array of {"tagClass", "tag"} dictionaries, as received in
    // Apple scrap data or set by the caller; null when the type has none of its own.
    KSmartPtr<KArray> tagsForType(KString* type);
    void setTagsForType(KString* type, KArray* tags);
    // Local paths of the files a received list named ("public.file-url" flavours).
    KSmartPtr<KArray> fileURLs() { return KArray::arrayWithArray(m_fileURLs.get()); }
    // The PNG picture of a drag, when the server sent one that decodes, and that picture decoded.
    KSmartPtr<KData> dragImageData() { return m_dragImageData; }
    KSmartPtr<KBitmap> dragImage() { return m_dragImage; }
    // A new "dyn.vl-" name that no listed type has, for a received type that came without a name.
    KSmartPtr<KString> uniqueDynamicType();

    // The contents as an Apple scrap flavour list (types in order, tags, data or a promise).
    KSmartPtr<KMutableData> appleScrapFlavors();
    // Clears the model and fills it from Apple scrap data, which comes from the remote computer:
    // every count and length is checked against the bytes left. Null or empty data leaves the model
    // empty (0); a list that runs past its data leaves it empty and answers
    // KResultInsufficientData.
    KResult fillWithAppleScrapData(KData* data);

    // The local files a copy offers to the peer: KString paths of files and {"path", "is_dir"}
    // dictionaries of folders. The clipboard then lists only "com.kestal.file-contract-proposal"
    // with the list as a binary property list; -1 for an empty list (the copy is kept anyway).
    // clear keeps the last proposal.
    KResult setFileContractProposal(KArray* proposal);
    KSmartPtr<KArray> fileContractProposal() { return m_fileContractProposal; }

    // The sum of the data lengths of all types; the type with the longest data (null without
    // data); a type's data emptied (empty data, not a promise), the type kept; a type and its
    // data removed.
    uint64_t totalDataLength();
    KSmartPtr<KString> largestDataType();
    void clearDataForType(KString* type);
    void removeType(KString* type);
    // Cleared, then filled from type names to item dictionaries whose "data" and "tags" are
    // optional, in the order of `orderedTypes` (types missing from the dictionary are left out):
    // the sender's order of preference, which the dictionary's own key order would lose.
    void setFromDictionary(KDictionary* items, KArray* orderedTypes);
    // The identifiers (KGUIDs) of the file contracts bound to the clipboard, which the clipboard
    // channels also use to mark the clipboards that passed through them: false when an equal
    // identifier is there already (the clipboard came that way), else it is added.
    bool addFileContractID(KGUID* identifier);
    // The list itself, not a copy; only addFileContractID adds to it.
    KSmartPtr<KArray> fileContractIDs() { return m_passedThrough; }

    // The GUIDs' text forms joined by line feeds, none after the last; "" for null or none.
    static KSmartPtr<KString> stringFromGUIDs(KArray* guids);
    // The path with every backslash made a slash; null for null.
    static KSmartPtr<KString> pathWithForwardSlashes(KString* path);

private:
    bool hasType(KString* type);
    KResult readScrapFlavors(const uint8_t* bytes, uint64_t length);

    // The types in their order and, parallel to them, one item dictionary per type.
    KSmartPtr<KMutableArray> m_types;
    KSmartPtr<KMutableArray> m_items;
    KSmartPtr<KMutableArray> m_fileURLs;
    KSmartPtr<KData> m_dragImageData;
    KSmartPtr<KBitmap> m_dragImage;
    KSmartPtr<KMutableArray> m_fileContractProposal;
    KSmartPtr<KMutableArray> m_passedThrough;
};
