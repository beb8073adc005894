// The clipboard a VNC session sends or receives: the protocol-independent model plus what the
// VNC exchange needs of it: the rich-clipboard pasteboard and type list it answers for, the
// UltraVNC extended-clipboard capabilities of the server, and the reading and writing of the
// UltraVNC extended-clipboard content (a zlib stream of length-prefixed records, one per format,
// which we end with a sync flush).
#pragma once

#include "connection/VLClipboard.h"
#include "entries/RFBProtocol.h"

#include <cstdint>

class KInputStream;
class KMutableData;

K_CLASS_STATICS(RFBClipboard);

class RFBClipboard : public KInherits<VLClipboard, RFBClipboard_statics::typeNameVal> {
public:
    // A record longer than this is refused: nobody copies 64 MiB of text, and the server names
    // the length before we have seen a byte of it.
    static const uint32_t maximumUltraRecordLength = 64u * 1024 * 1024;

    RFBClipboard(bool appleServer, bool rich);
    ~RFBClipboard() override;

    void setRichPasteboard(KString* name, KArray* types);
    void setUltraCaps(uint32_t flags, uint32_t maxText, uint32_t maxRTF, uint32_t maxHTML, uint32_t maxDIB);
    // Adds the types the client takes as promises; 0 when one was added, -1 otherwise.
    KResult setRichTypes(KArray* types);
    void setRichData(KString* type, KData* data);

    // `stream` holds the compressed content of `compressedLength` bytes after the flags word.
    KResult readUltraProvide(uint32_t flags, KInputStream* stream, int64_t compressedLength);
    KResult writeUltraProvide(uint32_t* flags, KSmartPtr<KMutableData>& data);
    uint32_t ultraCapsData(KSmartPtr<KMutableData>& data, bool sizesWanted);

    KSmartPtr<KString> richPasteboardName() { return m_richPasteboardName; }
    KSmartPtr<KArray> richTypes() { return m_richTypes; }
    uint32_t ultraCapsFlags() const { return m_ultraCaps; }

    static bool isAcceptedRichType(KString* type);

private:
    [[maybe_unused]] bool m_richFlag;
    [[maybe_unused]] bool m_appleFlags[3];
    KSmartPtr<KString> m_richPasteboardName;
    KSmartPtr<KArray> m_richTypes;
    uint32_t m_ultraCaps;
    uint32_t m_ultraMaxText;
    uint32_t m_ultraMaxRTF;
    uint32_t m_ultraMaxHTML;
    uint32_t m_ultraMaxDIB;
};
