#include "../PythonPeer.h"
#include "core/KData.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "net/KIOLoop.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "streams/MOutputStreamAsyncWrite.h"
#include "streams/MStreamSocketInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

KSmartPtr<KSocketEndpoint> loopback(int64_t port) {
    return KSocketEndpoint::endpointWithString(str("127.0.0.1"), port);
}

// A peer that runs `script` (which prints its port first) and a socket connected to it.
struct Connection {
    PythonPeer peer;
    KSmartPtr<KSocket> socket;
    KSmartPtr<KSocketInputStream> input;
    KSmartPtr<KSocketOutputStream> output;

    bool open(const char* script) {
        if (!peer.start(script, {"127.0.0.1"}))
            return false;
        socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        if (socket->connectWithTimeout(loopback(peer.port()), 5) != 0)
            return false;
        input = KSocketInputStream::inputStreamWithSocket(socket);
        output = KSocketOutputStream::outputStreamWithSocket(socket);
        return true;
    }
};

// Accepts one connection and then does what the rest of the script says with `c`.
std::string oneConnection(const char* body) {
    return std::string(R"PY(
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.bind((sys.argv[1], 0))
s.listen(1)
print(s.getsockname()[1], flush=True)
c, _ = s.accept()
)PY") + body;
}

// ---------------------------------------------------------------------------------------------
// Interfaces

TEST(KSocketStreamTest, StreamsAnswerTheirInterfacesAndLeadToTheSocket) {
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    KSmartPtr<KSocketInputStream> input = KSocketInputStream::inputStreamWithSocket(socket);
    KSmartPtr<KSocketOutputStream> output = KSocketOutputStream::outputStreamWithSocket(socket);
    for (const char* name : {"KSocketInputStream", "KInputStream", "KStream", "KObject", "MObject", "MCancellable",
                             "MRunLoopSource", "MRunLoopSourcePoll", "MStreamSocketInfo"}) {
        SCOPED_TRACE(name);
        bool found = false;
        for (const char* known :
             {KSocketInputStream_statics::typeNameVal, KInputStream_statics::typeNameVal, KStream_statics::typeNameVal,
              KObject_statics::typeNameVal, MObject_statics::typeNameVal, MCancellable_statics::typeNameVal,
              MRunLoopSource_statics::typeNameVal, MRunLoopSourcePoll_statics::typeNameVal,
              MStreamSocketInfo_statics::typeNameVal})
            if (std::strcmp(known, name) == 0)
                found = input->queryClass(known) != nullptr;
        EXPECT_TRUE(found);
    }
    for (const char* known : {KSocketOutputStream_statics::typeNameVal, KOutputStream_statics::typeNameVal,
                              KStream_statics::typeNameVal, MCancellable_statics::typeNameVal,
                              MOutputStreamAsyncWrite_statics::typeNameVal, MStreamSocketInfo_statics::typeNameVal}) {
        SCOPED_TRACE(known);
        EXPECT_NE(output->queryClass(known), nullptr);
    }
    EXPECT_EQ(output->queryClass(MRunLoopSourcePoll_statics::typeNameVal), nullptr);

    EXPECT_EQ(kQueryClass<MStreamSocketInfo>(input)->socket().get(), socket.get());
    EXPECT_EQ(kQueryClass<MStreamSocketInfo>(output)->socket().get(), socket.get());
    KSmartPtr<MRunLoopSource> source = input->runLoopSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->object(), socket.get());
    EXPECT_EQ(kQueryClass<MRunLoopSource>(socket), source.get());
    EXPECT_EQ(output->description()->isEqual(socket->description()), true);

    input->cancel();
    EXPECT_EQ(input->runLoopSource(), nullptr);
    EXPECT_EQ(input->socket(), nullptr);
    EXPECT_EQ(output->socket().get(), socket.get());  // the output stream keeps its reference
    EXPECT_EQ(socket->descriptor(), -1);
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(KSocketStreamTest, ReadLeavesTheLengthAloneWhenNothingOrTheEndIsThere) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
c.recv(1)
c.sendall(b'abc')
c.recv(1)
c.close()
time.sleep(30)
)PY")
                                    .c_str()));
    char buffer[16];
    uint64_t length = 4242;
    EXPECT_EQ(connection.input->read(buffer, sizeof buffer, &length), KResultNoData);
    EXPECT_EQ(length, 4242u);
    EXPECT_EQ(connection.input->waitForData(0.05), KResultNoData);

    ASSERT_EQ(connection.output->write("1", 1), 0);
    ASSERT_EQ(connection.input->waitForData(5), 0);
    ASSERT_EQ(connection.input->read(buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(std::string(buffer, length), "abc");
    EXPECT_EQ(connection.input->bytesRead(), 3u);

    ASSERT_EQ(connection.output->write("2", 1), 0);
    EXPECT_EQ(connection.input->waitForData(5), 0);
    length = 4242;
    EXPECT_EQ(connection.input->read(buffer, sizeof buffer, &length), KResultEndOfStream);
    EXPECT_EQ(length, 4242u);
    EXPECT_EQ(connection.output->bytesWritten(), 2u);
}

TEST(KSocketStreamTest, ReadFullyGathersBytesThatArriveInParts) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
c.sendall(b'01234')
time.sleep(0.2)
c.sendall(b'56789')
time.sleep(30)
)PY")
                                    .c_str()));
    char buffer[10];
    uint64_t count = 0;
    ASSERT_EQ(connection.input->readFully(buffer, 10, &count), 0);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
}

