/*
 * Translates the messages of the video channel between C++ objects and numbered fields of a data
 * coder. Each message class writes its type byte as field 0 and its values from field 1 on; its
 * decodeWithCoder reads the values only, because by then the type has served to pick the class in
 * messageForType. VLPVideoMessages::encode and decode are the way in and out for whole messages,
 * and the helpers in the unnamed namespace carry rectangles, sizes, lists and numbers. No state is
 * shared between calls: what is read goes into the message object, and errors come back as
 * negative KResult values. Field numbers are the wire format, so encoder and decoder must change
 * together.
 */
#include "display/VLPVideoMessages.h"

#include "session/VLPChannelMessageCoding.h"

#include "core/KData.h"
#include "core/KMutableData.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <cstring>

namespace {

using vlpchannelmessages::chain;
using vlpchannelmessages::present;

// Writes a group of integers as one nested record, numbering them by position from 0. For a
// rectangle {10, 20, 640, 480} the record holds 10 in field 0, 20 in field 1, 640 in field 2 and
// 480 in field 3. Each value is narrowed to 32 bits, so it must fit in an int32_t.
KResult encodeNested(MDataEncoder* encoder, uint64_t field, std::initializer_list<int64_t> values) {
    KSmartPtr<MDataEncoder> nested = encoder->nestedEncoder();
    if (!nested)
        return KResultFail;
    KResult r = KResultOK;
    uint64_t i = 0;
    for (int64_t v : values) {
        // A failing value does not end the loop. The first error is kept and later ones do not
        // replace it.
        const KResult one = nested->encodeInt32(int32_t(v), i++);
        if (one < 0 && r >= 0)
            r = one;
    }
    const KResult written = encoder->encodeNestedEncoder(nested.get(), field);
    // An error from a value wins over the result of writing the record, so a caller never gets
    // success for a record with a value missing.
    return r < 0 ? r : written;
}

// The order x, y, width, height is fixed by position: decodeRect takes the same four back by
// index.
KResult encodeRect(MDataEncoder* encoder, uint64_t field, const KIntRect& rect) {
    return encodeNested(encoder, field, {rect.x, rect.y, rect.width, rect.height});
}

KResult encodeSize(MDataEncoder* encoder, uint64_t field, const KIntSize& size) {
    return encodeNested(encoder, field, {size.width, size.height});
}

// Reads `count` integers from the nested record in `field`, the counterpart of encodeNested. All
// of them are required. On a failure part of `values` may already be written, which is why the
// callers below pass a scratch array and not their result.
KResult decodeInts(MDataDecoder* decoder, uint64_t field, int32_t* values, uint64_t count) {
    KSmartPtr<MDataDecoder> nested;
    KResult r = decoder->nestedDecoderForField(nested, field, 0);
    // A call that succeeds without giving a decoder counts as a missing field, so that the loop
    // below never goes through null.
    if (r < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    for (uint64_t i = 0; i < count; ++i)
        if ((r = nested->decodeInt32ForField(&values[i], i, 0)) < 0)
            return r;
    return KResultOK;
}

KResult decodeRect(MDataDecoder* decoder, uint64_t field, KIntRect* rect) {
    int32_t v[4];
    const KResult r = decodeInts(decoder, field, v, 4);
    // The rectangle is assigned only once all four numbers are in, so on failure the caller's
    // value stays as it was.
    if (r >= 0)
        *rect = {v[0], v[1], v[2], v[3]};
    return r;
}

KResult decodeSize(MDataDecoder* decoder, uint64_t field, KIntSize* size) {
    int32_t v[2];
    const KResult r = decodeInts(decoder, field, v, 2);
    if (r >= 0)
        *size = {v[0], v[1]};
    return r;
}

// A list has no count or wrapper of its own: each value is one more occurrence of the same field.
// {5, 7} in field 2 becomes two fields numbered 2, in that order. An empty list writes nothing and
// answers KResultOK.
KResult encodeList(MDataEncoder* encoder, uint64_t field, const std::vector<int64_t>& list) {
    KResult r = KResultOK;
    for (int64_t v : list)
        if ((r = encoder->encodeInt64(v, field)) < 0)
            return r;
    return r;
}

// Replaces the list with the occurrences of the field, in order. No occurrence gives an empty list
// and success, so a list that was sent empty and one that was not sent look the same to the
// reader. After an error the list holds the values read before it.
KResult decodeList(MDataDecoder* decoder, uint64_t field, std::vector<int64_t>* list) {
    list->clear();
    const uint64_t n = decoder->occurrencesOfField(field);
    for (uint64_t i = 0; i < n; ++i) {
        int64_t v = 0;
        const KResult r = decoder->decodeInt64ForField(&v, field, i);
        if (r < 0)
            return r;
        list->push_back(v);
    }
    return KResultOK;
}

// A real number sent as a float or as a double.
KResult decodeReal(MDataDecoder* decoder, uint64_t field, double* value) {
    // The double is tried first, and its failure only leads to the second attempt; the result of
    // reading a float is what the caller sees when both fail. `value` is written on success alone.
    double d = 0;
    if (decoder->decodeDoubleForField(&d, field, 0) >= 0) {
        *value = d;
        return KResultOK;
    }
    float f = 0;
    const KResult r = decoder->decodeFloatForField(&f, field, 0);
    if (r >= 0)
        *value = double(f);
    return r;
}

KResult decodeBool8(MDataDecoder* decoder, uint64_t field, bool* value) {
    uint8_t v = 0;
    const KResult r = decoder->decodeUInt8ForField(&v, field, 0);
    // Any byte but 0 counts as true, not just the 1 that the encoders here write.
    if (r >= 0)
        *value = v != 0;
    return r;
}

// Fields 8 to 13 of the client information.
KResult encodeSurveyPairs(MDataEncoder* e, const VLPVideoDecoderSurvey& s) {
    // These six are written whatever the survey holds, zeros included; only the reader treats them
    // as optional. Field 12 belongs to H.264 although its neighbours are HEVC's, so the numbers do
    // not follow the codec.
    return chain([&] { return e->encodeInt32(s.hevcParam1, 8); }, [&] { return e->encodeInt32(s.hevcParam2, 9); },
                 [&] { return e->encodeInt32(int32_t(s.hevcMaxWidth), 10); },
                 [&] { return e->encodeInt32(int32_t(s.hevcMaxHeight), 11); },
                 [&] { return e->encodeInt32(int32_t(s.h264MaxMacroblocks), 12); },
                 [&] { return e->encodeInt32(int32_t(s.hevcMaxMacroblocks), 13); });
}

// For members that are 64 bits wide in memory but 32 on the wire. The sign is kept: -1 is read as
// -1, not as 4294967295.
KResult decodeInt32As64(MDataDecoder* d, uint64_t field, int64_t* value) {
    int32_t v = 0;
    const KResult r = d->decodeInt32ForField(&v, field, 0);
    if (r >= 0)
        *value = v;
    return r;
}

}  // namespace

// ---- Client hello, server and client information.

KResult VLPVideoMessageClientHello::encodeWithCoder(MDataEncoder* e) {
    // The version is a 64-bit field, unlike the 32-bit numbers of the decoder survey further down.
    return chain([&] { return e->encodeUInt8(kVLPVideoClientHello, 0); }, [&] { return e->encodeInt64(version, 1); });
}

KResult VLPVideoMessageClientHello::decodeWithCoder(MDataDecoder* d) { return d->decodeInt64ForField(&version, 1, 0); }

bool VLPVideoMessageServerInfo::canLockScreen() const {
    // The features are a plain list of numbers in no set order, so the whole list is searched.
    // Feature 1 is the one that stands for the screen lock; an empty list answers false.
    for (int64_t f : features)
        if (f == 1)
            return true;
    return false;
}

KResult VLPVideoMessageServerInfo::encodeWithCoder(MDataEncoder* e) {
    // The three lists are told apart by field number alone: 2 for the codecs, 3 for the features,
    // 4 for the other values. A list that is empty leaves no trace in the message.
    return chain([&] { return e->encodeUInt8(kVLPVideoServerInfo, 0); }, [&] { return e->encodeInt64(serverValue, 1); },
                 [&] { return encodeList(e, 2, codecs); }, [&] { return encodeList(e, 3, features); },
                 [&] { return encodeList(e, 4, serverValues); });
}

KResult VLPVideoMessageServerInfo::decodeWithCoder(MDataDecoder* d) {
    // Only field 1 is required. The lists may be missing and then come out empty, since decodeList
    // takes no occurrence as success.
    return chain([&] { return d->decodeInt64ForField(&serverValue, 1, 0); }, [&] { return decodeList(d, 2, &codecs); },
                 [&] { return decodeList(d, 3, &features); }, [&] { return decodeList(d, 4, &serverValues); });
}

KResult VLPVideoMessageClientInfo::encodeWithCoder(MDataEncoder* e) {
    // Fields 2 to 5 carry the H.264 part of the survey and 8 to 13 the rest, with the options and
    // the cursor cache size between them. The maxima are narrowed to 32 bits here and widened
    // again by decodeInt32As64.
    return chain(
        [&] { return e->encodeUInt8(kVLPVideoClientInfo, 0); }, [&] { return encodeList(e, 1, codecs); },
        [&] { return e->encodeInt32(survey.h264Param1, 2); }, [&] { return e->encodeInt32(survey.h264Param2, 3); },
        [&] { return e->encodeInt32(int32_t(survey.h264MaxWidth), 4); },
        [&] { return e->encodeInt32(int32_t(survey.h264MaxHeight), 5); }, [&] { return encodeList(e, 6, options); },
        [&] { return e->encodeInt64(cursorCacheSize, 7); }, [&] { return encodeSurveyPairs(e, survey); });
}

KResult VLPVideoMessageClientInfo::decodeWithCoder(MDataDecoder* d) {
    // Fields 2 to 5 and 7 must be there; the lists in 1 and 6 may be empty.
    KResult r = chain(
        [&] { return decodeList(d, 1, &codecs); }, [&] { return d->decodeInt32ForField(&survey.h264Param1, 2, 0); },
        [&] { return d->decodeInt32ForField(&survey.h264Param2, 3, 0); },
        [&] { return decodeInt32As64(d, 4, &survey.h264MaxWidth); },
        [&] { return decodeInt32As64(d, 5, &survey.h264MaxHeight); }, [&] { return decodeList(d, 6, &options); },
        [&] { return d->decodeInt64ForField(&cursorCacheSize, 7, 0); });
    // From here on the fields are optional, in pairs. The first of a pair stands for both: a
    // message with field 8 but without 9 is an error, while one that ends at field 7 is complete
    // and leaves the rest of the survey as the object had it.
    if (r >= 0 && present(d, 8))
        r = chain([&] { return d->decodeInt32ForField(&survey.hevcParam1, 8, 0); },
                  [&] { return d->decodeInt32ForField(&survey.hevcParam2, 9, 0); });
    if (r >= 0 && present(d, 10))
        r = chain([&] { return decodeInt32As64(d, 10, &survey.hevcMaxWidth); },
                  [&] { return decodeInt32As64(d, 11, &survey.hevcMaxHeight); });
    // Each pair is tested on its own, so fields 12 and 13 are read even when 8 to 11 are absent.
    if (r >= 0 && present(d, 12))
        r = chain([&] { return decodeInt32As64(d, 12, &survey.h264MaxMacroblocks); },
                  [&] { return decodeInt32As64(d, 13, &survey.hevcMaxMacroblocks); });
    return r;
}

// ---- Displays and the start of a stream.

KResult VLPVideoMessageDisplayInfo::encodeWithCoder(MDataEncoder* e) {
    KResult r = chain([&] { return e->encodeUInt8(kVLPVideoDisplayInfo, 0); },
                      [&] { return e->encodeUInt32(mainDisplayID, 1); }, [&] { return encodeRect(e, 2, physicalRect); },
                      [&] { return encodeRect(e, 3, logicalRect); });
    // Each display becomes one more occurrence of field 4. The test of `r` in the loop condition
    // stops at the first display that fails, and a null list simply gives no occurrence.
    for (uint64_t i = 0; r >= 0 && displays && i < displays->count(); ++i) {
        VLDisplayInfo* display = kQueryClass<VLDisplayInfo>(displays->objectAtIndex(i).get());
        // An entry of another class is left out without an error, so the message may carry fewer
        // displays than the list has.
        if (!display)
            continue;
        KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
        r = nested ? display->encode(nested.get()) : KResultFail;
        if (r >= 0)
            r = e->encodeNestedEncoder(nested.get(), 4);
    }
    // The loop's result goes in as the first step, so that an error from a display is reported the
    // same way as one from the fields that follow. Field 6 is a constant 0, which decodeWithCoder
    // does not read.
    return chain([&] { return r; }, [&] { return e->encodeInt8(hasCustom ? 1 : 0, 5); },
                 [&] { return e->encodeInt8(0, 6); });
}

KResult VLPVideoMessageDisplayInfo::decodeWithCoder(MDataDecoder* d) {
    KResult r = chain([&] { return d->decodeUInt32ForField(&mainDisplayID, 1, 0); },
                      [&] { return decodeRect(d, 2, &physicalRect); }, [&] { return decodeRect(d, 3, &logicalRect); });
    if (r < 0)
        return r;
    // The displays are gathered in a new list and handed to the member only when all of them have
    // been read; one bad display fails the message and leaves the old list in place.
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    const uint64_t n = d->occurrencesOfField(4);
    for (uint64_t i = 0; i < n; ++i) {
        KSmartPtr<MDataDecoder> nested;
        // The third argument picks the occurrence, so display i is the i-th field 4 and the
        // sender's order is kept.
        if ((r = d->nestedDecoderForField(nested, 4, i)) < 0 || !nested)
            return r < 0 ? r : KResultNotFound;
        KSmartPtr<VLDisplayInfo> display;
        if ((r = VLDisplayInfo::decode(nested.get(), &display)) < 0 || !display)
            return r < 0 ? r : KResultFail;
        list->addObject(display.get());
    }
    displays = list;
    int8_t custom = 0;
    // Field 5 is required even though it holds no more than a flag.
    if ((r = d->decodeInt8ForField(&custom, 5, 0)) < 0)
        return r;
    hasCustom = custom != 0;
    return KResultOK;
}

KResult VLPVideoMessageStartVideo::encodeWithCoder(MDataEncoder* e) {
    const VLPVideoDecoderSurvey& s = survey;
    // The survey goes out again here under other numbers than in the client information: its H.264
    // part is in 6 to 9 instead of 2 to 5, and what is 8 to 13 there is 10 to 15 here.
    // encodeSurveyPairs therefore cannot be used for this message.
    return chain([&] { return e->encodeUInt8(kVLPVideoStartVideo, 0); }, [&] { return e->encodeUInt32(displayID, 1); },
                 [&] { return encodeRect(e, 2, logicalRect); }, [&] { return encodeSize(e, 3, physicalSize); },
                 [&] { return e->encodeInt64(qualityLevel, 4); }, [&] { return encodeList(e, 5, codecs); },
                 [&] { return e->encodeInt32(s.h264Param1, 6); }, [&] { return e->encodeInt32(s.h264Param2, 7); },
                 [&] { return e->encodeInt32(int32_t(s.h264MaxWidth), 8); },
                 [&] { return e->encodeInt32(int32_t(s.h264MaxHeight), 9); },
                 [&] { return e->encodeInt32(s.hevcParam1, 10); }, [&] { return e->encodeInt32(s.hevcParam2, 11); },
                 [&] { return e->encodeInt32(int32_t(s.hevcMaxWidth), 12); },
                 [&] { return e->encodeInt32(int32_t(s.hevcMaxHeight), 13); },
                 [&] { return e->encodeInt32(int32_t(s.h264MaxMacroblocks), 14); },
                 [&] { return e->encodeInt32(int32_t(s.hevcMaxMacroblocks), 15); });
}

KResult VLPVideoMessageStartVideo::decodeWithCoder(MDataDecoder* d) {
    VLPVideoDecoderSurvey& s = survey;
    KResult r = chain([&] { return d->decodeUInt32ForField(&displayID, 1, 0); },
                      [&] { return decodeRect(d, 2, &logicalRect); }, [&] { return decodeSize(d, 3, &physicalSize); });
    if (r < 0)
        return r;
    // A message without field 4 reads as quality -1. It is set before the test so that an object
    // used before does not keep its old level.
    qualityLevel = -1;
    if (present(d, 4) && (r = d->decodeInt64ForField(&qualityLevel, 4, 0)) < 0)
        return r;
    if ((r = decodeList(d, 5, &codecs)) < 0)
        return r;
    // The survey comes in three groups (6 to 9, 10 to 13, 14 and 15), each optional as a whole and
    // announced by its first field. With field 10 present, 11, 12 and 13 are required too. A
    // missing group leaves its members untouched.
    if (present(d, 6))
        r = chain([&] { return d->decodeInt32ForField(&s.h264Param1, 6, 0); },
                  [&] { return d->decodeInt32ForField(&s.h264Param2, 7, 0); },
                  [&] { return decodeInt32As64(d, 8, &s.h264MaxWidth); },
                  [&] { return decodeInt32As64(d, 9, &s.h264MaxHeight); });
    if (r >= 0 && present(d, 10))
        r = chain([&] { return d->decodeInt32ForField(&s.hevcParam1, 10, 0); },
                  [&] { return d->decodeInt32ForField(&s.hevcParam2, 11, 0); },
                  [&] { return decodeInt32As64(d, 12, &s.hevcMaxWidth); },
                  [&] { return decodeInt32As64(d, 13, &s.hevcMaxHeight); });
    if (r >= 0 && present(d, 14))
        r = chain([&] { return decodeInt32As64(d, 14, &s.h264MaxMacroblocks); },
                  [&] { return decodeInt32As64(d, 15, &s.hevcMaxMacroblocks); });
    return r;
}

// ---- The stream.

KResult VLPVideoMessageMediaType::encodeWithCoder(MDataEncoder* e) {
    KResult r = chain([&] { return e->encodeUInt8(kVLPVideoMediaType, 0); }, [&] { return e->encodeInt64(tag, 1); });
    // A message without a media type cannot be sent. Fields 0 and 1 are already in the encoder by
    // then, so its contents are not a usable message after this error.
    if (r < 0 || !mediaType)
        return r < 0 ? r : KResultInvalidArguments;
    KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
    if (!nested)
        return KResultFail;
    // The media type writes its own fields into a nested encoder, so its numbering cannot collide
    // with the fields of this message.
    r = mediaType->encodeWithCoder(nested.get());
    return r < 0 ? r : e->encodeNestedEncoder(nested.get(), 2);
}

KResult VLPVideoMessageMediaType::decodeWithCoder(MDataDecoder* d) {
    KSmartPtr<MDataDecoder> nested;
    KResult r = d->nestedDecoderForField(nested, 2, 0);
    if (r < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    KSmartPtr<KMediaType> type = kNew<KMediaType>();
    if ((r = type->decodeWithCoder(nested.get())) < 0)
        return r;
    // Assigned only after the type was read completely; a failed decode leaves the earlier media
    // type in place.
    mediaType = type;
    return KResultOK;
}

KResult VLPVideoMessageFrameData::encodeWithCoder(MDataEncoder* e) {
    // Field 2 is written as a constant 0 and is not read by decodeWithCoder.
    KResult r = chain([&] { return e->encodeUInt8(kVLPVideoFrameData, 0); }, [&] { return e->encodeUInt32(tag, 1); },
                      [&] { return e->encodeUInt32(0, 2); });
    // The sample is the one part a frame cannot do without.
    if (r < 0 || !sample)
        return r < 0 ? r : KResultInvalidArguments;
    KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
    if (!nested)
        return KResultFail;
    r = chain([&] { return sample->encodeWithCoder(nested.get()); },
              [&] { return e->encodeNestedEncoder(nested.get(), 3); },
              [&] { return e->encodeUInt8(ackRequested ? 1 : 0, 4); });
    // A frame without statistics ends at field 4.
    if (r < 0 || !hasStatistics)
        return r;
    // Both delays, the encoder frame delay and the extra value are always part of the statistics.
    // Quality, rate and the two names are left out when unset, so that the reader can tell "not
    // given" from 0.
    return chain([&] { return e->encodeInt64(captureDelay, 5); }, [&] { return e->encodeInt64(encodingDelay, 6); },
                 [&] { return hasQuality ? e->encodeDouble(quality, 7) : KResultOK; },
                 [&] { return encoderName ? e->encodeString(encoderName.get(), 8) : KResultOK; },
                 [&] { return e->encodeInt64(encoderFrameDelay, 9); },
                 [&] { return inputName ? e->encodeString(inputName.get(), 10) : KResultOK; },
                 [&] { return hasRate ? e->encodeInt64(rate, 11) : KResultOK; },
                 [&] { return e->encodeInt64(auxValue, 12); });
}

KResult VLPVideoMessageFrameData::decodeWithCoder(MDataDecoder* d) {
    KSmartPtr<MDataDecoder> nested;
    KResult r = d->nestedDecoderForField(nested, 3, 0);
    if (r < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    KSmartPtr<KMutableMediaSample> frame = kNew<KMutableMediaSample>();
    if ((r = frame->decodeWithCoder(nested.get())) < 0)
        return r;
    // The sample is in place from here on, even if one of the later fields turns out to be
    // unreadable; the result, not the sample, tells whether the frame is whole.
    sample = frame;
    if ((r = decodeBool8(d, 4, &ackRequested)) < 0)
        return r;
    // The flags are derived from which fields are there, as no flag is sent. Either delay is
    // enough for hasStatistics, while a frame that carries only field 11 gets hasRate true and
    // hasStatistics false.
    hasQuality = present(d, 7);
    hasRate = present(d, 11);
    hasStatistics = present(d, 5) || present(d, 6);
    // A field that is absent counts as success and leaves its member as it was; a field that is
    // present but unreadable fails the frame.
    return chain([&] { return present(d, 5) ? d->decodeInt64ForField(&captureDelay, 5, 0) : KResultOK; },
                 [&] { return present(d, 6) ? d->decodeInt64ForField(&encodingDelay, 6, 0) : KResultOK; },
                 [&] { return hasQuality ? decodeReal(d, 7, &quality) : KResultOK; },
                 [&] { return present(d, 8) ? d->decodeStringForField(encoderName, 8, 0) : KResultOK; },
                 [&] { return present(d, 9) ? d->decodeInt64ForField(&encoderFrameDelay, 9, 0) : KResultOK; },
                 [&] { return present(d, 10) ? d->decodeStringForField(inputName, 10, 0) : KResultOK; },
                 [&] { return hasRate ? d->decodeInt64ForField(&rate, 11, 0) : KResultOK; },
                 [&] { return present(d, 12) ? d->decodeInt64ForField(&auxValue, 12, 0) : KResultOK; });
}

KResult VLPVideoMessageFrameAck::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPVideoFrameAck, 0); }, [&] { return e->encodeDouble(timestamp, 1); },
                 [&] { return e->encodeDouble(receiveTime, 2); }, [&] { return e->encodeDouble(processingTime, 3); });
}

