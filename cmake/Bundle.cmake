# The zip we ship: our programs, flac.exe and metaflac.exe, the licence
# texts, a note of the sources and the user guide, in one folder
#   flac-desktop-tools-<version>/
# of BUNDLE_OUTPUT_DIR/flac-desktop-tools-<version>-<win32|win64>.zip.
#
# Install rules and CPack's ZIP generator make it; the `bundle` target builds
# the programs, packs the zip and checks it (tests/bundle/check_zip.sh: the
# zip holds exactly the files listed here, and every program in it is built
# for this architecture). Windows builds only.
if(NOT WIN32)
  return()
endif()

# Our programs in the zip, one line each: the target, then the name the
# note of the sources gives it. A program joins the bundle with one more
# line here.
set(BUNDLE_PROGRAMS
  "sonorell:Sonorell"
  "sonorell-encode:sonorell-encode"
  "checkwyn:Checkwyn"
  "checkwyn-cli:checkwyn-cli"
  "tag_tool:Tag.exe"
  "win2dos:win2dos.exe"
  "runparts:runparts.exe"
)

set(BUNDLE_OUTPUT_DIR "${CMAKE_BINARY_DIR}/bundle" CACHE PATH "Where the bundle target puts the zip")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(bundle_suffix win32)
  set(bundle_format pei-i386)
  set(bundle_gcc_package gcc-mingw-w64-i686-posix)
else()
  set(bundle_suffix win64)
  set(bundle_format pei-x86-64)
  set(bundle_gcc_package gcc-mingw-w64-x86-64-posix)
endif()
set(bundle_name flac-desktop-tools-${PROJECT_VERSION})
set(BUNDLE_ZIP "${BUNDLE_OUTPUT_DIR}/${bundle_name}-${bundle_suffix}.zip")
set(BUNDLE_OBJDUMP_FORMAT ${bundle_format})
set(BUNDLE_CONTENTS "${CMAKE_BINARY_DIR}/bundle/contents.txt")

# What stops the zip from being made, reported when it is packed (not when
# the build is configured, so the programs still build without it).
set(bundle_missing)
# Every file the zip holds, for its check.
set(bundle_contents)

set(bundle_targets)
set(bundle_shown_names)
foreach(entry IN LISTS BUNDLE_PROGRAMS)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 shown)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "The bundle names the program ${target}, which no folder builds")
  endif()
  list(APPEND bundle_targets ${target})
  list(APPEND bundle_shown_names "${shown}")
  list(APPEND bundle_contents "$<TARGET_FILE_NAME:${target}>")
endforeach()
install(TARGETS ${bundle_targets} RUNTIME DESTINATION ${bundle_name})

foreach(tool IN ITEMS flac.exe metaflac.exe)
  set(path "${FLAC_WIN_PREFIX}/bin/${tool}")
  if(NOT EXISTS "${path}")
    list(APPEND bundle_missing "${tool} (not in ${FLAC_WIN_PREFIX}/bin)")
  endif()
  install(PROGRAMS "${path}" DESTINATION ${bundle_name})
  list(APPEND bundle_contents ${tool})
endforeach()

# The licence texts, from the sources the programs were built from.
function(bundle_licence from name)
  if(NOT EXISTS "${from}")
    list(APPEND bundle_missing "licence ${name} (from ${from})")
    set(bundle_missing "${bundle_missing}" PARENT_SCOPE)
  endif()
  install(FILES "${from}" DESTINATION ${bundle_name}/licenses RENAME ${name})
  list(APPEND bundle_contents licenses/${name})
  set(bundle_contents "${bundle_contents}" PARENT_SCOPE)
endfunction()
function(bundle_source_dir var pattern)
  file(GLOB dirs LIST_DIRECTORIES true "${FLAC_DEPS_DIR}/src/${pattern}")
  list(FILTER dirs EXCLUDE REGEX "\\.(log|xz|dsc)$")
  if(dirs)
    list(GET dirs 0 dir)
    set(${var} "${dir}/" PARENT_SCOPE)
  else()
    set(${var} "${FLAC_DEPS_DIR}/src/${pattern}/" PARENT_SCOPE)
  endif()
