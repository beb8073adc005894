#include "net/KSocketAddressResolver.h"
#include "../TestThreadLogCapture.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "net/KIOLoop.h"
#include "net/KSocketAddress.h"
#include "net/KSocketAddressPosix.h"
#include "net/KSocketAddressResolverPosix.h"
#include "net/KSocketHostResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

// A name that getaddrinfo refuses as malformed before it asks any name server, so that no
// test sends a query off the machine.
const char kUnresolvable[] = "bad..host";

bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// What getaddrinfo itself answers with the resolver's hints: the oracle for the lookups.
std::vector<KSmartPtr<KSocketAddress>> systemAddresses(const char* name) {
    std::vector<KSmartPtr<KSocketAddress>> addresses;
    struct addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_V4MAPPED | AI_ADDRCONFIG;
    struct addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0)
        return addresses;
    for (struct addrinfo* entry = list; entry; entry = entry->ai_next)
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6)
            addresses.push_back(KSocketAddress::addressWithSockaddr(entry->ai_addr, entry->ai_addrlen, nullptr));
    freeaddrinfo(list);
    return addresses;
}

std::string texts(KArray* array) {
    std::string out;
    for (uint64_t i = 0; array && i < array->count(); ++i) {
        KSmartPtr<KSocketAddress> address = array->objectOfClassAtIndex<KSocketAddress>(i);
        out += std::string(address ? KString::UTF8String(address->string()) : "?") + " ";
    }
    return out;
}

// The target of observers: records every call and the thread it came on.
K_CLASS_STATICS(ResolveProbe);
class ResolveProbe : public KInherits<KObject, ResolveProbe_statics::typeNameVal> {
public:
    struct Call {
        std::string observer;
        KSocketAddressResolver* resolver;
        std::string host;
        KSmartPtr<KArray> addresses;
        std::string thread;
    };

    void first(KSocketAddressResolver* resolver, KString* host, KArray* addresses) {
        note("first", resolver, host, addresses);
    }
    void second(KSocketAddressResolver* resolver, KString* host, KArray* addresses) {
        note("second", resolver, host, addresses);
    }
    void named(KSocketHostResolver*, KSocketAddress* address, KString* name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names.push_back(name ? KString::UTF8String(name) : "(null)");
        m_queried.push_back(address);
    }

    std::vector<Call> calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::vector<std::string> names() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names;
    }
    std::vector<KSmartPtr<KSocketAddress>> queried() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queried;
    }

private:
    void note(const char* which, KSocketAddressResolver* resolver, KString* host, KArray* addresses) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(
            {which, resolver, host ? KString::UTF8String(host) : "(null)", addresses, KThread::currentThreadName()});
    }

    std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::vector<std::string> m_names;
    std::vector<KSmartPtr<KSocketAddress>> m_queried;
};