// A wait for a number of bytes ends once they have all arrived, or at once when the peer closes
// with fewer; in between, the socket's other waits still mean one byte.
TEST(KSocketStreamTest, AWaitForBytesEndsWhenAllHaveArrivedOrThePeerCloses) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
c.sendall(b'a' * 10)
time.sleep(1.5)
c.sendall(b'b' * 90)
time.sleep(0.5)
c.sendall(b'c' * 5)
c.close()
time.sleep(30)
)PY")
                                    .c_str()));
    KSocketInputStream* input = connection.input.get();
    ASSERT_EQ(input->waitForBytes(1, 5), KResultOK);
    EXPECT_EQ(input->waitForBytes(100, 0.2), KResultNoData) << "ten bytes are not a hundred";
    EXPECT_EQ(connection.socket->receiveLowWatermark(), 1);
    EXPECT_EQ(input->waitForData(0.2), KResultOK);
    ASSERT_EQ(input->waitForBytes(100, 20), KResultOK);
    char buffer[200];
    uint64_t got = 0;
    ASSERT_EQ(input->read(buffer, sizeof buffer, &got), KResultOK);
    EXPECT_EQ(got, 100u) << "all of them in one receive call";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(input->waitForBytes(100, 20), KResultOK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the close ends the wait";
    ASSERT_EQ(input->read(buffer, sizeof buffer, &got), KResultOK);
    EXPECT_EQ(std::string(buffer, got), "ccccc");
    EXPECT_EQ(connection.socket->receiveLowWatermark(), 1);
}

TEST(KSocketStreamTest, CancellingTheInputStreamEndsAWaitAndLaterCallsFail) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection("time.sleep(30)\n").c_str()));
    std::atomic<KResult> result{1};
    std::atomic<double> endedAt{0};
    std::thread waiter([&] {
        result = connection.input->waitForData(30);
        endedAt = PythonPeer::now();
    });
    usleep(100 * 1000);
    const double cancelledAt = PythonPeer::now();
    connection.input->cancel();
    waiter.join();
    EXPECT_EQ(result.load(), KResultCancelled);
    EXPECT_LT(endedAt - cancelledAt, 15.0) << "the cancel, not the 30 s time-out, ended the wait";
    char buffer[4];
    uint64_t length = 0;
    EXPECT_EQ(connection.input->read(buffer, sizeof buffer, &length), -1);
    EXPECT_EQ(connection.input->waitForData(0), -1);
    EXPECT_TRUE(connection.input->isCancelled());
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(KSocketStreamTest, AWriteToASlowReaderCompletesWhenEveryByteIsOut) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
import hashlib
total = 0
digest = hashlib.sha256()
while total < 1048576:
    data = c.recv(16384)
    if not data:
        break
    digest.update(data)
    total += len(data)
    time.sleep(0.002)
