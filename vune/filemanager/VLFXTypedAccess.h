// Typed reads of the file manager's own collections: the share at an index of a side's share
// list, and the next task of a walk over a task list. They live here rather than beside the
// foundation's typed array accessors, which cannot name the file service's classes.
#pragma once

#include "core/KArray.h"

#include <cstdint>

class VLFXTask;
class VLPFileClientShare;

// The share at the index, retained, or null when the element is of another class. The bounds are
// not checked: the index lies below the array's count.
KSmartPtr<VLPFileClientShare> shareAtIndex(KArray* array, uint64_t index);
// The next element as a task, or null at the end or at an element of another class; the
// iterator keeps the element alive until the next step.
KSmartPtr<VLFXTask> nextTask(KArrayIterator& iterator);
