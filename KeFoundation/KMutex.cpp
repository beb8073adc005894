#include "KMutex.h"
