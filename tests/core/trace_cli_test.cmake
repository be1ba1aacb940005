# Runs scope-cli remarks and search end to end on a hand-made native file.
# cmake -DCLI=<scope-cli> -DFIXTURES=<tests/fixtures> -DWORK=<scratch folder> -P trace_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

# 100 samples, all 0 but 1 at 10, 11 and 20, 2 at 40 and 3 at 41. Remarks at 0, 8, 30, 50
# and 70 with a backslash, control bytes, a leading byte 0xC8 and the block's escape byte 0x9F.
set(fixture ${FIXTURES}/remarks_states.kta)
run(0 remarks ${fixture})
expect("${out}" [=[0: start
8: back\\slash
30: tab\x09here\x01
50: \xc8high
70: \x9fesc
]=] "remarks")

# No remarks: nothing printed.
file(WRITE ${WORK}/plain.raw "abc")
run(0 remarks ${WORK}/plain.raw)
expect("${out}" "" "no remarks")

# From cursor 0, "0" then "1": 1 arms, 2 disarms, ... 9 arms and 10 is the hit.
run(0 search ${fixture} 0 1)
expect("${out}" "hit: 10 first: 9 selection: 9 11\n" "first hit")
# Going on from 10, 19 is a failed State2 that disarms, so 20 is no hit; nor is 41 after 40.
run(0 search ${fixture} 0 1 --all)
expect("${out}" "hit: 10 first: 9 selection: 9 11\n" "all hits")
# Without State2 every sample with bit 1 set is a hit.
run(0 search ${fixture} 1x --all)
expect("${out}" "hit: 40 first: 39 selection: 39 41\nhit: 41 first: 40 selection: 40 42\n" "1x")
run(0 search ${fixture} --from 40 1x)
expect("${out}" "hit: 41 first: 40 selection: 40 42\n" "from")
run(1 search ${fixture} 1x --from 41)
expect("${out}" "no hit\n" "none left")
run(1 search ${fixture} 1x --from 99999999)
expect("${out}" "no hit\n" "from past the end")
# A pattern that starts with -, after --.
run(0 search ${fixture} -- --10)
expect("${out}" "hit: 40 first: 39 selection: 39 41\n" "after --")
run(0 search ${fixture} 0000000000000001 -- -h)
expect("${out}" "hit: 10 first: 9 selection: 9 11\n" "-h as a pattern")

# Failures and usage.
run(1 remarks ${WORK}/missing.kta)
expect("${err}" "scope-cli: Error open file:\n${WORK}/missing.kta\n" "missing file")
run(2 remarks)
run(2 remarks ${fixture} extra)
run(2 search ${fixture})
# run() would drop an empty argument.
execute_process(COMMAND ${CLI} search ${fixture} "" 1 RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
expect("${status}" "2" "empty STATE1")
run(2 search ${fixture} 00000000000000001)
run(2 search ${fixture} 1 00000000000000001)
run(2 search ${fixture} 0 1 0)
run(2 search ${fixture} --10)
run(2 search ${fixture} 1 --from x)
run(0 search --help)
string(FIND "${out}" "usage: scope-cli search FILE" at)
expect("${at}" "0" "search help")
run(0 remarks --help)
