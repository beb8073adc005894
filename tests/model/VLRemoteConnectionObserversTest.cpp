// The observer lists of the connection base: the owners' closures are called in list order on
// the firing thread, under the connection's mutex, and survive changes made from inside a pass.
#include "ModelTestSupport.h"
#include "VLRemoteConnectionTestConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef VLRemoteConnectionTestConnection Connection;

// Has to come before the class, whose base takes the type name from these statics as a template
// argument.
K_CLASS_STATICS(ObserverOwner);

// Writes all events into one log, so a test can check the order of calls across several lists and
// not just within one.
class ObserverOwner : public KInherits<KObject, ObserverOwner_statics::typeNameVal> {
public:
    std::vector<std::string> heard;
    // A counted reference. In some tests it is the last one, so clearing it would free the
    // connection if nobody else held it.
    KSmartPtr<VLRemoteConnection> connection;
    std::thread::id thread;
    // Written on the firing thread, so a test may read it only after joining that thread.
    bool mutexHeld = false;

    // Compares the sender with the owner's own reference. Once letGo has cleared that reference,
    // the same sender is logged as a stranger.
    void onError(VLRemoteConnection* sender, int32_t code) {
        heard.push_back("error " + std::to_string(code) + (sender == connection ? "" : " from a stranger"));
    }
    void onSecondError(VLRemoteConnection*, int32_t code) { heard.push_back("second " + std::to_string(code)); }
    void onFramebuffer(VLRemoteConnection*) { heard.push_back("framebuffer"); }
    void onSize(VLRemoteConnection*, int64_t width, int64_t height) {
        heard.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    // to_string writes six decimals; the first three characters turn 2.000000 into "2.0".
    void onCursorImage(VLRemoteConnection*, KBitmap* picture, int64_t x, int64_t y, double scale) {
        heard.push_back(std::string("cursor ") + (picture ? "picture " : "none ") + std::to_string(x) + "," +
                        std::to_string(y) + " " + std::to_string(scale).substr(0, 3));
    }
    void onVisibility(VLRemoteConnection*, bool visible) { heard.push_back(visible ? "shown" : "hidden"); }
    // Empties the lists while one of them is being walked.
    void cancelling(VLRemoteConnection* sender, int32_t) {
        heard.push_back("cancel");
        sender->cancel();
    }
    // The new observer goes to the end of the list that is being walked, so the running pass still
    // reaches it.
    void adding(VLRemoteConnection* sender, int32_t) {
        heard.push_back("add");
        sender->errorObservers.addObserver(kSelector(this, &ObserverOwner::onSecondError));
    }
    void letGo(VLRemoteConnection* sender, int32_t) {
        heard.push_back("let go");
        connection = nullptr;
        // The pass and the call each hold a reference of their own.
        heard.push_back("alive " + std::to_string(sender->retainCount()));
    }
    // The mutex is tried from a second thread because a try on the firing thread proves nothing: a
    // recursive mutex lets its holder in again.
    void checkThread(VLRemoteConnection* sender) {
        thread = std::this_thread::get_id();
        std::atomic<bool> taken(false);
        std::thread other([&] {
            if (sender->mutex().tryLock()) {
                taken = true;
                sender->mutex().unlock();
            }
        });
        // Joined before the result is read, and before the locals that the thread uses by
        // reference go away.
        other.join();
        // The try fails only if somebody holds the mutex, here the pass that is calling this
        // closure.
        mutexHeld = !taken;
    }
};

K_CLASS_STATICS(TrackedObject);

// Says when it is freed, to a flag that outlives it.
class TrackedObject : public KInherits<KObject, TrackedObject_statics::typeNameVal> {
public:
    explicit TrackedObject(bool* freed) : m_freed(freed) {}
    ~TrackedObject() override { *m_freed = true; }

private:
    bool* m_freed;
};

K_CLASS_STATICS(ObjectHolder);

// Holds the only reference to the object an event carries, and lets go of it when it hears it.
class ObjectHolder : public KInherits<KObject, ObjectHolder_statics::typeNameVal> {
public:
    KSmartPtr<KObject> object;
    // Must be set before the list fires, as both closures read through it.
    bool* freed = nullptr;
    std::vector<std::string> heard;

