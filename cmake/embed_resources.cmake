# Turns the resource files (string table, dialog templates, help tables) into one C++ source
# that holds each file as a byte array, so the program carries its resources inside itself.
# Called with -DOUT=<file.cpp> -DROOT=<dir> -DFILES=<list of paths relative to ROOT>.
set(body "// Generated from src/resources by cmake/embed_resources.cmake. Do not edit.\n#include \"resources/embedded.h\"\n\nnamespace dv::res {\nnamespace {\n")
set(table "")
set(i 0)
foreach(rel IN LISTS FILES)
  file(READ "${ROOT}/${rel}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR n "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char f${i}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${rel}\", {reinterpret_cast<const char*>(f${i}), ${n}}},\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst std::vector<EmbeddedFile>& embedded_files() {\n  static const std::vector<EmbeddedFile> files = {\n${table}  };\n  return files;\n}\n}  // namespace dv::res\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
