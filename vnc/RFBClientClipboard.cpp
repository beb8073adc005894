// The rich-clipboard server messages: pasteboard offers, requests and typed data.
#include "RFBClient.h"

#include "streams/KByteReader.h"

#include "MRFBClientDelegate.h"
#include "RFBNetworkSource.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KString.h"

namespace {

const char kModule[] = "RFBClient";

// One u32-counted field. A count above `maximum` is read past and reported through `dropped`
// with no bytes, so one oversized field costs the message, not the session.
KResult readField(RFBNetworkSource* source, uint64_t maximum, KSmartPtr<KMutableData>& bytes, bool* dropped) {
    bytes = nullptr;
    uint8_t head[4];
    KResult r = source->readFully(head, sizeof head);
    if (r < 0)
        return r;
    const uint32_t count = KByteReader(head).u32be();
    if (count == 0)
        return KResultOK;
    if (count > maximum) {
        logMessage(kModule, source, kLogWarn, "rich clipboard field of %u bytes is beyond the limit, dropped.",
                   unsigned(count));
        *dropped = true;
        return source->skipBytes(count);
    }
    KSmartPtr<KMutableData> data = KMutableData::dataWithLength(count);
    if (!data || !data->mutableBytes()) {
        // Without the memory the field is still read past, so the next message starts in step.
        *dropped = true;
        return source->skipBytes(count);
    }
    r = source->readFully(data->mutableBytes(), count);
    if (r < 0)
        return r;
    bytes = data;
    return KResultOK;
}

KResult readTextField(RFBNetworkSource* source, uint64_t maximum, KSmartPtr<KString>& text, bool* dropped) {
    KSmartPtr<KMutableData> bytes;
    const KResult r = readField(source, maximum, bytes, dropped);
    text = bytes ? KString::stringWithData(bytes.get(), KStringEncodingUTF8) : nullptr;
    return r;
}

// The pasteboard name and the second text (type list or type) that open the messages.
KResult readTextFields(RFBNetworkSource* source, uint64_t maximum, KSmartPtr<KString>& first,
                       KSmartPtr<KString>& second, bool* dropped) {
    KResult r = readTextField(source, maximum, first, dropped);
    if (r >= 0)
        r = readTextField(source, maximum, second, dropped);
    return r;
}

// The seven header bytes of a request or data message, then its two texts.
KResult readHeadAndTextFields(RFBNetworkSource* source, uint64_t maximum, uint8_t (&head)[7], KSmartPtr<KString>& first,
                              KSmartPtr<KString>& second, bool* dropped) {
    const KResult r = source->readFully(head, sizeof head);
    return r < 0 ? r : readTextFields(source, maximum, first, second, dropped);
}

}  // namespace

KResult RFBClient::readRichClipboardAvailable() {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "receiving RichClipboardAvailable message.");
    uint8_t head[7];
    KResult r = state.source->readFully(head, sizeof head);
    if (r < 0)
        return r;
    // The token goes back to the server as it came, so it stays in wire order: its four bytes as
    // they lie in memory, which on the little-endian hosts the program runs on is this reading.
    const uint32_t token = KByteReader(head).u32leAt(3);
    if (token == 0) {
        if (state.delegate)
            state.delegate->rfbClientDidReceiveRichClipboardAvailable(this, 0, nullptr, nullptr);
        return KResultOK;
    }
    bool dropped = false;
    KSmartPtr<KString> name, list;
    r = readTextFields(state.source.get(), state.maximumLength, name, list, &dropped);
    if (r < 0 || dropped)
        return r;
    KSmartPtr<KMutableArray> types = list ? list->componentsSeparatedByString(KSTR("\t")) : nullptr;
    if (state.delegate)
        state.delegate->rfbClientDidReceiveRichClipboardAvailable(this, token, name.get(), types.get());
    return KResultOK;
}

KResult RFBClient::readRichClipboardRequest() {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "receiving RichClipboardRequest message.");
    uint8_t head[7];
    bool dropped = false;
    KSmartPtr<KString> first, second;
    const KResult r = readHeadAndTextFields(state.source.get(), state.maximumLength, head, first, second, &dropped);
    if (r < 0 || dropped)
        return r;
    if (state.delegate)
        state.delegate->rfbClientDidReceiveRichClipboardRequest(this, KByteReader(head).u32beAt(3), first.get(),
                                                                second.get());
    return KResultOK;
}

KResult RFBClient::readRichClipboardData() {
    const ReaderState state = readerState();
    logMessage(kModule, this, kLogDebug, "receiving RichClipboardData message.");
    uint8_t head[7];
    bool dropped = false;
    KSmartPtr<KString> first, second;
    KSmartPtr<KMutableData> data;
    KResult r = readHeadAndTextFields(state.source.get(), state.maximumLength, head, first, second, &dropped);
    if (r >= 0)
        r = readField(state.source.get(), state.maximumLength, data, &dropped);
    if (r < 0 || dropped)
        return r;
    if (state.delegate)
        state.delegate->rfbClientDidReceiveRichClipboardData(this, first.get(), second.get(), data.get());
    return KResultOK;
}
