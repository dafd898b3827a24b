// The authoring program started in a test's process as the program starts (without the splash's wait), in a
// data folder of the test's own, and closed again.
#pragma once

#include "AuthorApp.h"

// Makes `folder` the data and current folder, starts the program; null when it did not start.
CAuthorApp* StartZelauth(const std::wstring& folder);
// Closes the frame and ends the program.
void StopZelauth(CAuthorApp* app);
