// Creates one folder (with the folders above it) on either side.
#pragma once
#include "filemanager/VLFXTask.h"

K_CLASS_STATICS(VLFXCreateDirTask);
class VLFXCreateDirTask : public KInherits<VLFXTask, VLFXCreateDirTask_statics::typeNameVal> {
public:
    VLFXCreateDirTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* folder);

    void start() override;
    void cancel(bool quiet) override;
    KSmartPtr<KString> name() override;

    void createDirCompleted(MVLPFileJobWithResult* finished, KResult code, KString* text);

    KSmartPtr<KString> path;
};