c.sendall(('%d %s\n' % (total, digest.hexdigest())).encode())
time.sleep(30)
)PY")
                                    .c_str()));
    connection.socket->setSendBufferSize(16384);
    std::string payload(1048576, '\0');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 2654435761u) >> 24);
    ASSERT_EQ(connection.output->write(payload.data(), payload.size()), 0);
    EXPECT_EQ(connection.output->bytesWritten(), 1048576u);

    std::string reply;
    char buffer[256];
    uint64_t count = 0;
    while (reply.find('\n') == std::string::npos) {
        ASSERT_EQ(connection.input->waitForData(10), 0);
        ASSERT_EQ(connection.input->read(buffer, sizeof buffer, &count), 0);
        reply.append(buffer, count);
    }
    PythonPeer digest;
    ASSERT_TRUE(digest.start("import hashlib\nprint(hashlib.sha256(bytes(((i * 2654435761) & 0xffffffff) >> 24 for i "
                             "in range(1048576))).hexdigest())\n"));
    EXPECT_EQ(reply, "1048576 " + digest.firstLine() + "\n");
}

TEST(KSocketStreamTest, AWriteToAPeerThatStopsReadingTimesOut) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection("time.sleep(30)\n").c_str()));
    connection.output->setTimeout(0.3);
    std::string payload(16 * 1048576, 'x');
    const double start = PythonPeer::now();
    EXPECT_EQ(connection.output->write(payload.data(), payload.size()), KResultTimeout);
    EXPECT_GE(PythonPeer::now() - start, 0.25);
    EXPECT_LT(connection.output->bytesWritten(), payload.size());
}

TEST(KSocketStreamTest, CancellingTheOutputStreamEndsABlockedWrite) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection("time.sleep(30)\n").c_str()));
    std::string payload(16 * 1048576, 'x');
    std::atomic<KResult> result{1};
    std::thread writer([&] { result = connection.output->write(payload.data(), payload.size()); });
    usleep(200 * 1000);
    const double cancelledAt = PythonPeer::now();
    connection.output->cancel();
    writer.join();
    EXPECT_LT(PythonPeer::now() - cancelledAt, 15.0) << "the cancel, not the peer's end, ended the write";
    EXPECT_EQ(result.load(), KResultCancelled);
    EXPECT_EQ(connection.output->write("x", 1), KResultCancelled);
    connection.output->cancel();  // a second cancel does nothing
    EXPECT_EQ(connection.output->write("", 0), 0);
}

// ---------------------------------------------------------------------------------------------
// Asynchronous writes

K_CLASS_STATICS(WriteProbe);
class WriteProbe : public KInherits<KObject, WriteProbe_statics::typeNameVal> {
public:
    explicit WriteProbe(const char* name) : m_name(name) {}
    void done(KObject* stream, KResult result) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(m_name + " " + std::to_string(result));
        changed.notify_all();
    }
    bool waitForEvents(size_t count, double timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(timeout), [&] { return events.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;

private:
    std::string m_name;
};

class KSocketStreamAsyncTest : public ::testing::Test {
protected:
    void SetUp() override { loop = KIOLoop::ioLoop(); }
    void startLoop() {
        thread = std::thread([this] { loop->runUntilStopped(); });
    }
    void TearDown() override {
        loop->stop();
        if (thread.joinable())
            thread.join();
    }

    KSmartPtr<KIOLoop> loop;
    std::thread thread;
};

TEST_F(KSocketStreamAsyncTest, QueuedWritesGoOutInOrderAndOnlyTheLatestCompletionReports) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
got = b''
while len(got) < 11:
    got += c.recv(64)
print(got.decode(), flush=True)
time.sleep(30)
)PY")
                                    .c_str()));
    KSmartPtr<WriteProbe> first = kNew<WriteProbe>("first");
    KSmartPtr<WriteProbe> second = kNew<WriteProbe>("second");
    // The loop is not running yet, so both are queued before the socket can be written.
    ASSERT_EQ(connection.output->writeAsync(loop, "hello ", 6, kSelector(first.get(), &WriteProbe::done)), 0);
    ASSERT_EQ(connection.output->writeAsync(loop, "world", 5, kSelector(second.get(), &WriteProbe::done)), 0);
    EXPECT_EQ(first->retainCount(), 1);  // the replaced completion let its target go
    startLoop();
    ASSERT_TRUE(second->waitForEvents(1, 5));
    std::string line;
    ASSERT_TRUE(connection.peer.readLine(&line, 5));
    EXPECT_EQ(line, "hello world");
    usleep(100 * 1000);
    EXPECT_EQ(second->events, std::vector<std::string>{"second 0"});
    EXPECT_TRUE(first->events.empty());
    EXPECT_EQ(connection.output->bytesWritten(), 11u);
    EXPECT_EQ(loop->sourceCount(), 0u);
}

