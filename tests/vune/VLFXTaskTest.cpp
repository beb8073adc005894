// The file manager's task base: texts of each state, handler order and retention, and the quiet
// cancel that reports nothing.
#include "filemanager/VLFXTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const KSmartPtr<KString>& string) { return string ? string->UTF8String() : "(null)"; }

K_CLASS_STATICS(ProbeTask);
class ProbeTask : public KInherits<VLFXTask, ProbeTask_statics::typeNameVal> {
public:
    void start() override { notifyStateChanged(); }
    KSmartPtr<KString> name() override { return KSTR("probe"); }
    void end(KResult code) { finishWithResult(code); }
};

K_CLASS_STATICS(TaskListener);
class TaskListener : public KInherits<KObject, TaskListener_statics::typeNameVal> {
public:
    explicit TaskListener(std::vector<std::string>* sink, std::string tag) : m_sink(sink), m_tag(std::move(tag)) {}
    void onState(VLFXTask* task) {
        m_sink->push_back(m_tag + ":state " + std::to_string(static_cast<int>(task->state())));
    }
    void onEvent(VLFXTask*, KString* event) { m_sink->push_back(m_tag + ":event " + text(event)); }

private:
    std::vector<std::string>* m_sink;
    std::string m_tag;
};

}  // namespace

TEST(VLFXTaskTest, ProgressTextsFollowTheResult) {
    struct Case {
        bool finished;
        KResult result;
        const char* subject;
        VLFXTaskState state;
        const char* progress;
    };
    const std::string timeout = std::string("error: ") + resultDescription(KResultTimeout);
    const Case cases[] = {
        {false, 0, nullptr, VLFXTaskState::running, "Running"},
        {true, 0, nullptr, VLFXTaskState::success, "Done"},
        {true, KResultCancelled, "/a/b", VLFXTaskState::fail, "Canceled"},
        {true, KResultTimeout, nullptr, VLFXTaskState::fail, timeout.c_str()},
    };
    for (const Case& c : cases) {
        KSmartPtr<ProbeTask> task = kNew<ProbeTask>();
        if (c.subject)
            task->subjectPath = KString::stringWithUTF8String(c.subject);
        if (c.finished)
            task->end(c.result);
        EXPECT_EQ(task->state(), c.state);
        EXPECT_EQ(text(task->progressString()), c.progress);
        EXPECT_FLOAT_EQ(task->progress(), -1.0F);
    }
    KSmartPtr<ProbeTask> named = kNew<ProbeTask>();
    named->subjectPath = KSTR("/x/report.pdf");
    named->end(KResultTimeout);
    EXPECT_EQ(text(named->progressString()), "/x/report.pdf: " + timeout);
}

TEST(VLFXTaskTest, HandlersRunInRegistrationOrderAndKeepTheTaskAlive) {
    std::vector<std::string> calls;
    KSmartPtr<TaskListener> first = kNew<TaskListener>(&calls, "1");
    KSmartPtr<TaskListener> second = kNew<TaskListener>(&calls, "2");
    KSmartPtr<ProbeTask> task = kNew<ProbeTask>();
    task->postEvent(KSTR("nobody listens"));
    EXPECT_TRUE(calls.empty());
    task->addStateHandler(kNew<KSpecificSelectorMethod<TaskListener, VLFXTask*>>(first.get(), &TaskListener::onState));
    task->addStateHandler(kNew<KSpecificSelectorMethod<TaskListener, VLFXTask*>>(second.get(), &TaskListener::onState));
    task->addEventHandler(
        kNew<KSpecificSelectorMethod<TaskListener, VLFXTask*, KString*>>(first.get(), &TaskListener::onEvent));
    task->start();
    task->postEvent(KSTR("hello"));
    task->cancel(true);  // the base has nothing to stop and reports nothing
    task->end(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"1:state 2", "2:state 2", "1:event hello", "1:state 0", "2:state 0"}));
}
