// Log lines to a byte stream: a file, the rotating log file, or (through the subclasses) standard
// error and standard output. Each line, with its line feed, is one write on the stream, so a
// rotating file never splits a line and lines appended by several processes stay whole.
#pragma once

#include "core/KLoggerOutput.h"

class KOutputStream;
class KTextToStream;

K_CLASS_STATICS(KLoggerOutputStream);

class KLoggerOutputStream : public KInherits<KLoggerOutput, KLoggerOutputStream_statics::typeNameVal> {
public:
    KLoggerOutputStream(int32_t level, KOutputStream* stream);
    ~KLoggerOutputStream() override;

    void writeRecord(const KLogRecord& record, KString* message) override;

    KSmartPtr<KOutputStream> stream();

protected:
    // For outputs that write elsewhere: no stream and no writer.
    KLoggerOutputStream(int32_t level, bool showThread, bool showModule);

private:
    KSmartPtr<KOutputStream> m_stream;
    KSmartPtr<KTextToStream> m_writer;
};
