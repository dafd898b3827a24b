// Strings of the support library's test program.
#pragma once
#define IDS_TEST_SHORT 1
#define IDS_TEST_LONG 2
#define IDS_TEST_MISSING 3
