// A local printer offered to the server as a printer device (MS-RDPEPC): create, write and
// close requests become a print job of the printer, served on the device's worker.
#pragma once

#include "RDPDevice.h"
#include "RDPPrinter.h"

K_CLASS_STATICS(RDPDevicePrinter);

class RDPDevicePrinter : public KInherits<RDPDevice, RDPDevicePrinter_statics::typeNameVal> {
public:
    RDPDevicePrinter();
    ~RDPDevicePrinter() override;

    void setPrinter(RDPPrinter* printer);
    RDPPrinter* printer() { return m_printer.get(); }

    void start() override;

    // The DR_PRN_DEVICE_ANNOUNCE device data of a printer.
    static KSmartPtr<wStream> announceData(RDPPrinter* printer);

protected:
    void dispatch(RDPIRP* irp) override;

private:
    void create(RDPIRP* irp);
    void write(RDPIRP* irp);
    void close(RDPIRP* irp);

    KSmartPtr<RDPPrinter> m_printer;
};
