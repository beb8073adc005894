// Drive redirection throughput: a file written and read back through the "rdpdr" channel, its
// I/O requests sent by a small server over a loopback TCP connection and answered by the drive
// device on its worker, one request at a time as a server does for a single file; beside the
// baseline of a plain copy of the same bytes between two files of the same folder in the same
// run (read and write system calls in chunks of the same size). Bytes per second are reported.
#include "RDPDeviceChannel.h"
#include "RDPDeviceDisk.h"

#include "core/KLog.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kFileSize = 16u << 20;
constexpr uint32_t kChunk = 64u << 10;

bool sendAll(int fd, const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const ssize_t done = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (done <= 0)
            return false;
        bytes += done;
        length -= size_t(done);
    }
    return true;
}

bool receiveAll(int fd, void* data, size_t length) {
    auto* bytes = static_cast<uint8_t*>(data);
    while (length > 0) {
        const ssize_t done = ::recv(fd, bytes, length, 0);
        if (done <= 0)
            return false;
        bytes += done;
        length -= size_t(done);
    }
    return true;
}

// Messages on the connection: a 32-bit length, then the channel message.
bool sendMessage(int fd, const std::string& message) {
    const uint32_t length = uint32_t(message.size());
    return sendAll(fd, &length, 4) && sendAll(fd, message.data(), message.size());
}

bool receiveMessage(int fd, std::string* message) {
    uint32_t length = 0;
    if (!receiveAll(fd, &length, 4))
        return false;
    message->resize(length);
    return receiveAll(fd, &(*message)[0], length);
}

void put16(std::string& s, uint16_t v) { s.append({char(v), char(v >> 8)}); }
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v));
    put16(s, uint16_t(v >> 16));
}
void put64(std::string& s, uint64_t v) {
    put32(s, uint32_t(v));
    put32(s, uint32_t(v >> 32));
}
uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

std::string ioRequest(uint32_t deviceId, uint32_t fileId, uint32_t completionId, uint32_t major) {
    std::string s;
    put16(s, RDPDR_CTYP_CORE);
    put16(s, PAKID_CORE_DEVICE_IOREQUEST);
    put32(s, deviceId);
    put32(s, fileId);
    put32(s, completionId);
    put32(s, major);
    put32(s, 0);
    return s;
}

// The client: the channel with one drive over a scratch folder, fed from the connection.
class DriveSession {
public:
    DriveSession() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-drivebench-XXXXXX").string();
        if (::mkdtemp(&pattern[0]))
            folder = pattern;
        setLogSink([](int32_t, const char*, const void*, const char*) {});
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        server = ::socket(AF_INET, SOCK_STREAM, 0);
        ready = listener >= 0 && server >= 0 &&
                ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                ::listen(listener, 1) == 0 &&
                ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
                ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        client = ready ? ::accept(listener, nullptr, nullptr) : -1;
        ready = ready && client >= 0;
        if (listener >= 0)
            ::close(listener);
        const int one = 1;
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

