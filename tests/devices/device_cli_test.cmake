# Runs scope-cli devices and acquire against the demo driver and compares the samples with what
# sigrok-cli reads from it.
# cmake -DCLI=<scope-cli> -DWORK=<scratch folder> -P device_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

run(0 devices)
expect_parts("${out}" "what devices printed" "driver: demo channels: D0 D1 D2 D3 D4 D5 D6 D7\n")

find_program(SIGROK_CLI sigrok-cli)
foreach(channels 1 2 4 8)
  run(0 acquire ${WORK}/d${channels}.raw --device demo --samples 4096 --channels ${channels})
  # Save writes the length and the empty sample after it.
  file(READ ${WORK}/d${channels}.raw ours HEX)
  string(SUBSTRING "${ours}" 0 8192 ours)
  if(SIGROK_CLI)
    math(EXPR last "${channels} - 1")
    set(list "")
    foreach(k RANGE ${last})
      list(APPEND list D${k})
    endforeach()
    string(REPLACE ";" "," list "${list}")
    execute_process(COMMAND ${SIGROK_CLI} -d demo --channels ${list} --samples 4096
                            --config samplerate=1000000 -O binary
                    OUTPUT_FILE ${WORK}/ref${channels}.bin RESULT_VARIABLE status)
    file(READ ${WORK}/ref${channels}.bin reference HEX)
    if(NOT status EQUAL 0 OR NOT ours STREQUAL reference)
      message(FATAL_ERROR "${channels} channels: acquire and sigrok-cli differ")
    endif()
  endif()
endforeach()

# The capture keeps the rate the device took: the demo offers every rate.
run(0 acquire ${WORK}/c.kta --device demo --clock 3000000 --samples 1000 --channels 4)
run(0 info ${WORK}/c.kta)
# Save stores the empty sample after the length, as it does for every capture.
string(REGEX MATCH "channels: 4\nbits: 4\nclock: 3000000\nsamples: 1001\n" found "${out}")
if(NOT found)
  message(FATAL_ERROR "info printed:\n${out}")
endif()

# A frame longer than 0x80000 samples is taken and kept whole (the raw file ends at its last
# change, a few samples before the frame's end).
run(0 acquire ${WORK}/long.raw --device demo --clock 10000000 --samples 600000 --channels 8)
file(SIZE ${WORK}/long.raw long_size)
if(long_size LESS 599900 OR long_size GREATER 600000)
  message(FATAL_ERROR "a 600000-sample frame kept ${long_size} bytes")
endif()

run(1 acquire ${WORK}/none.raw --device nosuch)
if(NOT err STREQUAL "scope-cli: no device of driver nosuch found\n" OR EXISTS ${WORK}/none.raw)
  message(FATAL_ERROR "an unknown driver printed '${err}'")
endif()
run(2 acquire ${WORK}/x.raw --samples 0)
run(2 acquire ${WORK}/x.raw --channels 3)