endfunction()
bundle_source_dir(flac_src "flac-1.*")
bundle_source_dir(ogg_src "libogg-1.*")
bundle_source_dir(sqlite_src "sqlite3-3.*")
bundle_licence("${PROJECT_SOURCE_DIR}/LICENSE" Sonorell-Checkwyn-Tag-win2dos.txt)
bundle_licence("${flac_src}COPYING.GPL" FLAC-tools-GPL.txt)
bundle_licence("${flac_src}COPYING.Xiph" libFLAC-Xiph-BSD.txt)
bundle_licence("${flac_src}debian/copyright" flac-debian-copyright.txt)
bundle_licence("${ogg_src}COPYING" libogg-BSD.txt)
bundle_licence("${ogg_src}debian/copyright" libogg-debian-copyright.txt)
bundle_licence("${sqlite_src}debian/copyright" sqlite-debian-copyright.txt)
bundle_licence(/usr/share/doc/mingw-w64-common/copyright mingw-w64-runtime-copyright.txt)
bundle_licence(/usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime-copyright.txt)

# The note of the sources: the versions of the source packages and of the
# compilers the programs were built with.
set(bundle_flac_version unknown)
set(bundle_ogg_version unknown)
set(packages "${FLAC_DEPS_DIR}/source-packages.txt")
if(EXISTS "${packages}")
  file(STRINGS "${packages}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^flac (.*)$")
      set(bundle_flac_version "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^libogg (.*)$")
      set(bundle_ogg_version "${CMAKE_MATCH_1}")
    endif()
  endforeach()
else()
  list(APPEND bundle_missing "${packages} (run scripts/setup.sh)")
endif()
set(bundle_sqlite_version)
file(GLOB dsc "${FLAC_DEPS_DIR}/src/sqlite3_*.dsc")
if(dsc)
  list(GET dsc 0 dsc)
  get_filename_component(dsc "${dsc}" NAME)
  string(REGEX REPLACE "^sqlite3_(.*)\\.dsc$" "\\1" bundle_sqlite_version "${dsc}")
endif()
if(bundle_sqlite_version STREQUAL "")
  set(bundle_sqlite_version unknown)
endif()
function(bundle_package_version var package)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                  OUTPUT_VARIABLE version RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 OR version STREQUAL "")
    set(version unknown)
  endif()
  set(${var} "${version}" PARENT_SCOPE)
endfunction()
bundle_package_version(bundle_gcc_version ${bundle_gcc_package})
bundle_package_version(bundle_mingw_version mingw-w64-common)
list(JOIN bundle_shown_names ", " bundle_programs_line)
configure_file(${CMAKE_CURRENT_LIST_DIR}/bundle-sources.txt.in ${CMAKE_BINARY_DIR}/bundle/SOURCES.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/bundle/SOURCES.txt DESTINATION ${bundle_name})
list(APPEND bundle_contents SOURCES.txt)

# The user guide in English, and the one for the Chinese interface beside it.
foreach(guide IN ITEMS "user-guide.md:README.md" "user-guide.zh.md:README.zh.md")
  string(REPLACE ":" ";" guide "${guide}")
  list(GET guide 0 from)
  list(GET guide 1 to)
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/docs/${from}")
    list(APPEND bundle_missing "docs/${from}")
  endif()
  install(FILES "${PROJECT_SOURCE_DIR}/docs/${from}" DESTINATION ${bundle_name} RENAME ${to})
  list(APPEND bundle_contents ${to})
endforeach()

if(bundle_missing)
  list(JOIN bundle_missing "\n  " text)
  install(CODE "message(FATAL_ERROR \"bundle: missing:\\n  ${text}\")")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME flac-desktop-tools)
set(CPACK_PACKAGE_FILE_NAME ${bundle_name}-${bundle_suffix})
# The folder inside the zip is named by the install rules above.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_DIRECTORY "${BUNDLE_OUTPUT_DIR}")
include(CPack)

# The check's list: every file of the zip, one a line.
list(TRANSFORM bundle_contents PREPEND "${bundle_name}/")
list(JOIN bundle_contents "\n" bundle_contents)
file(GENERATE OUTPUT ${BUNDLE_CONTENTS} CONTENT "${bundle_contents}\n")
# Where the zip is, for scripts/release.sh.
file(WRITE ${CMAKE_BINARY_DIR}/bundle/zip-path.txt "${BUNDLE_ZIP}\n")

add_custom_target(bundle
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BUNDLE_ZIP}
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${BUNDLE_OUTPUT_DIR}
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/bundle/check_zip.sh ${BUNDLE_ZIP} ${bundle_format} ${BUNDLE_CONTENTS}
  DEPENDS ${bundle_targets}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing and checking ${BUNDLE_ZIP}"
  VERBATIM)
