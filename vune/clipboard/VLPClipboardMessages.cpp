/*
 * Turns the clipboard channel's messages into keyed binary records and back. Each encodeWithCoder
 * writes the type into field 0 and the members after it; the decodeWithCoder methods leave that
 * field unread, because the type must be known before there is an object to decode into. For this
 * VLPClipboardMessages::decode hands messageForType to the shared channel coding. Messages that
 * carry capabilities or a clipboard share the helpers of the anonymous namespace. Both directions
 * must agree on field numbers and integer widths, so they have to be changed together.
 */
#include "clipboard/VLPClipboardMessages.h"

#include "session/VLPChannelMessageCoding.h"

#include "core/KArray.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

namespace {

using vlpchannelmessages::chain;

// Writes one occurrence of field 1 (name) and field 2 (value) for each string key. A null
// dictionary gives a record with the type alone, which decodeCaps turns into an empty dictionary,
// not a null one.
KResult encodeCaps(MDataEncoder* e, uint8_t type, KDictionary* caps) {
    KResult r = e->encodeUInt8(type, 0);
    KSmartPtr<KMutableArray> keys = caps ? caps->allKeys() : nullptr;
    for (uint64_t i = 0; r >= 0 && keys && i < keys->count(); ++i) {
        KString* key = kQueryClass<KString>(keys->objectPointerAtIndex(i));
        // A key that is not a string is passed over together with its value, so names and values
        // keep matching indexes.
        if (!key)
            continue;
        KSmartPtr<KObject> value = caps->objectForKey(key);
        r = chain([&] { return e->encodeString(key, 1); }, [&] { return e->encodeObject(value.get(), 2); });
    }
    return r;
}

KResult decodeCaps(MDataDecoder* d, KSmartPtr<KDictionary>* caps) {
    // Pairs are matched by occurrence index alone, so three names with two values, for example,
    // are refused before caps is touched.
    const uint64_t count = d->occurrencesOfField(1);
    if (count != d->occurrencesOfField(2))
        return KResultFail;
    KSmartPtr<KMutableDictionary> read = KMutableDictionary::dictionary();
    KResult r = KResultOK;
    // A failed read ends the loop, but the pairs read so far are still stored in caps; callers
    // have to go by the result.
    for (uint64_t i = 0; i < count && r >= 0; ++i) {
        KSmartPtr<KString> key;
        KSmartPtr<KObject> value;
        r = chain([&] { return d->decodeStringForField(key, 1, i); },
                  [&] { return d->decodeObjectForField(value, 2, i); });
        if (r >= 0 && key && value)
            read->setObjectForKey(value.get(), key.get());
    }
    *caps = read;
    return r;
}

// Builds the clipboard as a record of its own and adds it to the outer one once it is complete. A
// null clipboard still writes the field, with an empty record in it.
KResult encodeClipboard(MDataEncoder* e, uint64_t field, VLClipboard* clipboard) {
    KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
    if (!nested)
        return KResultFail;
    KResult r = KResultOK;
    KSmartPtr<KArray> types = clipboard ? clipboard->types() : nullptr;
    for (uint64_t i = 0; r >= 0 && types && i < types->count(); ++i) {
        KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i));
        if (!type)
            continue;
        // Without data an empty field 1 is written all the same, to keep the indexes in step: with
        // type A promised and type B holding 4 bytes, B's bytes must be occurrence 1, not 0.
        KSmartPtr<KData> data = clipboard->dataForType(type);
        r = chain([&] { return nested->encodeString(type, 0); },
                  [&] {
                      return data ? nested->encodeBytes(data->bytes(), data->length(), 1)
                                  : nested->encodeBytes(nullptr, 0, 1);
                  });
    }
    return r < 0 ? r : e->encodeNestedEncoder(nested.get(), field);
}

// A new clipboard replaces the member; it stays empty when a type or its bytes do not read.
KResult decodeClipboard(MDataDecoder* d, uint64_t field, KSmartPtr<VLClipboard>* clipboard) {
    *clipboard = kNew<VLClipboard>();
    KSmartPtr<MDataDecoder> nested;
    KResult r = d->nestedDecoderForField(nested, field, 0);
    if (r < 0)
        return r;
    // The names are kept twice: items maps each to its content, order remembers the sequence in
    // which they came. Both reach the clipboard only after the loop has run through, so a bad
    // entry never leaves it half filled.
    KSmartPtr<KMutableDictionary> items = KMutableDictionary::dictionary();
    KSmartPtr<KMutableArray> order = KMutableArray::array();
    const uint64_t count = nested->occurrencesOfField(0);
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KString> type;
        KSmartPtr<KData> data;
        if ((r = nested->decodeStringForField(type, 0, i)) < 0 || (r = nested->decodeDataForField(data, 1, i)) < 0)
            return r;
        if (!type)
            return KResultFail;
        // Empty bytes and a mere promise look the same in the record, so "data" is set only for at
        // least one byte; otherwise the type is listed with an empty item.
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        if (data && data->length() > 0)
            item->setObjectForKey(data.get(), KSTR("data").get());
        // A name given twice keeps its later item, in the place of its first.
        if (!order->containsObject(type.get()))
            order->addObject(type.get());
        items->setObjectForKey(item.get(), type.get());
    }
    (*clipboard)->setFromDictionary(items.get(), order.get());
    return KResultOK;
}

}  // namespace

