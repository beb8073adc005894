// A transfer of files and folders between the two sides of a VUNE connection: one session job of
// the remote file client, its items posted as events and its progress polled twice a second.
#pragma once
#include "filemanager/VLFXTask.h"
#include "files/VLPFileClient.h"

class KArray;
class KTimer;

K_CLASS_STATICS(VLFXSessionTask);
class VLFXSessionTask : public KInherits<VLFXTask, VLFXSessionTask_statics::typeNameVal> {
public:
    enum Mode : int32_t { ModePlain = 0, ModeQuickLook = 1, ModeOpen = 2 };

    // A send (local `paths` into the remote `destination`) or a receive; `paths` holds at least
    // one KString. The client is not retained.
    VLFXSessionTask(bool isSend, MVLPFileClient* client, KArray* paths, KString* destination, int32_t mode);
    ~VLFXSessionTask() override;

    void start() override;
    void cancel(bool quiet) override;
    VLFXTaskState state() override;
    KSmartPtr<KString> name() override;
    float progress() override;
    KSmartPtr<KString> progressString() override;

    void sessionOperation(MVLPFileJobSession* job, int32_t operation, KString* path);
    void sessionFinished(MVLPFileJobWithResult* job, KResult code, KString* text);
    void progressTimerFired(KTimer* timer);

    KSmartPtr<KArray> paths;
    KSmartPtr<KString> destination;
    int32_t mode = ModePlain;
    KSmartPtr<MVLPFileJobSession> job;
    KSmartPtr<KTimer> progressTimer;
    VLPFileSessionProgress statistics;

private:
    MVLPFileClient* client() const { return static_cast<MVLPFileClient*>(fileService); }
    const char* directionName() const { return isLocal ? "Transmit" : "Receive"; }
    void stopTimer();
};
