# drovane_pack_resources(TARGET <target> SOURCE_DIR <folder> OUTPUT <path/Resource.dll> [DEPENDS <target>...])
#
# Packs every file below a folder into a resource-only DLL (no code, no entry point). A file's
# resource type is the text after the first "." of its relative path in capitals, its name the
# relative path in capitals with "/" and "." turned into "_": map/001.map is MAP_001_MAP of type
# MAP. ".wav" files go under WAVE, as the looped-sound and clip players look them up. DEPENDS
# names targets that fill the folder: the listing runs after them.
#
# The .rc is written at build time by this file run in script mode, so files added to the folder
# are picked up without a new configure; the compile step writes a depfile naming every packed
# file, so edited files are picked up too.
#
# Script mode: cmake -DMODE=rc -DSOURCE_DIR=<dir> -DRC=<file.rc> -DLIST=<file> -P PackResources.cmake
#              cmake -DMODE=compile -DWINDRES=<windres> -DRC=<file.rc> -DLIST=<file> -DOBJ=<file.o>
#                    -DDEPFILE=<file.d> -P PackResources.cmake

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(drovane_pack_resources)
    cmake_parse_arguments(P "" "TARGET;SOURCE_DIR;OUTPUT" "DEPENDS" ${ARGN})
    if(NOT P_TARGET OR NOT P_SOURCE_DIR OR NOT P_OUTPUT)
      message(FATAL_ERROR "drovane_pack_resources: TARGET, SOURCE_DIR and OUTPUT are required")
    endif()
    if(NOT WIN32 OR NOT CMAKE_RC_COMPILER)
      message(FATAL_ERROR "drovane_pack_resources: needs the mingw toolchain (windres and gcc)")
    endif()
    get_filename_component(source ${P_SOURCE_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(output ${P_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${P_TARGET}.pack)
    set(rc ${work}/resources.rc)
    set(list ${work}/resources.list)
    set(obj ${work}/resources.o)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})

    # Runs on every build; rewrites the .rc only when the set of files changed.
    add_custom_target(${P_TARGET}_rc
      COMMAND ${CMAKE_COMMAND} -DMODE=rc -DSOURCE_DIR=${source} -DRC=${rc} -DLIST=${list} -P ${script}
      BYPRODUCTS ${rc} ${list}
      COMMENT "Listing the resources of ${source}"
      VERBATIM)
    if(P_DEPENDS)
      add_dependencies(${P_TARGET}_rc ${P_DEPENDS})
    endif()
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -DMODE=compile -DWINDRES=${CMAKE_RC_COMPILER} -DRC=${rc} -DLIST=${list}
              -DOBJ=${obj} -DDEPFILE=${obj}.d -P ${script}
      DEPENDS ${rc} ${list} ${P_TARGET}_rc ${script}
      DEPFILE ${obj}.d
      COMMENT "Compiling the resources of ${P_TARGET}"
      VERBATIM)
    # No C runtime and entry point 0: loading the library never runs code of it.
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_C_COMPILER} -shared -nostdlib -s -Wl,--entry=0 -o ${output} ${obj}
      DEPENDS ${obj}
      COMMENT "Linking the resource library ${output}"
      VERBATIM)
    add_custom_target(${P_TARGET} ALL DEPENDS ${output})
    set_target_properties(${P_TARGET} PROPERTIES DROVANE_RESOURCE_LIBRARY ${output})
  endfunction()
  return()
endif()

cmake_minimum_required(VERSION 3.25)

# Writes a file only when its content changes, so an unchanged listing does not rebuild the DLL.
function(write_if_changed path content)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${path} "${content}")
  endif()
endfunction()

if(MODE STREQUAL "rc")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  list(SORT files)
  set(rc_text "// Generated from ${SOURCE_DIR}; do not edit.\n")
  set(list_text "")
  set(seen "")
  foreach(rel IN LISTS files)
    # Hidden files (.gitkeep and the like) are not data.
    get_filename_component(leaf "${rel}" NAME)
    if(leaf MATCHES "^\\.")
      continue()
    endif()
    string(FIND "${rel}" "." dot)
    if(dot LESS 0)
      message(WARNING "PackResources: ${rel} has no extension, so no resource type; not packed")
      continue()
    endif()
    math(EXPR after "${dot} + 1")
    string(SUBSTRING "${rel}" ${after} -1 type)
    string(TOUPPER "${type}" type)
    if(type STREQUAL "WAV")
      set(type WAVE)
    endif()
    string(TOUPPER "${rel}" name)
    string(REPLACE "/" "_" name "${name}")
    string(REPLACE "." "_" name "${name}")
    # windres takes a type only as a bare word: quoted types do not parse, a leading digit reads
    # as a number. Its keywords are upper case and it upper-cases string ids, so a type written
    # in lower case can never turn into a predefined type (HTML, FONT, BITMAP ...).
    if(NOT type MATCHES "^[A-Z_][A-Z0-9_./-]*$")
      message(FATAL_ERROR "PackResources: ${rel}: resource type \"${type}\" cannot be written for windres")
    endif()
    if(NOT name MATCHES "^[ !#-~]+$")
      message(FATAL_ERROR "PackResources: ${rel}: resource name \"${name}\" is not printable ASCII")
    endif()
    if("${type}/${name}" IN_LIST seen)
      message(FATAL_ERROR "PackResources: ${rel} gives ${type} ${name} a second time")
    endif()
    list(APPEND seen "${type}/${name}")
    string(TOLOWER "${type}" bare_type)
    set(path "${SOURCE_DIR}/${rel}")
    string(REPLACE "\\" "\\\\" path "${path}")
    # A quoted name keeps "1_ZT1" one word. Adjacent quoted strings are joined by windres, so the
    # LANGUAGE statement (neutral) also keeps each file name apart from the next quoted name.
    string(APPEND rc_text "LANGUAGE 0, 0\n\"${name}\" ${bare_type} \"${path}\"\n")
    string(APPEND list_text "${SOURCE_DIR}/${rel}\n")
  endforeach()
  write_if_changed(${RC} "${rc_text}")
  write_if_changed(${LIST} "${list_text}")
elseif(MODE STREQUAL "compile")
  execute_process(COMMAND ${WINDRES} -O coff -i ${RC} -o ${OBJ} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${OBJ})
    message(FATAL_ERROR "PackResources: windres failed on ${RC}")
  endif()
  file(STRINGS ${LIST} packed)
  set(deps "${OBJ}:")
  foreach(f IN LISTS packed)
    string(REPLACE " " "\\ " f "${f}")
    string(REPLACE "#" "\\#" f "${f}")
    string(REPLACE "$" "$$" f "${f}")
    string(APPEND deps " \\\n  ${f}")
  endforeach()
  file(WRITE ${DEPFILE} "${deps}\n")
else()
  message(FATAL_ERROR "PackResources: MODE must be rc or compile")
endif()
