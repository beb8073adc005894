// Renames (moves) one item on either side.
#pragma once
#include "filemanager/VLFXTask.h"

K_CLASS_STATICS(VLFXRenameTask);
class VLFXRenameTask : public KInherits<VLFXTask, VLFXRenameTask_statics::typeNameVal> {
public:
    VLFXRenameTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* from, KString* to);

    void start() override;
    void cancel(bool quiet) override;
    KSmartPtr<KString> name() override;

    // `text` is the path the service names in its error.
    void renameCompleted(MVLPFileJobWithResult* finished, KResult code, KString* text);

    KSmartPtr<KString> oldPath;
    KSmartPtr<KString> newPath;
};
