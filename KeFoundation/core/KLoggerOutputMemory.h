// The most recent log lines kept in memory, oldest first, for crash reports. It writes every line
// it is given, whatever its level.
#pragma once

#include "core/KLoggerOutput.h"

class KArray;
class KMutableArray;
class KTextToString;

K_CLASS_STATICS(KLoggerOutputMemory);

class KLoggerOutputMemory : public KInherits<KLoggerOutput, KLoggerOutputMemory_statics::typeNameVal> {
public:
    // A limit of 0 or less keeps every line.
    explicit KLoggerOutputMemory(int64_t lineLimit);
    ~KLoggerOutputMemory() override;

    void writeRecord(const KLogRecord& record, KString* message) override;
    bool acceptsLevel(int32_t recordLevel) override;

    // A copy of the lines (KString, no line feeds), oldest first. The caller serialises this
    // with writeRecord; the logger does so under its mutex.
    KSmartPtr<KArray> lines();

private:
    int64_t m_lineLimit;
    KSmartPtr<KMutableArray> m_lines;
    KSmartPtr<KTextToString> m_writer;
};
