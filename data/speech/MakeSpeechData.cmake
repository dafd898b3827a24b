# Copies the machine's English acoustic model into the speech data folder with the notices it comes with:
#   cmake -DMODEL=<model folder> -DCOPYRIGHT=<licence file> -DOUT=<data folder>/speech -P MakeSpeechData.cmake
file(MAKE_DIRECTORY ${OUT}/en-us)
file(GLOB model_files ${MODEL}/*)
foreach(f IN LISTS model_files)
  get_filename_component(name ${f} NAME)
  file(COPY_FILE ${f} ${OUT}/en-us/${name} ONLY_IF_DIFFERENT)
endforeach()
file(READ ${MODEL}/README model_notice)
file(READ ${COPYRIGHT} package_notice)
file(WRITE ${OUT}/LICENCE.txt
  "The acoustic model in en-us/ and the pronouncing dictionary that system.dic and english.dic are made from\n"
  "come from Debian's package pocketsphinx-en-us. Their notices follow.\n\n"
  "== The model's README ==\n${model_notice}\n== Debian's copyright file of the package ==\n${package_notice}")
