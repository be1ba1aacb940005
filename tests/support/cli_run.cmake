# Shared by the scope-cli end-to-end scripts: a fresh scratch folder ${WORK}; run(STATUS ARGS...)
# which runs ${CLI} with ARGS, fails unless it exits with STATUS, and leaves its stdout in
# `out` and its stderr in `err`; expect(TEXT EXPECTED WHAT), which fails unless they are equal;
# expect_parts(TEXT WHAT PART...), which fails unless TEXT holds every PART.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expected_status)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "scope-cli ${ARGN}: status ${status}, expected ${expected_status}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect text expected what)
  if(NOT text STREQUAL expected)
    message(FATAL_ERROR "${what}:\n${text}\nexpected:\n${expected}")
  endif()
endfunction()

function(expect_parts text what)
  foreach(part IN LISTS ARGN)
    string(FIND "${text}" "${part}" at)
    if(at LESS 0)
      message(FATAL_ERROR "no ${part} in ${what}:\n${text}")
    endif()
  endforeach()
endfunction()
