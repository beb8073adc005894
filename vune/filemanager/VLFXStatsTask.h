// Measures every path of a list (files, folders, links and bytes beneath it), one job per path
// started at once. `stats` maps each path to {"isRunning"} while it runs, with the counts so far
// once it reports progress, and to {"status", counts} or {"status"} once it completed.
#pragma once
#include "filemanager/VLFXTask.h"

class KArray;
class KMutableDictionary;

K_CLASS_STATICS(VLFXStatsTask);
class VLFXStatsTask : public KInherits<VLFXPathsTask, VLFXStatsTask_statics::typeNameVal> {
public:
    VLFXStatsTask(bool local, MVLPFileAsync* service, KString* sideSeparator, KArray* list);

    // An empty list finishes at once.
    void start() override;
    void cancel(bool quiet) override;
    KSmartPtr<KString> name() override;

    void statsProgressed(MVLPFileJobPathStats* reporting, VLPFTStats counts);
    void statsCompleted(MVLPFileJobPathStats* finished, KResult code, KString* errorPath, VLPFTStats counts);

    KSmartPtr<KMutableDictionary> stats;
};
