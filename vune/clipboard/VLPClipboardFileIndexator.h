// Lists the files of a clipboard's file-contract proposal with their relative paths, sizes and
// attributes (the contract info), on a thread of its own ("FileIndexatorThread"), and hands the
// binary property list to its target. Folders are walked with an explicit stack; each folder is
// entered once, so links that loop back end the walk there.
//
// The contract info: {"paths": [entries], "native_root": root}, entries in proposal order, then
// discovered ones, a folder always before its content; each entry {"path": relative} with
// "is_dir", or "is_sym" and "dest", or "size" and the file's dates and permissions. The root is
// the deepest folder that holds every item, so every relative path starts with "/".
#pragma once
#include "clipboard/MVLClipboardStateAlert.h"

#include "connection/VLClipboard.h"
#include "core/KArray.h"
#include "core/KRecursiveMutex.h"
#include "core/KThread.h"

#include <atomic>

K_CLASS_STATICS(VLPClipboardFileIndexator);
class VLPClipboardFileIndexator : public KInherits<KObject, VLPClipboardFileIndexator_statics::typeNameVal> {
public:
    // Starts at once. The target is not retained: the owner calls stop before it goes.
    VLPClipboardFileIndexator(MVLClipboardStateAlert* target, VLClipboard* clipboard);
    ~VLPClipboardFileIndexator() override;

    // Ends the walk and waits for the thread; afterwards the target is not called again.
    void stop();

    // The contract info of a proposal, built on the calling thread; `stop` (may be null) is
    // looked at between items.
    static KSmartPtr<KData> indexFiles(KArray* proposal, const std::atomic<bool>* stop, KResult* result);
    // The deepest common folder of the parents of `paths` ("/" and "\" both separate), without
    // a trailing separator: "" when they share only the file-system root, null for none. Not the
    // parent with the fewest separators: for /a/x and /b/y that would be /a, and cutting /b/y by
    // its length would offer the peer a path that names no copied item.
    static KSmartPtr<KString> commonRoot(KArray* paths);

private:
    void run();

    KRecursiveMutex m_mutex;
    std::atomic<bool> m_stopRequested{false};
    KSmartPtr<KThread> m_thread;
    MVLClipboardStateAlert* m_target;
    KSmartPtr<VLClipboard> m_clipboard;
};
