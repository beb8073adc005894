/*
 * Composes each record into a temporary KLogLine, turns its bytes into a string through m_writer
 * and adds that to m_lines, dropping lines from the front once over the limit.
 */
#include "core/KLoggerOutputMemory.h"

#include "core/KArray.h"
#include "core/KString.h"
#include "core/KTextToString.h"

KLoggerOutputMemory::KLoggerOutputMemory(int64_t lineLimit)
    : KInherits(3, true, true, true, true, true),
      m_lineLimit(lineLimit),
      m_lines(KMutableArray::array()),
      m_writer(kNew<KTextToString>(KMutableString::mutableString())) {}

KLoggerOutputMemory::~KLoggerOutputMemory() = default;

bool KLoggerOutputMemory::acceptsLevel(int32_t) { return true; }

void KLoggerOutputMemory::writeRecord(const KLogRecord& record, KString* message) {
    KLogLine line;
    composeLine(record, message, line);
    m_writer->writeUTF8Bytes(line.data(), line.length());
    m_lines->addObject(m_writer->string());
    // The sign is tested first, as a negative limit would become huge in the cast.
    while (m_lineLimit > 0 && m_lines->count() > static_cast<uint64_t>(m_lineLimit))
        m_lines->removeFirstObject();
    // A fresh string, or the next record would run on from this one.
    m_writer->setString(KMutableString::mutableString());
}

KSmartPtr<KArray> KLoggerOutputMemory::lines() { return KArray::arrayWithArray(m_lines); }
