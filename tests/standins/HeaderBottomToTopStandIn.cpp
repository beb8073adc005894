// A stand-in for a Qt that offers QHeaderView::setBottomToTop(bool): one function under that
// operation's symbol, which records the header and the flag it was called with. The chat history
// tests open it into the process to follow the view's path where the operation exists.
#include <atomic>

// Declared with the operation's own parameter types: the undefined-behaviour checker compares the
// type of a function called through a pointer with the type it was defined with.
class QHeaderView;

namespace {

std::atomic<int> gCalls{0};
std::atomic<void*> gHeader{nullptr};
std::atomic<bool> gFlag{false};

}  // namespace

// QHeaderView::setBottomToTop(bool), as the Itanium C++ ABI names it: the header is the first
// argument.
extern "C" __attribute__((visibility("default"))) void _ZN11QHeaderView14setBottomToTopEb(QHeaderView* header,
                                                                                          bool flag) {
    gHeader = header;
    gFlag = flag;
    ++gCalls;
}

extern "C" __attribute__((visibility("default"))) int bottomToTopStandInCalls() { return gCalls; }
extern "C" __attribute__((visibility("default"))) void* bottomToTopStandInHeader() { return gHeader; }
extern "C" __attribute__((visibility("default"))) bool bottomToTopStandInFlag() { return gFlag; }
