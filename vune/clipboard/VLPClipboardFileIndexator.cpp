/*
 * Turns a clipboard's list of copied files and folders into the property list that describes them
 * to the peer, on a thread its owner can stop. The thread takes the proposal from the clipboard
 * and indexes it in two passes: folders are first walked to collect full paths, then the common
 * root is cut off each path and the entry's details are read. Two passes are needed because the
 * root depends on the collected paths. Thread and owner share an atomic stop flag, looked at
 * between items, and a mutex that guards the clipboard and target pointers.
 */
#include "clipboard/VLPClipboardFileIndexator.h"

#include "core/KDictionary.h"
#include "core/KFileHandle.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"
#include "system/KFileManager.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const char kModule[] = "VLPFCIndex";

// Items come in two shapes, a bare path string or a dictionary with a "path" entry. Anything else
// gives null, which the callers skip.
KSmartPtr<KString> pathOf(KObject* element) {
    if (KString* path = kQueryClass<KString>(element))
        return path;
    if (KDictionary* dictionary = kQueryClass<KDictionary>(element))
        return dictionary->objectOfClassForKey<KString>(KSTR("path"));
    return nullptr;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The parent of a path as its byte length (UTF-8): everything before the last separator.
std::string parentOf(const std::string& path) {
    // Trailing separators are dropped first, or a folder would count as its own parent: "/a/b/"
    // gives "/a", the same as "/a/b". An item directly under the file-system root, such as "/x",
    // gives "".
    size_t end = path.size();
    while (end > 1 && isSeparator(path[end - 1]))
        --end;
    size_t at = end;
    while (at > 0 && !isSeparator(path[at - 1]))
        --at;
    while (at > 0 && isSeparator(path[at - 1]))
        --at;
    return path.substr(0, at);
}

// How many bytes of `a` and `b` agree up to the end of a whole component of both.
size_t commonComponentPrefix(const std::string& a, const std::string& b) {
    size_t common = 0;
    size_t i = 0;
    // The loop also looks at the position just past the shorter text, since the end of a text
    // closes a component too. For "/a/b" and "/a/bc" the last position where both end a component
    // is 2, so the result stands for "/a"; at 4 only the first one ends.
    for (;; ++i) {
        bool endA = i == a.size() || isSeparator(a[i]);
        bool endB = i == b.size() || isSeparator(b[i]);
        if (endA && endB)
            common = i;
        if (i == a.size() || i == b.size() || a[i] != b[i] || endA != endB)
            break;
    }
    return common;
}

KSmartPtr<KString> utf8String(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

// A folder's identity, so that one reached again through a link is not walked twice.
bool firstVisit(std::set<std::string>& visited, KString* folder) {
    char resolved[PATH_MAX];
    const char* name = KString::UTF8String(folder);
    // A folder whose path can't be resolved counts as already visited, so the walk passes over it.
    if (!name || !::realpath(name, resolved))
        return false;
    return visited.insert(resolved).second;
}

}  // namespace

// The root is the deepest folder that holds every item, not the parent with the fewest
// separators: cutting /b/y by the length of /a would name it /y, a path it does not have, and two
// items from different folders could then take the same relative path.
KSmartPtr<KString> VLPClipboardFileIndexator::commonRoot(KArray* paths) {
    if (!paths)
        return nullptr;
    // A flag of its own is needed because "" is a valid root: for "/x" and "/a/y" the first parent
    // is already "", and testing the text for emptiness would start over with "/a".
    bool found = false;
    std::string root;
    for (uint64_t i = 0; i < paths->count(); ++i) {
        KSmartPtr<KObject> element = paths->objectAtIndex(i);
        KSmartPtr<KString> path = pathOf(element);
        const char* text = KString::UTF8String(path);
        if (!text)
            continue;
        std::string parent = parentOf(text);
        if (!found) {
            root = parent;
            found = true;
        } else {
            // The root can only get shorter from here on, so the order of the items doesn't change
            // the result.
            root.resize(commonComponentPrefix(root, parent));
        }
    }
    if (!found)
        return nullptr;
    // Doubled separators can leave one at the end: "/a//b" and "/a//c" agree up to "/a/", which
    // becomes "/a".
    while (!root.empty() && isSeparator(root.back()))
        root.pop_back();
    return utf8String(root);
}

KSmartPtr<KData> VLPClipboardFileIndexator::indexFiles(KArray* proposal, const std::atomic<bool>* stop,
                                                       KResult* result) {
    KResult ignored = 0;
    KResult& out = result ? *result : ignored;
    // Failure is the preset, so each return that sets no other result reports it, including the
    // one for an empty list.
    out = KResultFail;
    if (!proposal) {
        out = KResultInvalidArguments;
        return nullptr;
    }
    auto stopped = [stop] { return stop && stop->load(); };
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    if (!manager)
        return nullptr;

    // The walk appends what it finds, so it works on a copy and leaves the caller's proposal as it
    // was.
    KSmartPtr<KMutableArray> queue = KMutableArray::arrayWithArray(proposal);
    std::vector<KSmartPtr<KString>> stack;
    std::set<std::string> visited;
    for (uint64_t i = 0; i < proposal->count(); ++i) {
        if (stopped()) {
            out = KResultCancelled;
            return nullptr;
        }
        KSmartPtr<KObject> element = proposal->objectAtIndex(i);
        // Only dictionary items are walked as folders; a bare string is listed but never entered.
        if (kQueryClass<KDictionary>(element)) {
            KSmartPtr<KString> folder = pathOf(element);
            if (folder)
                stack.push_back(folder);
        }
    }
    while (!stack.empty()) {
        if (stopped()) {
            out = KResultCancelled;
            return nullptr;
        }
        KSmartPtr<KString> folder = stack.back();
        stack.pop_back();
        if (!firstVisit(visited, folder))
            continue;
        KSmartPtr<KMutableArray> names = manager->contentsOfDirectoryAtPath(folder);
        // A folder that yields no listing is treated as empty; its own entry stays in the queue.
        for (uint64_t i = 0; names && i < names->count(); ++i) {
            KSmartPtr<KObject> object = names->objectAtIndex(i);
            KString* name = kQueryClass<KString>(object);
            if (!name)
                continue;
            KSmartPtr<KString> full = folder->stringByAppendingPathComponent(name);
            bool isFolder = false;
            if (!manager->fileExistsAtPath(full, &isFolder))
                continue;
            if (!isFolder) {
                queue->addObject(full);
                continue;
            }
            // The folder is queued here, while its content is queued only once it is popped from
            // the stack, which puts the folder's entry ahead of what it holds.
            stack.push_back(full);
            auto entry = kNew<KMutableDictionary>();
            entry->setObjectForKey(full, KSTR("path"));
            entry->setObjectForKey(KNumber::numberWithBool(true), KSTR("is_dir"));
            queue->addObject(entry);
        }
    }

    if (stopped()) {
        out = KResultCancelled;
        return nullptr;
    }
    // Taken over the whole queue: for a copied folder "/u/f" holding "x" the parents are "/u" and
    // "/u/f", so the root is "/u" and the relative paths are "/f" and "/f/x".
    KSmartPtr<KString> root = commonRoot(queue);
    const std::string rootText = root ? KString::UTF8String(root) : "";
    auto entries = kNew<KMutableArray>();
    for (uint64_t i = 0; i < queue->count(); ++i) {
        if (stopped()) {
            out = KResultCancelled;
            return nullptr;
        }
        KSmartPtr<KObject> element = queue->objectAtIndex(i);
        KSmartPtr<KString> path = pathOf(element);
        if (!path)
            continue;
        logMessage(kModule, nullptr, kLogDebug, "processing path [%s].", KString::UTF8String(path));
        bool isFolder = false;
        // The disk may have changed since the walk, so each item is checked again and left out if
        // it is gone.
        if (!manager->fileExistsAtPath(path, &isFolder))
            continue;
        std::string text = KString::UTF8String(path);
        // The root is a whole-component prefix of every item, so the rest starts at a separator.
        const std::string relative = text.size() > rootText.size() ? text.substr(rootText.size()) : text;
        auto entry = kNew<KMutableDictionary>();
        entry->setObjectForKey(VLClipboard::pathWithForwardSlashes(utf8String(relative)), KSTR("path"));
        if (isFolder) {
            entry->setObjectForKey(KNumber::numberWithBool(true), KSTR("is_dir"));
        } else if (manager->isSymbolicLinkAtPath(path)) {
            KSmartPtr<KString> destination;
            if (manager->destinationOfSymbolicLinkAtPath(path, destination) < 0 || !destination)
                continue;
            entry->setObjectForKey(KNumber::numberWithBool(true), KSTR("is_sym"));
            entry->setObjectForKey(destination, KSTR("dest"));
        } else {
            KSmartPtr<KFileHandle> file;
            // Opening the file gives its size and also shows that it can be read; one that can't
            // be opened is left out of the list.
            if (manager->openForReadingAtPath(path, file) < 0 || !file) {
                logMessage(kModule, nullptr, kLogDebug, "Failed to open file path: %s", text.c_str());
                continue;
            }
            int64_t size = file->seekToEndOfFile();
            file->closeFile();
            entry->setObjectForKey(KNumber::numberWithLongLong(size < 0 ? 0 : size), KSTR("size"));
            KSmartPtr<KMutableDictionary> attributes = manager->attributesOfItemAtPath(path);
            if (attributes) {
                for (const char* key :
                     {kKFileManagerFileModificationDate, kKFileManagerFileCreationDate, kKFilePosixPermissions}) {
                    KSmartPtr<KObject> value = attributes->objectForKey(KSTR(key));
                    if (value)
                        entry->setObjectForKey(value, KSTR(key));
                }
            }
        }
        entries->addObject(entry);
    }
    if (entries->count() == 0)
        return nullptr;
    auto info = kNew<KMutableDictionary>();
    info->setObjectForKey(entries, KSTR("paths"));
    if (root)
        info->setObjectForKey(VLClipboard::pathWithForwardSlashes(root), KSTR("native_root"));
    KSmartPtr<KData> data = KPropertyListWriter::dataWithPropertyList(info);
    if (data)
        out = KResultOK;
    return data;
}

VLPClipboardFileIndexator::VLPClipboardFileIndexator(MVLClipboardStateAlert* target, VLClipboard* clipboard)
    : m_target(target), m_clipboard(clipboard) {
    // The new thread begins by taking this mutex, so it gets no further until the thread pointer
    // is stored and the constructor is done.
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_thread = KThread::threadWithSelector(kBind(this, &VLPClipboardFileIndexator::run), "FileIndexatorThread", false);
    if (m_thread)
        m_thread->start();
}

VLPClipboardFileIndexator::~VLPClipboardFileIndexator() = default;

void VLPClipboardFileIndexator::stop() {
    bool expected = false;
    // Only the first call cancels and joins; later ones just clear the pointers.
    if (m_stopRequested.compare_exchange_strong(expected, true)) {
        KSmartPtr<KThread> thread;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            thread = m_thread;
        }
        // Joined without the mutex held, because the thread needs it to start its work and would
        // otherwise never end. The thread may also be inside the target's callback, so the caller
        // must not hold a lock which that callback waits for.
        if (thread) {
            thread->cancel();
            thread->join();
        }
    }
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Cleared only after the join, when the thread no longer uses them.
    m_clipboard = nullptr;
    m_target = nullptr;
}

