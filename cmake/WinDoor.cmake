# The Win32 door (cmake/CheckWinDoor.cmake checks it when the build is configured): the raw calls that have a
# helper in compat/win are made there only, except in the files below, each for its reason.
set(OV_DOOR compat/win)
set(OV_DOOR_SKIP build cmake data docs)
set(OV_DOOR_EXCEPTIONS
  # files                calls                                                     why
  "**/tests/**"          "GetProcAddress PrivateProfile WindowProcedure RegisterClass"
      "tests make the raw call on purpose: exports checked by ordinal and by name, settings written and read back apart from the reader under test, a window's messages spied on, host windows of their own"
  "testing/**"           "GetProcAddress"
      "the test support checks that an export's ordinal and name lead to the same function, which a helper that binds by one of them cannot"
  "htmlview/**"          "PrivateProfile RegisterClass"
      "the HTML view is C built by its own build beside the renderer's sources, and cannot take the C++ helpers")