KResult VLPVideoMessageFrameAck::decodeWithCoder(MDataDecoder* d) {
    // The encoder writes doubles, but decodeReal also takes floats, so either width is accepted
    // for these times.
    return chain([&] { return decodeReal(d, 1, &timestamp); }, [&] { return decodeReal(d, 2, &receiveTime); },
                 [&] { return decodeReal(d, 3, &processingTime); });
}

KResult VLPVideoMessageError::encodeWithCoder(MDataEncoder* e) {
    // The text is optional and the code is not. A missing text leaves field 2 out, which the
    // decoder takes as success.
    return chain([&] { return e->encodeUInt8(kVLPVideoError, 0); }, [&] { return e->encodeUInt32(code, 1); },
                 [&] { return text ? e->encodeString(text.get(), 2) : KResultOK; });
}

KResult VLPVideoMessageError::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeUInt32ForField(&code, 1, 0); },
                 [&] { return present(d, 2) ? d->decodeStringForField(text, 2, 0) : KResultOK; });
}

// May be null: an error can arrive with its code alone.
KSmartPtr<KString> VLPVideoMessageError::description() { return text; }

KResult VLPVideoMessageWindowList::encodeWithCoder(MDataEncoder* e) {
    // A missing list goes out as a null field.
    return chain([&] { return e->encodeUInt8(kVLPVideoWindowList, 0); },
                 [&] { return e->encodeObject(windowList.get(), 1); });
}

