/*
 * Turns the sound channel's messages into keyed binary records and back. Going out, a message
 * writes its own type number as field 0 and its values, if it has any, from field 1 up. Coming in,
 * messageForType supplies the object for a type, and that object's decodeWithCoder reads the
 * numbered fields but not field 0. Media types and samples travel as nested records inside a
 * field. The two methods of a message have to agree on field numbers and value kinds; no state is
 * kept here between calls.
 */
#include "sound/VLPSoundMessages.h"

#include "session/VLPChannelMessageCoding.h"

#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

namespace {

using vlpchannelmessages::chain;
using vlpchannelmessages::present;

// The object writes into an encoder of its own, which is attached to `e` as `field` only once that
// has succeeded, so a failing object adds no nested field to the parent.
KResult encodeNested(MDataEncoder* e, MDataCoding* object, uint64_t field) {
    KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
    if (!nested)
        return KResultFail;
    const KResult r = object->encodeWithCoder(nested.get());
    return r < 0 ? r : e->encodeNestedEncoder(nested.get(), field);
}

KResult encodeFormats(MDataEncoder* e, const std::vector<KSmartPtr<KMediaType>>& formats, uint64_t field) {
    KResult r = KResultOK;
    // Each format becomes another occurrence of the same field, so list order is kept. Null
    // entries are skipped and close the gap: A, null, B is written as A, B, which puts B at
    // position 1. After a failure the loop runs on without writing. An empty list writes nothing
    // and succeeds.
    for (const KSmartPtr<KMediaType>& format : formats)
        if (format && r >= 0)
            r = encodeNested(e, format.get(), field);
    return r;
}

// Field 1 first (its failure stays the result until a format is read), then every format that
// decodes; a negative result leaves the old list.
KResult decodeFormats(MDataDecoder* d, KResult first, std::vector<KSmartPtr<KMediaType>>* formats) {
    KResult r = first;
    // Collected apart from the caller's list, which is therefore replaced as a whole or not
    // touched.
    std::vector<KSmartPtr<KMediaType>> read;
    for (uint64_t i = 0; i < d->occurrencesOfField(2); ++i) {
        KSmartPtr<MDataDecoder> nested;
        r = d->nestedDecoderForField(nested, 2, i);
        if (r < 0 || !nested)
            continue;
        KSmartPtr<KMediaType> type = kNew<KMediaType>();
        if ((r = type->decodeWithCoder(nested.get())) >= 0)
            read.push_back(type);
    }
    if (r >= 0)
        *formats = read;
    return r;
}

}  // namespace

KResult VLPSoundMessageClientHello::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPSoundClientHello, 0); }, [&] { return e->encodeInt64(version, 1); });
}

KResult VLPSoundMessageClientHello::decodeWithCoder(MDataDecoder* d) { return d->decodeInt64ForField(&version, 1, 0); }

KResult VLPSoundMessageServerFormats::encodeWithCoder(MDataEncoder* e) {
    const KResult r =
        chain([&] { return e->encodeUInt8(kVLPSoundServerFormats, 0); }, [&] { return e->encodeInt64(serverInfo, 1); },
              [&] { return encodeFormats(e, formats, 2); });
    if (r < 0)
        return r;
    for (int64_t value : serverList)
        e->encodeInt64(value, 3);
    return r;
}

KResult VLPSoundMessageServerFormats::decodeWithCoder(MDataDecoder* d) {
    // The argument is evaluated first, so serverInfo is read before the formats. Its result
    // decides the outcome only when the message has no field 2, since each occurrence of that
    // field overwrites it.
    const KResult r = decodeFormats(d, d->decodeInt64ForField(&serverInfo, 1, 0), &formats);
    if (r < 0)
        return r;
    for (uint64_t i = 0; i < d->occurrencesOfField(3); ++i) {
        int64_t value = 0;
        // A value that can't be read ends the list without failing the message: with the third of
        // four unreadable, the first two stay. Values are appended, whereas formats are replaced,
        // so decoding expects a newly created message.
        if (d->decodeInt64ForField(&value, 3, i) < 0)
            break;
        serverList.push_back(value);
    }
    return r;
}

KResult VLPSoundMessageClientFormats::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPSoundClientFormats, 0); },
                 [&] { return e->encodeUInt32(clientInfo, 1); }, [&] { return encodeFormats(e, formats, 2); });
}

KResult VLPSoundMessageClientFormats::decodeWithCoder(MDataDecoder* d) {
    return decodeFormats(d, d->decodeUInt32ForField(&clientInfo, 1, 0), &formats);
}

KResult VLPSoundMessageSample::encodeWithCoder(MDataEncoder* e) {
    // Checked before anything is written, because decoding requires field 2.
    if (!sample)
        return KResultInvalidArguments;
    return chain([&] { return e->encodeUInt8(kVLPSoundSample, 0); }, [&] { return e->encodeInt64(formatIndex, 1); },
                 [&] { return encodeNested(e, sample.get(), 2); }, [&] { return e->encodeInt64(encodingDelay, 3); },
                 [&] { return sampleText ? e->encodeString(sampleText.get(), 4) : KResultOK; });
}

