# The fuzz build (preset "fuzz", clang): libFLAC is built from its source
# with the same instrumentation as our code, so the fuzzer is guided through
# the decoder's branches and not only ours. The source is the one that
# scripts/build-libflac.sh unpacks.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "FLAC_FUZZ needs clang (libFuzzer)")
endif()
file(GLOB flac_sources LIST_DIRECTORIES true "${FLAC_DEPS_DIR}/src/flac-1.*")
list(FILTER flac_sources EXCLUDE REGEX "\\.(xz|dsc|gz)$")
list(GET flac_sources 0 FLAC_SOURCE_DIR)
if(NOT EXISTS "${FLAC_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "No libFLAC source under ${FLAC_DEPS_DIR}/src: run scripts/setup.sh")
endif()

# Release, not RelWithDebInfo: with that, libFLAC turns on its overflow
# tracing, which prints a line per sample of a hostile frame. -g keeps the
# reports readable.
# Any undefined behaviour ends the run as a finding.
add_compile_options(-fno-sanitize-recover=all -g)

foreach(off BUILD_CXXLIBS BUILD_PROGRAMS BUILD_EXAMPLES BUILD_DOCS INSTALL_MANPAGES
            INSTALL_DOCS INSTALL_PKG_CONFIG_MODULE INSTALL_CMAKE_PACKAGE_MODULE
            INSTALL_PKGCONFIG_MODULES INSTALL_CMAKE_CONFIG_MODULE WITH_FORTIFY_SOURCE WITH_STACK_PROTECTOR)
  set(${off} OFF CACHE BOOL "" FORCE)
endforeach()
# libFLAC's own tests stay out whatever BUILD_TESTING says.
set(saved_testing ${BUILD_TESTING})
set(BUILD_TESTING OFF)
# libogg from its source beside libFLAC's, instrumented alike: the fuzzer
# reaches Ogg-FLAC through it (libFLAC takes the Ogg::ogg target it makes).
file(GLOB ogg_sources LIST_DIRECTORIES true "${FLAC_DEPS_DIR}/src/libogg-1.*")
list(FILTER ogg_sources EXCLUDE REGEX "\\.(xz|dsc|gz)$")
list(GET ogg_sources 0 OGG_SOURCE_DIR)
if(NOT EXISTS "${OGG_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "No libogg source under ${FLAC_DEPS_DIR}/src: run scripts/setup.sh")
endif()
add_subdirectory(${OGG_SOURCE_DIR} ${CMAKE_BINARY_DIR}/libogg EXCLUDE_FROM_ALL)
set(WITH_OGG ON CACHE BOOL "" FORCE)
add_subdirectory(${FLAC_SOURCE_DIR} ${CMAKE_BINARY_DIR}/libflac EXCLUDE_FROM_ALL)
set(BUILD_TESTING ${saved_testing})
# The encoder (only the seed writer uses it) adds zero to a null pointer;
# that report says nothing about decoding and would stop the seed writer.
set_source_files_properties(${FLAC_SOURCE_DIR}/src/libFLAC/stream_encoder.c TARGET_DIRECTORY FLAC PROPERTIES COMPILE_OPTIONS -fno-sanitize=pointer-overflow)
# libFLAC 1.4.2 lets hostile audio overflow its signed predictor sums
# (fixed.c, lpc.c): undefined in C, wrapping in practice, and caught by the
# frame CRC or the MD5 check. That is libFLAC's to fix; its undefined
# behaviour is reported (scripts/fuzz.sh lists it) but does not stop a run,
# while memory errors anywhere and undefined behaviour in our code do.
target_compile_options(FLAC PRIVATE -fsanitize-recover=undefined)
# libogg 1.3.5 likewise adds a zero offset to its null buffer before the
# first read (framing.c, ogg_sync_pageseek): reported, not stopping.
target_compile_options(ogg PRIVATE -fsanitize-recover=undefined)
