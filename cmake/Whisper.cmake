# whisper.cpp (with its ggml), built from the source that scripts/fetch-whisper.sh keeps
# in its cache folder: the library only, static, CPU backend tuned to this machine, with
# ggml's llamafile matrix kernels (faster matrix products for the encoder; the large
# benchmark in bench/whisper builds it with and without them), and ggml's Vulkan backend
# for decoding on a GPU.
if(DEFINED ENV{PARLO_DEPS_CACHE})
  set(parlo_deps_cache "$ENV{PARLO_DEPS_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(parlo_deps_cache "$ENV{XDG_CACHE_HOME}/parlo")
else()
  set(parlo_deps_cache "$ENV{HOME}/.cache/parlo")
endif()
set(PARLO_WHISPER_SOURCE_DIR "${parlo_deps_cache}/whisper.cpp-1.9.1" CACHE PATH "The whisper.cpp 1.9.1 source")
option(PARLO_WHISPER_LLAMAFILE "Build ggml with the llamafile matrix kernels" ON)
option(PARLO_WHISPER_VULKAN "Build ggml's Vulkan backend (decodes on a GPU with a Vulkan driver)" ON)

if(NOT EXISTS "${PARLO_WHISPER_SOURCE_DIR}/include/whisper.h")
  message(FATAL_ERROR "whisper.cpp source not found at ${PARLO_WHISPER_SOURCE_DIR}: run scripts/install-deps.sh")
endif()

# The fetched source stays as published (its digests are checked on every fetch); our
# patches go to a copy beside it, named after the patches and the source's digests, so that
# every build tree with the same patches shares one copy (and the compiler cache its
# objects). The copy is made under a temporary name and renamed when complete, so a build
# that runs at the same time finds either none or a whole one.
function(parlo_patched_whisper_source source_dir out_var)
  file(GLOB patches CONFIGURE_DEPENDS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/whisper.cpp-1.9.1/*.patch")
  list(SORT patches)
  set(identity "${source_dir}\n")
  if(EXISTS "${source_dir}.sha256")
    file(READ "${source_dir}.sha256" digests)
    string(APPEND identity "${digests}")
  endif()
  foreach(patch IN LISTS patches)
    file(READ "${patch}" text)
    string(APPEND identity "${text}")
  endforeach()
  string(SHA256 key "${identity}")
  string(SUBSTRING "${key}" 0 16 key)
  set(patched "${source_dir}-patched-${key}")
  if(NOT EXISTS "${patched}/include/whisper.h")
    find_program(PARLO_PATCH_EXECUTABLE patch REQUIRED)
    string(RANDOM LENGTH 8 suffix)
    set(work "${patched}.tmp-${suffix}")
    file(REMOVE_RECURSE "${work}")
    file(COPY "${source_dir}/" DESTINATION "${work}")
    foreach(patch IN LISTS patches)
      execute_process(COMMAND "${PARLO_PATCH_EXECUTABLE}" -p1 --forward --batch --quiet -i "${patch}"
        WORKING_DIRECTORY "${work}" RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
      if(failed)
        file(REMOVE_RECURSE "${work}")
        message(FATAL_ERROR "${patch} does not apply to ${source_dir}:\n${output}")
      endif()
    endforeach()
    # rename(2) refuses to replace a directory that is not empty
    file(RENAME "${work}" "${patched}" RESULT renamed)
    if(NOT renamed STREQUAL "0") # another build made the same copy first
      file(REMOVE_RECURSE "${work}")
    endif()
  endif()
  set(${out_var} "${patched}" PARENT_SCOPE)
endfunction()
parlo_patched_whisper_source("${PARLO_WHISPER_SOURCE_DIR}" parlo_whisper_build_source)

# ggml builds its shader generator as a project of its own, whose cache names the source it
# was configured from; once new patches give another copy, that cache refuses to configure.
# A generator tree made from another copy is dropped, so an existing build tree carries on.
set(parlo_shader_gen_prefix "${CMAKE_BINARY_DIR}/whisper.cpp/ggml/src/ggml-vulkan/vulkan-shaders-gen-prefix")
set(parlo_shader_gen_cache "${parlo_shader_gen_prefix}/src/vulkan-shaders-gen-build/CMakeCache.txt")
if(EXISTS "${parlo_shader_gen_cache}")
  file(STRINGS "${parlo_shader_gen_cache}" parlo_shader_gen_home REGEX "^CMAKE_HOME_DIRECTORY:")
  if(NOT parlo_shader_gen_home STREQUAL "CMAKE_HOME_DIRECTORY:INTERNAL=${parlo_whisper_build_source}/ggml/src/ggml-vulkan/vulkan-shaders")
    file(REMOVE_RECURSE "${parlo_shader_gen_prefix}")
  endif()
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
  set(GGML_VULKAN ${PARLO_WHISPER_VULKAN})
  set(GGML_CCACHE OFF) # the build's own compiler launcher applies
  set(GGML_BUILD_TESTS OFF)
  set(GGML_BUILD_EXAMPLES OFF)
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW) # plain variables above set the options
  # Warnings as errors are for Parlo's own code: the vendored library is built as it comes
  # (GCC 12 warns in ggml at -O3).
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  add_subdirectory("${parlo_whisper_build_source}" "${CMAKE_BINARY_DIR}/whisper.cpp" EXCLUDE_FROM_ALL SYSTEM)
endblock()

# Each generated Vulkan shader source is one large array: the largest (mul_mm) takes
# several gigabytes in one compiler process. Compiled one at a time (Ninja's pool; other
# generators ignore it) and without debug information, the first build fits a machine of
# 8 GB with the default number of jobs.
if(TARGET ggml-vulkan-shaders)
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS parlo_vulkan_shaders=1)
  set_property(TARGET ggml-vulkan-shaders PROPERTY JOB_POOL_COMPILE parlo_vulkan_shaders)
  target_compile_options(ggml-vulkan-shaders PRIVATE -g0)
endif()

# GCC 12 at -O3 warns that ggml's repacking of 4-bit blocks writes past its destination
# (-Wstringop-overflow); the loop's bounds keep every write inside the block. The rest of
# ggml's warnings stay.
if(TARGET ggml-cpu AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(ggml-cpu PRIVATE -Wno-stringop-overflow)
endif()
