// The receiving side of a file contract: asks the user where to save, then makes the offered
// folders and links at once and pulls every regular file block by block (one request of at most
// 1 MiB in flight), with a progress window that can cancel.
//
// Every name of the contract stays beneath the chosen destination: each path component must be
// a plain name (no "", "." or ".."), no component is followed through a link, and nothing is
// created over an existing item. A file is written under a ".vlpart-" name beside its own and
// takes its name only once complete; a failure, a cancel or a close before the end removes it.
// A failure ends the download with an error box, so that its runner can be dropped.
//
// Threads: the first step runs on the main thread, blocks arrive on the channel's receiving
// thread; everything works under the contract's recursive mutex, released only around the block
// request. Window work is posted to the main thread.
#pragma once
#include "files/VLFileContract.h"

#include "connection/MVLFileDownloadUI.h"
#include <atomic>
#include <mutex>
#include <string>

K_CLASS_STATICS(VLFileContractLinux);
class VLFileContractLinux : public KInherits<VLFileContract, VLFileContractLinux_statics::typeNameVal> {
public:
    enum State : int32_t { StateIdle = 0, StateDownloading = 1, StateStopped = 2, StateFinished = 3 };
    enum SaveMode : int32_t { SaveSeveral = 0, SaveOneFile = 1, SaveOneFolder = 2 };

    VLFileContractLinux();
    ~VLFileContractLinux() override;

    void idChanged(int32_t) override {}
    void setContractInfo(KDictionary* info) override;
    KSmartPtr<KDictionary> contractInfo() override;
    KResult blockReceived(int32_t reserved, int32_t fileIndex, int64_t offset, KData* block) override;
    KResult close() override;
    void setDataSource(MVLClipboardFileContractDataSource* source) override;
    MVLClipboardFileContractDataSource* dataSource() override;
    // This side serves no files: zeros of the asked length.
    KSmartPtr<KData> readBlock(int32_t fileIndex, int64_t offset, int64_t length) override;
    // Posts the destination dialog; always 0.
    KResult startSave() override;

    // The windows: by default the class factory's "MVLFileDownloadUI", found at startSave.
    void setDownloadUI(MVLFileDownloadUI* ui);
    // Main thread: asks for the destination and starts the download.
    void chooseDestination(KString* suggestedName);
    void setDestination(KString* path);
    KResult iterateDownload(bool blockArrived);

    int32_t state();
    int32_t saveMode();
    std::recursive_mutex& mutex() { return m_mutex; }

    // Posted to the main thread; each closure holds the contract (`self`) and the window.
    void progressCreate(KObject* self, KObject* progress);
    void progressReopen(KObject* self, KObject* progress);
    void progressDestroy(KObject* self, KObject* progress);
    void progressCurrentFile(KObject* self, KObject* progress, KString* path, int32_t index);
    void progressSpeed(KObject* self, KObject* progress, int64_t bitsPerSecond);
    void progressReceived(KObject* self, KObject* progress, double bytes);
    void showDownloadError(KObject* self);
    void chooseDestinationPosted(KObject* self, KString* suggestedName);

private:
    KResult finishFile();
    // Closes the current file and gives it its own name; false when either fails.
    bool completeOutput();
    // Ends the download with the error box; removes the unfinished file.
    KResult fail(const char* logLine, KResult code);
    void startProgress();
    void closeProgress();
    void dropOutput(bool keep);
    // Opens (creating the folders above, never through a link) the folder that holds `relative`
    // beneath the destination; the leaf name goes to `leaf`. -1 when a component is refused.
    int openParent(const std::string& relative, std::string* leaf, bool createFolders);
    std::string relativeTarget(KDictionary* entry);
    KArray* entries();

    std::recursive_mutex m_mutex;
    KSmartPtr<MVLFileDownloadProgress> m_progress;
    KSmartPtr<MVLFileDownloadUI> m_ui;
    KSmartPtr<KDictionary> m_info;
    KSmartPtr<KObject> m_sourceObject;
    MVLClipboardFileContractDataSource* m_source = nullptr;
    int64_t m_totalBytes = 0;
    int64_t m_windowStart = 0;
    int64_t m_windowBytes = 0;
    int64_t m_receivedBytes = 0;
    KSmartPtr<KString> m_destination;
    int m_output = -1;
    int m_outputFolder = -1;
    std::string m_partName;
    std::string m_finalName;
    int32_t m_fileIndex = -1;
    int64_t m_offset = 0;
    int64_t m_remaining = 0;
    KSmartPtr<KData> m_pendingBlock;
    int64_t m_pendingOffset = 0;
    int32_t m_pendingIndex = -1;
    int32_t m_state = StateIdle;
    int32_t m_saveMode = SaveSeveral;
    bool m_requestInFlight = false;
};

K_CLASS_STATICS(VLFileContractRunner);
// Runs one received contract for the clipboard channel, which drops finished runners.
class VLFileContractRunner : public KInherits<KObject, VLFileContractRunner_statics::typeNameVal> {
public:
    // The class factory's implementation of "VLFileContractRunner".
    static KSmartPtr<VLFileContractRunner> create();

    virtual bool isFinished() = 0;
    virtual KResult runContract(VLFileContract* contract) = 0;

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    std::atomic<bool> m_cancelled{false};
};

K_CLASS_STATICS(VLFileContractRunnerLinux);
class VLFileContractRunnerLinux
    : public KInherits<VLFileContractRunner, VLFileContractRunnerLinux_statics::typeNameVal> {
public:
    // True without a receive contract; false while it downloads or is stopped; else the cancel
    // flag.
    bool isFinished() override;
    // -1 for anything but a receive contract; else its startSave.
    KResult runContract(VLFileContract* contract) override;

private:
    std::recursive_mutex m_mutex;
    KSmartPtr<VLFileContractLinux> m_contract;
};
