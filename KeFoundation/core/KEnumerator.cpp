#include "core/KEnumerator.h"

KSmartPtr<KObject> KEnumerator::nextObject() { return nullptr; }
