# Fails the build when a source breaks the layers: an engine file (src/platform/)
# including a game header, or a game file including a third-party library the
# engine wraps. Run with -DSRC=<the src folder>.
if(NOT SRC)
  message(FATAL_ERROR "CheckIncludeLayers: pass -DSRC=<src folder>")
endif()

get_filename_component(SRC "${SRC}" ABSOLUTE)

set(game_folders core combat player ai assembly arena presentation services flow ui app autoplay)
list(JOIN game_folders "|" game_alternatives)
set(game_header "^[ \t]*#[ \t]*include[ \t]*[\"<](${game_alternatives})/")
set(engine_library "^[ \t]*#[ \t]*include[ \t]*[\"<](SDL|GL/|glad/|KHR/|bt|Bullet|LinearMath/|Recast|Detour|DetourCrowd/|AL/|OpenAL|imgui)")

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.hpp ${SRC}/*.cpp ${SRC}/*.c ${SRC}/*.inl)
set(faults "")
foreach(file ${sources})
  if(file MATCHES "^platform/")
    set(pattern "${game_header}")
    set(what "the engine includes a game header")
  else()
    set(pattern "${engine_library}")
    set(what "game code includes an engine library header")
  endif()
  file(STRINGS ${SRC}/${file} lines REGEX "${pattern}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(APPEND faults "\n  src/${file}: ${line} (${what})")
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Layer check failed:${faults}")
endif()