        channel = kNew<RDPDRChannel>(nullptr, KString::stringWithUTF8String("bench").get());
        channel->deviceManager()->setSink(
            [](void* context, const KSmartPtr<wStream>& stream) {
                sendMessage(*static_cast<int*>(context),
                            std::string(reinterpret_cast<const char*>(stream->buffer()), stream->position()));
            },
            &client);
        KSmartPtr<RDPDeviceDisk> disk = kNew<RDPDeviceDisk>();
        disk->setNameAndPath(KString::stringWithUTF8String("Bench").get(),
                             KString::stringWithUTF8String(folder.c_str()).get());
        channel->deviceManager()->registerDevice(disk.get());
        deviceId = disk->id;
        channel->channelConnect();
        if (!ready)
            return;
        reader = std::thread([this] {
            std::string message;
            while (receiveMessage(client, &message)) {
                KSmartPtr<wStream> stream = wStream::initWithCapacity(message.size());
                stream->write(message.data(), message.size());
                stream->setPosition(0);
                stream->setLength(message.size());
                channel->channelReceive(stream);
            }
        });
    }
    ~DriveSession() {
        ::shutdown(server, SHUT_RDWR);
        ::shutdown(client, SHUT_RDWR);
        if (reader.joinable())
            reader.join();
        channel = nullptr;
        ::close(server);
        ::close(client);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // One request and its completion; the completion's bytes.
    std::string call(const std::string& request) {
        std::string reply;
        if (!sendMessage(server, request) || !receiveMessage(server, &reply) || reply.size() < 16)
            return std::string();
        return reply;
    }
    uint32_t open(const char* name, uint32_t disposition) {
        std::string path;
        for (const char* c = name; *c; ++c)
            put16(path, uint16_t(uint8_t(*c)));
        put16(path, 0);
        std::string r = ioRequest(deviceId, 0, ++completion, IRP_MJ_CREATE);
        put32(r, 0xC0000000);  // generic read and write
        put64(r, 0);
        put32(r, 0);
        put32(r, 7);
        put32(r, disposition);
        put32(r, 0);
        put32(r, uint32_t(path.size()));
        r += path;
        const std::string reply = call(r);
        return reply.size() >= 20 ? get32(reply, 16) : 0;
    }
    void close(uint32_t fileId) {
        call(ioRequest(deviceId, fileId, ++completion, IRP_MJ_CLOSE) + std::string(32, '\0'));
    }

    std::filesystem::path folder;
    bool ready = false;
    int server = -1;
    int client = -1;
    uint32_t deviceId = 0;
    uint32_t completion = 0;
    KSmartPtr<RDPDRChannel> channel;
    std::thread reader;
};

std::string pattern(size_t size) {
    std::string data(size, '\0');
    uint32_t x = 12345;
    for (char& c : data) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return data;
}

void BM_DriveWrite(benchmark::State& state) {
    DriveSession session;
    if (!session.ready) {
        state.SkipWithError("no loopback connection");
        return;
    }
    const std::string data = pattern(kChunk);
    for (auto _ : state) {
        const uint32_t id = session.open("\\written.bin", 5);
        for (size_t at = 0; at < kFileSize; at += kChunk) {
            std::string r = ioRequest(session.deviceId, id, ++session.completion, IRP_MJ_WRITE);
            put32(r, kChunk);
            put64(r, at);
            r.append(20, '\0');
            r += data;
            if (get32(session.call(r), 12) != 0) {
                state.SkipWithError("write failed");
                return;
            }
        }
        session.close(id);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_DriveRead(benchmark::State& state) {
    DriveSession session;
    if (!session.ready) {
        state.SkipWithError("no loopback connection");
        return;
    }
    {
        const std::string data = pattern(kFileSize);
        const int fd = ::open((session.folder / "read.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, data.data(), data.size()) != ssize_t(data.size())) {
            state.SkipWithError("cannot write the source file");
            return;
        }
        ::close(fd);
    }
    for (auto _ : state) {
        const uint32_t id = session.open("\\read.bin", 1);
        for (size_t at = 0; at < kFileSize; at += kChunk) {
            std::string r = ioRequest(session.deviceId, id, ++session.completion, IRP_MJ_READ);
            put32(r, kChunk);
            put64(r, at);
            r.append(20, '\0');
            const std::string reply = session.call(r);
            if (reply.size() != 20 + kChunk) {
                state.SkipWithError("short read");
                return;
            }
        }
        session.close(id);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

// The baseline: the same bytes copied from one file to another in the same chunks.
void BM_PlainFileCopy(benchmark::State& state) {
    std::string folderPattern = (std::filesystem::temp_directory_path() / "velmora-drivebench-XXXXXX").string();
    if (!::mkdtemp(&folderPattern[0])) {
        state.SkipWithError("no folder");
        return;
    }
    const std::filesystem::path folder = folderPattern;
    const std::string data = pattern(kFileSize);
    const int source = ::open((folder / "source.bin").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    if (source < 0 || ::write(source, data.data(), data.size()) != ssize_t(data.size())) {
        state.SkipWithError("cannot write the source file");
        return;
    }
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        const int target = ::open((folder / "copy.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        for (size_t at = 0; at < kFileSize; at += kChunk) {
            if (::pread(source, buffer.data(), kChunk, off_t(at)) != ssize_t(kChunk) ||
                ::write(target, buffer.data(), kChunk) != ssize_t(kChunk)) {
                state.SkipWithError("copy failed");
                break;
            }
        }
        ::close(target);
    }
    ::close(source);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

}  // namespace

BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriveWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriveRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
