# scope-cli and the windowed program find their own files from where they lie: --version, the
# print helper naming itself, and a copy outside the build tree that says which module and
# helper it misses and where it looked.
# cmake -DCLI=<scope-cli> -DPRINT=<scope-cli-print or empty> -DGUI=<scope or empty>
#       -DDEVICES=ON|OFF -DWORK=<scratch folder> -P program_files_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

run(0 --version)
expect("${out}" "scope 1.1\n" "scope-cli --version")

if(PRINT)
  execute_process(COMMAND ${PRINT} --help OUTPUT_VARIABLE out)
  string(FIND "${out}" "usage: scope-cli-print COMMAND [ARGS] [OPTIONS]\n" at)
  expect("${at}" "0" "scope-cli-print --help")
endif()

# A copy of scope-cli without the build's marker beside it looks under its own prefix only.
file(MAKE_DIRECTORY ${WORK}/prefix/bin)
file(COPY ${CLI} DESTINATION ${WORK}/prefix/bin)
get_filename_component(name ${CLI} NAME)
set(CLI ${WORK}/prefix/bin/${name})
run(1 devices)
if(DEVICES)
  string(REGEX MATCH "^scope-cli: Module libscope_devices.so not found in ${WORK}/prefix/lib/(.*/)?scope\n$"
         matched "${err}")
  expect("${matched}" "${err}" "devices without the module")
else()
  expect("${err}" "scope-cli: no device support is built\n" "devices without libsigrok")
endif()
if(PRINT)
  run(1 print ${WORK}/none.raw ${WORK}/none.pdf)
  expect("${err}" "scope-cli print: cannot run ${WORK}/prefix/libexec/scope/scope-cli-print: No such file or directory\n"
         "print without the helper")
endif()

if(GUI)
  set(CLI ${GUI})
  run(0 --version)
  expect("${out}" "scope 1.1\n" "scope --version")
  run(0 --help)
  string(FIND "${out}" "usage: scope [FILE]\n" at)
  expect("${at}" "0" "scope --help")
  run(2 --bogus)
  string(FIND "${err}" "scope: unknown option '--bogus'\nusage: scope [FILE]\n" at)
  expect("${at}" "0" "scope --bogus")
endif()
