set(OV_DOOR compat/win)
set(OV_DOOR_SKIP build cmake)
set(OV_DOOR_EXCEPTIONS
  "**/tests/**" "GetProcAddress" "the test checks an export by ordinal and by name")
