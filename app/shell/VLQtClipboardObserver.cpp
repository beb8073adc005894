#include "shell/VLQtClipboardObserver.h"

#include "core/KMainThread.h"
#include "core/KNull.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "system/KNotificationCenter.h"

#include <QClipboard>
#include <QGuiApplication>

const char kVLLocalPasteboardModified[] = "VLLocalPasteboardModified";

void VLQtClipboardObserverProxyNotifer::notify() {
    if (m_busy)
        return;
    m_busy = true;
    KNotificationCenter::defaultCenter()->postNotificationName(
        KString::constantString(kVLLocalPasteboardModified).get(), KNull::null().get(), nullptr);
    m_busy = false;
}

VLQtClipboardObserver::VLQtClipboardObserver()
    : QObject(nullptr), m_notifier(kNew<VLQtClipboardObserverProxyNotifer>()) {
    if (QGuiApplication::instance())
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &VLQtClipboardObserver::clipboardChanged);
}

VLQtClipboardObserver::~VLQtClipboardObserver() = default;

void VLQtClipboardObserver::clipboardChanged() {
    performSelectorOnMainThreadAfterDelay(kBind(m_notifier.get(), &VLQtClipboardObserverProxyNotifer::notify).get(),
                                          0.01);
}
