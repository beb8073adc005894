// Watches the desktop's clipboard while the event loop runs: every change becomes the
// notification "VLLocalPasteboardModified" (object: the shared null), 0.01 s later, for the live
// connections that keep their remote clipboard in step. Main thread only.
#pragma once

#include "core/KObject.h"

#include <QObject>

K_CLASS_STATICS(VLQtClipboardObserverProxyNotifer);

// The target of the delayed notify: a framework object, so that the posted call holds it.
class VLQtClipboardObserverProxyNotifer
    : public KInherits<KObject, VLQtClipboardObserverProxyNotifer_statics::typeNameVal> {
public:
    // A notify that starts while a delivery runs (a nested event loop) is dropped.
    void notify();

private:
    bool m_busy = false;
};

extern const char kVLLocalPasteboardModified[];

class VLQtClipboardObserver : public QObject {
    Q_OBJECT

public:
    VLQtClipboardObserver();
    ~VLQtClipboardObserver() override;

private Q_SLOTS:
    void clipboardChanged();

private:
    KSmartPtr<VLQtClipboardObserverProxyNotifer> m_notifier;
};
