# Compile options of the project's own targets, as INTERFACE targets that each target links
# PRIVATE; third-party headers come in as SYSTEM includes.

# Warnings are errors for developers and CI (scripts/build turns this on); a plain user build,
# perhaps with another compiler and its own set of warnings, only reports them.
option(ORVASK_WERROR "Treat warnings as errors" OFF)

add_library(orvask_options INTERFACE)
add_library(orvask::options ALIAS orvask_options)
target_compile_options(orvask_options INTERFACE
  -Wall        # the common set
  -Wextra      # and the less common ones
  -Wshadow     # a local hiding another name
  -Wconversion # silent narrowing, notably long double to integer
  $<$<BOOL:${ORVASK_WERROR}>:-Werror>  # warnings fail the build
  # Nothing reads errno after a maths call: without it, sqrt and llrint compile to single x87
  # instructions in the integration loop. The results are the same.
  -fno-math-errno
)

# Code that reads the floating-point flags, and the arithmetic whose flags it reads: every
# operation that may raise one must be kept, in its place, and not folded away. clang assumes by
# default that nobody looks at the flags and needs strict exception behaviour; g++'s default
# -ftrapping-math, spelled out here, does that. A list for COMPILE_OPTIONS of files or targets.
set(ORVASK_FLAG_TEST_OPTIONS
  $<$<CXX_COMPILER_ID:Clang>:-ffp-exception-behavior=strict>
  $<$<CXX_COMPILER_ID:GNU>:-ftrapping-math>)

# Test code: GoogleTest's EXPECT_NEAR compares in double, so the extended values narrow there on
# purpose. g++ 12 reports false -Wrestrict hits in std::string concatenation at -O3 (GCC PR
# 105329); clang has no such flag. The tests' own files go without the fortified libc calls of
# the hardening flags below (which would have every clean-up std::system checked).
add_library(orvask_test_options INTERFACE)
add_library(orvask::test_options ALIAS orvask_test_options)
target_link_libraries(orvask_test_options INTERFACE orvask::options)
target_compile_options(orvask_test_options INTERFACE
  -Wno-float-conversion
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  -U_FORTIFY_SOURCE
)

# A second build tree for CI: everything, tests included, with AddressSanitizer and
# UndefinedBehaviorSanitizer; the first report of either aborts the program (no recovery), so a
# test that provokes one fails.
option(ORVASK_SANITIZE "Build with -fsanitize=address,undefined, no recovery" OFF)
if(ORVASK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer targets (fuzz/, clang only): the project's code gets libFuzzer's coverage
# instrumentation and both sanitizers; only the fuzz targets link the fuzzer's main.
option(ORVASK_FUZZ "Build the libFuzzer targets in fuzz/ (clang)" OFF)
if(ORVASK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVASK_FUZZ needs clang++ (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Link-time optimisation of optimised builds: the run loop calls the step, the memo and the
# observers across libraries, and inlining across them makes a run a few per cent faster. Off for
# the sanitizer and fuzzing trees, whose instrumentation it would only slow down.
option(ORVASK_IPO "Link-time optimisation in Release builds" ON)
if(ORVASK_IPO AND NOT ORVASK_SANITIZE AND NOT ORVASK_FUZZ)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT orvask_ipo_supported LANGUAGES CXX)
  if(orvask_ipo_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  endif()
endif()

# Debian's hardening flags (dpkg-buildflags with every hardening feature) in optimised builds:
# fortified libc calls, stack protector, format checks, read-only relocations bound at start.
# The optimisation and debug flags of dpkg-buildflags are left to the build type. Not with the
# sanitizers or the fuzzer, which bring their own checks; off where dpkg-buildflags is missing.
option(ORVASK_HARDENING "Debian's hardening flags in optimised builds" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(ORVASK_HARDENING AND DPKG_BUILDFLAGS AND NOT ORVASK_SANITIZE AND NOT ORVASK_FUZZ)
  set(orvask_hardening_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=|fdebug-prefix-map=)")
    set(orvask_hardening_${kind} ${flags})
  endforeach()
  set(optimised $<NOT:$<CONFIG:Debug>>)
  add_compile_options("$<${optimised}:${orvask_hardening_CPPFLAGS};${orvask_hardening_CXXFLAGS}>")
  add_link_options("$<${optimised}:${orvask_hardening_LDFLAGS}>")
endif()
