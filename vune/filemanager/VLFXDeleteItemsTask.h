// Deletes every path of a list, one job per path started at once; a failure on one path does not
// stop the others.
#pragma once
#include "filemanager/VLFXTask.h"

#include <vector>

class KArray;

K_CLASS_STATICS(VLFXDeleteItemsTask);
class VLFXDeleteItemsTask : public KInherits<VLFXTask, VLFXDeleteItemsTask_statics::typeNameVal> {
public:
    VLFXDeleteItemsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* paths);

    // An empty list finishes at once.
    void start() override;
    void cancel(bool quiet) override;
    KSmartPtr<KString> name() override;
    float progress() override;
    KSmartPtr<KString> progressString() override;

    void deleteCompleted(MVLPFileJobWithResult* finished, KResult code, KString* errorPath);

    struct Job {
        KSmartPtr<MVLPFileJobWithResult> job;
        KSmartPtr<KString> path;
    };
    KSmartPtr<KArray> items;
    // Emptied once the last job completed or on cancel.
    std::vector<Job> jobs;
    uint64_t remaining = 0;
};
