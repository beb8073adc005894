// One SSH channel of a session (a direct-tcpip connection). The calls never wait: the streams
// over a channel (KSSHInputStream, KSSHOutputStream) and the socket tunnel do the waiting,
// through the session's bounded polls. Every library call is made under the session's mutex.
//
// Results: 0 done, KResultInProgress the channel cannot take bytes now, KResultNoData nothing to read yet,
// KResultEndOfStream the server closed the channel, KResultCancelled the session was cancelled, other negative codes as
// the session's.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KSSHSession;

typedef struct _LIBSSH2_CHANNEL LIBSSH2_CHANNEL;

K_CLASS_STATICS(KSSHChannel);

class KSSHChannel : public KInherits<KObject, KSSHChannel_statics::typeNameVal> {
public:
    // Takes over the library channel; made by KSSHSession::openDirectTCPIPChannel.
    KSSHChannel(KSSHSession* session, LIBSSH2_CHANNEL* channel);
    ~KSSHChannel() override;

    KSSHSession* session() const { return m_session.get(); }

    // At most `capacity` bytes, their number in `length`.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length);
    // May take fewer bytes than given, their number in `sent`.
    KResult write(const void* bytes, uint64_t length, uint64_t* sent);
    // Tells the server that nothing more will be written.
    KResult sendEOF();
    bool isEOF();
    // Closes the channel, best effort and without waiting; reads and writes then fail.
    void close();

private:
    // One libssh2 read or write of up to length bytes under the session's mutex; idle() answers
    // when the library moved nothing yet.
    template <class Transfer, class Idle>
    KResult transfer(uint64_t length, uint64_t* done, Transfer call, Idle idle);

    const KSmartPtr<KSSHSession> m_session;
    // Under the session's mutex; null once closed.
    LIBSSH2_CHANNEL* m_channel;
};