    // Drops the reference and looks at the flag at once. "alive" at this point means that the pass
    // holds a reference too.
    void letGoOfObject(VLRemoteConnection*, KObject*) {
        object = nullptr;
        heard.push_back(*freed ? "let go: freed" : "let go: alive");
    }
    // Looks at the flag first and never reads through the pointer, so the check itself is harmless
    // if the object were already gone.
    void look(VLRemoteConnection*, KObject* sent) {
        heard.push_back(*freed ? "freed" : std::string("alive ") + (sent ? "object" : "null"));
    }
};

// Gives the owner its connection up front; without it onError would log each sender as a stranger.
struct Fixture {
    KSmartPtr<ObserverOwner> owner = kNew<ObserverOwner>();
    KSmartPtr<Connection> connection = kNew<Connection>();
    Fixture() { owner->connection = connection; }
};

TEST(VLRemoteConnectionObservers, ClosuresAreCalledInOrderWithTheEventsValues) {
    Fixture f;
    // These two share a list, and the order in which they are added is the order expected in the
    // log.
    f.connection->errorObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onError));
    f.connection->errorObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onSecondError));
    f.connection->framebufferObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onFramebuffer));
    f.connection->sizeObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onSize));
    f.connection->cursorImageObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onCursorImage));
    f.connection->cursorVisibilityObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onVisibility));

    // The constant is -1502, which is the number seen in the expected text.
    performSelectorsWithObjectAndCode(f.connection->errorObservers, f.connection.get(), KResultRFBConnectError);
    performSelectorsWithObject(f.connection->framebufferObservers, f.connection.get());
    f.connection->sizeObservers.perform(f.connection.get(), int64_t(1920), int64_t(1080));
    // The result may be null. The expected text is built from the same pointer, so the test holds
    // in both cases.
    KSmartPtr<KBitmap> picture = KBitmap::bitmapWithFormat(0);
    f.connection->cursorImageObservers.perform(f.connection.get(), picture.get(), int64_t(3), int64_t(4), 2.0);
    f.connection->cursorVisibilityObservers.perform(f.connection.get(), false);
    // Lists without observers stay silent.
    performSelectorsWithObject(f.connection->bellObservers, f.connection.get());

    EXPECT_EQ(
        (std::vector<std::string>{"error -1502", "second -1502", "framebuffer", "size 1920x1080",
                                  std::string("cursor ") + (picture ? "picture" : "none") + " 3,4 2.0", "hidden"}),
        f.owner->heard);
}

// The file client list keeps its closure, so its count stays 1. The log is still empty at the end,
// because a cancelled connection does not call even that one.
TEST(VLRemoteConnectionObservers, CancelEmptiesAllListsButTheFileClientList) {
    Fixture f;
    f.connection->errorObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onError));
    f.connection->bellObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onFramebuffer));
    f.connection->reconnectEndObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onFramebuffer));
    f.connection->fileClientObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::onFramebuffer));
    f.connection->cancel();

    EXPECT_EQ(0u, f.connection->errorObservers.count());
    EXPECT_EQ(0u, f.connection->bellObservers.count());
    EXPECT_EQ(0u, f.connection->reconnectEndObservers.count());
    EXPECT_EQ(1u, f.connection->fileClientObservers.count());
    // A cancelled connection tells nobody, not even the list that keeps its closures.
    performSelectorsWithObjectAndCode(f.connection->errorObservers, f.connection.get(), -1);
    performSelectorsWithObject(f.connection->fileClientObservers, f.connection.get());
    EXPECT_TRUE(f.owner->heard.empty());
}

