// The common class of every input and output stream: what `queryClass` answers for "KStream",
// and where `MCancellable` comes in.
//
// Result codes of all streams: 0 success, -1 failure, -2 time-out, -3 cancelled, -101 still busy
// after a wait, -102 no data yet, -103 end of stream.
#pragma once

#include "core/KObject.h"
#include "core/MCancellable.h"

K_CLASS_STATICS(KStream);

class KStream : public KInheritsImplements1<KObject, MCancellable, KStream_statics::typeNameVal> {};
