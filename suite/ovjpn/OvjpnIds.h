// Resource and control ids of the Japanese input library. Plain #defines so that the resource compiler reads it
// too.
#pragma once

#define IDD_JPN_CANDIDATES 100  // the candidate list of a clause
#define IDC_JPN_CANDLIST   101  // its owner-drawn list
