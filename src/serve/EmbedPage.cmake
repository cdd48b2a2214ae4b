# Writes OUTPUT, a C++ file that holds the page's files (FILES, each
# "request-path=media-type=file", "|" between them) as byte arrays, for
# PageFiles().
# Run as: cmake -DOUTPUT=... -DFILES=... -P EmbedPage.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(arrays "")
set(table "")
set(index 0)
foreach(spec IN LISTS FILES)
  string(REPLACE "=" ";" parts "${spec}")
  list(GET parts 0 request)
  list(GET parts 1 type)
  list(GET parts 2 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "constexpr char File${index}[] = {${bytes} 0};\n")
  string(APPEND table "    {\"${request}\", \"${type}; charset=utf-8\", std::string_view(File${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by src/serve/EmbedPage.cmake from src/serve/page/: do not edit.\n#include \"serve/PageFiles.h\"\n\nnamespace dft {\n\nnamespace {\n\n${arrays}\nconstexpr PageFile Files[] = {\n${table}};\n\n} // namespace\n\nstd::span<const PageFile> PageFiles() { return Files; }\n\n} // namespace dft\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
