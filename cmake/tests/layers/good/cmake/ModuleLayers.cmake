set(OV_LAYERS "base" "lib/text lib/view" "app")
set(OV_LAYER_GROUPS lib)
set(OV_LAYER_SKIP build cmake)
