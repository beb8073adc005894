// The multi-viewer tests' fixture: a controller over entries of the dispatcher tests' fake
// protocol connection (or real servers), the tests' recording front, and helpers to build
// entries, arrays and answers. Every test ends with no connection, no front and nothing in the
// class factory.
#pragma once

#include "AppTestDoubles.h"
#include "DispatcherTestSupport.h"
#include "MultiViewerTestSupport.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "dispatcher/VLMultiViewerConnection.h"
#include "dispatcher/VLMultiViewerController.h"
#include "entries/RFBSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// The default address lies under the reserved .invalid top-level domain, which no public name
// server resolves, so such an entry cannot reach a real host by accident.
inline KSmartPtr<RFBServerSettings> entryOfType(const char* type, const char* name,
                                                const char* address = "fake.invalid") {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR(type), KString::stringWithUTF8String(name), KString::stringWithUTF8String(address), nullptr);
    entry->generateServerUid();
    return entry;
}

// Objects go in by list order, so the first one given has index 0; an empty list gives an empty
// array, not null.
inline KSmartPtr<KArray> arrayOf(std::initializer_list<KObject*> objects) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (KObject* object : objects)
        array->addObject(object);
    return array;
}

inline KSmartPtr<KArray> numbers(std::initializer_list<int> values) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (int value : values)
        array->addObject(KNumber::numberWithInt(value));
    return array;
}

// Gives -1 for a null tile and also when the tile's info holds no "action" or one that is not a
// number.
inline int actionOf(VLMultiViewerConnection* tile) {
    KNumber* action = kQueryClass<KNumber>(tile ? tile->info()->objectForKey(KSTR("action")) : nullptr);
    return action ? action->intValue() : -1;
}

// Also null when the tile's connection is of another class, as with a real server, so check the
// result before using it.
inline FakeConnection* fakeOfTile(VLMultiViewerConnection* tile) {
    return tile ? kQueryClass<FakeConnection>(static_cast<KObject*>(tile->connection())) : nullptr;
}

class MultiViewerTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        RecordingMultiViewerFront::registerOnce();
        appCalls().clear();
        clearServerEntries();
        KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings();
        // Set again before every test, so a test may change these four values without affecting
        // the next one.
        app->setDoubleForKey(0.3, KSTR("multiViewerGridItemWidth"));
        app->setIntForKey(0, KSTR("multiViewerServerTitleType"));
        app->setIntForKey(1, KSTR("multiViewerImageQuality"));
        app->setBoolForKey(false, KSTR("multiViewerMoveMouseOnConnect"));
    }
    void TearDown() override {
        // The controller must go first: the check at the end expects that its release also
        // destroyed the front. A test that still holds the front in a smart pointer fails there.
        m_controller = nullptr;
        clearServerEntries();
        DispatcherTestBase::TearDown();
        EXPECT_EQ(RecordingMultiViewerFront::last(), nullptr) << "the front outlived its controller";
    }

    // Starts a controller on the entries and lets its tiles connect.
    RecordingMultiViewerFront* open(std::initializer_list<KObject*> entries) {
        m_controller = kNew<VLMultiViewerController>(arrayOf(entries));
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void. After a failed start the test therefore goes on, and the returned pointer may be
        // null.
        EXPECT_TRUE(m_controller->start());
        settle();
        // Not owned by the caller: it dangles once the front is destroyed, for instance in
        // TearDown.
        return RecordingMultiViewerFront::last();
    }
    // Only valid after open(), since m_controller is null until then.
    KSmartPtr<VLMultiViewerConnection> tile(int index) { return m_controller->connectionAtIndex(index); }
    bool waitFor(const std::function<bool()>& done) { return pumpUntil(done, 5000); }

    KSmartPtr<VLMultiViewerController> m_controller;
};