// Not reached through VLPVideoMessages::decode, since messageForType gives no object for the
// window list type. Here the nested record is required, so a message without one fails.
KResult VLPVideoMessageWindowList::decodeWithCoder(MDataDecoder* d) {
    KSmartPtr<MDataDecoder> nested;
    KResult r = d->nestedDecoderForField(nested, 1, 0);
    if (r < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    KSmartPtr<KSampleWindowList> list = kNew<KSampleWindowList>();
    if ((r = list->decodeWithCoder(nested.get())) < 0)
        return r;
    windowList = list;
    return r;
}

// ---- Screen lock, markers and the pointer.

KResult VLPVideoLockScreen::encodeWithCoder(MDataEncoder* e) {
    // The message to show is optional; without one, only the flag goes out.
    return chain([&] { return e->encodeUInt8(kVLPVideoLockScreen, 0); },
                 [&] { return e->encodeUInt8(locked ? 1 : 0, 1); },
                 [&] { return message ? e->encodeString(message.get(), 2) : KResultOK; });
}

KResult VLPVideoLockScreen::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return decodeBool8(d, 1, &locked); },
                 [&] { return present(d, 2) ? d->decodeStringForField(message, 2, 0) : KResultOK; });
}

KResult VLPVideoLockScreenStatus::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPVideoLockScreenStatus, 0); },
                 [&] { return e->encodeUInt8(status, 1); }, [&] { return e->encodeUInt8(available ? 1 : 0, 2); });
}

