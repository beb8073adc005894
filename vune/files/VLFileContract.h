// File contracts: files copied on one computer offered to the other through the clipboard
// channel. The contract info ({"paths": entries, "native_root": folder}, built by the clipboard
// file indexator) numbers the items; the receiving side pulls regular files block by block.
//
// VLFileContract is the abstract contract; VLFileSendContract the side that owns the items and
// answers block requests. Neither has a lock: the channel calls them one at a time.
#pragma once
#include "files/MVLClipboardFileContractDataSource.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KFileHandle.h"
#include "core/KString.h"

#include <map>

// The largest block a peer may ask for.
inline constexpr int64_t kVLFileContractMaximumBlock = 1024 * 1024;

K_CLASS_STATICS(VLFileContract);
class VLFileContract : public KInherits<KObject, VLFileContract_statics::typeNameVal> {
public:
    // The class factory's implementation of "VLFileContract": on this platform the receive side.
    static KSmartPtr<VLFileContract> create();

    // idChanged with the new id, then the id is stored.
    void setID(int32_t contractId) {
        idChanged(contractId);
        m_id = contractId;
    }
    int32_t id() const { return m_id; }

    virtual void idChanged(int32_t contractId) = 0;
    virtual void setClipboardIDs(KString* text) { m_clipboardIDs = text; }
    virtual KSmartPtr<KString> clipboardIDs() { return m_clipboardIDs; }
    virtual void setContractInfo(KDictionary* info) = 0;
    virtual KSmartPtr<KDictionary> contractInfo() { return nullptr; }
    virtual KResult blockReceived(int32_t reserved, int32_t fileIndex, int64_t offset, KData* block) = 0;
    virtual KResult close() = 0;
    virtual void setDataSource(MVLClipboardFileContractDataSource* source) = 0;
    virtual MVLClipboardFileContractDataSource* dataSource() = 0;
    // A block of a regular file of the contract; null when there is none to give.
    virtual KSmartPtr<KData> readBlock(int32_t fileIndex, int64_t offset, int64_t length) = 0;
    virtual KResult startSave() { return KResultNotImplemented; }

private:
    int32_t m_id = -1;
    KSmartPtr<KString> m_clipboardIDs;
};

K_CLASS_STATICS(VLFileSendContract);
class VLFileSendContract : public KInherits<VLFileContract, VLFileSendContract_statics::typeNameVal> {
public:
    static KSmartPtr<VLFileSendContract> create() { return kNew<VLFileSendContract>(); }

    void idChanged(int32_t) override {}
    void setContractInfo(KDictionary* info) override;
    KResult blockReceived(int32_t, int32_t, int64_t, KData*) override { return KResultNotImplemented; }
    KResult close() override {
        m_openFiles.clear();
        return KResultOK;
    }
    void setDataSource(MVLClipboardFileContractDataSource*) override {}
    MVLClipboardFileContractDataSource* dataSource() override { return nullptr; }
    // The peer chooses index, offset and length: a length of 0 or below or above 1 MiB, a negative
    // offset or an index outside the contract gets no block, and only regular files are served,
    // opened without following a link and only beneath the contract's root. Every request seeks
    // afresh; at the end of a file an empty block comes and the file closes.
    KSmartPtr<KData> readBlock(int32_t fileIndex, int64_t offset, int64_t length) override;

    // How many files are open (for tests of the end-of-file rule).
    size_t openFileCount() const { return m_openFiles.size(); }

private:
    KSmartPtr<KFileHandle> openEntry(int32_t fileIndex);

    std::map<int32_t, KSmartPtr<KFileHandle>> m_openFiles;
    KSmartPtr<KArray> m_paths;
    KSmartPtr<KDictionary> m_info;
};
