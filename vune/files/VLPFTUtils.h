// Free functions shared by the local and the remote file services: recursive statistics of a
// path, the file service's wire status of a result, and the test of a single file name.
#pragma once
#include "files/VLPFileJob.h"

class KArray;

namespace VLPFTUtils {

// Adds the tree under `path` to `stats` (links are counted, never followed); `lastPath`
// receives each path visited. Blocks: runs on a framework thread, whose cancellation it honours,
// as it honours `cancellator` (which may also answer MVLPFTUtilsStatsProgress). -1 for a missing
// path, -3 when cancelled; any failure stops the walk and keeps what was counted.
KResult statsAtPath(KString* path, VLPFTStats& stats, KSmartPtr<KString>& lastPath, MVLPFileCancellator* cancellator);
// statsAtPath for every string of `paths` (null: 0).
KResult statsForPaths(KArray* paths, VLPFTStats& stats, KSmartPtr<KString>& lastPath, MVLPFileCancellator* cancellator);
// The status code of the file service's wire for a result; -1 for any result without one.
int32_t wireStatusForResult(KResult result);
// False for null, a name of white space only, "." and "..", and any name holding "/".
bool isValidFileName(KString* name);

}  // namespace VLPFTUtils
