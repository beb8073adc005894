#include "KMultipleHandleWait.h"
