# flac_program_version(PREFIX VERSION)
#
# A program's version, written once where the program is built: sets
# PREFIX_VERSION (major.minor.patch) and its parts PREFIX_VERSION_MAJOR,
# PREFIX_VERSION_MINOR, PREFIX_VERSION_PATCH in the caller's scope. The
# version resources and manifests take the parts from there
# (configure_file).
function(flac_program_version prefix version)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "${prefix}: the version is major.minor.patch, not '${version}'")
  endif()
  set(${prefix}_VERSION ${version} PARENT_SCOPE)
  set(${prefix}_VERSION_MAJOR ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${prefix}_VERSION_MINOR ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(${prefix}_VERSION_PATCH ${CMAKE_MATCH_3} PARENT_SCOPE)
endfunction()
