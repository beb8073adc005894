// An input and an output stream driven by a run loop: reads an exact number of bytes and hands
// them to a delegate, writes byte blocks asynchronously with a completion. The property-list
// message stream and the peer-to-peer set-up talk through it.
//
// Everything runs on the run loop's thread; the operations are called there too (or before the
// first registration). No lock: the pair is not shared between threads. The selectors it hands
// to the loop and the streams target the pair without retaining it; whoever owns it keeps it
// alive while anything is registered.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>

class KData;
class KIOStream;
class KInputStream;
class KMutableData;
class KOutputStream;
class KRunLoop;
class KSocket;
class MOutputStreamAsyncWrite;
class MRunLoopSource;

// Performed with (the pair, the bytes or null, the result). For the delegate of a read the
// bytes are the pair's own buffer, valid until the next readLength; a chunk consumer gets each
// piece as it comes, with 0, and the delegate then gets null.
typedef KSelectorMethod<KIOStream*, KData*, KResult> KIOStreamReadDelegate;
// Performed with (the pair, the write's result).
typedef KSelectorMethod<KIOStream*, KResult> KIOStreamWriteCompletion;

K_CLASS_STATICS(KIOStream);

class KIOStream : public KInherits<KObject, KIOStream_statics::typeNameVal> {
public:
    // `name` tags the read registration (a constant text, not copied; null for "KIOStream").
    KIOStream(KRunLoop* runLoop, KInputStream* input, KOutputStream* output, const char* name);
    ~KIOStream() override;

    static KSmartPtr<KIOStream> streamWithStreams(KRunLoop* runLoop, KInputStream* input, KOutputStream* output,
                                                  const char* name);
    static KSmartPtr<KIOStream> streamWithSocket(KRunLoop* runLoop, KSocket* socket, const char* name);

    // Asks for `length` more bytes: a read still in progress is extended (its delegate
    // replaced), not restarted. The delegate must not be null; it is performed once, with the
    // bytes, or with null and the failure (KResultEndOfStream when the peer closed before all came). Bytes
    // that arrived together with the peer's close are delivered first.
    KResult readLength(int64_t length, KIOStreamReadDelegate* delegate, KIOStreamReadDelegate* chunkConsumer);
    // The bytes are copied before this returns. The completion (kept for later writes) is
    // performed with the result of every write that was queued.
    KResult writeBytes(const void* bytes, uint64_t length, KIOStreamWriteCompletion* completion);
    // Back to idle: nothing registered, no write pending, no delegate or completion. The streams
    // stay open.
    void stop();

    // The socket under the input, when the input is a socket stream.
    KSmartPtr<KSocket> socketInfo();

    KInputStream* input() const { return m_input.get(); }
    KOutputStream* output() const { return m_output.get(); }

private:
    void registerReadSource();
    void removeReadSource();
    // Reads what the input has for the current request; a failure has been reported when it
    // answers negative.
    KResult readAvailable();
    void readable(KObject* source, uint32_t events);
    void deferredRead();
    void writeDone(KObject* stream, KResult result);
    KSmartPtr<KIOStreamReadDelegate> takeDelegate();

    const KSmartPtr<KInputStream> m_input;
    const KSmartPtr<KOutputStream> m_output;
    KSmartPtr<MOutputStreamAsyncWrite> m_asyncWriter;
    const char* const m_name;
    const KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KIOStreamReadDelegate> m_delegate;
    KSmartPtr<KIOStreamReadDelegate> m_chunkConsumer;
    KSmartPtr<KIOStreamWriteCompletion> m_completion;
    KSmartPtr<KSelectorMethod<KObject*, uint32_t>> m_readableHandler;
    KSmartPtr<KSpecificSelectorMethod<KIOStream>> m_deferredReadHandler;
    // What was registered, so that it can be taken out after the input let go of its socket.
    KSmartPtr<MRunLoopSource> m_readSource;
    int64_t m_outstanding;
    KSmartPtr<KMutableData> m_buffer;
    bool m_readSourceRegistered;
    bool m_writePending;
};
