// Lists the shared folders of the remote side.
#pragma once
#include "filemanager/VLFXTask.h"
#include "files/VLPFileClient.h"

K_CLASS_STATICS(VLFXSharesTask);
class VLFXSharesTask : public KInherits<VLFXTask, VLFXSharesTask_statics::typeNameVal> {
public:
    explicit VLFXSharesTask(MVLPFileClient* client);

    void start() override;
    void cancel(bool quiet) override;
    KSmartPtr<KString> name() override;

    void sharesCompleted(MVLPFileJobShares* finished, KResult code, KArray* list);

    // VLPFileClientShare objects; null until a successful reply.
    KSmartPtr<KArray> shares;

private:
    MVLPFileClient* const m_client;
};
