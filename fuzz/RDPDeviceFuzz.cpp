// The device redirection channel over arbitrary input, as the server's PDUs reach it: a run of
// records, each a selector byte, a 16-bit little-endian length and that many bytes. Selector 0
// hands the bytes to the channel as one PDU; 1 serves them as an I/O request of the drive (over
// a scratch folder of its own), 2 of a printer whose jobs count their bytes. Whatever the bytes,
// nothing reads outside them (the sanitizers check), and no request touches a path outside the
// scratch folder: a file "outside" beside it stays as it was.
#include "FuzzQuiet.h"
#include "RDPDeviceChannel.h"
#include "RDPDeviceDisk.h"
#include "RDPDevicePrinter.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(CountingJob);
class CountingJob : public KInherits<RDPPrintJob, CountingJob_statics::typeNameVal> {
public:
    void write(const uint8_t*, size_t length) override { bytes += length; }
    void close() override {}
    size_t bytes = 0;
};

K_CLASS_STATICS(CountingPrinter);
class CountingPrinter : public KInherits<RDPPrinter, CountingPrinter_statics::typeNameVal> {
public:
    KSmartPtr<RDPPrintJob> createPrintJob(uint32_t jobId) override {
        if (jobs.size() > 64)
            return nullptr;
        KSmartPtr<RDPPrintJob> job = kNew<CountingJob>();
        job->id = jobId;
        jobs.push_back(job);
        return job;
    }
    KSmartPtr<RDPPrintJob> findPrintJob(uint32_t jobId) override {
        for (const KSmartPtr<RDPPrintJob>& job : jobs)
            if (job->id == jobId)
                return job;
        return nullptr;
    }
    std::vector<KSmartPtr<RDPPrintJob>> jobs;
};

struct Scratch {
    std::filesystem::path base;
    std::filesystem::path share;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-rdpdr-fuzz-XXXXXX").string();
        if (::mkdtemp(&pattern[0]))
            base = pattern;
        share = base / "share";
        std::filesystem::create_directories(share / "dir");
        std::FILE* out = std::fopen((base / "outside").c_str(), "w");
        if (out) {
            std::fputs("outside", out);
            std::fclose(out);
        }
        std::error_code error;
        std::filesystem::create_directory_symlink(base, share / "up", error);
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(base, error);
    }
    void checkOutside() const {
        std::error_code error;
        if (std::filesystem::file_size(base / "outside", error) != 7)
            std::abort();
        // A rename inside the share may replace the link; the next input gets it back.
        if (!std::filesystem::is_symlink(share / "up", error))
            std::filesystem::create_directory_symlink(base, share / "up", error);
    }
};

Scratch& scratch() {
    static Scratch* s = new Scratch;
    static const bool cleaned = [] {
        std::atexit([] { delete s; });
        return true;
    }();
    (void)cleaned;
    return *s;
}

void discard(void*, const KSmartPtr<wStream>&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    Scratch& folder = scratch();
    KSmartPtr<RDPDRChannel> channel = kNew<RDPDRChannel>(nullptr, KString::stringWithUTF8String("fuzz").get());
    RDPDeviceManager* manager = channel->deviceManager();
    manager->setSink(&discard, nullptr);
    KSmartPtr<RDPDeviceDisk> disk = kNew<RDPDeviceDisk>();
    disk->setNameAndPath(KString::stringWithUTF8String("Files").get(),
                         KString::stringWithUTF8String(folder.share.c_str()).get());
    manager->registerDevice(disk.get());
    disk->prepare();
    KSmartPtr<CountingPrinter> printer = kNew<CountingPrinter>();
    printer->id = 2;
    printer->printerName = KString::stringWithUTF8String("Fuzz");
    printer->driverName = KString::stringWithUTF8String("Counting");
    KSmartPtr<RDPDevicePrinter> printerDevice = kNew<RDPDevicePrinter>();
    printerDevice->setPrinter(printer.get());
    manager->registerDevice(printerDevice.get());

    size_t pos = 0;
    while (pos + 3 <= size) {
        const uint8_t selector = data[pos];
        size_t length = size_t(data[pos + 1]) | size_t(data[pos + 2]) << 8;
        pos += 3;
        if (length > size - pos)
            length = size - pos;
        // A copy of exactly the record: the sanitizers see any read past it.
        uint8_t* copy = static_cast<uint8_t*>(memoryAllocate(length ? length : 1));
        std::copy(data + pos, data + pos + length, copy);
        KSmartPtr<wStream> stream = wStream::initWithBuffer(copy, length, true);
        pos += length;
        switch (selector % 3) {
        case 0:
            channel->channelReceive(stream);
            break;
        default: {
            RDPDevice* device = selector % 3 == 1 ? static_cast<RDPDevice*>(disk.get()) : printerDevice.get();
            if (KSmartPtr<RDPIRP> irp = RDPIRP::fromRequest(manager, device, stream))
                device->serve(irp.get());
            break;
        }
        }
    }
    disk = nullptr;
    printerDevice = nullptr;
    channel = nullptr;
    folder.checkOutside();
    return 0;
}
