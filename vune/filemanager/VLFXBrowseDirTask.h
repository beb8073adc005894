// Lists one folder of either side in batches of 1,000 entries: open, read until the end, close.
#pragma once
#include "filemanager/VLFXTask.h"

class KMutableArray;

K_CLASS_STATICS(VLFXBrowseDirTask);
class VLFXBrowseDirTask : public KInherits<VLFXTask, VLFXBrowseDirTask_statics::typeNameVal> {
public:
    VLFXBrowseDirTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* folder);

    void start() override;
    void cancel(bool quiet) override;
    KSmartPtr<KString> name() override;

    void openDirCompleted(MVLPFileJobOpenDir* finished, KResult code, int32_t directory);
    void readDirCompleted(MVLPFileJobReadDir* finished, KResult code, KArray* batch);
    void closeDirCompleted(MVLPFileJobWithResult* finished, KResult code, KString* text);

    KSmartPtr<KString> path;
    uint32_t handle = 0;
    // VLPFileDirEntry objects with a name, in the service's order.
    KSmartPtr<KMutableArray> entries;

private:
    void readNextBatch();

    bool m_closing = false;
};
