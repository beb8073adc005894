// What printer redirection needs of a printer driver: the driver lists the local printers, a
// printer makes and finds print jobs, a job takes the print data and is closed. Where the data
// goes is the driver's business. A driver is found through the class factory under the interface
// name "RDPPrinterDriver"; none is registered by the program, so by default no printer is offered.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "core/KString.h"

#include <cstddef>
#include <cstdint>

K_CLASS_STATICS(RDPPrintJob);

class RDPPrintJob : public KInherits<KObject, RDPPrintJob_statics::typeNameVal> {
public:
    virtual void write(const uint8_t* data, size_t length) = 0;
    virtual void close() = 0;

    uint32_t id = 0;
};

K_CLASS_STATICS(RDPPrinter);

class RDPPrinter : public KInherits<KObject, RDPPrinter_statics::typeNameVal> {
public:
    // A new job with that id, or null when none can be made.
    virtual KSmartPtr<RDPPrintJob> createPrintJob(uint32_t jobId) = 0;
    // The open job with that id, or null.
    virtual KSmartPtr<RDPPrintJob> findPrintJob(uint32_t jobId) = 0;

    KSmartPtr<KString> description() override {
        return KString::stringWithUTF8Format("<RDPPrinter: id [%d] name [%s] driver [%s] isDefault [%d]", int(id),
                                             printerName ? printerName->UTF8String() : "",
                                             driverName ? driverName->UTF8String() : "", int(isDefault));
    }

    uint32_t id = 0;
    KSmartPtr<KString> printerName;
    KSmartPtr<KString> driverName;
    bool isDefault = false;
};

K_CLASS_STATICS(RDPPrinterDriver);

class RDPPrinterDriver : public KInherits<KObject, RDPPrinterDriver_statics::typeNameVal> {
public:
    // The printers to offer; elements that are not RDPPrinter are skipped.
    virtual KSmartPtr<KArray> printers() = 0;

    intptr_t parameter = 0;
};
