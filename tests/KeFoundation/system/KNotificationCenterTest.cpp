#include "system/KNotificationCenter.h"
#include "../QtTestApplication.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "system/KNotification.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gCalls;

// An observer that notes "<its name> <notification name>" and may act while it is called.
K_CLASS_STATICS(Observer);
class Observer : public KInherits<KObject, Observer_statics::typeNameVal> {
public:
    explicit Observer(std::string name) : m_name(std::move(name)) {}
    void observe(KNotification* notification) {
        gCalls.push_back(m_name + " " + notification->name()->UTF8String());
        lastNotification = notification;
        if (onCall)
            onCall(notification);
    }
    KSmartPtr<KNotificationSelector> selector() { return kSelector(this, &Observer::observe); }

    std::function<void(KNotification*)> onCall;
    KSmartPtr<KNotification> lastNotification;

private:
    std::string m_name;
};

class KNotificationCenterTest : public ::testing::Test {
protected:
    KNotificationCenterTest() : center(kNew<KNotificationCenter>()) { gCalls.clear(); }

    KSmartPtr<KNotificationCenter> center;
    KSmartPtr<KString> changed = KSTR("SettingsChanged");
    KSmartPtr<KString> tunnels = KSTR("TunnelListChanged");
};

TEST_F(KNotificationCenterTest, DeliversByNameAndSender) {
    KSmartPtr<KObject> sender = kNew<KObject>();
    KSmartPtr<KObject> otherSender = kNew<KObject>();
    KSmartPtr<Observer> anySender = kNew<Observer>("any");
    KSmartPtr<Observer> oneSender = kNew<Observer>("one");
    KSmartPtr<Observer> otherName = kNew<Observer>("tunnels");
    center->addObserver(anySender->selector(), changed, nullptr);
    center->addObserver(oneSender->selector(), changed, sender);
    center->addObserver(otherName->selector(), tunnels, nullptr);

    struct Row {
        const char* name;
        KObject* object;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"from the observed sender", sender, {"any SettingsChanged", "one SettingsChanged"}},
        {"from another sender", otherSender, {"any SettingsChanged"}},
        {"without a sender", nullptr, {"any SettingsChanged"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gCalls.clear();
        center->postNotificationName(KSTR("SettingsChanged"), row.object, nullptr);
        EXPECT_EQ(gCalls, row.calls);
    }
    gCalls.clear();
    center->postNotificationName(tunnels, sender, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"tunnels TunnelListChanged"}));
    center->postNotificationName(KSTR("Unobserved"), nullptr, nullptr);
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(KNotificationCenterTest, ObserversReceiveTheNotificationAsPosted) {
    KSmartPtr<KObject> sender = kNew<KObject>();
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    info->setObjectForKey(KSTR("value"), KSTR("key"));
    KSmartPtr<Observer> observer = kNew<Observer>("observer");
    center->addObserver(observer->selector(), changed, nullptr);
    center->postNotificationName(changed, sender, info);
    ASSERT_TRUE(observer->lastNotification);
    EXPECT_EQ(observer->lastNotification->object(), sender.get());
    EXPECT_EQ(observer->lastNotification->userInfo(), info.get());
    EXPECT_STREQ(observer->lastNotification->className(), "KNotification");
}