// A resolver whose lookup blocks until the test opens the gate, so that a cancel is sure to
// come while the lookup is in flight.
K_CLASS_STATICS(GatedResolver);
class GatedResolver : public KInherits<KSocketAddressResolver, GatedResolver_statics::typeNameVal> {
public:
    KSmartPtr<KArray> resolve(KString*) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        m_left = true;
        return KArray::arrayWithObject(KSocketAddress::loopbackIPv4Address());
    }
    bool waitUntilEntered() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_entered; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool left() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_left;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
    bool m_left = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(KSocketAddressResolverTest, LookupsGiveWhatGetaddrinfoGivesInItsOrder) {
    struct Case {
        const char* given;
        const char* lookedUp;  // what the oracle is asked
    } cases[] = {
        {"localhost", "localhost"}, {"  localhost\t\n", "localhost"}, {"127.0.0.1", "127.0.0.1"}, {"::1", "::1"},
        {"[::1]", "::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const std::vector<KSmartPtr<KSocketAddress>> expected = systemAddresses(c.lookedUp);
        ASSERT_FALSE(expected.empty());
        KSmartPtr<KSocketAddressResolver> resolver = KSocketAddressResolver::create();
        EXPECT_STREQ(resolver->className(), "KSocketAddressResolverPosix");
        KSmartPtr<KArray> addresses = resolver->resolveSynchronously(KString::stringWithUTF8String(c.given));
        ASSERT_TRUE(addresses);
        ASSERT_EQ(addresses->count(), expected.size()) << texts(addresses);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(KObject::objectsEqual(addresses->objectAtIndex(i), expected[i])) << texts(addresses);
        EXPECT_TRUE(KObject::objectsEqual(resolver->result(), addresses));
    }
}

TEST(KSocketAddressResolverTest, EmptyNamesAreNotLookedUpAndFailuresAreLoggedOnce) {
    LogCapture capture;
    KSmartPtr<KSocketAddressResolver> empty = KSocketAddressResolver::create();
    EXPECT_FALSE(empty->resolveSynchronously(KSTR("")));
    KSmartPtr<KSocketAddressResolver> blank = KSocketAddressResolver::create();
    EXPECT_FALSE(blank->resolveSynchronously(KSTR("   ")));
    EXPECT_TRUE(LogCapture::linesOf("KSocketAddressResolver").empty());

    struct addrinfo* list = nullptr;
    struct addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_V4MAPPED | AI_ADDRCONFIG;
    const int error = getaddrinfo(kUnresolvable, nullptr, &hints, &list);
    ASSERT_NE(error, 0);
    KSmartPtr<KSocketAddressResolver> unknown = KSocketAddressResolver::create();
    EXPECT_FALSE(unknown->resolveSynchronously(KSTR(kUnresolvable)));
    const std::vector<std::string> lines = LogCapture::linesOf("KSocketAddressResolver");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("getaddrinfo ") + kUnresolvable + " error: " + gai_strerror(error));
}

