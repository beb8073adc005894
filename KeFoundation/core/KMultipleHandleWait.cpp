#include "core/KMultipleHandleWait.h"
