// The VUNE clipboard channel as a receive contract reaches it: block requests to the peer and the
// end of a contract.
#pragma once
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class VLFileContractRunner;

K_CLASS_STATICS(MVLClipboardFileContractDataSource);
class MVLClipboardFileContractDataSource : public MObject {
    K_INTERFACE(MVLClipboardFileContractDataSource, MObject)
public:
    // Sends one block request; the block comes back through the contract's blockReceived.
    virtual KResult requestBlock(int32_t contractId, int32_t fileIndex, int32_t reserved, int64_t offset,
                                 int64_t length) = 0;
    // Forgets the contract and tells the peer.
    virtual void closeContract(int32_t contractId) = 0;
    // Keeps the runner of a received contract for as long as it works.
    virtual void addRunner(VLFileContractRunner*) {}
};
