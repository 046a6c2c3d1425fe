# whisper.cpp (with its ggml), built from the source that scripts/fetch-whisper.sh keeps
# in its cache folder: the library only, static, CPU backend tuned to this machine, with
# ggml's llamafile matrix kernels (faster matrix products for the encoder; the large
# benchmark in bench/whisper builds it with and without them).
if(DEFINED ENV{PARLO_DEPS_CACHE})
  set(parlo_deps_cache "$ENV{PARLO_DEPS_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(parlo_deps_cache "$ENV{XDG_CACHE_HOME}/parlo")
else()
  set(parlo_deps_cache "$ENV{HOME}/.cache/parlo")
endif()
set(PARLO_WHISPER_SOURCE_DIR "${parlo_deps_cache}/whisper.cpp-1.9.1" CACHE PATH "The whisper.cpp 1.9.1 source")
option(PARLO_WHISPER_LLAMAFILE "Build ggml with the llamafile matrix kernels" ON)

if(NOT EXISTS "${PARLO_WHISPER_SOURCE_DIR}/include/whisper.h")
  message(FATAL_ERROR "whisper.cpp source not found at ${PARLO_WHISPER_SOURCE_DIR}: run scripts/install-deps.sh")
endif()

block()
  set(BUILD_SHARED_LIBS OFF)
  set(CMAKE_AUTOMOC OFF)
  set(WHISPER_BUILD_TESTS OFF)
  set(WHISPER_BUILD_EXAMPLES OFF)
  set(WHISPER_BUILD_SERVER OFF)
  set(WHISPER_ALL_WARNINGS OFF)
  set(WHISPER_CURL OFF)
  set(WHISPER_SDL2 OFF)
  set(GGML_NATIVE ON)
  set(GGML_OPENMP ON)
  set(GGML_LLAMAFILE ${PARLO_WHISPER_LLAMAFILE})
  set(GGML_CCACHE OFF) # the build's own compiler launcher applies
  set(GGML_BUILD_TESTS OFF)
  set(GGML_BUILD_EXAMPLES OFF)
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW) # plain variables above set the options
  # Warnings as errors are for Parlo's own code: the vendored library is built as it comes
  # (GCC 12 warns in ggml at -O3).
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  add_subdirectory("${PARLO_WHISPER_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/whisper.cpp" EXCLUDE_FROM_ALL SYSTEM)
endblock()
