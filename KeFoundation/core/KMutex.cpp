#include "core/KMutex.h"