KResult VLPVideoLockScreenStatus::decodeWithCoder(MDataDecoder* d) {
    // The status is kept as the raw byte, so values beyond 0 and 1 survive, while `available` is
    // reduced to true or false.
    return chain([&] { return d->decodeUInt8ForField(&status, 1, 0); }, [&] { return decodeBool8(d, 2, &available); });
}

KResult VLPVideoMessageFrameMarker::encodeWithCoder(MDataEncoder* e) {
    // This flag travels as a 64-bit integer, not as a byte like the other flags here, so
    // decodeBool8 does not fit it.
    return chain([&] { return e->encodeUInt8(kVLPVideoFrameMarker, 0); },
                 [&] { return e->encodeInt64(marker ? 1 : 0, 1); });
}

KResult VLPVideoMessageFrameMarker::decodeWithCoder(MDataDecoder* d) {
    int64_t v = 0;
    const KResult r = d->decodeInt64ForField(&v, 1, 0);
    if (r >= 0)
        marker = v != 0;
    return r;
}

KResult VLPVideoMessageCursorLocation::encodeWithCoder(MDataEncoder* e) {
    // The position is narrowed to single precision: whole numbers up to 16777216 stay exact, finer
    // fractions are rounded.
    return chain([&] { return e->encodeUInt8(kVLPVideoCursorLocation, 0); },
                 [&] { return e->encodeFloat(float(x), 1); }, [&] { return e->encodeFloat(float(y), 2); });
}

