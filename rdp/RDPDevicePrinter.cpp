/*
 * Presents a local printer to the server and turns the server's requests into print jobs. start()
 * builds the announcement and then launches the worker, so setPrinter() has to come before it.
 * dispatch() hands each create, write or close to its handler, which fills in the reply and
 * status, and completes the request afterwards. The id that create() puts in its reply ties the
 * sequence together: write() and close() look the job up by the request's FileId.
 */
#include "RDPDevicePrinter.h"

#include "RDPUnicode.h"

#include "core/KLog.h"

#include <cstdlib>
#include <cstring>

namespace {

const char kModule[] = "RDPDRChannel";

constexpr uint32_t RDPDR_PRINTER_ANNOUNCE_FLAG_DEFAULTPRINTER = 2;
// Length, Offset and the padding in front of a write request's data.
constexpr size_t kWriteHeaderLength = 32;

// The terminator is written even for a count of 0, so an empty string still takes two bytes;
// announceData() counts on this in its lengths.
void writeUnicodeWithNul(wStream* stream, const uint16_t* units, int count) {
    for (int i = 0; i < count; ++i)
        stream->writeU16(units[i]);
    stream->writeU16(0);
}

// UTF-16 units without the NUL; null text gives none.
int unicodeOf(KString* text, uint16_t** out) {
    *out = nullptr;
    const char* utf8 = text ? text->UTF8String() : "";
    // The length passed leaves out the NUL, so the count does too; a failed conversion gives 0
    // units. The caller frees the buffer.
    const int units = convert_to_unicode(RDP_CP_UTF8, 0, utf8, int(std::strlen(utf8)), out);
    return units > 0 ? units : 0;
}

}  // namespace

RDPDevicePrinter::RDPDevicePrinter() = default;
// Stopped here rather than left to the base class, because dispatch() and m_printer belong to this
// class and are gone once its destructor ends.
RDPDevicePrinter::~RDPDevicePrinter() { stop(); }

void RDPDevicePrinter::setPrinter(RDPPrinter* printer) { m_printer = printer; }

KSmartPtr<wStream> RDPDevicePrinter::announceData(RDPPrinter* printer) {
    uint16_t* driver = nullptr;
    uint16_t* name = nullptr;
    const int driverUnits = unicodeOf(printer->driverName.get(), &driver);
    const int nameUnits = unicodeOf(printer->printerName.get(), &name);
    // Six 32-bit fields take 24 bytes and the two terminators 4. With 3 driver units and 5 name
    // units that is 24 + 16 + 4 = 44.
    KSmartPtr<wStream> data = wStream::initWithCapacity(24 + 2 * size_t(driverUnits + nameUnits) + 4);
    data->writeU32(printer->isDefault ? RDPDR_PRINTER_ANNOUNCE_FLAG_DEFAULTPRINTER : 0);
    data->writeU32(0);  // CodePage
    data->writeU32(0);  // PnPNameLen
    // Lengths are in bytes and include the NUL: 3 units give 8.
    data->writeU32(uint32_t(2 * driverUnits + 2));
    data->writeU32(uint32_t(2 * nameUnits + 2));
    data->writeU32(0);  // CachedFieldsLen
    writeUnicodeWithNul(data.get(), driver, driverUnits);
    writeUnicodeWithNul(data.get(), name, nameUnits);
    std::free(driver);
    std::free(name);
    return data;
}

void RDPDevicePrinter::start() {
    if (!m_printer)
        return;
    type = RDPDR_DTYP_PRINT;
    deviceName = KString::stringWithUTF8Format("PRN%d", int(m_printer->id));
    logMessage(kModule, this, kLogDebug, "Printer %s registered",
               m_printer->printerName ? m_printer->printerName->UTF8String() : "");
    deviceData = announceData(m_printer.get());
    // Comes last, so the type, name and announcement data are set before the worker runs.
    startWorker("RDPDevicePrinter");
}

void RDPDevicePrinter::dispatch(RDPIRP* irp) {
    switch (irp->MajorFunction) {
    case IRP_MJ_CREATE:
        create(irp);
        break;
    case IRP_MJ_WRITE:
        write(irp);
        break;
    case IRP_MJ_CLOSE:
        close(irp);
        break;
    case IRP_MJ_DEVICE_CONTROL:
        irp->output->writeU32(0);  // OutputBufferLength
        break;
    default:
        logMessage(kModule, this, kLogWarn, "MajorFunction 0x%X not supported", unsigned(irp->MajorFunction));
        irp->IoStatus = STATUS_NOT_SUPPORTED;
        break;
    }
    // The single point of completion: handlers must return without completing the request, on
    // their failure paths too.
    irp->complete();
}

void RDPDevicePrinter::create(RDPIRP* irp) {
    KSmartPtr<RDPPrintJob> job;
    // Without a printer or manager the job stays null and the request is answered like a refused
    // job.
    if (m_printer && manager)
        job = m_printer->createPrintJob(manager->nextId());
    if (!job) {
        logMessage(kModule, this, kLogWarn, "error creating print job.");
        irp->output->writeU32(0);
        irp->IoStatus = STATUS_PRINT_QUEUE_FULL;
        return;
    }
    logMessage(kModule, this, kLogDebug, "printjob id: %d", int(job->id));
    irp->output->writeU32(job->id);
}

void RDPDevicePrinter::write(RDPIRP* irp) {
    wStream* input = irp->input.get();
    const uint32_t length = input->checkRemaining(kWriteHeaderLength) ? input->readU32() : 0;
    // The length took 4 of the header's 32 bytes; skipping the other 28 leaves pointer() at the
    // data.
    input->seek(kWriteHeaderLength - 4);
    KSmartPtr<RDPPrintJob> job = m_printer ? m_printer->findPrintJob(irp->FileId) : nullptr;
    if (!job) {
        logMessage(kModule, this, kLogWarn, "printjob id %d not found.", int(irp->FileId));
    } else if (!input->ok() || !input->checkRemaining(length)) {
        // The announced data is not all in the PDU: nothing of it goes to the job.
        logMessage(kModule, this, kLogWarn, "printjob id %d: write of %u bytes longer than its request",
                   int(irp->FileId), unsigned(length));
        // Dropping the local reference sends this case through the same failure reply as an
        // unknown job.
        job = nullptr;
    }
    if (!job) {
        irp->output->writeU32(0);
        irp->output->writeU8(0);
        irp->IoStatus = STATUS_UNSUCCESSFUL;
        return;
    }
    job->write(input->pointer(), length);
    logMessage(kModule, this, kLogDebug, "printjob id %d written %d bytes.", int(irp->FileId), int(length));
    irp->output->writeU32(length);
    irp->output->writeU8(0);
}

void RDPDevicePrinter::close(RDPIRP* irp) {
    KSmartPtr<RDPPrintJob> job = m_printer ? m_printer->findPrintJob(irp->FileId) : nullptr;
    if (!job) {
        logMessage(kModule, this, kLogWarn, "printjob id %d not found.", int(irp->FileId));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    } else {
        job->close();
        logMessage(kModule, this, kLogDebug, "printjob id %d closed.", int(irp->FileId));
    }
    irp->output->writeU32(0);
}
