# Tests of a cross build: GoogleTest from the sources Debian ships, and every
# test program run under Wine in a prefix that the test run makes afresh.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The 64-bit programs run under wine64, the 32-bit ones under wine (Wine's
# 32-bit side), in a 32-bit prefix: the system the tools were born for.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(wine_loader_names wine)
  set(wine_architecture win32)
else()
  set(wine_loader_names wine64 wine)
  set(wine_architecture win64)
endif()
find_program(WINE_LOADER NAMES ${wine_loader_names} PATHS /usr/lib/wine REQUIRED
             DOC "Wine's loader, which runs the Windows test programs")
find_program(WINE_SERVER NAMES wineserver PATHS /usr/lib/wine REQUIRED DOC "Wine's server")
# Wine's 32-bit side cannot start on a machine whose kernel cannot run 32-bit
# x86 programs. So in the 32-bit build each test that starts Wine runs behind
# tests/windows/x86-32-or-skip.sh, which on such a machine prints the reason
# and ends with the code that CTest takes for a skip, and elsewhere becomes
# the test's command. Each test tells for itself, so that none is left "Not
# Run" behind its fixture.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(wine_launcher bash ${CMAKE_CURRENT_LIST_DIR}/windows/x86-32-or-skip.sh 77)
  set(wine_skip SKIP_RETURN_CODE 77)
else()
  set(wine_launcher)
  set(wine_skip)
endif()
# Wine, behind that script in the 32-bit build: CMake puts this command before
# each test program that a test names; tests of other commands name it, or
# the script, themselves.
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_launcher} ${WINE_LOADER})
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
# Windows names become Unix names in UTF-8, whatever the machine's locale, so
# that every ANSI character can be a file name's.
set(wine_environment "WINEPREFIX=${wine_prefix};WINEARCH=${wine_architecture};WINEDEBUG=-all;LC_ALL=C.UTF-8")

# A fresh prefix before the tests, its server stopped after them. The server
# and the prefix's own background processes are started here, apart from the
# tests' output, and kept between the test programs (until 30 s after the
# last process): started by a test program, they would hold that test's
# output open, and the test unfinished, for as long as they live on.
add_test(NAME wine_prefix_setup
         COMMAND ${wine_launcher} sh -c "rm -rf \"$0\" && \"$1\" wineboot --init && \"$2\" -w && { \"$2\" -p30 && \"$1\" cmd /c exit; } </dev/null >/dev/null 2>&1"
                 ${wine_prefix} ${WINE_LOADER} ${WINE_SERVER})
add_test(NAME wine_prefix_cleanup COMMAND ${wine_launcher} sh -c "\"$0\" -k || true" ${WINE_SERVER})
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine ${wine_skip} ENVIRONMENT "${wine_environment}" TIMEOUT 300)
set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine ${wine_skip} ENVIRONMENT "${wine_environment}")

# One test per test program; its own output tells which cases failed.
function(add_cross_test name)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ${wine_skip} ENVIRONMENT "${wine_environment}" TIMEOUT 600)
endfunction()
