/*
 * Composes each record whose level is within the output's own into a line, adds the line feed and
 * writes it to a stream through KTextToStream in a single call.
 */
#include "KLoggerOutputStream.h"

#include "KOutputStream.h"
#include "KTextToStream.h"

KLoggerOutputStream::KLoggerOutputStream(int32_t level, KOutputStream* stream)
    : KInherits(level, true, false, false, false, true), m_stream(stream), m_writer(kNew<KTextToStream>()) {
    m_writer->setOutputStream(stream);
}

// Creates no writer, so writeRecord returns early as long as m_writer stays null.
KLoggerOutputStream::KLoggerOutputStream(int32_t level, bool showThread, bool showModule)
    : KInherits(level, true, false, showThread, showModule, true) {}

KLoggerOutputStream::~KLoggerOutputStream() = default;

KSmartPtr<KOutputStream> KLoggerOutputStream::stream() { return m_stream; }

void KLoggerOutputStream::writeRecord(const KLogRecord& record, KString* message) {
    if (level < record.level || !m_writer)
        return;
    KLogLine line;
    composeLine(record, message, line);
    line.append('\n');
    // A stream that fails loses the line; nobody is there to tell.
    m_writer->writeUTF8Bytes(line.data(), line.length());
}