KResult VLPVideoMessageCursorLocation::decodeWithCoder(MDataDecoder* d) {
    double nx = 0, ny = 0;
    const KResult r = chain([&] { return decodeReal(d, 1, &nx); }, [&] { return decodeReal(d, 2, &ny); });
    // Both coordinates are taken or neither, so a message that lacks one never leaves a position
    // made of a new x and an old y.
    if (r >= 0) {
        x = nx;
        y = ny;
    }
    return r;
}

KResult VLPVideoMessageNewCursorImage::encodeWithCoder(MDataEncoder* e) {
    KResult r = e->encodeUInt8(kVLPVideoNewCursorImage, 0);
    if (r < 0 || !image)
        return r < 0 ? r : KResultInvalidArguments;
    KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
    if (!nested)
        return KResultFail;
    const KIntSize size = image->size();
    // The pixels are sent without any padding at the row ends. A 32 x 32 picture with 4 bytes a
    // pixel has rows of 128 bytes and 4096 bytes in all, which is the exact length the decoder
    // asks for.
    const int64_t rowBytes = size.width * image->bytesPerPixel();
    std::vector<uint8_t> pixels(size_t(rowBytes * size.height));
    // Copied row by row because the bitmap's own rows may lie further apart in memory than
    // rowBytes.
    for (int64_t row = 0; row < size.height; ++row)
        std::memcpy(pixels.data() + row * rowBytes, image->rowPointer(row), size_t(rowBytes));
    r = chain([&] { return nested->encodeInt32(int32_t(size.width), 0); },
              [&] { return nested->encodeInt32(int32_t(size.height), 1); },
              [&] { return nested->encodeInt32(image->format(), 2); },
              [&] { return nested->encodeBytes(pixels.data(), pixels.size(), 3); },
              [&] { return e->encodeNestedEncoder(nested.get(), 1); },
              [&] { return e->encodeInt32(int32_t(hotSpotX), 2); },
              [&] { return e->encodeInt32(int32_t(hotSpotY), 3); },
              [&] { return cacheIndex >= 0 ? e->encodeInt32(int32_t(cacheIndex), 4) : KResultOK; },
              [&] { return e->encodeDouble(scale, 5); });
    return r;
}