KResult VLPClipboardMessageClientCaps::encodeWithCoder(MDataEncoder* e) {
    return encodeCaps(e, kVLPClipboardClientCaps, caps.get());
}

KResult VLPClipboardMessageClientCaps::decodeWithCoder(MDataDecoder* d) { return decodeCaps(d, &caps); }

KResult VLPClipboardMessageServerCaps::encodeWithCoder(MDataEncoder* e) {
    return encodeCaps(e, kVLPClipboardServerCaps, caps.get());
}

KResult VLPClipboardMessageServerCaps::decodeWithCoder(MDataDecoder* d) { return decodeCaps(d, &caps); }

KResult VLPClipboardMessagePromises::encodeWithCoder(MDataEncoder* e) {
    return chain(
        [&] { return e->encodeUInt8(kVLPClipboardPromises, 0); }, [&] { return e->encodeUInt32(transactionID, 1); },
        [&] { return encodeClipboard(e, 2, clipboard.get()); }, [&] { return e->encodeInt32(fileContractID, 3); });
}

// Field 3 is optional when reading: without it fileContractID keeps its value, -1 in a new
// message. The encoder writes it unconditionally, -1 included.
KResult VLPClipboardMessagePromises::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeUInt32ForField(&transactionID, 1, 0); },
                 [&] { return decodeClipboard(d, 2, &clipboard); },
                 [&] { return d->occurrencesOfField(3) ? d->decodeInt32ForField(&fileContractID, 3, 0) : KResultOK; });
}

// Has the same fields as VLPClipboardMessageData; only the type in field 0 tells the request from
// its answer.
KResult VLPClipboardMessageDataRequest::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPClipboardDataRequest, 0); },
                 [&] { return e->encodeUInt32(transactionID, 1); },
                 [&] { return encodeClipboard(e, 2, clipboard.get()); });
}

KResult VLPClipboardMessageDataRequest::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeUInt32ForField(&transactionID, 1, 0); },
                 [&] { return decodeClipboard(d, 2, &clipboard); });
}

KResult VLPClipboardMessageData::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPClipboardData, 0); },
                 [&] { return e->encodeUInt32(transactionID, 1); },
                 [&] { return encodeClipboard(e, 2, clipboard.get()); });
}

KResult VLPClipboardMessageData::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeUInt32ForField(&transactionID, 1, 0); },
                 [&] { return decodeClipboard(d, 2, &clipboard); });
}

KResult VLPClipboardMessageStatus::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPClipboardStatus, 0); },
                 [&] { return e->encodeUInt32(transactionID, 1); }, [&] { return e->encodeUInt8(status, 2); });
}

KResult VLPClipboardMessageStatus::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeUInt32ForField(&transactionID, 1, 0); },
                 [&] { return d->decodeUInt8ForField(&status, 2, 0); });
}

// Field 4 is the 64-bit length here but the 8-bit status in the answering block. Fields 1 to 3 and
// 5 mean the same in both, so an answer can repeat the request's tag, contract, file and offset.
KResult VLPClipboardMessageFileContractBlockRequest::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPClipboardFileContractBlockRequest, 0); },
                 [&] { return e->encodeInt32(requestTag, 1); }, [&] { return e->encodeInt32(contractID, 2); },
                 [&] { return e->encodeInt32(fileID, 3); }, [&] { return e->encodeInt64(length, 4); },
                 [&] { return e->encodeInt64(offset, 5); });
}

KResult VLPClipboardMessageFileContractBlockRequest::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeInt32ForField(&requestTag, 1, 0); },
                 [&] { return d->decodeInt32ForField(&contractID, 2, 0); },
                 [&] { return d->decodeInt32ForField(&fileID, 3, 0); },
                 [&] { return d->decodeInt64ForField(&length, 4, 0); },
                 [&] { return d->decodeInt64ForField(&offset, 5, 0); });
}

