# The layout repair's word data, made at build time: make_layout_data expands Debian's Russian
# and English hunspell dictionaries (hunspell-ru, hunspell-en-us) and compiles the words, with
# the counts of word_counts.txt (learnt by scripts/chat-corpus from Debian's fortunes-ru and
# fortunes; only the counts are kept), into one block, which the assembler embeds in the
# toolkit (about 12 MiB of read-only data, paged in as it is used). Included from
# toolkit/CMakeLists.txt, whose target lists the sources it sets.
set(LEXOMAT_HUNSPELL_DIR /usr/share/hunspell CACHE PATH
    "Folder of ru_RU.dic/.aff (hunspell-ru) and en_US.dic/.aff (hunspell-en-us)")
set(layout_dictionaries "")
foreach(name ru_RU.dic ru_RU.aff en_US.dic en_US.aff)
  if(NOT EXISTS ${LEXOMAT_HUNSPELL_DIR}/${name})
    message(FATAL_ERROR "${LEXOMAT_HUNSPELL_DIR}/${name} is missing: install hunspell-ru and "
                        "hunspell-en-us (scripts/install-deps) or set LEXOMAT_HUNSPELL_DIR")
  endif()
  list(APPEND layout_dictionaries ${LEXOMAT_HUNSPELL_DIR}/${name})
endforeach()

set(layout_dir ${CMAKE_CURRENT_BINARY_DIR}/layout_data)
file(MAKE_DIRECTORY ${layout_dir})

# A build tool: the codec's objects are linked in, the toolkit being what it builds.
add_executable(make_layout_data layout_data/make_layout_data.cpp $<TARGET_OBJECTS:lexomat_codec>)
target_include_directories(make_layout_data PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(make_layout_data PRIVATE hwy::hwy)

set(LAYOUT_DATA_FILE ${layout_dir}/layout_words.bin)
set(layout_counts ${CMAKE_CURRENT_SOURCE_DIR}/layout_data/word_counts.txt)
add_custom_command(OUTPUT ${LAYOUT_DATA_FILE}
  COMMAND make_layout_data ${layout_dictionaries} ${layout_counts} ${LAYOUT_DATA_FILE}
  DEPENDS make_layout_data ${layout_dictionaries} ${layout_counts}
  COMMENT "Compiling the layout repair's word data"
  VERBATIM)

configure_file(layout_data/embedded_layout_data.cpp.in ${layout_dir}/embedded_layout_data.cpp @ONLY)
set_source_files_properties(${layout_dir}/embedded_layout_data.cpp PROPERTIES
  OBJECT_DEPENDS ${LAYOUT_DATA_FILE})
set(layout_data_sources ${layout_dir}/embedded_layout_data.cpp ${LAYOUT_DATA_FILE})
