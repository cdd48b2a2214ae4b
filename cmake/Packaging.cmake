# A Debian package of the four programs, their manual pages and their bash
# completions, and of the library with its headers, CMake package and
# pkg-config file: cpack -G DEB in a build tree. Only for builds that run where
# they are made; a cross build packages otherwise.
if(UNIX AND NOT CMAKE_CROSSCOMPILING)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME data-file-tools)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "unpack, list and test .arch01 archives, .bndl bundles and sound banks")
  # The summary becomes the first line of the package's description.
  set(CPACK_PACKAGE_DESCRIPTION [[Command-line tools that take the packed data files of another
application apart: velkor unpacks .arch01 archives, tobrel unpacks .bndl
bundles, and miskan splits a sound bank into numbered WAV files. dft lists
all three, tests every entry and names each damaged one, prints single
entries, for people and, as JSON Lines, for scripts, and extracts the
entries chosen by shell patterns, with progress on a terminal. libdft, the
C++ library beneath dft, gives programs of one's own the same reading and
packing, and the Python module dft gives them to scripts.]])
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Data file tools maintainers <maintainers@data-file-tools.example>")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends from the libraries the programs link: dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The Python module is for the Python it was built with: Debian's python3.
  if(TARGET python_dft)
    get_property(python_major GLOBAL PROPERTY DFT_PYTHON_MAJOR)
    get_property(python_minor GLOBAL PROPERTY DFT_PYTHON_MINOR)
    math(EXPR python_next "${python_minor} + 1")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= ${python_major}.${python_minor}~), python3 (<< ${python_major}.${python_next}~)")
  endif()
  # The shlibs file and the ldconfig trigger of libdft.so.0.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