KResult VLPVideoMessageNewCursorImage::decodeWithCoder(MDataDecoder* d) {
    // Set before anything can fail, so these two are reset even by a message that is refused; the
    // image and the hot spot change only at the end.
    cacheIndex = -1;
    scale = 1.0;
    KSmartPtr<MDataDecoder> nested;
    KResult r = d->nestedDecoderForField(nested, 1, 0);
    if (r < 0 || !nested)
        return r < 0 ? r : KResultNotFound;
    int32_t width = 0, height = 0, format = 0;
    KSmartPtr<KData> pixels;
    if ((r = chain([&] { return nested->decodeInt32ForField(&width, 0, 0); },
                   [&] { return nested->decodeInt32ForField(&height, 1, 0); },
                   [&] { return nested->decodeInt32ForField(&format, 2, 0); },
                   [&] { return nested->decodeDataForField(pixels, 3, 0); })) < 0)
        return r;
    // The picture must be exactly the pixels it announces.
    if (width < 1 || height < 1 || width > kVLPCursorMaximumSide || height > kVLPCursorMaximumSide || format < 0 ||
        format > KBitmapFormatRGB565 || !pixels)
        return KResultInvalidArguments;
    const int64_t rowBytes = int64_t(width) * KBitmap::bytesPerPixelOfFormat(format);
    // Both too few and too many bytes are refused. For 16 x 16 at 4 bytes a pixel, 1024 passes
    // while 1023 and 1025 do not. The bitmap made next reads rowBytes for each row, so a shorter
    // buffer would be read past its end.
    if (pixels->length() != uint64_t(rowBytes) * uint64_t(height))
        return KResultInvalidArguments;
    KSmartPtr<KBitmap> bitmap =
        KBitmap::bitmapWithPixels(format, width, height, rowBytes, false, pixels->bytes(), true);
    if (!bitmap)
        return KResultFail;
    int64_t hx = 0, hy = 0;
    if ((r = chain([&] { return decodeInt32As64(d, 2, &hx); }, [&] { return decodeInt32As64(d, 3, &hy); })) < 0)
        return r;
    int64_t index = -1;
    if (present(d, 4) && (r = decodeInt32As64(d, 4, &index)) < 0)
        return r;
    // The index later selects a slot in the receiver's cursor arrays, so it has to stay below
    // their size: with 32 slots, 0 to 31 pass and 32 is refused. -1 passes here as "not cached".
    if (index < -1 || index >= kVLPCursorCacheSize)
        return KResultInvalidArguments;
    double s = 1.0;
    if (present(d, 5) && (r = decodeReal(d, 5, &s)) < 0)
        return r;
    // Everything has been checked at this point, so the members change together and a refused
    // message cannot pair a new picture with an old hot spot.
    image = bitmap;
    hotSpotX = hx;
    hotSpotY = hy;
    cacheIndex = index;
    scale = s;
    return KResultOK;
}