void VLPClipboardFileIndexator::run() {
    KSmartPtr<VLClipboard> clipboard;
    MVLClipboardStateAlert* target = nullptr;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        clipboard = m_clipboard;
        target = m_target;
    }
    // Keeps the target alive until this run returns, as the member itself is a plain pointer.
    KSmartPtr<KObject> targetHold(target ? target->object() : nullptr);
    logMessage(kModule, this, kLogDebug, "Clipboard indexing start: %p", static_cast<void*>(clipboard.get()));
    KResult result = KResultFail;
    KSmartPtr<KData> data;
    KSmartPtr<KArray> proposal = clipboard ? clipboard->fileContractProposal() : nullptr;
    if (!proposal && clipboard) {
        // A clipboard filled from its types (the desktop's, or a copy of it) holds the proposal
        // only as the type's property list.
        KSmartPtr<KData> listed = clipboard->dataForType(KSTR("com.kestal.file-contract-proposal").get());
        KSmartPtr<KObject> decoded = listed ? KPropertyList::propertyListWithData(listed.get()) : nullptr;
        proposal = kQueryClass<KArray>(decoded.get());
    }
    if (!proposal)
        result = KResultInvalidArguments;
    else
        data = indexFiles(proposal, &m_stopRequested, &result);
    if (result == KResultCancelled)
        logMessage(kModule, this, kLogDebug, "Clipboard indexing cancelled: %p", static_cast<void*>(clipboard.get()));
    else
        logMessage(kModule, this, kLogDebug, "Clipboard indexing result: %d", result);
    // The target hears of every outcome, cancellation included, but gets data only with KResultOK.
    // When the run is stopped, this call comes before stop returns.
    if (target)
        target->indexingFinished(result == KResultOK ? data.get() : nullptr, result);
}
