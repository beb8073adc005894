// The common class of every input and output stream: what `queryClass` answers for "KStream",
// and where `MCancellable` comes in.
//
// Result codes of all streams: 0 success, KResultFail failure, KResultTimeout time-out, KResultCancelled cancelled,
// KResultInProgress still busy after a wait, KResultNoData no data yet, KResultEndOfStream end of stream.
#pragma once

#include "core/KObject.h"
#include "core/MCancellable.h"

K_CLASS_STATICS(KStream);

class KStream : public KInheritsImplements1<KObject, MCancellable, KStream_statics::typeNameVal> {};
