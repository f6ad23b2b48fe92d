# Writes the data version: a hash of every file under the assets folder, with
# its path, so a replay knows the data it was recorded with.
# cmake -DASSETS=<dir> -DOUT=<file.cpp> -P DataVersion.cmake
file(GLOB_RECURSE files RELATIVE ${ASSETS} ${ASSETS}/*)
list(SORT files)
set(all "")
foreach(f IN LISTS files)
  file(SHA256 ${ASSETS}/${f} sum)
  string(APPEND all "${f}\n${sum}\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
set(text "// Written by cmake/DataVersion.cmake from the assets folder.\n#include \"app/DataVersion.h\"\n\nnamespace game {\n\nuint64_t DataVersion() { return 0x${version}ull; }\n\n}  // namespace game\n")
# Unchanged data leaves the file alone, so nothing rebuilds.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()
