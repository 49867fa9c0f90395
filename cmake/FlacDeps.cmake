# The folder of the cross-built libraries and tools (scripts/build-libflac.sh)
# and of the sources it unpacks. One setting for the scripts and the builds:
# the environment's FLAC_DEPS_DIR, else ~/.cache/flac-win (under
# XDG_CACHE_HOME when that is set), the same rule as scripts/deps-dir.sh.
if(DEFINED ENV{FLAC_DEPS_DIR} AND NOT "$ENV{FLAC_DEPS_DIR}" STREQUAL "")
  set(flac_deps_default "$ENV{FLAC_DEPS_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(flac_deps_default "$ENV{XDG_CACHE_HOME}/flac-win")
else()
  set(flac_deps_default "$ENV{HOME}/.cache/flac-win")
endif()
set(FLAC_DEPS_DIR "${flac_deps_default}" CACHE PATH "Cross-built libogg, libFLAC and tools, and their sources (scripts/build-libflac.sh)")
