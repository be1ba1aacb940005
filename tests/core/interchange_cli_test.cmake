# Runs scope-cli export --format vcd|sr and reads the results back with info, convert, export
# and edit, end to end.
# cmake -DCLI=<scope-cli> -DFIXTURES=<tests/fixtures> -DWORK=<scratch folder> -P interchange_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

# Ten samples on two named channels at 25 MHz, a rate the Clock list does not offer, the second
# off; the description and remarks are not carried over, and a dump keeps every wire on.
set(fixture ${FIXTURES}/two_channels.kta)
run(0 export ${fixture} ${WORK}/two.kta --format vcd --channels 2 --remarks)
run(0 export ${fixture} ${WORK}/two --format sr --channels 2)
file(READ ${WORK}/two.vcd vcd)
string(FIND "${vcd}" "$timescale" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "not a dump:\n${vcd}")
endif()

run(0 edit ${fixture} ${WORK}/inverted.raw invert --channels 2)
file(SHA256 ${WORK}/inverted.raw inverted)

# A dump has a wire per channel of the capture, a session eight probes of which it lists those
# that are on.
set(vcd_channels 2)
set(vcd_second "Data enabled=1")
set(vcd_more "")
set(sr_channels 8)
set(sr_second "C2 enabled=0")
set(sr_more "")
foreach(n RANGE 3 8)
  string(APPEND sr_more "channel ${n}: C${n} enabled=1 highlighted=0\n")
endforeach()

foreach(kind vcd sr)
  run(0 info ${WORK}/two.${kind} --remarks)
  expect("${out}" "file: ${kind}
version: 0
channels: ${${kind}_channels}
bits: 0
clock: 25000000
samples: 10
description: 
remarks: 0
channel 1: Clock enabled=1 highlighted=0
channel 2: ${${kind}_second} highlighted=0
${${kind}_more}" "${kind} info")

  # The samples come back as they were exported.
  run(0 export ${WORK}/two.${kind} ${WORK}/from-${kind} --format csv)
  file(READ ${WORK}/from-${kind}.csv csv)
  expect("${csv}" "0,1,2,3,3,2,1,0,1,1," "${kind} samples")

  # convert and edit read the imports too.
  run(0 convert ${WORK}/two.${kind} ${WORK}/back-${kind}.kta --channels 2)
  run(0 info ${WORK}/back-${kind}.kta)
  string(REGEX MATCH "file: native\nversion: 17\nchannels: 2\n" found "${out}")
  expect("${found}" "file: native\nversion: 17\nchannels: 2\n" "${kind} converted")
  run(0 edit ${WORK}/two.${kind} ${WORK}/inverted-${kind}.raw invert --channels 2)
  file(SHA256 ${WORK}/inverted-${kind}.raw edited)
  expect("${edited}" "${inverted}" "${kind} edited")
endforeach()

# A .vcd or .sr name whose content is no dump or session is an error, not raw bytes.
file(WRITE ${WORK}/plain.vcd "abc")
file(WRITE ${WORK}/plain.sr "PK not a zip")
foreach(name plain.vcd plain.sr)
  run(1 info ${WORK}/${name})
  expect("${out}" "" "${name} output")
  expect("${err}" "scope-cli: Error read file\n" "${name} message")
endforeach()

# Any rate a capture can hold is taken by --clock.
run(0 convert ${fixture} ${WORK}/top.kta --clock 4294967295)
run(0 info ${WORK}/top.kta)
string(REGEX MATCH "clock: [0-9]+\n" found "${out}")
expect("${found}" "clock: 4294967295\n" "top clock")
run(2 convert ${fixture} ${WORK}/none.kta --clock 0)
string(REGEX MATCH "^[^\n]*\n" first "${err}")
expect("${first}" "scope-cli convert: --clock must be 1..4294967295\n" "zero clock")

# A dump that breaks off fails with the reader's message.
file(WRITE ${WORK}/cut.vcd "$timescale 1 ns $end\n$var wire 1 ! a")
run(1 info ${WORK}/cut.vcd)
expect_parts("${err}" "the cut dump's message" "Error read file")

run(2 export ${fixture} ${WORK}/bad --format wav)
string(REGEX MATCH "^[^\n]*\n" first "${err}")
expect("${first}" "scope-cli export: --format must be raw, csv, txt, vcd or sr\n" "bad format")
