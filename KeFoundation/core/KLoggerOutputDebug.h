// Log lines to a text output: the debug text output on standard output, which is the logger's
// output out of the box.
#pragma once

#include "core/KLoggerOutputStream.h"

class MTextOutput;

K_CLASS_STATICS(KLoggerOutputDebug);

class KLoggerOutputDebug : public KInherits<KLoggerOutputStream, KLoggerOutputDebug_statics::typeNameVal> {
public:
    KLoggerOutputDebug(MTextOutput* textOutput, int32_t level, bool showThread, bool showModule);
    ~KLoggerOutputDebug() override;

    void writeRecord(const KLogRecord& record, KString* message) override;

private:
    // The full object of the text output is what holds the reference.
    KSmartPtr<KObject> m_textObject;
    MTextOutput* m_textOutput;
};
