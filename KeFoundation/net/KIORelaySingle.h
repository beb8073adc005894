// One direction of a relay: reads up to 32768 bytes from an input stream and writes them to an
// output stream, over and over, with at most one read and one write outstanding. On the first
// failure (the input's end included) it tells its observers and does nothing more until it is
// stopped; the other direction and the output are left alone.
//
// Runs on the run loop's thread, without a lock. Its owner stops it before letting it go.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KIORelaySingle;
class KInputStream;
class KInputStreamAsyncReader;
class KMutableData;
class KOutputStream;
class KRunLoop;
class MOutputStreamAsyncWrite;

// Performed with (the direction, the failure).
typedef KSelectorMethod<KIORelaySingle*, KResult> KIORelaySingleObserver;

K_CLASS_STATICS(KIORelaySingle);

class KIORelaySingle : public KInherits<KObject, KIORelaySingle_statics::typeNameVal> {
public:
    // `name` is a constant text ("c->a", "a->c"), not copied.
    KIORelaySingle(KRunLoop* runLoop, const char* name, KInputStream* input, KOutputStream* output);
    ~KIORelaySingle() override;

    // "RS: isRead 1 write pending 0".
    KSmartPtr<KString> description() override;

    void addObserver(KIORelaySingleObserver* observer);
    void start();
    void stop();

    const char* name() const { return m_name; }
    bool isReading() const { return m_reading; }

private:
    void readDone(KResult result);
    void writeDone(KObject* stream, KResult result);
    void fail(KResult result);

    const KSmartPtr<KRunLoop> m_runLoop;
    const char* const m_name;
    const KSmartPtr<KInputStream> m_input;
    KSmartPtr<KInputStreamAsyncReader> m_reader;
    uint64_t m_readCount;
    const KSmartPtr<KOutputStream> m_output;
    KSmartPtr<MOutputStreamAsyncWrite> m_asyncWriter;
    KSmartPtr<KMutableData> m_buffer;
    bool m_reading;
    bool m_writePending;
    KSmartPtr<KSelectorMethod<KObject*, KResult>> m_writeDoneHandler;
    std::vector<KSmartPtr<KIORelaySingleObserver>> m_observers;
};
