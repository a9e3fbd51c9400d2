# One compile configuration for every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# The test command's build type: light optimisation and no debug information,
# which compiles in about half the time of RelWithDebInfo while the fake device,
# the relay and the tests that stream through them keep the pace of an optimised
# build (at -O0 they fall behind their guards on a busy machine).
if(CMAKE_BUILD_TYPE STREQUAL "Test" AND NOT CMAKE_CXX_FLAGS_TEST)
  set(CMAKE_CXX_FLAGS_TEST "-O1" CACHE STRING "C++ flags of the Test build type" FORCE)
  set(CMAKE_C_FLAGS_TEST "-O1" CACHE STRING "C flags of the Test build type" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Several build folders and clones share one cache: leave the build folder out of the hash
  # and hash paths below the source folder relative to it. The sloppiness lets
  # precompiled headers be cached.
  set(NAS_CCACHE_LAUNCHER env CCACHE_NOHASHDIR=true CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${NAS_CCACHE_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${NAS_CCACHE_LAUNCHER})
endif()

# Each target's files compile in batches, so the heavy headers (Qt, JSON,
# coroutines) are parsed and their templates instantiated once per batch rather
# than once per file. NAS_UNITY=OFF compiles file by file, to check that each
# file stands on its own.
option(NAS_UNITY "Compile each target's files in batches" ON)
if(NAS_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # In a batch each file reads as a header of the batch, so GCC would warn of
  # every file-local type used in a coroutine frame or a lambda.
  add_compile_options(-Wno-subobject-linkage)
endif()

option(NAS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING)

if(NAS_SANITIZE)
  # Undefined behaviour stops the program as a memory error does, so a finding
  # fails its test. Line tables (-g1) put file and line in the reports at
  # little compile cost.
  # The vptr check needs the type information of every polymorphic class the
  # code touches, which Debian's protobuf (behind libphonenumber) keeps to itself.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()

# Sources include project headers by their path from the top: "nas_sdk/log/log.h".
include_directories(${PROJECT_SOURCE_DIR})

option(NAS_BUILD_BENCH "Build the Google Benchmark programs under bench/" OFF)
