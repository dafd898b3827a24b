# The modules in layers, from the bottom up (cmake/CheckLayers.cmake checks them when the build is configured;
# README.md draws them). A module includes its own layer and the layers below, never a higher one, and within a
# layer the arrows run one way.
set(OV_LAYERS
  # 1: the base: byte cursors, files and paths, text helpers, normalisation
  "base"
  # 2: the platform layer and the resource ids every program shares
  "compat/win compat/framework compat/hapi compat/image compat/mail compat/smapi compat/zip
   resources/common resources/ovres resources/editorset resources/loader suite/ovarc htmlview"
  # 3: file formats and engines without a window: the lesson and clip files, resource modules, the speech library
  "lessonfile clipfile resources/ovcrc resources/ovcrcdic suite/ovurc speech"
  # 4: the language information library
  "langinfo"
  # 5: the script libraries and the window defaults
  "scripts/rtl scripts/dictionary scripts/korean scripts/chinese suite/ovjpn windefaults"
  # 6: text: encodings, the keyboard compiler, the edit engine, the rich-text window, printing, the lesson compiler
  "editor/kbdcompile editor/conv editor/mle suite/ovrtw printer suite/ovtxt clipdesk"
  # 7: the parts of the editors and of the player
  "editor/docwindows editor/host editor/package editlib player/session player/download player/records player/lesson player/windows
   player/flow player/media player/answers player/speech"
  # 8: the editors' shell
  "editor/shell"
  # 9: the programs and the build tools
  "authoring editor/builds player/app tools")
set(OV_LAYER_GROUPS player editor suite scripts compat resources)
set(OV_LAYER_SKIP build cmake data docs testing)
set(OV_LAYER_OWN_BUILD htmlview tools/netsurf)
