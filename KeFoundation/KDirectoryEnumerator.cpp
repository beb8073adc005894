#include "KDirectoryEnumerator.h"