TEST_F(KNotificationCenterTest, RemovingNarrowsByNameAndSender) {
    KSmartPtr<KObject> sender = kNew<KObject>();
    KSmartPtr<Observer> observer = kNew<Observer>("observer");
    KSmartPtr<Observer> bystander = kNew<Observer>("bystander");
    auto registerAll = [&] {
        center->addObserver(observer->selector(), changed, nullptr);
        center->addObserver(observer->selector(), changed, sender);
        center->addObserver(observer->selector(), tunnels, nullptr);
        center->addObserver(bystander->selector(), changed, nullptr);
    };
    auto postBoth = [&] {
        gCalls.clear();
        center->postNotificationName(changed, sender, nullptr);
        center->postNotificationName(tunnels, nullptr, nullptr);
        return gCalls;
    };

    struct Row {
        const char* name;
        KString* removedName;
        KObject* removedSender;
        std::vector<std::string> remaining;
    };
    const Row rows[] = {
        {"everything of the observer", nullptr, nullptr, {"bystander SettingsChanged"}},
        {"one name", changed, nullptr, {"bystander SettingsChanged", "observer TunnelListChanged"}},
        {"one name and sender",
         changed,
         sender,
         {"observer SettingsChanged", "bystander SettingsChanged", "observer TunnelListChanged"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        center = kNew<KNotificationCenter>();
        registerAll();
        center->removeObserver(observer, row.removedName, row.removedSender);
        EXPECT_EQ(postBoth(), row.remaining);
    }
    EXPECT_EQ(observer->retainCount(), 1);  // selectors never retain their targets
}

TEST_F(KNotificationCenterTest, AnObserverAddedTwiceIsCalledTwiceAndRemovedAtOnce) {
    KSmartPtr<Observer> observer = kNew<Observer>("observer");
    center->addObserver(observer->selector(), changed, nullptr);
    center->addObserver(observer->selector(), changed, nullptr);
    center->postNotificationName(changed, nullptr, nullptr);
    EXPECT_EQ(gCalls.size(), 2u);
    center->removeObserver(observer, nullptr, nullptr);
    gCalls.clear();
    center->postNotificationName(changed, nullptr, nullptr);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(KNotificationCenterTest, ObserversMayChangeTheCenterDuringAPost) {
    KSmartPtr<Observer> first = kNew<Observer>("first");
    KSmartPtr<Observer> second = kNew<Observer>("second");
    KSmartPtr<Observer> third = kNew<Observer>("third");
    KSmartPtr<Observer> added = kNew<Observer>("added");
    KSmartPtr<Observer> removed = kNew<Observer>("removed");

    struct Row {
        const char* name;
        std::function<void()> duringFirst;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        // The next observer must not be missed when the entry before it goes.
        {"the first removes itself",
         [&] { center->removeObserver(first, nullptr, nullptr); },
         {"first SettingsChanged", "second SettingsChanged", "removed SettingsChanged", "third SettingsChanged"}},
        {"the first removes a later one",
         [&] { center->removeObserver(removed, nullptr, nullptr); },
         {"first SettingsChanged", "second SettingsChanged", "third SettingsChanged"}},
        {"the first removes itself and the next",
         [&] {
             center->removeObserver(first, nullptr, nullptr);
             center->removeObserver(second, nullptr, nullptr);
         },
         {"first SettingsChanged", "removed SettingsChanged", "third SettingsChanged"}},
        {"the first adds one, which is called in the same post",
         [&] { center->addObserver(added->selector(), changed, nullptr); },
         {"first SettingsChanged", "second SettingsChanged", "removed SettingsChanged", "third SettingsChanged",
          "added SettingsChanged"}},
        {"the first posts again, and the inner post runs to its end first",
         [&] {
             first->onCall = nullptr;
             center->postNotificationName(changed, nullptr, nullptr);
         },
         {"first SettingsChanged", "first SettingsChanged", "second SettingsChanged", "removed SettingsChanged",
          "third SettingsChanged", "second SettingsChanged", "removed SettingsChanged", "third SettingsChanged"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        center = kNew<KNotificationCenter>();
        center->addObserver(first->selector(), changed, nullptr);
        center->addObserver(second->selector(), changed, nullptr);
        center->addObserver(removed->selector(), changed, nullptr);
        center->addObserver(third->selector(), changed, nullptr);
        first->onCall = [&](KNotification*) { row.duringFirst(); };
        gCalls.clear();
        center->postNotificationName(changed, nullptr, nullptr);
        EXPECT_EQ(gCalls, row.calls);
        first->onCall = nullptr;
    }
}

TEST_F(KNotificationCenterTest, AnObserverReleasedByItsOwnCallSurvivesTheCall) {
    std::string name = "observer";
    KSmartPtr<Observer> observer = kNew<Observer>(name);
    center->addObserver(observer->selector(), changed, nullptr);
    observer->onCall = [&](KNotification*) {
        center->removeObserver(observer, nullptr, nullptr);
        observer = nullptr;  // the post's retainTarget keeps it alive to the end of the call
    };
    center->postNotificationName(changed, nullptr, nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"observer SettingsChanged"}));
    EXPECT_FALSE(observer);
}

TEST_F(KNotificationCenterTest, MainThreadPostsRunLaterOnTheMainThread) {
    testApplication();
    QtBridgeScope bridge;
    KSmartPtr<Observer> observer = kNew<Observer>("observer");
    bool onMainThread = false;
    observer->onCall = [&](KNotification*) { onMainThread = KThread::isMainThread(); };
    center->addObserver(observer->selector(), changed, nullptr);
    center->postNotificationNameOnMainThread(changed, nullptr, nullptr);
    EXPECT_TRUE(gCalls.empty());  // never inside the post, even on the main thread
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"observer SettingsChanged"}));
    EXPECT_TRUE(onMainThread);
}

TEST(KNotificationCenterDefault, IsOneCenterForTheProcess) {
    KSmartPtr<KNotificationCenter> center = KNotificationCenter::defaultCenter();
    ASSERT_TRUE(center);
    EXPECT_EQ(center, KNotificationCenter::defaultCenter());
}

}  // namespace
