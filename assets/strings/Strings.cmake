# The per-language text sources of the string table, shared by the table itself and by the narration, which speaks
# the English popup texts. Include this file from any directory that needs them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(BRIMLAB_STRINGS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BRIMLAB_STRINGS_TOOL ${CMAKE_CURRENT_LIST_DIR}/../../tools/strings/build_plist.py)
# Language files in language-id order (the same list as LANGUAGES in build_plist.py).
set(BRIMLAB_STRING_LANGUAGES zh fr de es ru ko ja nl ar hi en)
set(BRIMLAB_STRING_SOURCES ${BRIMLAB_STRINGS_DIR}/keys.txt)
foreach(lang IN LISTS BRIMLAB_STRING_LANGUAGES)
  list(APPEND BRIMLAB_STRING_SOURCES ${BRIMLAB_STRINGS_DIR}/${lang}.txt)
endforeach()

# Adds to the calling directory a command that writes the English texts "Instruction1.txt" ... "Conclusion12.txt"
# into DIR, and returns their paths in OUT_FILES, to be used as DEPENDS. A file whose text did not change keeps its
# time stamp, so nothing made from it is made again.
function(brimlab_english_texts DIR OUT_FILES)
  set(files)
  foreach(i RANGE 1 12)
    list(APPEND files ${DIR}/Instruction${i}.txt ${DIR}/Conclusion${i}.txt)
  endforeach()
  add_custom_command(
    OUTPUT ${files}
    COMMAND Python3::Interpreter ${BRIMLAB_STRINGS_TOOL} ${BRIMLAB_STRINGS_DIR} --english-texts ${DIR}
    DEPENDS ${BRIMLAB_STRING_SOURCES} ${BRIMLAB_STRINGS_TOOL}
    COMMENT "Writing the English popup texts"
    VERBATIM)
  set(${OUT_FILES} ${files} PARENT_SCOPE)
endfunction()
