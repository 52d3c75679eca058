# package_generated_code: a model program whose two units of generated code include the
# package's headers as its Include annotations do, compiled as C89 with a current and an older
# tool's ModelicaUtilities.h. The program defines the utility functions and exports none, and
# links no ModelicaExternalC.dll on Windows: its reports and strings can come only through the
# tables the wrappers hand on. Included by tests/CMakeLists.txt on every platform.
set(kv_package_tests ${CMAKE_CURRENT_LIST_DIR})
add_executable(package_generated_code ${kv_package_tests}/generated_model.c
                                      ${kv_package_tests}/model_unit_current.c
                                      ${kv_package_tests}/model_unit_older.c)
target_link_libraries(package_generated_code PRIVATE KV_JsonReader KV_IniReader)
target_include_directories(package_generated_code PRIVATE ${PROJECT_SOURCE_DIR}/include
                                                          ${kv_package_tests})
set_target_properties(package_generated_code PROPERTIES
  C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF LINKER_LANGUAGE C)
set_source_files_properties(${kv_package_tests}/generated_model.c
                            ${kv_package_tests}/model_unit_current.c
  PROPERTIES INCLUDE_DIRECTORIES ${kv_package_tests}/tool_current)
set_source_files_properties(${kv_package_tests}/model_unit_older.c
  PROPERTIES INCLUDE_DIRECTORIES ${kv_package_tests}/tool_older)
# generated code: C89, pedantic, a prototype for everything, no declaration twice
set_source_files_properties(${kv_package_tests}/model_unit_current.c
                            ${kv_package_tests}/model_unit_older.c
  PROPERTIES COMPILE_OPTIONS
  "-std=c89;-pedantic;-Werror;-Wall;-Wextra;-Wstrict-prototypes;-Wredundant-decls")
kv_set_warnings(package_generated_code)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated_code)
add_test(NAME package_generated_code
         COMMAND package_generated_code ${CMAKE_CURRENT_BINARY_DIR}/generated_code)

# package_generated_arrays: generated code that sizes its parameter arrays from a file and
# hands the array getters output blocks of exactly that size; under the sanitizers a write past
# a block or a string left behind fails it. Its unit is C89 as above, with the current tool.
add_executable(package_generated_arrays ${kv_package_tests}/generated_arrays.c
                                        ${kv_package_tests}/model_unit_arrays.c)
target_link_libraries(package_generated_arrays PRIVATE KV_JsonReader KV_IniReader)
target_include_directories(package_generated_arrays PRIVATE ${PROJECT_SOURCE_DIR}/include
                                                            ${kv_package_tests}
                                                            ${kv_package_tests}/tool_current)
set_target_properties(package_generated_arrays PROPERTIES
  C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF LINKER_LANGUAGE C)
set_source_files_properties(${kv_package_tests}/model_unit_arrays.c
  PROPERTIES COMPILE_OPTIONS
  "-std=c89;-pedantic;-Werror;-Wall;-Wextra;-Wstrict-prototypes;-Wredundant-decls")
kv_set_warnings(package_generated_arrays)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated_arrays)
add_test(NAME package_generated_arrays
         COMMAND package_generated_arrays ${CMAKE_CURRENT_BINARY_DIR}/generated_arrays)

# package_generated_tables: generated code that makes a table from each file form through the
# constructors' wrappers and reads it after its file object is gone; its unit is C89 as above.
add_executable(package_generated_tables ${kv_package_tests}/generated_tables.c
                                        ${kv_package_tests}/model_unit_tables.c)
target_link_libraries(package_generated_tables PRIVATE KV_JsonReader KV_IniReader m)
target_include_directories(package_generated_tables PRIVATE ${PROJECT_SOURCE_DIR}/include
                                                            ${kv_package_tests}
                                                            ${kv_package_tests}/tool_current)
set_target_properties(package_generated_tables PROPERTIES
  C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF LINKER_LANGUAGE C)
set_source_files_properties(${kv_package_tests}/model_unit_tables.c
  PROPERTIES COMPILE_OPTIONS
  "-std=c89;-pedantic;-Werror;-Wall;-Wextra;-Wstrict-prototypes;-Wredundant-decls")
kv_set_warnings(package_generated_tables)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated_tables)
add_test(NAME package_generated_tables
         COMMAND package_generated_tables ${CMAKE_CURRENT_BINARY_DIR}/generated_tables)
