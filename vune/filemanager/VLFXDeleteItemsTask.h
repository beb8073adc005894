// Deletes every path of a list, one job per path started at once; a failure on one path does not
// stop the others.
#pragma once
#include "filemanager/VLFXTask.h"

class KArray;

K_CLASS_STATICS(VLFXDeleteItemsTask);
class VLFXDeleteItemsTask : public KInherits<VLFXPathsTask, VLFXDeleteItemsTask_statics::typeNameVal> {
public:
    VLFXDeleteItemsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* list);

    // An empty list finishes at once.
    void start() override;
    void cancel(bool quiet) override;
    KSmartPtr<KString> name() override;

    void deleteCompleted(MVLPFileJobWithResult* finished, KResult code, KString* errorPath);
};
