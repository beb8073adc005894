/*
 * Enters the socket poll, the run loop and the two proxy clients into the shared class factory,
 * after the registrations of the streams and serialization areas have run.
 */
#include "net/KeNetRegistry.h"

#include "core/KClassFactory.h"
#include "net/KIOLoop.h"
#include "net/KProxyClients.h"
#include "net/KSocketPollEPoll.h"
#include "serialization/KeSerializationRegistry.h"
#include "streams/KeStreamsRegistry.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KSocketPollEPoll_statics::typeNameVal, KSocketPoll_statics::typeNameVal, kCreateObject<KSocketPollEPoll>, 1},
    {KIOLoop_statics::typeNameVal, KRunLoop_statics::typeNameVal, kCreateObject<KIOLoop>, 1},
    {KHTTPProxyClient_statics::typeNameVal, KProxyClient_statics::typeNameVal, kCreateObject<KHTTPProxyClient>, 1},
    {KSocksProxyClient_statics::typeNameVal, KProxyClient_statics::typeNameVal, kCreateObject<KSocksProxyClient>, 1},
};

}  // namespace

void registerKeNetClasses() {
    registerKeStreamsClasses();
    registerKeSerializationClasses();
    // Both proxy clients have priority 1, so KHTTPProxyClient, listed before KSocksProxyClient, is
    // the default for KProxyClient. Swapping their lines changes that default.
    KClassFactory::shared()->registerTable(kRegistrations);
}
