// A protocol connection for the tests of the connection base: it sends nothing anywhere and
// records what the base asks it to send, as "+ffe3" (press), "-ffe3" (release), "x:ffe3"
// (an X keysym from the local keyboard) and "move 10,20". A chosen send can be made to fail.
#pragma once

#include "connection/VLRemoteConnection.h"
#include "core/KNumber.h"

#include <cstdio>
#include <string>
#include <vector>

// Overrides the base's sends, state queries and life-cycle calls so that a test can drive the
// base's key and pointer handling without a peer. Key, X keysym and pointer sends all end in
// record, which numbers them, keeps their text and answers the result. A test steers this with
// failSend, then reads the texts with sent and the base's own list of pressed modifiers with held.
// Scroll and string sends answer OK without being numbered or recorded.
K_CLASS_STATICS(VLRemoteConnectionTestConnection);

class VLRemoteConnectionTestConnection
    : public KInherits<VLRemoteConnection, VLRemoteConnectionTestConnection_statics::typeNameVal> {
public:
    VLRemoteConnectionTestConnection() = default;

    KResult sendKeyEvent(uint32_t keysym, bool down, uint16_t keyboardType, uint16_t keyCode) override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // A nonzero keyboard type or key code adds an extra entry, so the test's comparison of
        // sent() fails. The entry bypasses record and therefore does not shift the numbering
        // failSend relies on.
        if (keyboardType != 0 || keyCode != 0)
            m_events.push_back("bad arguments");
        return record((down ? "+" : "-") + hex(keysym));
    }
    KResult sendXKeysym(uint16_t keysym, KObject*, bool down, int32_t) override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The direction is part of the prefix: keysym 0xffe3 gives "x+ffe3" on press and "x-ffe3"
        // on release.
        return record((down ? "x+" : "x-") + hex(keysym));
    }
    KResult sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool move) override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The position is stored before record runs, so it changes even when this send is the one
        // chosen to fail.
        m_pointerPosition = KIntPoint{x, y};
        // The button mask precedes the coordinates: buttons 1 at 10,20 gives "move 1 10,20", or
        // "pointer 1 10,20" when move is false.
        return record((move ? "move " : "pointer ") + std::to_string(buttons) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    bool usesWindowsKeymap() override { return m_windows; }
    bool isCancelled() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_cancelled;
    }
    bool supportsSettings(RFBServerSettings*) override { return true; }
    void cancel() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_cancelled = true;
        removeAllObservers();
    }
    KResult start() override { return KResultOK; }
    KResult continueWithInit() override { return KResultOK; }
    void pause() override { m_paused = true; }
    void resume() override { m_paused = false; }
    void applyLiveSettings(RFBServerSettings*) override {}
    KSmartPtr<RFBServerSettings> settings() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_settings;
    }
    KResult sendScrollEvent(int64_t, int64_t, bool, float, float) override { return KResultOK; }
    KResult sendString(KString*, int32_t, int32_t) override { return KResultOK; }
    KSmartPtr<KObject> lastError() override { return nullptr; }
    bool isObserveOnly() override { return false; }
    bool supportsHorizontalScroll() override { return true; }
    bool supportsSmoothScroll() override { return true; }
    bool canInjectInput() override { return true; }

    // ---- For the tests.
    void setUsesWindowsKeymap(bool windows) { m_windows = windows; }
    // The send with this index (0 = the next one) answers `result` and is not recorded.
    void failSend(int32_t index, KResult result) {
        // The index counts from the sends already made: after three sends, failSend(1, r) sets 4,
        // so the next send succeeds and the one after it answers r.
        m_failAt = m_sendCount + index;
        m_failResult = result;
    }
    std::string sent() {
        std::string text;
        for (const std::string& event : m_events)
            text += (text.empty() ? "" : " ") + event;
        // Reading empties the list, so each call returns what was recorded since the previous one.
        m_events.clear();
        return text;
    }
    // The keysyms the base believes are held on the remote computer.
    std::string held() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        std::string text;
        uint64_t count = m_pressedModifierKeysyms->count();
        for (uint64_t i = 0; i < count; i++) {
            KNumber* number = kQueryClass<KNumber>(m_pressedModifierKeysyms->objectPointerAtIndex(i));
            text += (text.empty() ? "" : " ") + hex(static_cast<uint32_t>(number->intValue()));
        }
        return text;
    }
    int64_t idleTimeout() { return m_idleTimeout; }
    int64_t lastActivity() { return m_lastActivity; }
    KObject* connectionInfoReporter() { return m_connectionInfoReporter; }
    VLRemoteConnector* connector() { return m_connector; }
    KDictionary* hosts() { return m_hosts; }
    VLCommonCredential* commonCredential() { return m_commonCredential; }
    SSHServerSettings* sshTunnelServer() { return m_sshTunnelServer; }
    RDGServerSettings* gatewaySettings() { return m_gatewaySettings; }
    int32_t bitmapFormat32() { return m_bitmapFormat32; }
    int32_t bitmapFormat16() { return m_bitmapFormat16; }

private:
    static std::string hex(uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", value);
        return text;
    }
    KResult record(const std::string& event) {
        // The number is taken before the failure test, so a failed send uses one up and the
        // failure happens once.
        int32_t index = m_sendCount++;
        if (index == m_failAt)
            return m_failResult;
        m_events.push_back(event);
        return KResultOK;
    }

    std::vector<std::string> m_events;
    bool m_windows = true;
    bool m_cancelled = false;
    int32_t m_sendCount = 0;
    // Send numbers start at 0, so -1 matches none until failSend is called.
    int32_t m_failAt = -1;
    KResult m_failResult = KResultFail;
};
