# Shared settings for every Molvar target.

# Warnings apply to our own code only; system headers (Qt, Bullet) come in as SYSTEM includes.
function(molvar_warnings target)
  set_property(GLOBAL APPEND PROPERTY MOLVAR_PCH_TARGETS ${target})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MOLVAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(MOLVAR_SANITIZE)
    # GCC's flow analysis sees through the sanitizers' checks into library templates (std::regex's
    # matcher) and warns of values it cannot prove set; the plain builds keep the warning.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    # The window's own libraries are tested in the plain build; in a sanitizer build they run for scripts/test's
    # one start and quit (and molvar-cli's reads of the embedded assets). Unoptimised, they compile faster,
    # and the sanitizers check them all the same.
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${folder}")
    if(folder MATCHES "^src/(log|assets|audio|render|render/video|stage|ui/(theme|widgets|shell|panels|dialogs)|main|app)$")
      target_compile_options(${target} PRIVATE -O0)
    endif()
  endif()
endfunction()

# molvar_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A subsystem library; its public headers are included as "subsystem/header.h" from src/.
function(molvar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  molvar_warnings(${name})
endfunction()

# molvar_test_suite(NAME SOURCES ... LIBS ... [ENVIRONMENT VAR=VALUE] [OWN_DISPLAY] [PROCESSORS N] [LABELS ...])
# One GoogleTest executable per subsystem; each test case becomes its own ctest entry. A case whose suite's
# name begins with "Long" (LongTakePlayback.ATakeOfMinutesStaysSmall) is the long form of a shorter case
# beside it and carries the label `long` as well, which scripts/test leaves out. OWN_DISPLAY runs each
# case on a virtual X display of its own (tests/support/on_own_display); PROCESSORS tells ctest how many cores a
# case keeps busy (Mesa's software rasteriser draws on several), so that a parallel run does not
# oversubscribe a small machine. LABELS are ctest's: `interface` marks the window's tests (shell, panels,
# dialogs, viewport input, desktop host, the program), which scripts/interface-under-load runs.
function(molvar_test_suite name)
  cmake_parse_arguments(ARG "OWN_DISPLAY" "PROCESSORS" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  molvar_warnings(${name})
  if(ARG_OWN_DISPLAY)
    # GoogleTest's discovery prefixes each test's command with the target's emulator.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/support/on_own_display")
  endif()
  # Only the properties a suite has: an empty value would drop out of the list and pair the next name
  # with the wrong value (an empty ENVIRONMENT swallowed LABELS).
  set(properties "")
  if(ARG_ENVIRONMENT)
    # GoogleTest's discovery splits a list of variables into separate properties and keeps only the first.
    list(LENGTH ARG_ENVIRONMENT variables)
    if(variables GREATER 1)
      message(FATAL_ERROR "${name}: ENVIRONMENT takes one variable; set the others in the test itself")
    endif()
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_PROCESSORS)
    list(APPEND properties PROCESSORS ${ARG_PROCESSORS})
  endif()
  set(everyday ${properties})
  if(ARG_LABELS)
    list(APPEND everyday LABELS "${ARG_LABELS}")
  endif()
  if(everyday)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-Long*" PROPERTIES ${everyday})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-Long*")
  endif()
  set(long_labels ${ARG_LABELS} long)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "Long*"
                       PROPERTIES ${properties} LABELS "${long_labels}")
endfunction()

# Subsystems register what molvar-cli and molvar-bench link against.
function(molvar_register_tool_libs)
  set_property(GLOBAL APPEND PROPERTY MOLVAR_TOOL_LIBS ${ARGN})
endfunction()
