// The one translation of system error numbers into KResult codes; sockets use it as well.
#pragma once

#include "core/KResult.h"

KResult resultFromErrno(int errnoValue);
// resultFromErrno of the calling thread's errno.
KResult resultFromLastErrno();