KResult VLPVideoMessageUseCachedCursor::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPVideoUseCachedCursor, 0); },
                 [&] { return e->encodeInt32(int32_t(cacheIndex), 1); });
}

KResult VLPVideoMessageUseCachedCursor::decodeWithCoder(MDataDecoder* d) {
    int64_t index = -1;
    const KResult r = decodeInt32As64(d, 1, &index);
    if (r < 0)
        return r;
    // Unlike for a new image, -1 is refused: this message has no picture of its own and must name
    // a slot.
    if (index < 0 || index >= kVLPCursorCacheSize)
        return KResultInvalidArguments;
    // The range is all that is checked. Whether a shape was ever stored in that slot is for the
    // receiver to find out.
    cacheIndex = index;
    return KResultOK;
}

KResult VLPVideoMessageCursorVisibility::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPVideoCursorVisibility, 0); },
                 [&] { return e->encodeUInt8(visible ? 1 : 0, 1); });
}

KResult VLPVideoMessageCursorVisibility::decodeWithCoder(MDataDecoder* d) { return decodeBool8(d, 1, &visible); }

// The type byte is the whole message, so the decoder has nothing to read and cannot fail.
KResult VLPVideoMessageBeep::encodeWithCoder(MDataEncoder* e) { return e->encodeUInt8(kVLPVideoBeep, 0); }

KResult VLPVideoMessageBeep::decodeWithCoder(MDataDecoder*) { return KResultOK; }

// ---- Screen size and display modes.

KResult VLPVideoStateChange::encodeWithCoder(MDataEncoder* e) {
    // Sent as a byte of 0 or 1; on the way back any other value than 0 counts as resizable.
    return chain([&] { return e->encodeUInt8(kVLPVideoStateChange, 0); },
                 [&] { return e->encodeUInt8(resizable ? 1 : 0, 1); });
}

