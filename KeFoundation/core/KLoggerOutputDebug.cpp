#include "core/KLoggerOutputDebug.h"

#include "core/MTextOutput.h"

KLoggerOutputDebug::KLoggerOutputDebug(MTextOutput* textOutput, int32_t outputLevel, bool withThread, bool withModule)
    : KInherits(outputLevel, withThread, withModule),
      m_textObject(textOutput ? textOutput->object() : nullptr),
      m_textOutput(textOutput) {}

KLoggerOutputDebug::~KLoggerOutputDebug() = default;

void KLoggerOutputDebug::writeRecord(const KLogRecord& record, KString* message) {
    if (level < record.level || !m_textOutput)
        return;
    KLogLine line;
    composeLine(record, message, line);
    line.append('\n');
    // One write: prints of other threads on standard output do not stop at our lock.
    m_textOutput->writeUTF8Bytes(line.data(), line.length());
}
