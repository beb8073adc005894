#include "system/KDirectoryEnumerator.h"