TEST(KSocketAddressResolverTest, ObserversRunInOrderOnTheLookupThreadAndHoldTheirTarget) {
    KSmartPtr<ResolveProbe> probe = kNew<ResolveProbe>();
    KSmartPtr<KSocketAddressResolver> resolver = KSocketAddressResolver::create();
    resolver->addObserver(kSelector(probe.get(), &ResolveProbe::first));
    resolver->addObserver(kSelector(probe.get(), &ResolveProbe::second));
    const int32_t before = probe->retainCount();
    resolver->resolveAsynchronously(KSTR(" 127.0.0.1 "));
    // A second start on the same resolver is ignored: one lookup per resolver.
    resolver->resolveAsynchronously(KSTR("::1"));
    ASSERT_TRUE(waitFor([&] { return probe->calls().size() == 2 && probe->retainCount() == before; }));

    const std::vector<ResolveProbe::Call> calls = probe->calls();
    EXPECT_EQ(calls[0].observer, "first");
    EXPECT_EQ(calls[1].observer, "second");
    for (const ResolveProbe::Call& call : calls) {
        EXPECT_EQ(call.resolver, resolver.get());
        EXPECT_EQ(call.host, "127.0.0.1");
        EXPECT_EQ(call.thread, "KSocketAddressResolver");
        ASSERT_TRUE(call.addresses);
        ASSERT_EQ(call.addresses->count(), 1u);
        EXPECT_TRUE(KObject::objectsEqual(call.addresses->objectAtIndex(0), KSocketAddress::loopbackIPv4Address()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(probe->calls().size(), 2u);
}

TEST(KSocketAddressResolverTest, FailedLookupsReachTheObserversWithNull) {
    KSmartPtr<ResolveProbe> probe = kNew<ResolveProbe>();
    KSmartPtr<KSocketAddressResolver> resolver = KSocketAddressResolver::create();
    resolver->addObserver(kSelector(probe.get(), &ResolveProbe::first));
    resolver->resolveAsynchronously(KSTR(kUnresolvable));
    ASSERT_TRUE(waitFor([&] { return probe->calls().size() == 1; }));
    EXPECT_FALSE(probe->calls()[0].addresses);
}

TEST(KSocketAddressResolverTest, CancelReleasesASynchronousWaiterAtOnceAndDeliversNothing) {
    KSmartPtr<ResolveProbe> probe = kNew<ResolveProbe>();
    KSmartPtr<GatedResolver> resolver = kNew<GatedResolver>();
    resolver->addObserver(kSelector(probe.get(), &ResolveProbe::first));
    const int32_t before = probe->retainCount();

    std::atomic<bool> returned{false};
    KSmartPtr<KArray> answer = KArray::arrayWithObject(KNumber::numberWithInt(1));
    std::thread caller([&] {
        answer = resolver->resolveSynchronously(KSTR("anything"));
        returned = true;
    });
    ASSERT_TRUE(resolver->waitUntilEntered());
    EXPECT_FALSE(returned.load());
    resolver->cancel();
    EXPECT_TRUE(waitFor([&] { return returned.load(); }, 5));
    caller.join();
    EXPECT_FALSE(answer);  // a fresh resolver held nothing yet
    EXPECT_FALSE(resolver->left());

    // The lookup still runs to its end, and its observers stay silent.
    resolver->open();
    ASSERT_TRUE(waitFor([&] { return resolver->left() && probe->retainCount() == before; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(probe->calls().empty());
}

TEST(KSocketAddressResolverTest, CancelDuringAnAsynchronousLookupDeliversNothing) {
    KSmartPtr<ResolveProbe> probe = kNew<ResolveProbe>();
    KSmartPtr<GatedResolver> resolver = kNew<GatedResolver>();
    resolver->addObserver(kSelector(probe.get(), &ResolveProbe::first));
    const int32_t before = probe->retainCount();
    resolver->resolveAsynchronously(KSTR("anything"));
    ASSERT_TRUE(resolver->waitUntilEntered());
    EXPECT_GT(probe->retainCount(), before);  // held while the lookup runs
    resolver->cancel();
    resolver->open();
    ASSERT_TRUE(waitFor([&] { return probe->retainCount() == before; }));
    EXPECT_TRUE(resolver->isCancelled());
    EXPECT_TRUE(probe->calls().empty());
    // The result is still kept, for whoever asks.
    ASSERT_TRUE(resolver->result());
    EXPECT_EQ(resolver->result()->count(), 1u);
}

TEST(KSocketAddressResolverTest, AResolverLetGoDuringItsLookupLivesUntilTheLookupEnds) {
    KSmartPtr<ResolveProbe> probe = kNew<ResolveProbe>();
    KSmartPtr<GatedResolver> resolver = kNew<GatedResolver>();
    resolver->addObserver(kSelector(probe.get(), &ResolveProbe::first));
    resolver->resolveAsynchronously(KSTR("anything"));
    ASSERT_TRUE(resolver->waitUntilEntered());
    GatedResolver* borrowed = resolver.get();
    resolver = nullptr;
    borrowed->open();
    ASSERT_TRUE(waitFor([&] { return probe->calls().size() == 1; }));
    EXPECT_EQ(probe->calls()[0].resolver, borrowed);
}

TEST(KSocketAddressResolverTest, ResolveHostNameGivesTheFirstAddress) {
    KSmartPtr<KSocketAddress> first = KSocketAddressResolver::resolveHostName(KSTR("localhost"));
    const std::vector<KSmartPtr<KSocketAddress>> expected = systemAddresses("localhost");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(KObject::objectsEqual(first, expected[0]));
    EXPECT_FALSE(KSocketAddressResolver::resolveHostName(nullptr));
    EXPECT_FALSE(KSocketAddressResolver::resolveHostName(KSTR("")));
    LogCapture capture;
    EXPECT_FALSE(KSocketAddressResolver::resolveHostName(KSTR(kUnresolvable)));
    EXPECT_EQ(LogCapture::linesOf("KSocketAddressResolver").size(), 1u);
}

TEST(KSocketAddressResolverTest, HostTableTakesTheFirstAddressTextOfTheTrimmedName) {
    KSmartPtr<KMutableDictionary> table = KMutableDictionary::mutableDictionary();
    table->setObjectForKey(KArray::arrayWithObject(KSTR("10.0.0.7")), KSTR("printer"));
    table->setObjectForKey(KArray::arrayWithObject(KSTR("fd00::7")), KSTR("six"));
    table->setObjectForKey(KSTR("10.0.0.8"), KSTR("notAnArray"));
    table->setObjectForKey(KArray::arrayWithObject(KNumber::numberWithInt(7)), KSTR("notAString"));
    table->setObjectForKey(KArray::arrayWithObject(KSTR("printer.local")), KSTR("notAnAddress"));
    table->setObjectForKey(KMutableArray::array(), KSTR("empty"));

    struct Case {
        const char* host;
        const char* expected;  // null: no address
    } cases[] = {
        {" printer ", "10.0.0.7"}, {"printer", "10.0.0.7"}, {"six", "fd00::7"},
        {"Printer", nullptr},      {"notAnArray", nullptr}, {"notAString", nullptr},
        {"notAnAddress", nullptr}, {"empty", nullptr},      {"absent", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        KSmartPtr<KSocketAddress> address = KSocketAddressResolver::addressFromHostTable(KSTR(c.host), table);
        if (c.expected)
            EXPECT_TRUE(KObject::objectsEqual(address, KSocketAddress::addressWithString(KSTR(c.expected))));
        else
            EXPECT_FALSE(address);
    }
    EXPECT_FALSE(KSocketAddressResolver::addressFromHostTable(nullptr, table));
    EXPECT_FALSE(KSocketAddressResolver::addressFromHostTable(KSTR("printer"), nullptr));
}

// ---------------------------------------------------------------------------------------------
// The run loop's resolve requests, which are built on the resolver.

namespace {

K_CLASS_STATICS(RequestProbe);
class RequestProbe : public KInherits<KObject, RequestProbe_statics::typeNameVal> {
public:
    void resolved(int32_t id, KString* host, KArray* addresses) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ids.push_back(id);
        hosts.push_back(host ? KString::UTF8String(host) : "(null)");
        results.push_back(addresses);
        threads.push_back(KThread::currentThreadObject());
        if (loop)
            loop->stop();
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ids.size();
    }

    std::mutex m_mutex;
    KRunLoop* loop = nullptr;
    std::vector<int32_t> ids;
    std::vector<std::string> hosts;
    std::vector<KSmartPtr<KArray>> results;
    std::vector<KThread*> threads;
};

}  // namespace

TEST(KIOLoopResolveRequestTest, TheHandlerRunsOnTheLoopsThreadWithTheResult) {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<RequestProbe> probe = kNew<RequestProbe>();
    probe->loop = loop.get();
    const int32_t before = probe->retainCount();
    const int64_t first =
        loop->addResolveRequest(KSTR("127.0.0.1"), kSelector(probe.get(), &RequestProbe::resolved), "test");
    EXPECT_EQ(first, 0);
    EXPECT_GT(probe->retainCount(), before);
    loop->runForTimeInterval(10);
    ASSERT_EQ(probe->count(), 1u);
    EXPECT_EQ(probe->ids[0], 0);
    EXPECT_EQ(probe->hosts[0], "127.0.0.1");
    EXPECT_EQ(probe->threads[0], KThread::currentThreadObject());  // the loop ran here
    ASSERT_TRUE(probe->results[0]);
    EXPECT_TRUE(KObject::objectsEqual(probe->results[0]->objectAtIndex(0), KSocketAddress::loopbackIPv4Address()));
    EXPECT_EQ(probe->retainCount(), before);
    EXPECT_EQ(loop->addResolveRequest(KSTR("x"), nullptr, nullptr), -1);
}

TEST(KIOLoopResolveRequestTest, ARemovedRequestDeliversNothing) {
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<RequestProbe> probe = kNew<RequestProbe>();
    const int32_t before = probe->retainCount();
    const int64_t removed =
        loop->addResolveRequest(KSTR("localhost"), kSelector(probe.get(), &RequestProbe::resolved), nullptr);
    const int64_t kept =
        loop->addResolveRequest(KSTR(kUnresolvable), kSelector(probe.get(), &RequestProbe::resolved), nullptr);
    EXPECT_EQ(kept, removed + 1);
    loop->removeResolveRequest(removed);
    loop->removeResolveRequest(12345);  // unknown: nothing
    probe->loop = loop.get();
    loop->runForTimeInterval(10);
    ASSERT_EQ(probe->count(), 1u);
    EXPECT_EQ(probe->ids[0], kept);
    EXPECT_FALSE(probe->results[0]);
    // The removed lookup may still be running; whatever it hands over now finds no request.
    probe->loop = nullptr;
    loop->runForTimeInterval(0.2);
    EXPECT_EQ(probe->count(), 1u);
    EXPECT_EQ(probe->retainCount(), before);
}

TEST(KIOLoopResolveRequestTest, ALoopDroppedWithAPendingRequestIsFreed) {
    // The loop owns the request's resolver; nothing the resolver holds may own the loop back.
    KSmartPtr<RequestProbe> probe = kNew<RequestProbe>();
    const int32_t before = probe->retainCount();
    {
        KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
        loop->addResolveRequest(KSTR("localhost"), kSelector(probe.get(), &RequestProbe::resolved), nullptr);
    }
    // The handler's target is let go with the loop, once the lookup has ended.
    EXPECT_TRUE(waitFor([&] { return probe->retainCount() == before; }));
    EXPECT_EQ(probe->count(), 0u);
}

// ---------------------------------------------------------------------------------------------

TEST(KSocketHostResolverTest, NamesAnAddressOrReportsNull) {
    KSmartPtr<ResolveProbe> probe = kNew<ResolveProbe>();
    // 127.0.0.1 is named by the hosts file. An address without a name would make the system
    // ask a name server off the machine, so the nameless case is an address that cannot even be
    // written as a system address.
    KSmartPtr<KSocketAddress> loopback = KSocketAddress::loopbackIPv4Address();
    KSmartPtr<KSocketAddress> unnamed = kNew<KSocketAddressPosix>();
    KSmartPtr<KSocketHostResolver> named = KSocketHostResolver::hostResolverWithAddress(loopback);
    EXPECT_STREQ(named->className(), "KSocketHostResolverPosix");
    named->addObserver(kSelector(probe.get(), &ResolveProbe::named));
    named->start();
    ASSERT_TRUE(waitFor([&] { return probe->names().size() == 1; }));
    KSmartPtr<KSocketHostResolver> nameless = KSocketHostResolver::hostResolverWithAddress(unnamed);
    nameless->addObserver(kSelector(probe.get(), &ResolveProbe::named));
    nameless->start();
    nameless->start();  // once only
    ASSERT_TRUE(waitFor([&] { return probe->names().size() == 2; }));

    char expected[1025] = "";
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000001);
    ASSERT_EQ(getnameinfo(reinterpret_cast<sockaddr*>(&address), sizeof address, expected, sizeof expected, nullptr, 0,
                          NI_NAMEREQD),
              0);
    EXPECT_EQ(probe->names()[0], expected);
    EXPECT_EQ(probe->queried()[0].get(), loopback.get());
    EXPECT_EQ(probe->names()[1], "(null)");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(probe->names().size(), 2u);
}

TEST(KSocketHostResolverTest, CancelBeforeTheAnswerSilencesTheObservers) {
    KSmartPtr<ResolveProbe> probe = kNew<ResolveProbe>();
    const int32_t before = probe->retainCount();
    KSmartPtr<KSocketHostResolver> resolver =
        KSocketHostResolver::hostResolverWithAddress(KSocketAddress::loopbackIPv4Address());
    resolver->addObserver(kSelector(probe.get(), &ResolveProbe::named));
    resolver->cancel();
    resolver->start();
    ASSERT_TRUE(waitFor([&] { return probe->retainCount() == before; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(probe->names().empty());
}
