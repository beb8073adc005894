#include "filemanager/VLFXTypedAccess.h"

#include "filemanager/VLFXTask.h"
#include "files/VLPFileClientShare.h"

KSmartPtr<VLPFileClientShare> shareAtIndex(KArray* array, uint64_t index) {
    return array->objectOfClassAtIndex<VLPFileClientShare>(index);
}

KSmartPtr<VLFXTask> nextTask(KArrayIterator& iterator) { return iterator.nextOfClass<VLFXTask>(); }
