// Whole property lists as messages over a connected stream pair, on a run loop: the message
// layer of VUNE's control streams. A frame is a 4-byte body length in this
// machine's byte order and one binary property list; frames follow each other directly.
//
// Everything runs on the run loop's thread and the operations are called there. No lock. The
// handlers given to the stream pair target this stream without retaining it: the owner keeps it
// alive while a read or write is outstanding.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "streams/MStreamSocketInfo.h"

#include <cstdint>

class KData;
class KIOPlistStream;
class KIOStream;
class KInputStream;
class KOutputStream;
class KRunLoop;
class KSocket;

// Performed with (the stream, the decoded root object or null, the result).
typedef KSelectorMethod<KIOPlistStream*, KObject*, KResult> KIOPlistStreamDelegate;
// Performed with (the stream, the write's result).
typedef KSelectorMethod<KIOPlistStream*, KResult> KIOPlistStreamCompletion;

K_CLASS_STATICS(KIOPlistStream);

class KIOPlistStream : public KInheritsImplements1<KObject, MStreamSocketInfo, KIOPlistStream_statics::typeNameVal> {
public:
    // The output must answer MOutputStreamAsyncWrite. `name` tags the read registration (a
    // constant text, not copied).
    KIOPlistStream(KRunLoop* runLoop, KInputStream* input, KOutputStream* output, const char* name);
    ~KIOPlistStream() override;
    KIOPlistStream(const KIOPlistStream&) = delete;
    KIOPlistStream& operator=(const KIOPlistStream&) = delete;

    static KSmartPtr<KIOPlistStream> streamWithStreams(KRunLoop* runLoop, KInputStream* input, KOutputStream* output,
                                                       const char* name);
    static KSmartPtr<KIOPlistStream> streamWithSocket(KRunLoop* runLoop, KSocket* socket, const char* name);

    // Reads one message and performs the delegate (kept, replacing the earlier one) with it;
    // call again, typically from the delegate, for the next. A body that does not decode
    // arrives as (null, -1) and the next message can still be read. A failure of the transport
    // or an announced length above the maximum arrives as (null, code) and ends reading for
    // good: the frame boundary is lost, and every later call answers that code.
    KResult startWithDelegate(KIOPlistStreamDelegate* delegate);
    // Frames the object (null sends an empty body) and queues it in one write. The completion
    // is kept and performed for this and every later write until replaced. KResultOverflow for a body that
    // a 32-bit length cannot announce; the writer's code for an object it cannot write. Nothing
    // is sent in either case.
    KResult sendPropertyList(KObject* object, KIOPlistStreamCompletion* completion);
    // No delegate, no completion, nothing registered, a write in progress cancelled without its
    // completion. The streams stay open.
    void close();

    // The largest body accepted. A longer announced frame is refused before anything is
    // allocated for it: a peer cannot make us buffer up to 4 GiB. 0 lifts the limit.
    void setMaximumLength(uint64_t length) { m_maximumLength = length; }
    uint64_t maximumLength() const { return m_maximumLength; }
    static constexpr uint64_t kDefaultMaximumLength = uint64_t(16) << 20;

    // MStreamSocketInfo: the socket under the input stream, when it has one.
    KSmartPtr<KSocket> socket() override;

private:
    void lengthRead(KIOStream* pair, KData* data, KResult result);
    void bodyRead(KIOStream* pair, KData* data, KResult result);
    void written(KIOStream* pair, KResult result);
    void deliver(KObject* object, KResult result);

    const KSmartPtr<KIOStream> m_pair;
    uint64_t m_maximumLength;
    const KSmartPtr<KSelectorMethod<KIOStream*, KData*, KResult>> m_lengthHandler;
    const KSmartPtr<KSelectorMethod<KIOStream*, KData*, KResult>> m_bodyHandler;
    const KSmartPtr<KSelectorMethod<KIOStream*, KResult>> m_writeHandler;
    KSmartPtr<KIOPlistStreamDelegate> m_delegate;
    KSmartPtr<KIOPlistStreamCompletion> m_completion;
    // Set when reading has ended for good.
    KResult m_readFailure;
};
