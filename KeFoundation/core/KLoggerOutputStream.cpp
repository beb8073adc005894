/*
 * Composes a record, adds the line feed and hands the bytes to a KTextToStream set on the output's
 * stream. Subclasses built without a stream must override writeRecord, which otherwise writes
 * nothing.
 */
#include "core/KLoggerOutputStream.h"

#include "core/KOutputStream.h"
#include "core/KTextToStream.h"

// Only the time and object columns are on.
KLoggerOutputStream::KLoggerOutputStream(int32_t outputLevel, KOutputStream* stream)
    : KInherits(outputLevel, true, false, false, false, true), m_stream(stream), m_writer(kNew<KTextToStream>()) {
    m_writer->setOutputStream(stream);
}

KLoggerOutputStream::KLoggerOutputStream(int32_t outputLevel, bool withThread, bool withModule)
    : KInherits(outputLevel, true, false, withThread, withModule, true) {}

KLoggerOutputStream::~KLoggerOutputStream() = default;

KSmartPtr<KOutputStream> KLoggerOutputStream::stream() { return m_stream; }

void KLoggerOutputStream::writeRecord(const KLogRecord& record, KString* message) {
    // Checked here too, so a caller need not ask acceptsLevel first.
    if (level < record.level || !m_writer)
        return;
    KLogLine line;
    composeLine(record, message, line);
    line.append('\n');
    // A stream that fails loses the line; nobody is there to tell.
    m_writer->writeUTF8Bytes(line.data(), line.length());
}