TEST_F(KSocketStreamAsyncTest, AQueuedWriteOutlivesItsCallersReference) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
print(c.recv(64).decode(), flush=True)
time.sleep(30)
)PY")
                                    .c_str()));
    KSmartPtr<WriteProbe> probe = kNew<WriteProbe>("done");
    ASSERT_EQ(connection.output->writeAsync(loop, "fire and forget", 15, kSelector(probe.get(), &WriteProbe::done)), 0);
    connection.output = nullptr;
    startLoop();
    ASSERT_TRUE(probe->waitForEvents(1, 5));
    std::string line;
    ASSERT_TRUE(connection.peer.readLine(&line, 5));
    EXPECT_EQ(line, "fire and forget");
    EXPECT_EQ(probe->events, std::vector<std::string>{"done 0"});
}

TEST_F(KSocketStreamAsyncTest, AWriteToAResetConnectionReportsTheFailure) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
import struct
c.recv(1)
c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
c.close()
print('reset', flush=True)
time.sleep(30)
)PY")
                                    .c_str()));
    ASSERT_EQ(connection.output->write("!", 1), 0);
    std::string line;
    ASSERT_TRUE(connection.peer.readLine(&line, 5));
    ASSERT_EQ(connection.input->waitForData(5), 0);  // the reset has arrived
    startLoop();
    KSmartPtr<WriteProbe> probe = kNew<WriteProbe>("done");
    ASSERT_EQ(connection.output->writeAsync(loop, "too late", 8, kSelector(probe.get(), &WriteProbe::done)), 0);
    ASSERT_TRUE(probe->waitForEvents(1, 5));
    ASSERT_EQ(probe->events.size(), 1u);
    EXPECT_NE(probe->events[0], "done 0");
    EXPECT_EQ(loop->sourceCount(), 0u);
    // Writing on into the dead connection is an error result every time, never SIGPIPE.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(connection.output->write("again", 5), 0);
}

TEST_F(KSocketStreamAsyncTest, ACancelledAsyncWriteNeverReportsAndItsBytesGoWithTheNext) {
    Connection connection;
    ASSERT_TRUE(connection.open(oneConnection(R"PY(
got = b''
while len(got) < 8:
    got += c.recv(64)
print(got.decode(), flush=True)
time.sleep(30)
)PY")
                                    .c_str()));
    KSmartPtr<WriteProbe> cancelled = kNew<WriteProbe>("cancelled");
    KSmartPtr<WriteProbe> later = kNew<WriteProbe>("later");
    ASSERT_EQ(connection.output->writeAsync(loop, "kept", 4, kSelector(cancelled.get(), &WriteProbe::done)), 0);
    connection.output->cancelWriteAsync();
    EXPECT_EQ(loop->sourceCount(), 0u);
    EXPECT_EQ(cancelled->retainCount(), 1);
    startLoop();
    ASSERT_EQ(connection.output->writeAsync(loop, " too", 4, kSelector(later.get(), &WriteProbe::done)), 0);
    ASSERT_TRUE(later->waitForEvents(1, 5));
    std::string line;
    ASSERT_TRUE(connection.peer.readLine(&line, 5));
    EXPECT_EQ(line, "kept too");
    EXPECT_TRUE(cancelled->events.empty());

    // Cancelling the stream drops a pending write the same way.
    KSmartPtr<WriteProbe> dropped = kNew<WriteProbe>("dropped");
    loop->stop();
    thread.join();
    ASSERT_EQ(connection.output->writeAsync(loop, "x", 1, kSelector(dropped.get(), &WriteProbe::done)), 0);
    connection.output->cancel();
    EXPECT_EQ(loop->sourceCount(), 0u);
    EXPECT_EQ(dropped->retainCount(), 1);
    // A closed socket cannot be registered: said at once, not left to a completion that never comes.
    EXPECT_LT(connection.output->writeAsync(loop, "y", 1, kSelector(dropped.get(), &WriteProbe::done)), 0);
    EXPECT_EQ(loop->sourceCount(), 0u);
    EXPECT_EQ(dropped->retainCount(), 1);
}

}  // namespace
