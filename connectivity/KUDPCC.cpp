/*
 * Moves the congestion window up on acknowledgements and down on losses, in steps based on the
 * payload one packet can carry, which is smaller once encryption is on.
 */
#include "KUDPCC.h"

#include <algorithm>

KUDPCC::KUDPCC(int64_t window, uint32_t packetSize)
    : m_packetSize(packetSize),
      m_accumulator(0),
      m_window(4 * static_cast<int64_t>(packetSize) - 24),
      m_threshold(window / 2),
      m_encrypted(false) {}

int64_t KUDPCC::segment() const {
    const int64_t plain = static_cast<int64_t>(m_packetSize) - 6;
    // Encrypted payloads fill whole 16-byte blocks and give 3 bytes to a prefix: packet size 1400
    // leaves 1394 plain, but 1392 - 3 = 1389 encrypted.
    return m_encrypted ? (plain & 0xFFF0) - 3 : plain;
}

void KUDPCC::onAck(int64_t acknowledged, int64_t inFlight, double /*smoothedRtt*/, double /*now*/) {
    if (m_window <= m_threshold) {
        // Growth needs a window in full use, so a sender with little to send does not inflate it.
        if (acknowledged + inFlight >= m_window)
            m_window += acknowledged;
        return;
    }
    m_accumulator += acknowledged;
    if (acknowledged + inFlight >= m_window && m_accumulator >= m_window) {
        m_accumulator -= m_window;
        m_window += segment();
    }
}

void KUDPCC::onLoss(int64_t lost) {
    const int64_t floor = 4 * segment();
    int64_t w = lost <= 20 ? m_window / 2 : m_window / 4;
    w = std::max(w, floor);
    m_accumulator = 0;
    m_threshold = w;
    m_window = w;
}
