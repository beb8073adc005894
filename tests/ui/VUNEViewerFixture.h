// A shown viewer over a VUNE session with the tests' own VUNE server, as the on-screen tests of the
// VUNE displays open it: the server started with the fixture's options, a password entry of it,
// the viewer on screen and its first picture fetched.
#pragma once

#include "ViewerTestSupport.h"

#include "../support/TestSkips.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"

#include "VLQtViewer.h"
#include "VLRemoteConnectionVLP.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/VLPSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

class VUNEViewerFixture : public ::testing::Test {
protected:
    // Starts the server with m_options and opens the viewer on the entry `name`, showing display
    // `active` (`configure` may set more of the entry); call it with ASSERT_NO_FATAL_FAILURE and
    // check IsSkipped() after it.
    template <typename Configure>
    void openViewer(const char* name, uint32_t active, int wait, Configure&& configure) {
        if (!m_peer.start(m_options)) {
            SKIP_OR_FAIL_IN_CI() << m_peer.failure();
        }
        KSmartPtr<VLPSettings> entry = vunePasswordEntry(name, m_peer, m_options);
        ASSERT_TRUE(entry);
        entry->setActiveDisplayID(active);
        configure(entry.get());
        ASSERT_NO_FATAL_FAILURE(openShownViewer(entry.get(), wait, m_dispatcher, m_record, m_viewer));
        ASSERT_TRUE(pumpUntil([&] { return server()->state() == kVLServerConnectionFramebufferFetched; }, wait))
            << m_peer.logText();
        m_connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(server()->connection()));
        ASSERT_TRUE(m_connection);
    }
    void openViewer(const char* name, uint32_t active, int wait) {
        openViewer(name, active, wait, [](VLPSettings*) {});
    }

    // The session's thread has ended before the test does: a process that exits while it still
    // runs would free what it reads.
    void TearDown() override {
        KSmartPtr<VLRemoteConnectionVLP> connection = m_connection;
        m_connection = nullptr;
        closeShownViewer(m_dispatcher, m_record, m_viewer);
        if (connection) {
            EXPECT_TRUE(pumpUntil([&] { return connection->isFinished(); }, 20000)) << "the session's thread runs on";
        }
    }

    VLServerConnection* server() const { return m_record->serverConnection(); }

    VUNEPeer m_peer;
    VUNEPeer::Options m_options;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
    KSmartPtr<VLRemoteConnectionVLP> m_connection;
};
