// Resource ids of the authoring program's own resources in its module (ovarc), which holds the editor set
// (EditorSetIds.h) under the editor set's ids beside them. Included by the module's resource script and by the
// authoring code; plain #defines so that the resource compiler reads it too. The numbers are bound by the
// callers: never renumber.
#pragma once

// ---- Messages of the cloze mark operations: a refused operation changes neither the tree nor the passage.
#define IDS_MARK_TOUCHED                     107  // the selection touches a mark
#define IDS_MARK_EMPTY                       108  // nothing to mark
#define IDS_MARK_TOO_LONG                    111  // more than 47 characters, or more than one line
// Ours, beside the program's own messages (no string of the editor set or the program has these ids).
#define IDS_PASSAGE_HOLDS_DELIMITERS         112  // the passage holds the mark delimiters itself
#define IDS_OBJECT_FILE_DAMAGED              114  // a file that is no lesson object file, or a damaged one

// ---- The pane placements kept in a lesson (the word and the shape the placement reader takes; never translated)
#define IDS_PANE_PLACEMENT                   449
