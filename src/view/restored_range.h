// What the view shows after an undo or redo: the restored range as the selection, and the
// range on screen when none of it was.
#pragma once

#include "edit_history.h"
#include "view_geometry.h"

// Selects range (cut to the selection limit; a step that kept no samples leaves the selection
// alone) and, when no sample of it is on screen, moves firstSample to its start. Returns
// whether firstSample changed; the caller then syncs the scroll bar. The geometry must already
// fit the restored length.
bool showRestoredRange(StoreRange range, const ViewGeometry& geometry);
