# libdeflate as the target libdeflate_library. On Linux it is Debian's
# libdeflate-dev, found through pkg-config. Windows has no libdeflate of its
# own: there the library is compiled from Debian's sources of the same
# version (scripts/install-deps.sh windows unpacks them) with the build's
# compilers and flags, and linked statically like zlib.
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  # GLOBAL: the fuzz targets check arch01 against libdeflate itself.
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET GLOBAL libdeflate)
  add_library(libdeflate_library ALIAS PkgConfig::LIBDEFLATE)
  return()
endif()

set(LIBDEFLATE_SOURCE_DIR /usr/local/src/libdeflate CACHE PATH "libdeflate's sources (Debian's source package), for Windows")
if(NOT EXISTS ${LIBDEFLATE_SOURCE_DIR}/libdeflate.h)
  message(FATAL_ERROR "libdeflate's sources are not in ${LIBDEFLATE_SOURCE_DIR}: scripts/install-deps.sh windows "
                      "unpacks them there; or configure with -DUSE_LIBDEFLATE=OFF to inflate with zlib alone")
endif()
# What libdeflate's own Makefile compiles into its library: every C file of
# lib/, the processor feature probes of lib/x86 and lib/arm among them.
file(GLOB libdeflate_sources ${LIBDEFLATE_SOURCE_DIR}/lib/*.c ${LIBDEFLATE_SOURCE_DIR}/lib/*/*.c)
add_library(libdeflate_library STATIC ${libdeflate_sources})
set_target_properties(libdeflate_library PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_compile_options(libdeflate_library PRIVATE -fomit-frame-pointer)
target_compile_definitions(libdeflate_library PRIVATE _ANSI_SOURCE)
target_include_directories(libdeflate_library SYSTEM PUBLIC ${LIBDEFLATE_SOURCE_DIR})