KResult VLPSoundMessageSample::decodeWithCoder(MDataDecoder* d) {
    KResult r = d->decodeInt64ForField(&formatIndex, 1, 0);
    if (r < 0)
        return r;
    KSmartPtr<MDataDecoder> nested;
    // An absent sample is turned into an error even if the lookup itself reported success, so a
    // successful decode implies that `sample` is set.
    if ((r = d->nestedDecoderForField(nested, 2, 0)) < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    KSmartPtr<KMutableMediaSample> read = kNew<KMutableMediaSample>();
    if ((r = read->decodeWithCoder(nested.get())) < 0)
        return r;
    // Assigned only after the nested record was read in full. The delay and the text are optional:
    // when absent, they keep the values the object already had.
    sample = read;
    return chain([&] { return present(d, 3) ? d->decodeInt64ForField(&encodingDelay, 3, 0) : KResultOK; },
                 [&] { return present(d, 4) ? d->decodeStringForField(sampleText, 4, 0) : KResultOK; });
}

KResult VLPSoundMessageSampleAck::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPSoundSampleAck, 0); }, [&] { return e->encodeDouble(timestamp, 1); },
                 [&] { return e->encodeInt64(bufferedTime, 2); });
}

KResult VLPSoundMessageSampleAck::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeDoubleForField(&timestamp, 1, 0); },
                 [&] { return d->decodeInt64ForField(&bufferedTime, 2, 0); });
}

// Without data, field 2 is left out and decoding leaves `data` as it was, null in a new message,
// so a receiver has to check it before taking its length.
KResult VLPSoundMessageTraining::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPSoundTraining, 0); }, [&] { return e->encodeInt64(trainingId, 1); },
                 [&] { return data ? e->encodeBytes(data->bytes(), data->length(), 2) : KResultOK; });
}

KResult VLPSoundMessageTraining::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeInt64ForField(&trainingId, 1, 0); },
                 [&] { return present(d, 2) ? d->decodeDataForField(data, 2, 0) : KResultOK; });
}

// dataLength goes out as the caller set it; nothing here derives it from a training message.
KResult VLPSoundMessageTrainingAck::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPSoundTrainingAck, 0); }, [&] { return e->encodeInt64(trainingId, 1); },
                 [&] { return e->encodeInt64(dataLength, 2); });
}

KResult VLPSoundMessageTrainingAck::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeInt64ForField(&trainingId, 1, 0); },
                 [&] { return d->decodeInt64ForField(&dataLength, 2, 0); });
}

KResult VLPSoundMessageError::encodeWithCoder(MDataEncoder* e) {
    // A null text is replaced by a literal so that field 2 is always written: decoding reads it
    // without the presence check that optional fields get.
    return chain([&] { return e->encodeUInt8(kVLPSoundError, 0); }, [&] { return e->encodeInt64(code, 1); },
                 [&] { return e->encodeString(text ? text.get() : KSTR("").get(), 2); });
}

KResult VLPSoundMessageError::decodeWithCoder(MDataDecoder* d) {
    int64_t wide = 0;
    const KResult r =
        chain([&] { return d->decodeInt64ForField(&wide, 1, 0); }, [&] { return d->decodeStringForField(text, 2, 0); });
    // The code is sent as a 64-bit integer but held in 32 bits, so only the low half is kept:
    // 4294967297 becomes 1.
    code = int32_t(wide);
    return r;
}

KResult VLPSoundMessageReinit::encodeWithCoder(MDataEncoder* e) { return e->encodeUInt8(kVLPSoundReinit, 0); }

// The type alone is the message, so there is nothing to read.
KResult VLPSoundMessageReinit::decodeWithCoder(MDataDecoder*) { return KResultOK; }

// Returns a new object on every call. The number in each case has to equal the one that class
// writes as field 0, so a new message type needs both. Null marks a type without a message.
KSmartPtr<KObject> VLPSoundMessages::messageForType(uint8_t type) {
    switch (type) {
    case kVLPSoundClientHello:
        return kNew<VLPSoundMessageClientHello>();
    case kVLPSoundServerFormats:
        return kNew<VLPSoundMessageServerFormats>();
    case kVLPSoundClientFormats:
        return kNew<VLPSoundMessageClientFormats>();
    case kVLPSoundSample:
        return kNew<VLPSoundMessageSample>();
    case kVLPSoundSampleAck:
        return kNew<VLPSoundMessageSampleAck>();
    case kVLPSoundTraining:
        return kNew<VLPSoundMessageTraining>();
    case kVLPSoundTrainingAck:
        return kNew<VLPSoundMessageTrainingAck>();
    case kVLPSoundError:
        return kNew<VLPSoundMessageError>();
    case kVLPSoundReinit:
        return kNew<VLPSoundMessageReinit>();
    default:
        return nullptr;
    }
}

KResult VLPSoundMessages::decode(const uint8_t* bytes, uint64_t length, uint8_t* type, KSmartPtr<KObject>* message) {
    return vlpchannelmessages::decode(bytes, length, &messageForType, type, message);
}

// No type is passed in: the message's own encodeWithCoder supplies it.
KResult VLPSoundMessages::encode(KObject* message, std::vector<uint8_t>* bytes) {
    return vlpchannelmessages::encode(message, bytes);
}
