#include "keyboard/VLViewerQtKeyManager.h"

#include "core/KLog.h"
#include "keyboard/MVLKeyboardDispatcher.h"
#include "keyboard/VLXkbKeyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QVector>
#include <QX11Info>

#include <algorithm>

namespace {

const char kModule[] = "ViewerQtKeyManager";

struct ScanCodeRow {
    uint32_t scanCode;
    uint32_t keysym;
};

// Only without libxkbcommon, for the keys whose Qt key does not tell left from right.
const ScanCodeRow kScanCodeTable[] = {
    {64, 0xFFE9}, {108, 0xFFEA}, {50, 0xFFE1}, {62, 0xFFE2}, {134, 0xFFEC}, {37, 0xFFE3}, {105, 0xFFE4}, {23, 0xFF09},
};

// Which key a user typed is not for the log.
void logKeyCodes(const char* format, bool pressed, QKeyEvent* event) {
    logMessage(kModule, nullptr, kLogDebug, format, pressed ? "press" : "release", int(event->nativeModifiers()));
}

}  // namespace

VLViewerQtKeyManager::VLViewerQtKeyManager() {
    buildTable();
    m_xkb.reset(new VLXkbKeyboard(kModule));
    // On X11 the server's keyboard is the user's; elsewhere the state follows the key events.
    if (m_xkb->isReady() && QGuiApplication::instance() && QX11Info::isPlatformX11())
        m_xkb->followServerKeyboard(QX11Info::connection());
}

VLViewerQtKeyManager::VLViewerQtKeyManager(WithoutXkb) { buildTable(); }

VLViewerQtKeyManager::~VLViewerQtKeyManager() = default;

void VLViewerQtKeyManager::buildTable() {
    m_table.assign(kQtKeyTable, kQtKeyTable + kQtKeyTableCount);
    std::stable_sort(m_table.begin(), m_table.end(), [](const QtKeyRow& a, const QtKeyRow& b) {
        return a.flag != b.flag ? a.flag < b.flag : a.qtKey < b.qtKey;
    });
}

bool VLViewerQtKeyManager::isXkbReady() const { return m_xkb && m_xkb->isReady(); }

void VLViewerQtKeyManager::keyPressed(QKeyEvent* event) {
    if (event->key() == Qt::Key_CapsLock)
        m_capsLockMark = true;
    translateKeyEvent(event, true);
}

void VLViewerQtKeyManager::keyReleased(QKeyEvent* event) {
    if (event->key() == Qt::Key_CapsLock)
        m_capsLockMark = false;
    translateKeyEvent(event, false);
}

uint32_t VLViewerQtKeyManager::keysymForCodePoint(uint32_t codePoint) {
    if ((codePoint >= 0x20 && codePoint <= 0x7E) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return codePoint;
    return 0x01000000 | codePoint;
}

void VLViewerQtKeyManager::translateKeyEvent(QKeyEvent* event, bool pressed) {
    const QByteArray utf8 = event->text().toUtf8();
    const char* text = utf8.isEmpty() ? nullptr : utf8.constData();
    const uint32_t scanCode = event->nativeScanCode();

    // An event made by the program itself carries no key code; the tables below name it.
    if (isXkbReady() && scanCode != 0) {
        std::vector<uint32_t> keysyms;
        // A release sends what its press sent: a modifier or group that changed while the key was
        // down would otherwise name another keysym and leave the pressed one stuck on the remote side.
        auto pressedKey = m_keysymsOfPressedKey.find(scanCode);
        if (!pressed && pressedKey != m_keysymsOfPressedKey.end()) {
            keysyms = pressedKey->second;
            m_keysymsOfPressedKey.erase(pressedKey);
        } else {
            if (m_xkb->followsServer())
                m_xkb->updateFromCoreState(uint16_t(event->nativeModifiers()));
            keysyms = m_xkb->keysymsForKeycode(scanCode);
            if (pressed)
                m_keysymsOfPressedKey[scanCode] = keysyms;
        }
        if (!m_xkb->followsServer())
            m_xkb->updateKey(scanCode, pressed);
        // Whole keysyms, not cut to 16 bits: the servers take 32-bit keysyms (media and vendor keys).
        for (uint32_t keysym : keysyms)
            handleKey(keysym, pressed, text);
        return;
    }

    for (const ScanCodeRow& row : kScanCodeTable) {
        if (row.scanCode == scanCode) {
            handleKey(row.keysym, pressed, nullptr);
            return;
        }
    }

    const uint32_t keysym = keysymForQtKey(event->key());
    logKeyCodes("qt codes (%s): nm-%d <REDACTED>", pressed, event);
    // The keysym goes whole, also above 0xFFFF (media and vendor keys): cut to 16 bits it would
    // name another key, and the servers take 32-bit keysyms.
    if (keysym != 0) {
        handleKey(keysym, pressed, text);
        return;
    }
    if (!text) {
        logKeyCodes("Invalid key event, codes (%s): nm-%d <REDACTED>", pressed, event);
        return;
    }
    // One Unicode keysym per character rather than the code point cut to 16 bits, which would
    // be some other keysym for every character beyond Latin-1.
    const QVector<uint> codePoints = event->text().toUcs4();
    for (uint codePoint : codePoints) {
        const QByteArray one = QString::fromUcs4(&codePoint, 1).toUtf8();
        handleKey(keysymForCodePoint(codePoint), pressed, one.constData());
    }
}

uint32_t VLViewerQtKeyManager::keysymForQtKey(int32_t qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return uint32_t(qtKey - 0x00FF0072);
    if (qtKey >= 0x20 && qtKey <= 0xFF)
        return uint32_t(qtKey);
    auto found = std::lower_bound(m_table.begin(), m_table.end(), qtKey, [](const QtKeyRow& row, int32_t key) {
        return row.flag != 0 ? row.flag < 0 : row.qtKey < key;
    });
    if (found != m_table.end() && found->flag == 0 && found->qtKey == qtKey) {
        logMessage(kModule, nullptr, kLogDebug, "key search: %s", "found");
        return uint32_t(found->keysym);
    }
    logMessage(kModule, nullptr, kLogDebug, "key search: %s", "not found");
    return 0;
}

void VLViewerQtKeyManager::capsLockChanged(bool pressed) {
    if (KSmartPtr<MVLKeyboardDispatcher> dispatcher = keyboardDispatcher())
        dispatcher->releaseCapsLockOnAllConnections(pressed, m_capsLockMark, true);
}