// Field 6 is left out when data is null or of zero length. Empty data therefore arrives as a null
// pointer, which a reader has to test before asking for the length.
KResult VLPClipboardMessageFileContractBlock::encodeWithCoder(MDataEncoder* e) {
    return chain(
        [&] { return e->encodeUInt8(kVLPClipboardFileContractBlock, 0); },
        [&] { return e->encodeInt32(requestTag, 1); }, [&] { return e->encodeInt32(contractID, 2); },
        [&] { return e->encodeInt32(fileID, 3); }, [&] { return e->encodeInt8(status, 4); },
        [&] { return e->encodeInt64(offset, 5); },
        [&] { return data && data->length() > 0 ? e->encodeBytes(data->bytes(), data->length(), 6) : KResultOK; });
}

KResult VLPClipboardMessageFileContractBlock::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeInt32ForField(&requestTag, 1, 0); },
                 [&] { return d->decodeInt32ForField(&contractID, 2, 0); },
                 [&] { return d->decodeInt32ForField(&fileID, 3, 0); },
                 [&] { return d->decodeInt8ForField(&status, 4, 0); },
                 [&] { return d->decodeInt64ForField(&offset, 5, 0); },
                 [&] { return d->occurrencesOfField(6) ? d->decodeDataForField(data, 6, 0) : KResultOK; });
}

// The contract number is field 1 here, not field 2 as in the block messages, since no request tag
// comes before it.
KResult VLPClipboardMessageFileContractClose::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPClipboardFileContractClose, 0); },
                 [&] { return e->encodeInt32(contractID, 1); });
}

KResult VLPClipboardMessageFileContractClose::decodeWithCoder(MDataDecoder* d) {
    return d->decodeInt32ForField(&contractID, 1, 0);
}

// The three proposal messages have no members: the type byte is the whole record, and their
// decoders succeed without looking at the coder.
KResult VLPClipboardMessageFileContractProposalNew::encodeWithCoder(MDataEncoder* e) {
    return e->encodeUInt8(kVLPClipboardFileContractProposalNew, 0);
}

KResult VLPClipboardMessageFileContractProposalNew::decodeWithCoder(MDataDecoder*) { return KResultOK; }

KResult VLPClipboardMessageFileContractProposalAccept::encodeWithCoder(MDataEncoder* e) {
    return e->encodeUInt8(kVLPClipboardFileContractProposalAccept, 0);
}

KResult VLPClipboardMessageFileContractProposalAccept::decodeWithCoder(MDataDecoder*) { return KResultOK; }

KResult VLPClipboardMessageFileContractProposalCancel::encodeWithCoder(MDataEncoder* e) {
    return e->encodeUInt8(kVLPClipboardFileContractProposalCancel, 0);
}

KResult VLPClipboardMessageFileContractProposalCancel::decodeWithCoder(MDataDecoder*) { return KResultOK; }

// Makes the object to decode into, with its class's defaults, which stay in members whose optional
// fields are absent. Types outside the enum give null, so a new message needs a case here as well
// as its enum value.
KSmartPtr<KObject> VLPClipboardMessages::messageForType(uint8_t type) {
    switch (type) {
    case kVLPClipboardClientCaps:
        return kNew<VLPClipboardMessageClientCaps>();
    case kVLPClipboardServerCaps:
        return kNew<VLPClipboardMessageServerCaps>();
    case kVLPClipboardPromises:
        return kNew<VLPClipboardMessagePromises>();
    case kVLPClipboardDataRequest:
        return kNew<VLPClipboardMessageDataRequest>();
    case kVLPClipboardData:
        return kNew<VLPClipboardMessageData>();
    case kVLPClipboardStatus:
        return kNew<VLPClipboardMessageStatus>();
    case kVLPClipboardFileContractBlock:
        return kNew<VLPClipboardMessageFileContractBlock>();
    case kVLPClipboardFileContractBlockRequest:
        return kNew<VLPClipboardMessageFileContractBlockRequest>();
    case kVLPClipboardFileContractClose:
        return kNew<VLPClipboardMessageFileContractClose>();
    case kVLPClipboardFileContractProposalNew:
        return kNew<VLPClipboardMessageFileContractProposalNew>();
    case kVLPClipboardFileContractProposalAccept:
        return kNew<VLPClipboardMessageFileContractProposalAccept>();
    case kVLPClipboardFileContractProposalCancel:
        return kNew<VLPClipboardMessageFileContractProposalCancel>();
    default:
        return nullptr;
    }
}

KResult VLPClipboardMessages::decode(const uint8_t* bytes, uint64_t length, uint8_t* type,
                                     KSmartPtr<KObject>* message) {
    return vlpchannelmessages::decode(bytes, length, &messageForType, type, message);
}

KResult VLPClipboardMessages::encode(KObject* message, std::vector<uint8_t>* bytes) {
    return vlpchannelmessages::encode(message, bytes);
}
