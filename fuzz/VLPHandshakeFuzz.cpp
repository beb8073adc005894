// Handshake messages from a server, in any order: the input is a list of (u16 type, u16 length,
// body) records handed to the handshake client one by one, after the client has started and
// answered the authentication-types question with a user name and password whenever asked.
#include "FuzzQuiet.h"

#include "session/VLPClientAsync.h"

#include "core/KMutableData.h"

#include <cstddef>
#include <cstdint>

namespace {
K_CLASS_STATICS(FuzzInput);
class FuzzInput : public KInherits<KInputStream, FuzzInput_statics::typeNameVal> {
public:
    KResult waitForData(double) override { return KResultTimeout; }
    KResult read(void*, uint64_t, uint64_t*) override { return KResultTimeout; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    KSmartPtr<KMutableData> written = KMutableData::mutableData();
    KSmartPtr<KOutputStream> output = KOutputStream::outputStreamToData(written.get());
    KSmartPtr<FuzzInput> input = kNew<FuzzInput>();
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
    KSmartPtr<VLPClientAsyncImpl> client = kNew<VLPClientAsyncImpl>();
    client->setStreams(input.get(), output.get(), nullptr);
    VLPClientAsyncImpl* raw = client.get();
    client->onAuthTypes = [raw](KArray*) {
        KSmartPtr<VLPClientAuthCredentials> credentials =
            kNew<VLPClientAuthCredentials>(6, KSTR("user"), KSTR("password"), nullptr, false);
        raw->setCredentials(credentials.get());
    };
    client->onSessionList = [raw](KArray*) { raw->selectSession(KSTR("s")); };
    client->start(101, nullptr, source.get(), destination.get());
    VLPReader reader(data, size);
    while (!reader.atEnd()) {
        uint16_t type = 0;
        uint16_t length = 0;
        if (reader.readU16(&type) < 0 || reader.readU16(&length) < 0)
            break;
        const uint64_t n = length < reader.remaining() ? length : reader.remaining();
        client->handleMessage(type, reader.current(), n);
        reader.skip(n);
        // The transport output grows with every answer; the session never reads it.
        if (written->length() > (1u << 20))
            written->setLength(0);
    }
    source->cancel();
    destination->cancel();
    client->cancel();
    return 0;
}