// onError is the second observer in each case, so its entry tells whether the pass went on. With
// adding, the list grows from two to three during the pass and all three are called: "add", "error
// 7", "second 7".
TEST(VLRemoteConnectionObservers, ChangesFromInsideAPass) {
    struct Case {
        const char* name;
        void (ObserverOwner::*first)(VLRemoteConnection*, int32_t);
        std::vector<std::string> heard;
        // Compared only while the owner still has its reference, so the row with letGo does not
        // reach that check.
        uint64_t countAfter;
    } cases[] = {
        {"an observer added during the pass is called in it",
         &ObserverOwner::adding,
         {"add", "error 7", "second 7"},
         3},
        {"a cancel during the pass ends it", &ObserverOwner::cancelling, {"cancel"}, 0},
        {"the connection outlives an observer that lets go of it",
         &ObserverOwner::letGo,
         {"let go", "alive 2", "error 7 from a stranger"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<ObserverOwner> owner = kNew<ObserverOwner>();
        // A plain pointer, so that the test adds no reference of its own and "alive 2" counts just
        // the pass and the call.
        VLRemoteConnection* connection;
        {
            // The inner block ends the life of this reference and leaves the owner's as the only
            // one.
            KSmartPtr<Connection> made = kNew<Connection>();
            owner->connection = made;
            connection = made;
        }
        connection->errorObservers.addObserver(kSelector(owner.get(), c.first));
        connection->errorObservers.addObserver(kSelector(owner.get(), &ObserverOwner::onError));
        performSelectorsWithObjectAndCode(connection->errorObservers, connection, 7);
        EXPECT_EQ(c.heard, owner->heard);
        // After letGo the plain pointer may point to a freed connection, so the count is read
        // through the owner and only if it still has one.
        if (owner->connection) {
            EXPECT_EQ(c.countAfter, owner->connection->errorObservers.count());
        }
    }
}

// The list holds the object for the whole pass. The first closure drops the last outside
// reference, the second still finds the object alive, and it is freed when the pass ends.
TEST(VLRemoteConnectionObservers, AnObjectArgumentOutlivesAClosureThatLetsGoOfIt) {
    KSmartPtr<Connection> connection = kNew<Connection>();
    bool freed = false;
    KSmartPtr<ObjectHolder> holder = kNew<ObjectHolder>();
    holder->freed = &freed;
    KObject* sent;
    {
        // Only the holder's reference survives this block; the plain pointer does not keep the
        // object alive.
        KSmartPtr<TrackedObject> made = kNew<TrackedObject>(&freed);
        holder->object = made;
        sent = made;
    }
    // A list made for this test, as it needs an event that carries an object. It shares the
    // connection's mutex.
    VLRemoteConnectionObserverList<VLRemoteConnection*, KObject*> list(connection->mutex());
    list.addObserver(kSelector(holder.get(), &ObjectHolder::letGoOfObject));
    list.addObserver(kSelector(holder.get(), &ObjectHolder::look));
    performSelectorsWithTwoObjects(list, connection.get(), sent);

    EXPECT_EQ((std::vector<std::string>{"let go: alive", "alive object"}), holder->heard);
    // Once the pass is over, the last reference is gone.
    EXPECT_TRUE(freed);
}

TEST(VLRemoteConnectionObservers, ClosuresRunOnTheFiringThreadUnderTheConnectionsMutex) {
    Fixture f;
    f.connection->settingsObservers.addObserver(kSelector(f.owner.get(), &ObserverOwner::checkThread));
    std::thread::id firing;
    // Fires from a thread of its own, so that the thread seen by the closure can be told apart
    // from the test's thread.
    std::thread protocol([&] {
        firing = std::this_thread::get_id();
        performSelectorsWithObject(f.connection->settingsObservers, f.connection.get());
    });
    // The join also makes the values written over there visible to the checks below.
    protocol.join();
    EXPECT_EQ(firing, f.owner->thread);
    EXPECT_TRUE(f.owner->mutexHeld);
}

}  // namespace
