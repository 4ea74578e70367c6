# Shared settings for every Molvar target.

# Warnings apply to our own code only; system headers (Qt, Bullet) come in as SYSTEM includes.
function(molvar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(MOLVAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(MOLVAR_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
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

# molvar_test_suite(NAME SOURCES ... LIBS ... [ENVIRONMENT ...])
# One GoogleTest executable per subsystem; each test case becomes its own ctest entry.
function(molvar_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  molvar_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# Subsystems register what molvar-cli and molvar-bench link against.
function(molvar_register_tool_libs)
  set_property(GLOBAL APPEND PROPERTY MOLVAR_TOOL_LIBS ${ARGN})
endfunction()
