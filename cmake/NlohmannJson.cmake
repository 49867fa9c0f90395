# nlohmann-json (Debian's nlohmann-json3-dev, header-only) for the JSON
# report. Its headers are copied into the build tree and only that copy is
# given to the compiler, so that a MinGW build never sees the rest of the
# system's /usr/include.
find_path(NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT NLOHMANN_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev (scripts/setup.sh)")
endif()
set(NLOHMANN_JSON_STAGED "${CMAKE_BINARY_DIR}/nlohmann-json/include")
file(COPY "${NLOHMANN_JSON_INCLUDE}/nlohmann" DESTINATION "${NLOHMANN_JSON_STAGED}")
add_library(nlohmann_json_headers INTERFACE)
target_include_directories(nlohmann_json_headers SYSTEM INTERFACE "${NLOHMANN_JSON_STAGED}")
target_compile_definitions(nlohmann_json_headers INTERFACE JSON_USE_IMPLICIT_CONVERSIONS=0)
add_library(nlohmann_json::headers ALIAS nlohmann_json_headers)