KResult VLPVideoStateChange::decodeWithCoder(MDataDecoder* d) { return decodeBool8(d, 1, &resizable); }

KResult VLPVideoSetScreenSize::encodeWithCoder(MDataEncoder* e) {
    // Width and height are separate 64-bit fields and not a nested size, so nothing is narrowed as
    // it would be by encodeSize.
    return chain([&] { return e->encodeUInt8(kVLPVideoSetScreenSize, 0); }, [&] { return e->encodeInt64(width, 1); },
                 [&] { return e->encodeInt64(height, 2); });
}

KResult VLPVideoSetScreenSize::decodeWithCoder(MDataDecoder* d) {
    return chain([&] { return d->decodeInt64ForField(&width, 1, 0); },
                 [&] { return d->decodeInt64ForField(&height, 2, 0); });
}

KResult VLPVideoMessageSetDisplayMode::encodeWithCoder(MDataEncoder* e) {
    return chain([&] { return e->encodeUInt8(kVLPVideoSetDisplayMode, 0); },
                 [&] { return e->encodeUInt32(uint32_t(displayID), 1); }, [&] { return e->encodeUInt32(modeID, 2); },
                 [&] { return e->encodeDouble(extraValue, 3); }, [&] { return encodeSize(e, 4, extraSize); });
}

KResult VLPVideoMessageSetDisplayMode::decodeWithCoder(MDataDecoder* d) {
    uint32_t display = 0;
    const KResult r = chain(
        [&] { return d->decodeUInt32ForField(&display, 1, 0); }, [&] { return d->decodeUInt32ForField(&modeID, 2, 0); },
        [&] { return decodeReal(d, 3, &extraValue); }, [&] { return decodeSize(d, 4, &extraSize); });
    // The ID goes through a local and is set only on success; the other members are read in place
    // and may have changed when an error is answered.
    if (r >= 0)
        displayID = int32_t(display);
    return r;
}

// ---- By type.

KSmartPtr<KObject> VLPVideoMessages::messageForType(uint8_t type) {
    // Gives a new, empty object whose decodeWithCoder is to fill it. The case must match the type
    // byte that the same class writes as field 0, so a new message needs its entry here as well as
    // its two coder methods.
    switch (type) {
    case kVLPVideoClientHello:
        return kNew<VLPVideoMessageClientHello>();
    case kVLPVideoServerInfo:
        return kNew<VLPVideoMessageServerInfo>();
    case kVLPVideoClientInfo:
        return kNew<VLPVideoMessageClientInfo>();
    case kVLPVideoDisplayInfo:
        return kNew<VLPVideoMessageDisplayInfo>();
    case kVLPVideoStartVideo:
        return kNew<VLPVideoMessageStartVideo>();
    case kVLPVideoMediaType:
        return kNew<VLPVideoMessageMediaType>();
    case kVLPVideoFrameData:
        return kNew<VLPVideoMessageFrameData>();
    case kVLPVideoFrameAck:
        return kNew<VLPVideoMessageFrameAck>();
    case kVLPVideoError:
        return kNew<VLPVideoMessageError>();
    case kVLPVideoLockScreen:
        return kNew<VLPVideoLockScreen>();
    case kVLPVideoLockScreenStatus:
        return kNew<VLPVideoLockScreenStatus>();
    case kVLPVideoFrameMarker:
        return kNew<VLPVideoMessageFrameMarker>();
    case kVLPVideoCursorLocation:
        return kNew<VLPVideoMessageCursorLocation>();
    case kVLPVideoNewCursorImage:
        return kNew<VLPVideoMessageNewCursorImage>();
    case kVLPVideoUseCachedCursor:
        return kNew<VLPVideoMessageUseCachedCursor>();
    case kVLPVideoCursorVisibility:
        return kNew<VLPVideoMessageCursorVisibility>();
    case kVLPVideoBeep:
        return kNew<VLPVideoMessageBeep>();
    case kVLPVideoStateChange:
        return kNew<VLPVideoStateChange>();
    case kVLPVideoSetScreenSize:
        return kNew<VLPVideoSetScreenSize>();
    case kVLPVideoSetDisplayMode:
        return kNew<VLPVideoMessageSetDisplayMode>();
    case kVLPVideoWindowList:
        // Window lists play no part in this client: the type is not read.
        return nullptr;
    default:
        // An unknown type gives null and not an error of its own, the same answer as for the
        // window list.
        return nullptr;
    }
}

// Hands messageForType to the decoding shared by the channels, which needs it to turn this
// channel's type numbers into objects. `type` is an output beside the message.
KResult VLPVideoMessages::decode(const uint8_t* bytes, uint64_t length, uint8_t* type, KSmartPtr<KObject>* message) {
    return vlpchannelmessages::decode(bytes, length, &messageForType, type, message);
}

// Needs no table of types, because the object's own encodeWithCoder writes its type byte.
KResult VLPVideoMessages::encode(KObject* message, std::vector<uint8_t>* bytes) {
    return vlpchannelmessages::encode(message, bytes);
}
