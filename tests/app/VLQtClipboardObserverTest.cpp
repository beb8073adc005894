// Every change of the desktop's clipboard becomes one notification, a moment later.
#include "shell/VLQtClipboardObserver.h"
#include "AppTestEnvironment.h"
#include "core/KNull.h"
#include "core/KString.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "system/KNotificationEntry.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Drives the real clipboard through Qt and counts what an observer of the local pasteboard
// notification receives. The listener is registered with the default notification center before
// the clipboard observer exists and stays registered after it is gone, so silence at the end comes
// from the observer's destruction and not from a missing listener.
K_CLASS_STATICS(PasteboardListener);
class PasteboardListener : public KInherits<KObject, PasteboardListener_statics::typeNameVal> {
public:
    void modified(KNotification* notification) {
        ++count;
        objectWasNull = notification && notification->object() == KNull::null().get();
        elapsed.push_back(clock.elapsed());
        // Only the first delivery changes the clipboard. Without the count check each notification
        // would cause another one and the count would never settle at 2.
        if (changeOnFirst && count == 1)
            QGuiApplication::clipboard()->setText(QStringLiteral("changed by an observer"));
    }
    int count = 0;
    bool objectWasNull = false;
    bool changeOnFirst = false;
    QElapsedTimer clock;
    std::vector<qint64> elapsed;
};

TEST(ClipboardObserver, OneNotificationPerChangeAndNoneAfterDestruction) {
    KSmartPtr<PasteboardListener> listener = kNew<PasteboardListener>();
    KNotificationCenter::defaultCenter()->addObserver(kSelector(listener.get(), &PasteboardListener::modified).get(),
                                                      KString::constantString(kVLLocalPasteboardModified).get(),
                                                      nullptr);
    {
        VLQtClipboardObserver observer;
        listener->clock.start();
        QGuiApplication::clipboard()->setText(QStringLiteral("one"));
        EXPECT_TRUE(pumpUntil([&] { return listener->count >= 1; }));
        // The wait above stops at the first notification, so this extra time lets a duplicate
        // arrive and be counted.
        pumpFor(100);
        EXPECT_EQ(listener->count, 1);
        EXPECT_TRUE(listener->objectWasNull);
        // The clock started just before the change, so a notification sent straight from setText
        // would show about 0 ms and fail here.
        EXPECT_GE(listener->elapsed[0], 9);

        // A change made while the notification is delivered gives a second one afterwards.
        listener->count = 0;
        listener->changeOnFirst = true;
        QGuiApplication::clipboard()->setText(QStringLiteral("two"));
        EXPECT_TRUE(pumpUntil([&] { return listener->count >= 2; }));
        pumpFor(100);
        EXPECT_EQ(listener->count, 2);
        listener->changeOnFirst = false;
    }
    listener->count = 0;
    QGuiApplication::clipboard()->setText(QStringLiteral("three"));
    pumpFor(200);
    EXPECT_EQ(listener->count, 0);
    KNotificationCenter::defaultCenter()->removeObserver(listener.get(), nullptr, nullptr);
}

}  // namespace
