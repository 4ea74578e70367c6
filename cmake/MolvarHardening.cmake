# The hardening that Debian builds its packages with, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives it: checked variants of the string and memory functions (which need the
# optimiser, so not in a Debug build), a stack protector on every function with arrays or address-taken
# locals, relocations made read-only after loading and all bound at start (so the jump table cannot be
# overwritten later), and position-independent executables that the loader can place anywhere.
# Optimisation and debug information stay the build type's choice. The sanitizer and fuzzing builds
# bring their own instrumentation and go without.
if(NOT MOLVAR_HARDEN OR MOLVAR_SANITIZE OR MOLVAR_FUZZ)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
