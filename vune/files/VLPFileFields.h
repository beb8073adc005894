// The field kinds of the file service's message bodies. `VLPFileFieldReader` reads each kind and
// `VLPFileFieldWriter` writes it under the same name, so that one field list (a record's `fields`,
// VLPFileMessage.h) is both the record's decoder and its encoder.
//
// The reader checks every field against the end of its bytes: -10 when one runs past it, -4 for
// a negative value where a count is expected or a value above 32 bits where a u32 is. After its
// first failure it reads nothing more and `result()` keeps that failure. The writer never fails.
#pragma once
#include "files/VLPFileJob.h"
#include "session/VLPWire.h"

#include "core/KData.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KString.h"

class VLPFileFieldReader {
public:
    static constexpr bool reading = true;

    explicit VLPFileFieldReader(VLPReader& reader) : m_reader(reader) {}
    KResult result() const { return m_result; }
    bool ok() const { return m_result >= 0; }
    bool atEnd() const { return m_reader.atEnd(); }
    // Keeps the failure of a part read by a reader of its own (a record's).
    void take(KResult result) {
        if (ok() && result < 0)
            m_result = result;
    }

    void u8(uint8_t& value);
    void flag(bool& value);          // one byte; anything but 0 is true
    void i32(int32_t& value);        // four bytes, little-endian
    void fixedU32(uint32_t& value);  // four bytes, little-endian
    void varint(int64_t& value);     // as it comes
    void varint32(int32_t& value);   // a varint kept in 32 bits as it comes
    void varintFlag(bool& value);    // a varint; anything but 0 is true
    void count(int64_t& value);      // a varint, never negative
    void u32(uint32_t& value);       // a varint, at most 0xFFFFFFFF
    // A counted UTF-8 string. A count of 0 or below is no string; bytes that are no UTF-8 read as
    // no string too.
    void string(KSmartPtr<KString>& value);
    // A count and that many bytes, referred to where they lie.
    void bytes(const uint8_t*& data, uint64_t& length);
    // A count and that many bytes, copied.
    void data(KSmartPtr<KData>& value);
    // Milliseconds since 2001-01-01.
    void date(KSmartPtr<KDate>& value);
    // Seconds since 1970 in four bytes; 0 is no date.
    void date1970(KSmartPtr<KDate>& value);
    // Bytes, files, forks, folders and links, each a count.
    void stats(VLPFTStats& totals, int64_t& forks);
    // A record of a u32 length, to be read by a reader of its own over `inner`; this reader moves
    // past it whatever that one leaves unread.
    void record(VLPReader& inner);
    // The attribute block of a created item (a record): its dates and permissions.
    void attributes(KSmartPtr<KMutableDictionary>& value);

private:
    VLPReader& m_reader;
    KResult m_result = KResultOK;
};

class VLPFileFieldWriter {
public:
    static constexpr bool reading = false;

    explicit VLPFileFieldWriter(VLPWriter& writer) : m_writer(writer) {}
    KResult result() const { return KResultOK; }
    bool ok() const { return true; }

    void u8(uint8_t value) { m_writer.u8(value); }
    void flag(bool value) { m_writer.u8(value ? 1 : 0); }
    void i32(int32_t value) { m_writer.i32(value); }
    void varint(int64_t value) { m_writer.varint(value); }
    void varint32(int32_t value) { m_writer.varint(value); }
    void varintFlag(bool value) { m_writer.varint(value ? 1 : 0); }
    void count(int64_t value) { m_writer.varint(value); }
    void u32(uint32_t value) { m_writer.varint(value); }
    // No string is the count 0.
    void string(KString* value);
    void bytes(const uint8_t* data, uint64_t length) { m_writer.counted(data, length); }
    void data(KData* value) { m_writer.counted(value ? value->bytes() : nullptr, value ? value->length() : 0); }
    // No date is 0; dates beyond the 64 bits of microseconds are clamped.
    void date(KDate* value);
    void stats(const VLPFTStats& totals, int64_t forks);
    // The record that `inner` holds, after its length.
    void record(const VLPWriter& inner) { m_writer.counted(inner.bytes.data(), inner.bytes.size()); }
    // No dictionary is an empty block.
    void attributes(KDictionary* value);

private:
    VLPWriter& m_writer;
};
