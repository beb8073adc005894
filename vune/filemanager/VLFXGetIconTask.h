// Fetches the icon of one path; reports only through cacheID and iconData, never in the task list.
#pragma once
#include "filemanager/VLFXTask.h"

class KData;

K_CLASS_STATICS(VLFXGetIconTask);
class VLFXGetIconTask : public KInherits<VLFXTask, VLFXGetIconTask_statics::typeNameVal> {
public:
    VLFXGetIconTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KString* item);

    void start() override;
    void cancel(bool quiet) override;
    // Null: the task is never listed.
    KSmartPtr<KString> name() override;

    void getIconCompleted(MVLPFileJobGetIcon* finished, KResult code, int32_t iconID, KData* data, KString* text);

    KSmartPtr<KString> path;
    int64_t cacheID = -1;
    KSmartPtr<KData> iconData;
};
