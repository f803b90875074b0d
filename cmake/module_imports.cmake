# The dynamic list of the program: the functions of ours that the Qt module calls, that is
# its undefined symbols without a library version (Qt's, the C and C++ runtimes' all carry
# one). Called with -DMODULE=<module file> -DNM=<nm> -DOUT=<list file>.
execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${MODULE}
                OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${undefined}")
set(text "{\n")
set(count 0)
foreach(line IN LISTS lines)
  # "name U" or "name w"; weak ones are the toolchain's hooks, never ours.
  if(line MATCHES "^([^ @]+) U")
    string(APPEND text "  ${CMAKE_MATCH_1};\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${MODULE} calls nothing of the program: the list would hide what it needs")
endif()
string(APPEND text "};\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
